#include "GameBaseLib/RoleManagerCL.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "AvatarTestSupport.h"
#include "GameBaseLib/AttacAbleObject.h"
#include "GameBaseLib/AvatarCL.h"

namespace {

// A role standing in for the scene's: feet at its pixel position, drawn and
// picked through a real avatar.
class StandInRole : public AttacAbleObject {
public:
  StandInRole(RDSmartPtr<AvatarCL> avatar, int x, int y) : avatar_(std::move(avatar)) { SetPos(x, y); }
  void Draw(int offsetX, int offsetY, uint32_t colour) override {
    avatar_->Draw(m_nPixelX + offsetX, m_nPixelY + offsetY, 1, colour);
  }
  int IsPointIn(int x, int y) override { return avatar_->IsPointIn(x - m_nPixelX, y - m_nPixelY) ? 1 : 0; }
  int HitTestAvatar(int x, int y) override { return avatar_->HitTest(x - m_nPixelX, y - m_nPixelY) ? 1 : 0; }
  int IsRole() override { return 1; }

private:
  RDSmartPtr<AvatarCL> avatar_;
};

// An effect that covers every point and draws one picture; `onDraw` runs
// after its draw.
class StandInEffect : public TerrainRenderItemCL {
public:
  StandInEffect(ICanvas* canvas, uint32_t picture, float x, float y)
      : canvas_(canvas), picture_(picture), x_(x), y_(y) {}
  void Draw(int, int, uint32_t colour) override {
    canvas_->DrawTexture(int32_t(x_), int32_t(y_), canvas_->GetTexture(picture_), colour, 0);
    if (onDraw)
      onDraw();
  }
  void GetPos(float& x, float& y) override {
    x = x_;
    y = y_;
  }
  int IsPointIn(int, int) override { return 1; }
  int HitTestAvatar(int, int) override { return 1; }
  std::function<void()> onDraw;

private:
  ICanvas* canvas_;
  uint32_t picture_;
  float x_, y_;
};

class RoleManagerTest : public AvatarWorld {
protected:
  // A role whose 512 x 512 picture (centred on its feet, so x from -256 to
  // 255) is opaque from -56 to 43 around the feet; the picture's id
  // tells the roles apart in the draw log.
  RDSmartPtr<StandInRole> Role(int x, int y, uint32_t* picture = nullptr) {
    const uint32_t part = FreshPartId();
    Promise(part, {{0, 1}});
    canvas.AddRange(part, 0, 1);
    const uint32_t id = part * 100000u + 400u; // action 0, direction 4, frame 0
    canvas.pictures[id] = FakePicture{512, 512, {200, 200, 300, 300}};
    if (picture)
      *picture = id;
    RDSmartPtr<AvatarCL> avatar(new AvatarCL(&canvas, &order));
    EXPECT_TRUE(avatar);
    avatar->SetPart(AvatarCL::kBody, int32_t(part), 0);
    avatar->SetFrameFromOutside(1);
    avatar->SetFrame(0);
    return RDSmartPtr<StandInRole>(new StandInRole(avatar, x, y));
  }
  RDSmartPtr<StandInEffect> Effect(uint32_t picture, float x, float y) {
    canvas.available.insert(picture);
    return RDSmartPtr<StandInEffect>(new StandInEffect(&canvas, picture, x, y));
  }
  static RDSmartPtr<AttacAbleObject> Point(int x, int y) {
    RDSmartPtr<AttacAbleObject> p(new AttacAbleObject);
    p->SetPos(x, y);
    return p;
  }

  AvatarDrawOrder order;
  RoleManagerCL roles;
};

} // namespace

TEST_F(RoleManagerTest, AnItemGoesToTheRowOfItsPositionStrictlyInsideTheRectangle) {
  // Cells 2..11 across, rows 3..8 down: x / 64 - 2 and y / 32 - 3.
  roles.CreateRoleMap(2, 3, 10, 6);
  EXPECT_EQ(roles.GetRowCount(), 7);
  struct Case {
    int x, y;
    int row; // -1: refused
  } const cases[] = {
      {192, 96, -1},      // cy = 0: on the top edge
      {192, 112, 0},      // cy = 0.5
      {192, 127, 0},      // cy = 0.96875
      {192, 128, 1},      // cy = 1
      {192, 287, 5},      // cy = 5.96875
      {192, 288, -1},     // cy = 6 = height
      {128, 112, -1},     // cx = 0: on the left edge
      {129, 112, 0},      // cx = 0.015625
      {767, 112, 0},      // cx = 9.984375
      {768, 112, -1},     // cx = 10 = width
      {-16, -16, -1},     // before the map
      {192, 1 << 30, -1}, // far below
  };
  for (const Case& c : cases) {
    roles.ClearRows();
    EXPECT_EQ(roles.AddRole(Point(c.x, c.y)), c.row >= 0) << c.x << "," << c.y;
    for (int r = 0; r < roles.GetRowCount(); ++r)
      EXPECT_EQ(roles.GetRow(r).size(), r == c.row ? 1u : 0u) << c.x << "," << c.y << " row " << r;
  }
  EXPECT_FALSE(roles.AddRole({}));
  EXPECT_TRUE(roles.GetRow(-1).empty());
  EXPECT_TRUE(roles.GetRow(7).empty());
}

TEST_F(RoleManagerTest, RowsKeepOneEntryPerItemAndLiveUntilTheRectangleChanges) {
  RDSmartPtr<AttacAbleObject> a = Point(192, 112), b = Point(192, 120);
  roles.CreateRoleMap(2, 3, 10, 6);
  EXPECT_TRUE(roles.AddRole(a));
  EXPECT_TRUE(roles.AddRole(b));
  EXPECT_TRUE(roles.AddRole(a)); // accepted, kept once
  ASSERT_EQ(roles.GetRow(0).size(), 2u);
  EXPECT_EQ(roles.GetRow(0)[0].get(), a.get());
  EXPECT_EQ(roles.GetRow(0)[1].get(), b.get());
  EXPECT_EQ(a->GetRefCount(), 2); // the test's handle and the row's

  roles.CreateRoleMap(2, 3, 10, 6); // unchanged: the rows keep their items
  EXPECT_EQ(roles.GetRow(0).size(), 2u);

  roles.ClearRows(); // the rows and the rectangle stay, the items go
  EXPECT_EQ(roles.GetRowCount(), 7);
  EXPECT_TRUE(roles.GetRow(0).empty());
  EXPECT_EQ(a->GetRefCount(), 1);

  EXPECT_TRUE(roles.AddRole(a));
  roles.CreateRoleMap(2, 4, 10, 6); // another rectangle: every item is released
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(roles.GetOriginY(), 4);
  EXPECT_EQ(roles.GetRowCount(), 7);
  for (int r = 0; r < roles.GetRowCount(); ++r)
    EXPECT_TRUE(roles.GetRow(r).empty()) << r;

  // A smaller rectangle and back: rows are made afresh, all empty.
  EXPECT_TRUE(roles.AddRole(Point(192, 300)));
  roles.CreateRoleMap(2, 4, 10, 2);
  EXPECT_EQ(roles.GetRowCount(), 3);
  roles.CreateRoleMap(2, 4, 10, 6);
  for (int r = 0; r < roles.GetRowCount(); ++r)
    EXPECT_TRUE(roles.GetRow(r).empty()) << r;
}

TEST_F(RoleManagerTest, ANegativeHeightMakesNoRowsAndHoldsNothing) {
  RDSmartPtr<StandInRole> role = Role(192, 112);
  for (int height : {-1, -2, std::numeric_limits<int32_t>::min()}) {
    roles.CreateRoleMap(2, 3, 10, height);
    EXPECT_EQ(roles.GetRowCount(), 0) << height;
    EXPECT_FALSE(roles.AddRole(role)) << height;
    EXPECT_FALSE(roles.AddRole(Point(192, 64))) << height;
    roles.DrawRow(3);
    roles.DrawRow(2);
    EXPECT_FALSE(roles.GetItem(192, 112)) << height;
    roles.ClearRows();
  }
  EXPECT_TRUE(canvas.calls.empty());
  // Height 0: one spare row, nothing fits in it.
  roles.CreateRoleMap(2, 3, 10, 0);
  EXPECT_EQ(roles.GetRowCount(), 1);
  EXPECT_FALSE(roles.AddRole(role));
}

TEST_F(RoleManagerTest, DrawRowDrawsInInsertionOrderAndClearsMouseOver) {
  roles.CreateRoleMap(0, 0, 40, 20);
  uint32_t pa = 0, pb = 0, pc = 0, pd = 0;
  RDSmartPtr<StandInRole> a = Role(320, 80, &pa), b = Role(400, 70, &pb), c = Role(200, 90, &pc),
                          d = Role(320, 112, &pd);
  RDSmartPtr<StandInEffect> e = Effect(77, 300.0f, 66.0f);
  const RoleManagerCL::ItemHandle added[] = {c, a, e, b, d};
  for (const RoleManagerCL::ItemHandle& item : added) {
    EXPECT_TRUE(roles.AddRole(item));
    item->SetMouseOver(1);
  }
  roles.DrawRow(2); // a, b, c and the effect stand in cell row 2, d in row 3
  EXPECT_EQ(canvas.DrawnIds(), (std::vector<uint32_t>{pc, pa, 77, pb}));
  for (const RoleManagerCL::ItemHandle& item : added)
    if (item != RoleManagerCL::ItemHandle(d)) {
      EXPECT_EQ(item->GetMouseOver(), 0);
    }
  EXPECT_EQ(d->GetMouseOver(), 1);
  // Where each was drawn: at its own place, offset 0, colour kept.
  const std::vector<RecordingCanvas::Call> draws = canvas.Of(RecordingCanvas::Kind::Draw);
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[2].x, 300);
  EXPECT_EQ(draws[2].y, 66);
  EXPECT_EQ(draws[2].value, 0xFFFFFFFFu);

  canvas.calls.clear();
  roles.DrawRow(-1);
  roles.DrawRow(20); // the spare row below the rectangle is never drawn
  EXPECT_TRUE(canvas.calls.empty());
  roles.DrawRow(3);
  EXPECT_EQ(canvas.DrawnIds(), (std::vector<uint32_t>{pd}));
  EXPECT_EQ(d->GetMouseOver(), 0);
}

TEST_F(RoleManagerTest, AnItemMayEmptyItsRowWhileItDraws) {
  roles.CreateRoleMap(0, 0, 40, 20);
  RDSmartPtr<StandInEffect> first = Effect(11, 300.0f, 80.0f), second = Effect(12, 310.0f, 80.0f);
  first->onDraw = [this] { roles.ClearRows(); };
  EXPECT_TRUE(roles.AddRole(first));
  EXPECT_TRUE(roles.AddRole(second));
  first.Reset(); // only the row holds it now: it must outlive its own draw
  roles.DrawRow(2);
  EXPECT_EQ(canvas.DrawnIds(), (std::vector<uint32_t>{11}));
  EXPECT_TRUE(roles.GetRow(2).empty());
}

TEST_F(RoleManagerTest, PickingPrefersVisiblePixelsInFrontThenRectanglesBehind) {
  roles.CreateRoleMap(0, 0, 40, 20);
  // Feet in rows 3 and 5 (y 112 and 176), one above the other; their
  // pictures overlap from y = -80 to 367.
  RDSmartPtr<StandInRole> back = Role(320, 112), front = Role(320, 176);
  // An effect over everything, in front of both: never picked.
  RDSmartPtr<StandInEffect> cover = Effect(5, 320.0f, 200.0f);
  EXPECT_TRUE(roles.AddRole(cover));
  EXPECT_TRUE(roles.AddRole(front));
  EXPECT_TRUE(roles.AddRole(back));
  struct Case {
    int x, y;
    const char* expect; // "back", "front" or "none"
  } const cases[] = {
      {320, 144, "front"}, // visible pixels of both: the front row wins
      {470, 144, "back"},  // inside both rectangles only: the back row wins
      {320, 216, "front"}, // a visible pixel of the front one, the back one's rectangle
      {320, 72, "back"},   // a visible pixel of the back one only
      {320, 410, "front"}, // the front one's rectangle only
      {900, 144, "none"},  // only the effect
  };
  for (const Case& c : cases) {
    const RoleManagerCL::ItemHandle got = roles.GetItem(c.x, c.y);
    const char* name = got == RoleManagerCL::ItemHandle(back)    ? "back"
                       : got == RoleManagerCL::ItemHandle(front) ? "front"
                       : got                                     ? "other"
                                                                 : "none";
    EXPECT_STREQ(name, c.expect) << c.x << "," << c.y;
  }
  // The pick changes no row and draws nothing.
  EXPECT_EQ(roles.GetRow(3).size(), 1u);
  EXPECT_EQ(roles.GetRow(5).size(), 1u);
  EXPECT_TRUE(canvas.calls.empty());
  roles.ClearRows();
  EXPECT_FALSE(roles.GetItem(320, 144));
}
