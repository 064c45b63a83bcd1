#include "GameBaseLib/AvatarCL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "AvatarTestSupport.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/CRoleProperty.h"

namespace {

using Kind = RecordingCanvas::Kind;
using Call = RecordingCanvas::Call;

class AvatarTest : public AvatarWorld {
protected:
  void SetUp() override {
    AvatarWorld::SetUp();
    Frame(100000);
  }
  RDSmartPtr<AvatarCL> Make() {
    RDSmartPtr<AvatarCL> a(new AvatarCL(&canvas, &order));
    EXPECT_TRUE(a);
    return a;
  }
  // A fresh part promising frames for actions, with every picture there.
  uint32_t Part(std::initializer_list<std::pair<int, int>> actionFrames) {
    const uint32_t p = FreshPartId();
    Promise(p, actionFrames);
    for (const auto& [action, frames] : actionFrames)
      canvas.AddRange(p, action, frames);
    return p;
  }
  // A new logic frame at `ms`, as the game loop makes them.
  static void Frame(uint32_t ms) {
    SetLogicClock(ms);
    IncrementLogicFrame();
  }
  // The frame number of each drawn picture of a part.
  std::vector<int> DrawnFrames(uint32_t part) const {
    std::vector<int> out;
    for (uint32_t id : canvas.DrawnIds())
      if (id / 100000u == part)
        out.push_back(int(id % 100));
    return out;
  }

  AvatarDrawOrder order; // no file: the default orders
};

} // namespace

TEST_F(AvatarTest, AFreshAvatarFacesFourAndWaitsForItsFirstFrame) {
  RDSmartPtr<AvatarCL> a = Make();
  EXPECT_EQ(a->GetDir(), 4);
  EXPECT_EQ(a->GetAction(), 0);
  EXPECT_EQ(a->GetShownAction(), 0);
  EXPECT_EQ(a->GetFrame(), -1);
  EXPECT_EQ(a->GetPictureSize(), 512);
  for (int action = 0; action < AvatarCL::kActionNumbers; ++action)
    EXPECT_EQ(a->GetInterval(action), 100) << action;
  for (int slot = -1; slot <= 6; ++slot) {
    EXPECT_EQ(a->GetPartId(slot), 0) << slot;
    EXPECT_EQ(a->GetFallbackId(slot), 0) << slot;
  }
  const CanvasRect b = a->GetBounds();
  EXPECT_EQ(b.top, 10000);
  EXPECT_EQ(b.left, 10000);
  EXPECT_EQ(b.bottom, 0);
  EXPECT_EQ(b.right, 0);
  EXPECT_FALSE(a->IsLastFrame());
  a->Draw(100, 100, 1, 0xFFFFFFFFu); // nothing to draw
  EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(AvatarTest, IntervalsComeFromTheBodysSettingsListElseTheDefaultList) {
  settings.lists[0] = {200, 300, 400};
  RDSmartPtr<AvatarCL> a = Make();
  EXPECT_EQ(a->GetInterval(0), 200);
  EXPECT_EQ(a->GetInterval(2), 400);
  EXPECT_EQ(a->GetInterval(3), 100);
  EXPECT_EQ(a->SetMoveSpeed(2.0f), 200);
  EXPECT_EQ(a->GetInterval(2), 200);

  const uint32_t body = Part({{0, 1}});
  std::vector<int32_t> longList(150);
  for (size_t i = 0; i < longList.size(); ++i)
    longList[i] = int32_t(1000 + i);
  settings.lists[int32_t(body)] = longList; // past 99 entries: cut
  ASSERT_TRUE(a->SetPart(AvatarCL::kBody, int32_t(body), 0));
  for (int action = 0; action < AvatarCL::kActionNumbers; ++action)
    EXPECT_EQ(a->GetInterval(action), 1000 + action) << action;
  EXPECT_EQ(a->GetInterval(99), 0);
  EXPECT_EQ(a->SetMoveSpeed(0.5f), 2004);
  EXPECT_EQ(a->SetMoveSpeed(0.0f), 0);
  EXPECT_EQ(a->SetMoveSpeed(-1.0f), 0);
  EXPECT_EQ(a->GetInterval(2), 2004);

  // A body without a list of its own takes the default list again.
  const uint32_t other = Part({{0, 1}});
  a->SetPart(AvatarCL::kBody, int32_t(other), 0);
  EXPECT_EQ(a->GetInterval(1), 300);
  EXPECT_EQ(a->GetInterval(50), 1050); // what the default list does not name stays
  // A short list gives no move speed.
  settings.lists[0] = {10, 20};
  EXPECT_EQ(a->SetMoveSpeed(2.0f), 0);
  // Without a settings source nothing changes.
  InstallAvatarServices({nullptr, &glows});
  a->LoadActionSpeeds(0);
  EXPECT_EQ(a->GetInterval(1), 300);
}

TEST_F(AvatarTest, MountedAvatarsShowTheRidingActions) {
  struct Case {
    int asked, shown;
  };
  for (const Case& c : std::vector<Case>{{7, 6}, {5, 0}, {1, 2}, {3, 3}, {2, 2}}) {
    RDSmartPtr<AvatarCL> a = Make();
    a->SetMounted(1);
    a->SetAction(c.asked);
    EXPECT_EQ(a->GetAction(), c.asked);
    EXPECT_EQ(a->GetShownAction(), c.shown) << c.asked;
  }
  RDSmartPtr<AvatarCL> a = Make();
  a->SetAction(7);
  EXPECT_EQ(a->GetShownAction(), 7);
}

TEST_F(AvatarTest, TheActionShownKeepsRunningAndActionsOutsideTheTableAreIgnored) {
  const uint32_t body = Part({{2, 8}, {3, 8}});
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  a->SetAction(2);
  for (uint32_t t = 100000; t <= 100300; t += 100) {
    Frame(t);
    a->UpdateFrame();
  }
  const int32_t running = a->GetFrame();
  ASSERT_GE(running, 0);
  a->SetHold(1);
  a->SetAction(2);
  EXPECT_EQ(a->GetFrame(), running);
  EXPECT_EQ(a->GetHold(), 1);
  a->SetAction(3);
  EXPECT_EQ(a->GetFrame(), -1);
  EXPECT_EQ(a->GetHold(), 0);
  for (int bad : {-1, 99, 1000}) {
    a->SetAction(bad);
    EXPECT_EQ(a->GetAction(), 3) << bad;
    EXPECT_EQ(a->GetShownAction(), 3) << bad;
  }
  a->SetAction(98); // kept for timing, though no part has such frames
  EXPECT_EQ(a->GetShownAction(), 98);
  a->Draw(0, 0, 1, 0xFFFFFFFFu);
  EXPECT_TRUE(canvas.Of(Kind::Draw).empty());
  // Animation off: only the request is kept (hold is cleared all the same).
  a->SetAction(2);
  a->SetHold(1);
  a->SetAnimate(0);
  a->SetAction(3);
  EXPECT_EQ(a->GetAction(), 3);
  EXPECT_EQ(a->GetShownAction(), 2);
  EXPECT_EQ(a->GetHold(), 0);
}

TEST_F(AvatarTest, DirectionsAreKeptInZeroToSeven) {
  const uint32_t body = Part({{0, 2}});
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  struct Case {
    int given, stored;
  };
  for (const Case& c : std::vector<Case>{{9, 1}, {-1, 7}, {-9, 7}, {8, 0}, {15, 7}, {-16, 0}, {3, 3}}) {
    a->SetDir(c.given);
    EXPECT_EQ(a->GetDir(), c.stored) << c.given;
  }
  // The direction already faced refreshes nothing.
  canvas.queried.clear();
  a->SetDir(3);
  a->SetDir(11);
  EXPECT_TRUE(canvas.queried.empty());
  a->SetDir(5);
  EXPECT_EQ(canvas.queried.size(), 2u); // both frames of action 0, direction 5
  EXPECT_EQ(a->GetAvailability(AvatarCL::kBody, 0, 5), 1);
  canvas.available.erase(body * 100000u + 201u);
  a->SetDir(2);
  EXPECT_EQ(a->GetAvailability(AvatarCL::kBody, 0, 2), 0);
}

TEST_F(AvatarTest, SlowLogicFramesStillShowEveryFrameInTurn) {
  const uint32_t body = Part({{0, 8}});
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  std::vector<int32_t> shown;
  for (uint32_t t = 100000; t < 100000 + 250 * 20; t += 250) {
    Frame(t);
    a->UpdateFrame();
    a->UpdateFrame(); // a second update in the same logic frame changes nothing
    shown.push_back(a->GetFrame());
  }
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], (shown[i - 1] + 1) % 8) << i;
  // Drawing steps toward the clock too, at most once per logic frame
  // between them: a frame may show twice while the clock waits, none is
  // skipped.
  canvas.calls.clear();
  for (uint32_t t = 200000; t < 200000 + 250 * 24; t += 250) {
    Frame(t);
    a->UpdateFrame();
    Frame(t);
    a->Draw(0, 0, 1, 0xFFFFFFFFu);
    a->Draw(0, 0, 1, 0xFFFFFFFFu);
  }
  const std::vector<int> drawn = DrawnFrames(body);
  ASSERT_EQ(drawn.size(), 48u);
  for (size_t i = 2; i < drawn.size(); i += 2) {
    EXPECT_EQ(drawn[i], drawn[i + 1]);
    EXPECT_TRUE(drawn[i] == (drawn[i - 2] + 1) % 8 || drawn[i] == (drawn[i - 2] + 2) % 8) << i;
  }
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 8u);
  // Paused or held: the frame stays.
  a->SetPause(1);
  const int32_t kept = a->GetFrame();
  for (uint32_t t = 300000; t < 301000; t += 100) {
    Frame(t);
    a->UpdateFrame();
  }
  EXPECT_EQ(a->GetFrame(), kept);
}

TEST_F(AvatarTest, ActionSevenNeverShowsItsLastTwoFrames) {
  const uint32_t body = Part({{7, 8}}); // 8 promised: 10 frames with the repeats
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  a->SetAction(7);
  ASSERT_EQ(a->GetFrameCount(), 10);
  std::set<int32_t> frames;
  for (uint32_t t = 100000; t < 100000 + 50 * 60; t += 50) {
    Frame(t);
    a->UpdateFrame();
    frames.insert(a->GetFrame());
    a->Draw(0, 0, 1, 0xFFFFFFFFu);
  }
  EXPECT_EQ(frames.size(), 10u); // every frame came round
  for (int f : DrawnFrames(body))
    EXPECT_LT(f, 8);
  std::vector<int> drawn = DrawnFrames(body);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 7), 3 * std::count(drawn.begin(), drawn.end(), 6));
  // Reversed, frames count from the end.
  const uint32_t walker = Part({{0, 4}});
  a->SetPart(AvatarCL::kBody, int32_t(walker), 0);
  a->SetAction(0);
  a->SetReverse(1);
  a->SetFrameFromOutside(1);
  canvas.calls.clear();
  for (int f : {0, 1, 2, 3}) {
    a->SetFrame(f);
    a->Draw(0, 0, 1, 0xFFFFFFFFu);
  }
  EXPECT_EQ(DrawnFrames(walker), (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(AvatarTest, ShadowFirstThenTheOrderListEachPartCentredOnTheFeetAndFlushed) {
  uint32_t ids[6];
  for (uint32_t& id : ids)
    id = Part({{0, 1}});
  const uint32_t weapon20 = 20; // weapons 0..24 have draw-order entries of their own
  Promise(weapon20, {{0, 1}});
  canvas.AddRange(weapon20, 0, 1);
  RDSmartPtr<AvatarCL> a = Make();
  for (int slot = 0; slot < 6; ++slot)
    ASSERT_TRUE(a->SetPart(slot, int32_t(ids[slot]), 0));
  auto drawnSlots = [&] {
    std::vector<int> out;
    for (uint32_t id : canvas.DrawnIds())
      for (int s = 0; s < 6; ++s)
        if (id / 100000u == (s == AvatarCL::kWeapon ? uint32_t(a->GetPartId(s)) : ids[s]))
          out.push_back(s);
    return out;
  };
  struct Case {
    int direction;
    std::vector<int> slots;
  };
  for (const Case& c : std::vector<Case>{{0, {5, 4, 0, 3, 1, 2}},
                                         {3, {5, 4, 2, 0, 3, 1}},
                                         {4, {5, 4, 2, 3, 0, 1}},
                                         {6, {5, 4, 3, 0, 2, 1}},
                                         {7, {5, 4, 3, 0, 1, 2}}}) {
    a->SetDir(c.direction);
    canvas.calls.clear();
    a->Draw(300, 400, 1, 0xFFFFFFFFu);
    EXPECT_EQ(drawnSlots(), c.slots) << c.direction;
    for (size_t i = 0; i < canvas.calls.size(); ++i)
      if (canvas.calls[i].kind == Kind::Draw && canvas.calls[i].id / 100000u != ids[AvatarCL::kWing]) {
        EXPECT_EQ(canvas.calls[i].x, 300 - 256);
        EXPECT_EQ(canvas.calls[i].y, 400 - 256);
        ASSERT_LT(i + 1, canvas.calls.size());
        EXPECT_EQ(canvas.calls[i + 1].kind, Kind::Flush);
      }
  }
  // The table's entries: by frame first, then by weapon (frame 0).
  ASSERT_TRUE(order.Load(WriteGameFile(folder, "Setting/AvatarDrawOrder.xml",
                                       "<R>\n"
                                       "<O id=\"3000000\" orders=\"01234\"/>\n"
                                       "<O id=\"5002000\" orders=\"3210\"/>\n"
                                       "</R>\n")));
  a->SetDir(3);
  canvas.calls.clear();
  a->Draw(300, 400, 1, 0xFFFFFFFFu);
  EXPECT_EQ(drawnSlots(), (std::vector<int>{5, 0, 1, 2, 3, 4}));
  a->SetPart(AvatarCL::kWeapon, int32_t(weapon20), 0);
  a->SetDir(5);
  canvas.calls.clear();
  a->Draw(300, 400, 1, 0xFFFFFFFFu);
  EXPECT_EQ(drawnSlots(), (std::vector<int>{5, 3, 2, 1, 0})); // the mount has no place in that order
}

TEST_F(AvatarTest, GlowDrawsEachPartAgainAddedOntoItself) {
  const uint32_t body = Part({{0, 1}});
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  a->SetGlow(1);
  std::vector<int32_t> levels;
  for (int i = 0; i < 8; ++i) {
    canvas.calls.clear();
    a->Draw(0, 0, 1, 0xFFFFFFFFu);
    levels.push_back(a->GetGlowLevel());
    const int32_t level = levels.back();
    // Draw and flush, then the additive pass between the pushed and popped
    // blend states.
    ASSERT_EQ(canvas.calls.size(), 9u) << i;
    const std::vector<Kind> kinds = {Kind::Draw, Kind::Flush, Kind::Flush, Kind::Push, Kind::Push,
                                     Kind::Draw, Kind::Flush, Kind::Pop,   Kind::Pop};
    for (size_t k = 0; k < kinds.size(); ++k)
      EXPECT_EQ(canvas.calls[k].kind, kinds[k]) << k;
    EXPECT_EQ(canvas.calls[0].value, 0xFFFFFFFFu);
    EXPECT_EQ(canvas.calls[3].id, 19u);
    EXPECT_EQ(canvas.calls[3].value, 2u);
    EXPECT_EQ(canvas.calls[4].id, 20u);
    EXPECT_EQ(canvas.calls[4].value, 2u);
    EXPECT_EQ(canvas.calls[5].value, uint32_t(level) * 0x01010101u);
    EXPECT_EQ(std::set<uint32_t>({canvas.calls[7].id, canvas.calls[8].id}), (std::set<uint32_t>{19, 20}));
  }
  EXPECT_EQ(levels, (std::vector<int32_t>{15, 30, 45, 60, 75, 90, 100, 100}));
  a->SetGlow(0);
  levels.clear();
  for (int i = 0; i < 11; ++i) {
    a->Draw(0, 0, 1, 0xFFFFFFFFu);
    levels.push_back(a->GetGlowLevel());
  }
  EXPECT_EQ(levels, (std::vector<int32_t>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0}));
  canvas.calls.clear();
  a->Draw(0, 0, 1, 0xFFFFFFFFu);
  EXPECT_TRUE(canvas.Of(Kind::Push).empty());
  EXPECT_EQ(canvas.Of(Kind::Draw).size(), 1u);
}

TEST_F(AvatarTest, TranslucentDrawsWithAlpha50AndHairTakesTheDrawAlpha) {
  const uint32_t body = Part({{0, 1}}), hair = Part({{0, 1}});
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  a->SetPart(AvatarCL::kHair, int32_t(hair), 0);
  a->SetHairColour(0xFF123456u);
  struct Case {
    int translucent;
    uint32_t colour, body, hair;
  };
  for (const Case& c : std::vector<Case>{{0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF123456u},
                                         {0, 0x80FF8000u, 0x80FF8000u, 0x80123456u},
                                         {1, 0xFFFFFFFFu, 0x50FFFFFFu, 0x50123456u},
                                         {1, 0x20ABCDEFu, 0x50ABCDEFu, 0x50123456u}}) {
    a->SetTranslucent(c.translucent);
    canvas.calls.clear();
    a->Draw(0, 0, 1, c.colour);
    std::vector<Call> draws = canvas.Of(Kind::Draw);
    ASSERT_EQ(draws.size(), 2u);
    for (const Call& d : draws)
      EXPECT_EQ(d.value, d.id / 100000u == body ? c.body : c.hair) << std::hex << c.colour;
  }
}

TEST_F(AvatarTest, TheWingFloatsRisesForActions20To24AndHidesFor4And24) {
  const uint32_t body = Part({{0, 1}, {2, 4}, {4, 1}, {20, 1}, {24, 1}});
  const uint32_t wing = Part({{0, 4}, {2, 4}});
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  a->SetPart(AvatarCL::kWing, int32_t(wing), 0);
  a->SetDir(0);
  auto wingDraw = [&]() -> Call {
    for (const Call& c : canvas.Of(Kind::Draw))
      if (c.id / 100000u == wing)
        return c;
    return Call{Kind::Flush};
  };
  static const int kFloat[12] = {0, -1, -2, -3, -2, -1, 0, 1, 2, 3, 2, 1};
  // Stand: the wing plays its own action 0, one step each 300 ms and more.
  uint32_t t = 100000;
  for (int step = 1; step <= 14; ++step) {
    Frame(t += 301);
    canvas.calls.clear();
    a->Draw(500, 500, 1, 0xFFFFFFFFu);
    const Call c = wingDraw();
    ASSERT_EQ(c.kind, Kind::Draw) << step;
    EXPECT_EQ(c.id, wing * 100000u + uint32_t(step % 4)) << step; // action 0, direction 0
    EXPECT_EQ(c.y, 500 - 256 + kFloat[step % 12]) << step;
  }
  Frame(t += 100); // not yet 300 ms: the same step
  canvas.calls.clear();
  a->Draw(500, 500, 1, 0xFFFFFFFFu);
  EXPECT_EQ(wingDraw().id, wing * 100000u + 2u);

  struct Case {
    int action;
    bool drawn;
    int lift;
  };
  for (const Case& c : std::vector<Case>{{20, true, 38}, {24, false, 0}, {4, false, 0}, {2, true, 0}}) {
    a->SetAction(c.action);
    Frame(t += 10); // a new action's first frame is chosen in the next logic frame
    canvas.calls.clear();
    a->Draw(500, 500, 1, 0xFFFFFFFFu);
    const Call w = wingDraw();
    EXPECT_EQ(w.kind == Kind::Draw, c.drawn) << c.action;
    if (c.drawn) {
      EXPECT_EQ(w.y, 500 - 256 - c.lift + kFloat[14 % 12]) << c.action;
    }
  }
  EXPECT_EQ(canvas.Of(Kind::Draw).size(), 2u); // body and wing
  // Walking, the wing shows the avatar's own action and frame.
  a->SetFrameFromOutside(1);
  a->SetFrame(3);
  canvas.calls.clear();
  a->Draw(500, 500, 1, 0xFFFFFFFFu);
  EXPECT_EQ(wingDraw().id, wing * 100000u + 2003u);
}

TEST_F(AvatarTest, FallbackPicturesStandInUntilTheOwnOnesArriveAndEvery16thDrawAsksForThem) {
  const uint32_t fallback = FreshPartId();
  Promise(fallback, {{0, 3}});
  canvas.AddRange(fallback, 0, 3);
  const uint32_t body = FreshPartId();
  Promise(body, {{0, 3}}); // promised, but no picture is there yet
  RDSmartPtr<AvatarCL> a = Make();
  a->SetFallbackId(AvatarCL::kBody, int32_t(fallback));
  a->SetFallbackId(9, 1); // no such slot
  EXPECT_EQ(a->GetFallbackId(AvatarCL::kBody), int32_t(fallback));
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  a->SetFrameFromOutside(1);
  a->SetFrame(2);
  for (int i = 1; i <= 15; ++i)
    a->Draw(0, 0, 1, 0xFFFFFFFFu);
  EXPECT_EQ(canvas.DrawnIds().size(), 15u);
  for (uint32_t id : canvas.DrawnIds())
    EXPECT_EQ(id, fallback * 100000u + 402u);
  EXPECT_TRUE(canvas.Of(Kind::Request).empty());
  a->Draw(0, 0, 1, 0xFFFFFFFFu); // the 16th
  ASSERT_EQ(canvas.Of(Kind::Request).size(), 1u);
  EXPECT_EQ(canvas.Of(Kind::Request)[0].id, body * 100000u + 400u);
  EXPECT_TRUE(a->IsLastFrame()); // by the action table's count of the fallback

  // The pack arrives: the next 16th draw finds the own picture and the part
  // draws its own pictures from then on.
  canvas.AddRange(body, 0, 3);
  for (int i = 17; i <= 32; ++i)
    a->Draw(0, 0, 1, 0xFFFFFFFFu);
  EXPECT_EQ(canvas.Of(Kind::Request).size(), 1u);
  canvas.calls.clear();
  a->Draw(0, 0, 1, 0xFFFFFFFFu);
  EXPECT_EQ(canvas.DrawnIds(), (std::vector<uint32_t>{body * 100000u + 402u}));
}

TEST_F(AvatarTest, HitTestsLookAtBodyHairWingWeaponAndMountButNeverTheShadow) {
  const uint32_t shadow = Part({{0, 1}}), body = Part({{0, 1}});
  canvas.pictures[shadow * 100000u + 400u] = FakePicture{512, 512, {0, 0, 512, 512}};
  canvas.pictures[body * 100000u + 400u] = FakePicture{512, 512, {200, 200, 300, 300}};
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kShadow, int32_t(shadow), 0);
  a->SetFrameFromOutside(1);
  a->SetFrame(0);
  EXPECT_FALSE(a->IsPointIn(0, 0));
  EXPECT_FALSE(a->HitTest(0, 0));
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  struct Case {
    int dx, dy;
    bool pixel, rect;
  };
  for (const Case& c : std::vector<Case>{{0, 0, true, true},
                                         {-100, 0, false, true},
                                         {-257, 0, false, false},
                                         {0, 256, false, false},
                                         {255, 255, false, true}}) {
    EXPECT_EQ(a->IsPointIn(c.dx, c.dy), c.pixel) << c.dx << "," << c.dy;
    EXPECT_EQ(a->HitTest(c.dx, c.dy), c.rect) << c.dx << "," << c.dy;
  }
}

TEST_F(AvatarTest, PartsByPropertyRecordSlotsAndCounts) {
  const uint32_t body = Part({{0, 6}, {3, 4}}), hair = Part({{3, 2}}), wing = Part({{0, 1}}), weapon = Part({{0, 1}}),
                 mount = Part({{0, 1}}), shadow = Part({{0, 1}});
  settings.lists[int32_t(body)] = {50, 60};
  SRoleProp prop;
  prop.bodyLook = uint16_t(body);
  prop.hairLook = hair;
  prop.wingLook = uint16_t(wing);
  prop.weaponLook = uint16_t(weapon);
  prop.mountLook = uint16_t(mount);
  prop.shadowLook = uint16_t(shadow);
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPartsFromProp(prop);
  const uint32_t expected[6] = {body, hair, wing, weapon, mount, shadow};
  for (int slot = 0; slot < 6; ++slot)
    EXPECT_EQ(a->GetPartId(slot), int32_t(expected[slot])) << slot;
  EXPECT_EQ(a->GetInterval(1), 60); // the body's list
  EXPECT_EQ(a->GetFrameCount(), 6);
  EXPECT_EQ(a->GetFirstFrameCount(3), 4);
  EXPECT_EQ(a->GetFirstFrameCount(5), 0);
  // The same id again changes nothing; bad slots do nothing.
  EXPECT_FALSE(a->SetPart(AvatarCL::kBody, int32_t(body), 0));
  EXPECT_FALSE(a->SetPart(6, int32_t(body), 0));
  EXPECT_FALSE(a->SetPart(-1, int32_t(body), 0));
  a->ClearPart(7);
  a->ClearPart(-1);
  // Id 0 releases the slot's part.
  EXPECT_FALSE(a->SetPart(AvatarCL::kHair, 0, 0));
  EXPECT_EQ(a->GetPartId(AvatarCL::kHair), 0);
  a->ClearPart(AvatarCL::kBody);
  EXPECT_EQ(a->GetPartId(AvatarCL::kBody), 0);
  EXPECT_EQ(a->GetFrameCount(), 0);
  EXPECT_EQ(a->GetFirstFrameCount(3), 0);
}

TEST_F(AvatarTest, LastFrameAndRestart) {
  const uint32_t body = Part({{0, 8}});
  RDSmartPtr<AvatarCL> a = Make();
  EXPECT_EQ(a->ResetFrame(3), 0); // no frames
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  EXPECT_EQ(a->ResetFrame(3), 3);
  EXPECT_EQ(a->GetFrame(), 3);
  EXPECT_FALSE(a->IsLastFrame());
  EXPECT_EQ(a->ResetFrame(15), 15);
  EXPECT_EQ(a->GetFrame(), 7);
  EXPECT_TRUE(a->IsLastFrame());
  // The clock goes on from the restart: 250 ms later the clock points three
  // frames on from the start frame 15.
  a->ResetFrame(0);
  Frame(GetLogicClock() + 250);
  a->UpdateFrame();
  EXPECT_EQ(a->GetFrame(), 1); // one step toward it
}

TEST_F(AvatarTest, ScaleReachesThePartsAndTheBounds) {
  const uint32_t body = Part({{0, 1}});
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  PartFrameInfo& info = *a->GetPart(AvatarCL::kBody)->GetInfo();
  info.top = 100;
  info.left = 200;
  info.bottom = 300;
  info.right = 400;
  a->SetScale(0.5f, 0.5f);
  EXPECT_EQ(a->GetPart(AvatarCL::kBody)->GetScaleX(), 0.5f);
  const CanvasRect b = a->GetBounds();
  EXPECT_EQ(b.top, 150);
  EXPECT_EQ(b.left, 250);
  EXPECT_EQ(b.bottom, 250);
  EXPECT_EQ(b.right, 350);
  // A part put on later is drawn at the avatar's scale and colours too.
  const std::array<float, 4> factors{0.5f, 0.25f, 1.0f, 0.75f};
  a->SetColourFactors(factors);
  EXPECT_EQ(a->GetPart(AvatarCL::kBody)->GetColourFactors(), factors);
  const uint32_t hair = Part({{0, 1}});
  a->SetPart(AvatarCL::kHair, int32_t(hair), 0);
  EXPECT_EQ(a->GetPart(AvatarCL::kHair)->GetScaleX(), 0.5f);
  EXPECT_EQ(a->GetPart(AvatarCL::kHair)->GetScaleY(), 0.5f);
  EXPECT_EQ(a->GetPart(AvatarCL::kHair)->GetColourFactors(), factors);
  canvas.pictures[hair * 100000u + 400u] = FakePicture{64, 64, {0, 0, 64, 64}};
  a->SetFrameFromOutside(1);
  a->SetFrame(0);
  a->Draw(0, 0, 1, 0xFFFFFFFFu);
  for (const Call& c : canvas.Of(Kind::Draw))
    EXPECT_EQ(c.sx, 0.5f) << c.id;
  // The body taken off, nothing with a box is left: the bounds are empty.
  a->ClearPart(AvatarCL::kBody);
  const CanvasRect cleared = a->GetBounds();
  EXPECT_EQ(cleared.top, 10000);
  EXPECT_EQ(cleared.left, 10000);
  EXPECT_EQ(cleared.bottom, 0);
  EXPECT_EQ(cleared.right, 0);
}

TEST_F(AvatarTest, WhatADrawChoseFollowsLaterChangesOfTablesPartsAndDirection) {
  const uint32_t body = FreshPartId();
  Promise(body, {{0, 4}});
  canvas.AddFrames(body, 0, 4, {0, 1, 3}); // frame 2's picture has not arrived
  RDSmartPtr<AvatarCL> a = Make();
  a->SetPart(AvatarCL::kBody, int32_t(body), 0);
  a->SetFrameFromOutside(1);
  a->SetFrame(2);
  auto drawn = [&](AvatarCL& avatar) {
    canvas.calls.clear();
    avatar.Draw(0, 0, 1, 0xFFFFFFFFu);
    return canvas.DrawnIds();
  };
  using Ids = std::vector<uint32_t>;
  EXPECT_EQ(drawn(*a), Ids{body * 100000u + 403u}); // the list's third entry
  EXPECT_EQ(drawn(*a), Ids{body * 100000u + 403u});
  // A pack brings frame 2: the list rebuilt in place counts from the next draw.
  canvas.AddFrames(body, 0, 4, {2});
  PartFrameIndex::Instance()->RebuildPart(&canvas, body * 10u);
  EXPECT_EQ(drawn(*a), Ids{body * 100000u + 402u});
  // A scale set on the part itself.
  a->GetPart(AvatarCL::kBody)->SetScale(0.5f, 0.5f);
  drawn(*a);
  ASSERT_EQ(canvas.Of(Kind::Draw).size(), 1u);
  EXPECT_EQ(canvas.Of(Kind::Draw)[0].sx, 0.5f);
  a->GetPart(AvatarCL::kBody)->SetScale(1.0f, 1.0f);
  drawn(*a);
  EXPECT_EQ(canvas.Of(Kind::Draw)[0].sx, 1.0f);
  // The part counts the frames shown through the avatar as its own draws
  // would: 2 (first), 3, 0.
  for (int f : {3, 3, 0, 0}) {
    a->SetFrame(f);
    drawn(*a);
  }
  EXPECT_EQ(a->GetPart(AvatarCL::kBody)->GetFrameChanges(), 2);
  // A second avatar of the same part keeps its own frame, and so does the first.
  RDSmartPtr<AvatarCL> b = Make();
  b->SetPart(AvatarCL::kBody, int32_t(body), 0);
  b->SetFrameFromOutside(1);
  b->SetFrame(1);
  EXPECT_EQ(drawn(*b), Ids{body * 100000u + 401u});
  EXPECT_EQ(drawn(*a), Ids{body * 100000u + 400u});
  // Another part in the slot, another direction, then no part.
  const uint32_t other = Part({{0, 4}});
  a->SetPart(AvatarCL::kBody, int32_t(other), 0);
  EXPECT_EQ(drawn(*a), Ids{other * 100000u + 400u});
  a->SetDir(6);
  EXPECT_EQ(drawn(*a), Ids{other * 100000u + 600u});
  a->ClearPart(AvatarCL::kBody);
  EXPECT_TRUE(drawn(*a).empty());
  // A picture listed but not in the canvas yet is asked for at every draw
  // and drawn once it is there.
  const uint32_t late = Part({{0, 1}});
  a->SetPart(AvatarCL::kBody, int32_t(late), 0);
  a->SetFrame(0);
  canvas.available.erase(late * 100000u + 600u);
  EXPECT_TRUE(drawn(*a).empty());
  EXPECT_TRUE(drawn(*a).empty());
  canvas.available.insert(late * 100000u + 600u);
  EXPECT_EQ(drawn(*a), Ids{late * 100000u + 600u});
}
