// Full-screen particles on the fake logic clock: falling and drifting,
// leaving below the screen, and the numbered-frame animation.
#include <gtest/gtest.h>

#include "GameBaseLib/particle/ScreenParticle.h"
#include "ParticleTestSupport.h"

namespace {

// Moves full-screen particles by hand on a clock that stands still between calls: a test sets the
// logic clock forward, calls Update, then reads position, frame or the returned alive flag. The
// falling, drifting and frame tests call Reset and then Update once before moving the clock,
// because that first call only fixes the time from which steps are counted. The last test turns to
// animations whose pictures are missing or too many.
class ScreenParticleTest : public ParticleWorld {};

} // namespace

TEST_F(ScreenParticleTest, FallingParticlesStepEvery30MsAndCarryTheRest) {
  FlyDownScreenParticle p;
  p.SetSpeed(0, 0); // 0 falls at 3
  p.Reset({100, -40});
  EXPECT_TRUE(p.Update(&canvas)); // starts the clock only
  EXPECT_EQ(p.Y(), -40);
  // 95 ms holds three whole steps of 30 and leaves 5, so y goes from -40 to -31. The next 25 ms
  // complete one more step only because those 5 were kept.
  SetLogicClock(GetLogicClock() + 95);
  p.Update(&canvas);
  EXPECT_EQ(p.Y(), -40 + 3 * 3);
  SetLogicClock(GetLogicClock() + 25); // with the 5 ms kept: one step
  p.Update(&canvas);
  EXPECT_EQ(p.Y(), -40 + 4 * 3);
  EXPECT_EQ(p.X(), 100);

  // Alive down to the logical height + 50.
  FlyDownScreenParticle low;
  low.SetSpeed(0, 1);
  low.Reset({0, 600 + 49});
  low.Update(&canvas);
  SetLogicClock(GetLogicClock() + 30);
  EXPECT_TRUE(low.Update(&canvas));
  EXPECT_EQ(low.Y(), 650);
  // The limit itself still counts as alive: 650 is 600 + 50 and returns true, 651 returns false.
  SetLogicClock(GetLogicClock() + 30);
  EXPECT_FALSE(low.Update(&canvas));
  EXPECT_EQ(low.Y(), 651);
  EXPECT_FALSE(low.DeleteWhenDone());
}

TEST_F(ScreenParticleTest, DriftTurnsLeftPastTheRangeAndRightBeforeTheStart) {
  FlyDownScreenParticle p;
  p.SetDriftRange(120, 99);
  p.SetSpeed(2, 1);
  for (int tries = 0; tries < 8; ++tries) { // the start direction is random
    p.Reset({100, 0});
    if (p.DriftDirection() == 0)
      break;
  }
  ASSERT_EQ(p.DriftDirection(), 0);
  p.Update(&canvas);
  std::vector<std::pair<int32_t, int32_t>> turns; // x where the direction changed
  int32_t direction = 0;
  // At 2 pixels a step, the three turns checked below come after 61, 123 and 185 steps, so 200
  // rounds are enough.
  for (int i = 0; i < 200; ++i) {
    SetLogicClock(GetLogicClock() + 30);
    p.Update(&canvas);
    if (p.DriftDirection() != direction) {
      direction = p.DriftDirection();
      turns.emplace_back(p.X(), direction);
    }
  }
  ASSERT_GE(turns.size(), 3u);
  // 220 is exactly 120 from the start and not yet past the range, so the turn comes at 222. On the
  // way back 100 is not below the start, so it comes at 98.
  EXPECT_EQ(turns[0], std::make_pair(222, 1)); // once x - 100 > 120
  EXPECT_EQ(turns[1], std::make_pair(98, 0));  // once x < 100
  EXPECT_EQ(turns[2], std::make_pair(222, 1));
}

TEST_F(ScreenParticleTest, AnimationsCountFramesPlayOnceOrWrapAndEnd) {
  constexpr uint32_t kFirst = 1078600000;
  for (uint32_t i = 0; i < 3; ++i)
    canvas.sizes[kFirst + i] = {8, 8};
  struct Case {
    uint32_t flags;
    std::vector<int32_t> frames; // after each 40 ms
  } cases[] = {
      {ScreenParticle::kPlayOnce, {1, 2, 2, 2}},
      {0, {1, 2, 0, 1}},
  };
  for (const Case& c : cases) {
    NoMoveScreenParticle p;
    p.SetFlags(c.flags);
    p.SetImageID(kFirst);
    p.SetLifetime(500);
    p.SetFrameInterval(30);
    p.Reset({5, 6});
    EXPECT_TRUE(p.Update(&canvas));
    EXPECT_EQ(p.FrameCount(), 3);
    EXPECT_EQ(p.CurrentFrame(), 0);
    std::vector<int32_t> frames;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SetLogicClock(GetLogicClock() + 30);
      p.Update(&canvas); // exactly the interval: not yet
      SetLogicClock(GetLogicClock() + 10);
      p.Update(&canvas);
      frames.push_back(p.CurrentFrame());
    }
    EXPECT_EQ(frames, c.frames);
    canvas.calls.clear();
    p.Draw(&canvas);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].id, kFirst + uint32_t(c.frames.back()));
    EXPECT_EQ(canvas.calls[0].x, 5);
    // The four rounds took 160 ms, so this brings the age to 660 ms, past the lifetime of 500.
    SetLogicClock(GetLogicClock() + 500);
    EXPECT_FALSE(p.Update(&canvas));
    EXPECT_TRUE(p.DeleteWhenDone());
  }
}

TEST_F(ScreenParticleTest, WithoutItsFirstPictureAnAnimationRecountsAndGrowsUnwrapped) {
  NoMoveScreenParticle p;
  p.SetFlags(ScreenParticle::kPlayOnce);
  p.SetImageID(2000);
  p.SetLifetime(1000);
  p.SetFrameInterval(0);
  for (int i = 1; i <= 3; ++i) {
    SetLogicClock(GetLogicClock() + 1);
    canvas.queried.clear();
    EXPECT_TRUE(p.Update(&canvas));
    // With a count of 0 there is no last frame for kPlayOnce to stop at and nothing to wrap by, so
    // the frame number simply rises.
    EXPECT_EQ(p.FrameCount(), 0);
    EXPECT_EQ(canvas.queried, std::vector<uint32_t>{2000}); // counted again
    EXPECT_EQ(p.CurrentFrame(), i);
  }
  // At most 100 frames are counted.
  for (uint32_t i = 0; i < 150; ++i)
    canvas.sizes[3000 + i] = {1, 1};
  NoMoveScreenParticle many;
  many.SetImageID(3000);
  EXPECT_EQ(many.CountFrames(&canvas), 100);
}
