/*
 * Checks the tick and clock sources, which tests can replace, and the seeded random generator. A
 * fake is a plain function installed by pointer; passing nullptr brings the real source back, so a
 * test that installs one restores it before ending. The random tests reseed before each sequence
 * they compare, because every draw moves the generator's state on.
 */
#include "Platform/Os/CrtRand.h"
#include "Platform/Os/CrtTime.h"
#include "Platform/Os/Tick.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

uint32_t g_fake = 0;
uint32_t FakeTick() { return g_fake; }

TEST(Tick, FakeSourceReplacesAndRestores) {
  Os::SetTickSource(&FakeTick);
  g_fake = 0xFFFFFFF0u;
  EXPECT_EQ(0xFFFFFFF0u, Os::GetTickCount());
  g_fake += 0x20; // wraps like the real tick
  // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10.
  EXPECT_EQ(0x10u, Os::GetTickCount());
  Os::SetTickSource(nullptr);
  uint32_t a = Os::GetTickCount();
  Os::SleepMs(5);
  // Unsigned subtraction gives the elapsed time even across a wrap; 4 leaves one millisecond of
  // slack.
  EXPECT_GE(static_cast<uint32_t>(Os::GetTickCount() - a), 4u);
}

int64_t FakeTime() { return 1234567890; }

TEST(CrtTime, FakeSourceReplacesAndRestores) {
  const int64_t before = int64_t(std::time(nullptr));
  EXPECT_LE(before, Os::Time());
  EXPECT_LE(Os::Time(), int64_t(std::time(nullptr)));
  Os::SetTimeSource(&FakeTime);
  EXPECT_EQ(1234567890, Os::Time());
  Os::SetTimeSource(nullptr);
  EXPECT_GE(Os::Time(), before);
}

TEST(CrtRand, MatchesTheRunTimeSequence) {
  // Seed 1 gives the well-known first values of that run time's rand().
  Os::SRand(1);
  EXPECT_EQ(41, Os::Rand());
  EXPECT_EQ(18467, Os::Rand());
  EXPECT_EQ(6334, Os::Rand());
  Os::SRand(12345);
  int first = Os::Rand();
  Os::SRand(12345);
  EXPECT_EQ(first, Os::Rand());
  for (int i = 0; i < 1000; ++i) {
    int r = Os::Rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, Os::kRandMax);
  }
}

TEST(CrtRand, FillGivesTheSameSequenceAsSingleCalls) {
  for (size_t count : {0, 1, 3, 4, 5, 8, 11, 1000}) {
    Os::SRand(77);
    std::vector<uint32_t> one;
    for (size_t i = 0; i < count; ++i)
      one.push_back(uint32_t(Os::Rand()));
    // One draw past the sequence shows where single calls left the state, including for a count of
    // 0.
    const int after = Os::Rand();
    Os::SRand(77);
    std::vector<uint32_t> many(count);
    Os::RandFill(many.data(), many.size());
    EXPECT_EQ(many, one) << count;
    EXPECT_EQ(Os::Rand(), after) << count; // the state moved on as far
  }
}

} // namespace
