// The registry of 32-bit object handles: numbers, kinds, stale numbers after
// many cycles, exhaustion, and the owning handle.
#include "Core/Util/HandleRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace {

int objects[8];

TEST(HandleRegistryTest, NumbersAreNonZeroBelow2To31AndNameTheirKind) {
  HandleRegistry r;
  const uint32_t w = r.Register(HandleKind::Window, &objects[0]);
  const uint32_t t = r.Register(HandleKind::Tooltip, &objects[1]);
  for (uint32_t h : {w, t}) {
    EXPECT_NE(h, 0u);
    EXPECT_LT(h, 0x80000000u);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(h)), h) << "an i32 event field holds it unchanged";
  }
  EXPECT_NE(w, t);
  EXPECT_EQ(r.Find<int>(w, HandleKind::Window), &objects[0]);
  EXPECT_EQ(r.Find(w, HandleKind::Tooltip), nullptr) << "a window never resolves as a tooltip";
  EXPECT_EQ(r.Find<int>(t, HandleKind::Tooltip), &objects[1]);
  EXPECT_EQ(r.Find(t, HandleKind::Window), nullptr);
  EXPECT_EQ(r.Register(HandleKind::Menu, nullptr), 0u);
  EXPECT_EQ(r.LiveCount(), 2u);

  // Numbers nobody was given.
  for (uint32_t bogus : {0u, w | 0x80000000u, 0xFFFFFFFFu, w + 7, (w & HandleRegistry::kIndexMask) + 1,
                         w ^ (1u << HandleRegistry::kIndexBits)}) {
    EXPECT_EQ(r.Find(bogus, HandleKind::Window), nullptr) << bogus;
    EXPECT_FALSE(r.Release(bogus)) << bogus;
  }
  EXPECT_TRUE(r.Release(w));
  EXPECT_FALSE(r.Release(w)) << "released once";
  EXPECT_EQ(r.Find(w, HandleKind::Window), nullptr);
  EXPECT_EQ(r.LiveCount(), 1u);
}

// A reused slot never revives an old number: every number issued over a
// million register/release cycles is new, and every released one stays none,
// also while other objects stay registered around it.
TEST(HandleRegistryTest, ReleasedNumbersStayNoneAfterAMillionCycles) {
  HandleRegistry r;
  const uint32_t keep = r.Register(HandleKind::Window, &objects[0]);
  std::vector<uint32_t> issued{keep};
  issued.reserve(2000002);
  std::vector<uint32_t> held; // some stay live a while, so slots interleave
  const uint32_t first = r.Register(HandleKind::Window, &objects[1]);
  ASSERT_TRUE(r.Release(first));
  issued.push_back(first);
  for (int i = 0; i < 1000000; ++i) {
    const uint32_t a = r.Register(HandleKind::Window, &objects[1]);
    const uint32_t b = r.Register(HandleKind::Timer, &objects[2]);
    // The first number's slot is reused all the time; it must stay none.
    ASSERT_EQ(r.Find(first, HandleKind::Window), nullptr) << "revived at cycle " << i;
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_LT(a | b, 0x80000000u);
    issued.push_back(a);
    issued.push_back(b);
    ASSERT_TRUE(r.Release(a));
    if (i % 3 != 0) {
      ASSERT_TRUE(r.Release(b));
    } else {
      held.push_back(b);
    }
    if (held.size() > 50) {
      ASSERT_TRUE(r.Release(held.front()));
      held.erase(held.begin());
    }
  }
  for (uint32_t h : held)
    ASSERT_TRUE(r.Release(h));
  EXPECT_EQ(r.LiveCount(), 1u);
  EXPECT_EQ(r.Find<int>(keep, HandleKind::Window), &objects[0]);
  size_t revived = 0;
  for (uint32_t h : issued)
    if (h != keep && (r.Find(h, HandleKind::Window) != nullptr || r.Find(h, HandleKind::Timer) != nullptr))
      ++revived;
  EXPECT_EQ(revived, 0u);
  std::sort(issued.begin(), issued.end());
  EXPECT_EQ(std::adjacent_find(issued.begin(), issued.end()), issued.end()) << "a number was issued twice";
  EXPECT_GT(r.RetiredCount(), 0u) << "slots ran through their generations and were retired";
}

TEST(HandleRegistryTest, AnExhaustedRegistryAnswersNoneWithoutRepeatingANumber) {
  HandleRegistry r(2);
  std::unordered_set<uint32_t> issued;
  const uint32_t live = r.Register(HandleKind::Menu, &objects[0]);
  issued.insert(live);
  for (;;) {
    const uint32_t h = r.Register(HandleKind::Menu, &objects[1]);
    if (h == 0)
      break;
    ASSERT_TRUE(issued.insert(h).second);
    ASSERT_TRUE(r.Release(h));
  }
  // One slot went through all its generations; the other is still live.
  EXPECT_EQ(issued.size(), 1u + HandleRegistry::kMaxGeneration);
  EXPECT_EQ(r.RetiredCount(), 1u);
  EXPECT_EQ(r.Find<int>(live, HandleKind::Menu), &objects[0]);
  ASSERT_TRUE(r.Release(live));
  // The live slot's remaining generations are still there.
  const uint32_t next = r.Register(HandleKind::Menu, &objects[2]);
  EXPECT_NE(next, 0u);
  EXPECT_TRUE(issued.insert(next).second);
}

TEST(HandleRegistryTest, ScopedHandlesOwnTheirNumber) {
  HandleRegistry& r = HandleRegistry::Instance();
  uint32_t number;
  {
    ScopedHandle a(HandleKind::Timer, &objects[3]);
    number = a.Get();
    EXPECT_EQ(r.Find<int>(number, HandleKind::Timer), &objects[3]);
    ScopedHandle b(std::move(a));
    EXPECT_EQ(a.Get(), 0u);
    EXPECT_EQ(b.Get(), number);
    ScopedHandle c;
    c = std::move(b);
    EXPECT_EQ(r.Find<int>(number, HandleKind::Timer), &objects[3]);
    c.Reset();
    EXPECT_EQ(r.Find(number, HandleKind::Timer), nullptr);
    ScopedHandle d(HandleKind::Timer, &objects[4]);
    number = d.Get();
  }
  EXPECT_EQ(r.Find(number, HandleKind::Timer), nullptr) << "released when the owner goes";
}

} // namespace
