// The game's random generator against the formula worked out independently
// (the figures below were computed apart from this code), seeded from a
// fake tick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GameBaseLib/GameRandom.h"
#include "Platform/Os/Tick.h"

namespace {

uint32_t g_randomTick = 0;
uint32_t FixedRandomTick() { return g_randomTick; }

std::vector<int32_t> Draws(uint32_t tick, int32_t n, int count) {
  g_randomTick = tick;
  Os::SetTickSource(&FixedRandomTick);
  GameRandom random;
  Os::SetTickSource(nullptr);
  std::vector<int32_t> out;
  for (int i = 0; i < count; ++i)
    out.push_back(random.Next(n));
  return out;
}

} // namespace

TEST(GameRandomTest, DrawsFollowTheCombinedGeneratorFromTheTick) {
  struct Case {
    uint32_t tick;
    int32_t n;
    std::vector<int32_t> want;
  } cases[] = {
      {12345, 0, {-8402182, -367678093, -968111326, -2083155476, 408651187}},
      {12345, 5, {-2, -3, -1, -1, 2, 1, 4, -2}},
      {0xFFFFFFFFu, 0, {6770786, 340740188, 637828266}}, // s2 = T + 1 wraps to 0
      {1000, -7, {-3, -1, -2, 0, 1, -6}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Draws(c.tick, c.n, int(c.want.size())), c.want) << c.tick << " " << c.n;

  g_randomTick = 77;
  Os::SetTickSource(&FixedRandomTick);
  GameRandom seeded;
  Os::SetTickSource(nullptr);
  EXPECT_EQ(seeded.State1(), 77);
  EXPECT_EQ(seeded.State2(), 78);
  for (int32_t n : {5, 2, 1, -1, INT32_MIN, INT32_MAX})
    for (int i = 0; i < 2000; ++i) {
      const int32_t v = seeded.Next(n);
      ASSERT_LT(std::abs(int64_t(v)), std::abs(int64_t(n))) << n;
    }
}
