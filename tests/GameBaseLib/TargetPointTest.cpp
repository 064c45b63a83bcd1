/*
 * Tests a target point, an attackable object that only marks a position. Pixel positions set on it
 * are read back as ints, floats and cells, and the hit tests must refuse every point tried. The
 * last test follows one object through two handles, using a destruction counter and the pool's own
 * record of the block.
 */
#include "GameBaseLib/AttacAbleObject.h"

#include <gtest/gtest.h>

#include "Core/Memory/MemoryNewBase.h"
#include "Core/Memory/SmallObjectPool.h"
#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/CellGeometry.h"

namespace {

// A target point that counts its destructions.
class CountedTarget : public AttacAbleObject {
public:
  explicit CountedTarget(int* deaths) : deaths_(deaths) {}
  ~CountedTarget() override { ++*deaths_; }

private:
  int* deaths_;
};

// Looks up only the address and never reads the object, so it can still be asked after the
// destructor has run. An address the pool can't locate counts as not in use.
bool InUseInPool(const void* p) {
  SmallPoolBlockInfo info;
  return GetGlobalSmallObjectPool()->Locate(p, &info) && info.inUse;
}

} // namespace

TEST(TargetPoint, StandsOnTheCentreOfItsCell) {
  RDSmartPtr<AttacAbleObject> target(new AttacAbleObject);
  ASSERT_TRUE(target);
  // Cells are 64 x 32 pixels: 10 * 64 + 32 = 672 and 7 * 32 + 16 = 240.
  target->SetPos(CellCenterX(10), CellCenterY(7));

  int x = 0, y = 0;
  target->GetPixelPos(x, y);
  EXPECT_EQ(x, 672);
  EXPECT_EQ(y, 240);
  float fx = 0, fy = 0;
  target->GetPos(fx, fy);
  EXPECT_EQ(fx, 672.0f);
  EXPECT_EQ(fy, 240.0f);
  int cx = 0, cy = 0;
  target->GetGrid(cx, cy);
  EXPECT_EQ(cx, 10);
  EXPECT_EQ(cy, 7);
  EXPECT_EQ(target->GetRoleType(), kRoleTypeTargetPoint);
  EXPECT_EQ(target->GetRoleType(), 4);
  EXPECT_EQ(target->GetID(), 0u);
  EXPECT_EQ(target->IsAlive(), 1);
  EXPECT_EQ(target->IsRole(), 0);
  // Never hit, not even on its own position.
  for (auto [px, py] : {std::pair{672, 240}, {0, 0}, {640, 224}, {-5, -5}}) {
    EXPECT_EQ(target->IsPointIn(px, py), 0);
    EXPECT_EQ(target->HitTestAvatar(px, py), 0);
  }
  target->Draw(0, 0, 0xFFFFFFFFu); // draws nothing, changes nothing
  target->GetPixelPos(x, y);
  EXPECT_EQ(x, 672);

  EXPECT_EQ(target->GetMouseOver(), 0);
  target->SetMouseOver(1);
  EXPECT_EQ(target->GetMouseOver(), 1);
  target->SetMouseOver(0);
  EXPECT_EQ(target->GetMouseOver(), 0);
}

TEST(TargetPoint, CellsTruncateTowardZero) {
  // Division drops the fraction, so -63 / 64 gives cell 0 where rounding down would give -1; cell
  // 0 therefore also takes in -63 to -1.
  const struct {
    int px, py, cx, cy;
  } cases[] = {{-10, -5, 0, 0}, {-63, -31, 0, 0}, {-64, -32, -1, -1}, {-65, -33, -1, -1},
               {63, 31, 0, 0},  {64, 32, 1, 1},   {672, 240, 10, 7},  {703, 255, 10, 7}};
  RDSmartPtr<AttacAbleObject> target(new AttacAbleObject);
  for (const auto& c : cases) {
    target->SetPos(c.px, c.py);
    // 99 is no expected cell, so a GetGrid that writes nothing fails.
    int cx = 99, cy = 99;
    target->GetGrid(cx, cy);
    EXPECT_EQ(cx, c.cx) << c.px;
    EXPECT_EQ(cy, c.cy) << c.py;
  }
}

TEST(TargetPoint, LivesInThePoolUntilTheLastHandleGoes) {
  int deaths = 0;
  CountedTarget* raw = new CountedTarget(&deaths);
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(InUseInPool(raw));
  {
    RDSmartPtr<AttacAbleObject> first(raw);
    // A handle of another type in the hierarchy shares the same count, so it alone keeps the
    // object alive after the reset.
    RDSmartPtr<TerrainRenderItemCL> second(first);
    EXPECT_EQ(raw->GetRefCount(), 2);
    first.Reset();
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(InUseInPool(raw));
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(InUseInPool(raw)); // the block went back to the pool
}
