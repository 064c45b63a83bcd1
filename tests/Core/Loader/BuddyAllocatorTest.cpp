#include "Core/Loader/BuddyAllocator.h"
#include "Core/Loader/CacheBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The loader's big cache geometry: 128 MiB, 14 levels, 8 KiB leaves. The
// allocator never touches the arena's bytes, so they are left unwritten (a
// zero-filled 128 MiB costs seconds under the thread sanitizer).
struct ArenaOf128MiB {
  static constexpr size_t kSize = 134217728;
  std::unique_ptr<uint8_t[]> bytes = std::make_unique_for_overwrite<uint8_t[]>(kSize);
  uint8_t* data() const { return bytes.get(); }
  size_t size() const { return kSize; }
};
struct BigCache : ::testing::Test {
  ArenaOf128MiB arena;
  BuddyAllocator a;
  void SetUp() override { a.Init(arena.data(), static_cast<uint32_t>(arena.size()), 14); }
  const MemoryBlock* NodeOf(uint8_t* p, uint32_t key) {
    MemoryBlock* n = a.Find(key);
    if (n)
      a.Release(key);
    return n && n->address == p ? n : nullptr;
  }
};

TEST_F(BigCache, SizesRoundUpToPowerOfTwoBlocks) {
  EXPECT_EQ(a.LeafSize(), 8192u);
  EXPECT_EQ(a.TotalSize(), 134217728u);
  struct {
    uint32_t size;
    uint32_t block;
  } cases[] = {{0, 8192}, {1, 8192}, {8192, 8192}, {8193, 16384}, {70000, 131072}, {134217728, 134217728}};
  uint32_t key = 100;
  for (auto c : cases) {
    BuddyAllocator fresh;
    fresh.Init(arena.data(), static_cast<uint32_t>(arena.size()), 14);
    uint8_t* p = fresh.Alloc(c.size, key);
    ASSERT_NE(p, nullptr) << c.size;
    MemoryBlock* n = fresh.Find(key);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->blockSize, c.block) << c.size;
    EXPECT_EQ(n->requestedSize, c.size);
    EXPECT_EQ(n->holdCount, 2); // Alloc's hold plus Find's
    ++key;
  }
  EXPECT_EQ(a.Alloc(134217729, 1), nullptr);
}

TEST_F(BigCache, FirstAllocationSplitsRootDownTheLeftEdge) {
  uint8_t* p = a.Alloc(8192, 7);
  EXPECT_EQ(p, arena.data());
  // Every node on the left edge is used (split or handed out), and every
  // right sibling on the way down is free.
  for (int32_t k = 0; k <= 14; ++k) {
    const int32_t left = 1 << k;
    EXPECT_EQ(a.Node(left).state, BuddyAllocator::kUsed) << k;
    if (k > 0) {
      EXPECT_EQ(a.Node(left + 1).state, BuddyAllocator::kFree) << k;
    }
  }
  // The next leaf is the free right sibling of the first.
  EXPECT_EQ(a.Alloc(8192, 8), arena.data() + 8192);
  // A 16 KiB block comes from the lowest free node of its level.
  EXPECT_EQ(a.Alloc(16384, 9), arena.data() + 16384);
}

TEST_F(BigCache, GivingUpBlocksMergesBuddiesBackToTheRoot) {
  // Fill the arena with four quarter blocks, release all, then ask for the
  // whole arena: every idle block is given up and merged.
  const uint32_t quarter = 134217728 / 4;
  for (uint32_t k = 1; k <= 4; ++k)
    ASSERT_NE(a.Alloc(quarter, k), nullptr);
  EXPECT_EQ(a.Alloc(quarter, 5), nullptr); // full, nothing idle
  for (uint32_t k = 1; k <= 4; ++k)
    a.Release(k);
  EXPECT_EQ(a.IdleCount(), 4u);
  EXPECT_EQ(a.Alloc(134217728, 6), arena.data());
  EXPECT_EQ(a.IdleCount(), 0u);
  EXPECT_EQ(a.Node(1).state, BuddyAllocator::kUsed);
  for (int32_t i = 2; i < 8; ++i)
    EXPECT_EQ(a.Node(i).state, BuddyAllocator::kInside) << i;
  for (uint32_t k = 1; k <= 4; ++k)
    EXPECT_EQ(a.Find(k), nullptr) << k;
}

TEST_F(BigCache, IdleBlocksAreGivenUpLeastRecentlyReleasedFirst) {
  const uint32_t quarter = 134217728 / 4;
  uint8_t* pa = a.Alloc(quarter, 'A');
  uint8_t* pb = a.Alloc(quarter, 'B');
  uint8_t* pc = a.Alloc(quarter, 'C');
  ASSERT_NE(a.Alloc(quarter, 'D'), nullptr); // held throughout
  std::memset(pb, 0x5B, 16);
  a.Release('A');
  a.Release('B');
  a.Release('C');

  // One quarter needed: A goes, B and C stay cached with their bytes.
  EXPECT_EQ(a.Alloc(quarter, 'E'), pa);
  EXPECT_EQ(a.Find('A'), nullptr);
  MemoryBlock* b = a.Find('B');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->address, pb);
  EXPECT_EQ(pb[15], 0x5B);
  a.Release('B'); // B is now released after C

  // The next quarter gives up C, which is now the least recently released.
  EXPECT_EQ(a.Alloc(quarter, 'G'), pc);
  EXPECT_EQ(a.Find('C'), nullptr);
  EXPECT_NE(a.Find('B'), nullptr);
}

TEST_F(BigCache, ReleaseAndFindKeepHoldCounts) {
  ASSERT_NE(a.Alloc(100, 42), nullptr);
  a.Release(42);
  a.Release(42); // idle already: no second idle entry
  EXPECT_EQ(a.IdleCount(), 1u);
  MemoryBlock* n = a.Find(42); // back in use, out of the idle list
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->holdCount, 1);
  EXPECT_EQ(a.IdleCount(), 0u);
  a.Find(42);
  a.Release(42);
  EXPECT_EQ(a.IdleCount(), 0u); // still held once
  a.Release(42);
  EXPECT_EQ(a.IdleCount(), 1u);
  a.Release(4242); // unknown key: nothing
  EXPECT_EQ(a.IdleCount(), 1u);
}

TEST(BuddyAllocator, ArenaSmallerThanLeafCountKeepsBlocksApart) {
  std::vector<uint8_t> arena(1000);
  BuddyAllocator a;
  a.Init(arena.data(), 1000, 14);
  EXPECT_EQ(a.LeafSize(), 1u);
  EXPECT_EQ(a.TotalSize(), 512u);
  uint8_t* p1 = a.Alloc(1, 1);
  uint8_t* p2 = a.Alloc(1, 2);
  uint8_t* p3 = a.Alloc(100, 3);
  ASSERT_TRUE(p1 && p2 && p3);
  EXPECT_NE(p1, p2);
  EXPECT_GE(p3, p2 + 1);
  EXPECT_LE(p3 + 128, arena.data() + 512);

  BuddyAllocator empty;
  empty.Init(arena.data(), 0, 14);
  EXPECT_EQ(empty.Alloc(0, 1), nullptr);
}

TEST(BuddyAllocator, ReplacedLabelSurvivesWhenItsOldBlockIsGivenUp) {
  std::vector<uint8_t> arena(4 * 1024);
  BuddyAllocator a;
  a.Init(arena.data(), 4096, 2); // four 1 KiB leaves
  ASSERT_NE(a.Alloc(1024, 7), nullptr);
  a.Release(7);
  // A caller allocates the same key again instead of finding it.
  uint8_t* fresh = a.Alloc(1024, 7);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(a.Alloc(1024, 8), nullptr);
  ASSERT_NE(a.Alloc(1024, 9), nullptr);
  // Full: the old idle block of key 7 is given up; the new one stays found.
  ASSERT_NE(a.Alloc(1024, 10), nullptr);
  MemoryBlock* n = a.Find(7);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->address, fresh);
}

// A retired block no longer answers to its key; its other holders give it
// back by address, and the last of them frees it (it never idles).
TEST(BuddyAllocator, RetiredBlockIsFreedByItsLastHolder) {
  std::vector<uint8_t> arena(16384);
  BuddyAllocator a;
  a.Init(arena.data(), static_cast<uint32_t>(arena.size()), 4); // 1 KiB leaves
  uint8_t* old = a.Alloc(1024, 7);
  ASSERT_NE(old, nullptr);
  a.SetStamp(7, 3);
  EXPECT_EQ(a.Find(7)->stamp, 3u); // a second hold, as the cache's lookup takes
  a.Retire(7);                     // the looker's hold goes; the first stays
  EXPECT_EQ(a.Find(7), nullptr);
  uint8_t* fresh = a.Alloc(1024, 7);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(a.Find(7)->stamp, 0u);
  a.Release(7);
  for (const uint8_t* stray : {old + 1, arena.data() + 8192, arena.data() + arena.size(), fresh - 1})
    a.ReleaseBlock(stray); // no block starts there: nothing happens
  a.ReleaseBlock(old);     // the last hold: freed, not idle
  a.ReleaseBlock(old);
  EXPECT_EQ(a.IdleCount(), 0u);
  a.ReleaseBlock(fresh); // labelled: idle and still found
  EXPECT_EQ(a.IdleCount(), 1u);
  ASSERT_NE(a.Find(7), nullptr);
  a.Release(7);
  // Everything can be had again: nothing was lost to the retired block.
  EXPECT_EQ(a.Alloc(16384, 8), arena.data());
  // Retiring an idle block frees it at once.
  BuddyAllocator b;
  b.Init(arena.data(), static_cast<uint32_t>(arena.size()), 4);
  ASSERT_NE(b.Alloc(2048, 9), nullptr);
  b.Release(9);
  b.Retire(9);
  EXPECT_EQ(b.IdleCount(), 0u);
  EXPECT_EQ(b.Alloc(16384, 10), arena.data());
}

TEST(CacheBuffer, WithoutArenaAnswersNothing) {
  CacheBuffer c;
  EXPECT_EQ(c.Find(1).address, nullptr);
  EXPECT_EQ(c.Alloc(10, 1), nullptr);
  c.Release(1);

  std::vector<uint8_t> arena(16777216);
  c.Init(arena.data(), static_cast<uint32_t>(arena.size()));
  EXPECT_EQ(c.LeafSize(), 1024u);
  uint8_t* p = c.Alloc(3000, 5);
  ASSERT_NE(p, nullptr);
  CacheBlockInfo info = c.Find(5);
  EXPECT_EQ(info.address, p);
  EXPECT_EQ(info.blockSize, 4096u);
  EXPECT_EQ(info.requestedSize, 3000u);
  c.Release(5);
  c.Release(5);
  EXPECT_EQ(c.IdleCount(), 1u);
}

} // namespace
