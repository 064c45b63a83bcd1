#include "Core/Memory/SmallObjectPool.h"
#include "Core/Thread/AutoLock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

SmallPoolBlockInfo Where(SmallObjectPool& pool, const void* p) {
  SmallPoolBlockInfo info;
  EXPECT_TRUE(pool.Locate(p, &info)) << p;
  return info;
}

template <uint32_t N>
void* Take(SmallObjectPool& pool) {
  AutoLock lock(&pool);
  return pool.SizeClass<N>().Alloc();
}

TEST(SmallObjectPool, FreshPoolFillsPagesThenChunksInOrder) {
  SmallObjectPool pool;
  auto& c16 = pool.SizeClass<16>();
  EXPECT_EQ(0, c16.CurrentSlot());
  EXPECT_EQ(8u, pool.ChunkIndex().Count()); // one chunk per class from the start
  EXPECT_EQ(SmallPoolChunkIndex::kInitialCapacity, pool.ChunkIndex().Capacity());

  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 8192; ++i) {
    blocks.push_back(static_cast<unsigned char*>(Take<16>(pool)));
    ASSERT_NE(nullptr, blocks.back());
  }
  const unsigned char* chunk = c16.Chunk(0);
  // The first page's blocks lie back to back from the chunk's start ...
  for (int j = 0; j < 256; ++j) {
    ASSERT_EQ(chunk + j * 16, blocks[j]);
  }
  // ... and the 257th block opens the second page.
  SmallPoolBlockInfo info = Where(pool, blocks[256]);
  EXPECT_EQ(0u, info.slot);
  EXPECT_EQ(1u, info.page);
  EXPECT_EQ(0u, info.block);
  EXPECT_EQ(chunk + 4096, blocks[256]);
  EXPECT_FALSE(Where(pool, blocks[255]).pageHasRoom);
  EXPECT_EQ(256u, Where(pool, blocks[255]).pageUsed);
  EXPECT_EQ(256u, Where(pool, blocks[255]).pageCapacity);

  info = Where(pool, blocks[8191]);
  EXPECT_EQ(0u, info.slot);
  EXPECT_EQ(31u, info.page);
  EXPECT_EQ(255u, info.block);
  EXPECT_EQ(1u, c16.ChunkCount());

  // The 8,193rd opens a second chunk.
  void* next = Take<16>(pool);
  info = Where(pool, next);
  EXPECT_EQ(1u, info.slot);
  EXPECT_EQ(0u, info.page);
  EXPECT_EQ(0u, info.block);
  EXPECT_EQ(2u, c16.ChunkCount());
  EXPECT_EQ(1, c16.CurrentSlot());
  EXPECT_FALSE(Where(pool, blocks[0]).chunkFlag); // found full
  EXPECT_EQ(9u, pool.ChunkIndex().Count());
  EXPECT_EQ(16u, pool.ChunkIndex()[8].blockSize);

  std::set<void*> distinct(blocks.begin(), blocks.end());
  EXPECT_EQ(blocks.size(), distinct.size());
}

TEST(SmallObjectPool, RequestSizesPickTheirClass) {
  struct Case {
    size_t size;
    uint32_t block;
  } cases[] = {{0, 16},    {1, 16},    {16, 16},     {17, 32},     {33, 64},     {100, 128}, {128, 128},
               {129, 256}, {511, 512}, {1000, 1024}, {2047, 2048}, {2048, 2048}, {2049, 0},  {4096, 0}};
  SmallObjectPool pool;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(c.block, SmallObjectPool::BlockSizeFor(c.size));
    void* p = pool.Alloc(c.size);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16); // aligned like operator new
    SmallPoolBlockInfo info;
    if (c.block) {
      ASSERT_TRUE(pool.Locate(p, &info));
      EXPECT_EQ(c.block, info.blockSize);
      EXPECT_TRUE(info.inUse);
      EXPECT_EQ(c.block, pool.ClassFor(c.size)->BlockSize());
    } else {
      // Larger requests come from the general allocator and go back there.
      EXPECT_FALSE(pool.Locate(p, &info));
      EXPECT_EQ(nullptr, pool.ClassFor(c.size));
      static_cast<unsigned char*>(p)[c.size - 1] = 1;
    }
    pool.Free(p);
    if (c.block) {
      ASSERT_TRUE(pool.Locate(p, &info));
      EXPECT_FALSE(info.inUse);
    }
  }
  pool.Free(nullptr);
  // Memory that no chunk holds goes to the general allocator's free.
  pool.Free(std::malloc(24));
}

TEST(SmallObjectPool, EveryPageOfEveryClassIsAligned) {
  SmallObjectPool pool;
  for (size_t size : {16, 32, 64, 128, 256, 512, 1024, 2048}) {
    SmallPoolSizeClassBase* c = pool.ClassFor(size);
    AutoLock lock(&pool);
    for (uint32_t i = 0; i < c->Capacity() * 2 + 1; ++i) {
      void* p = c->Alloc();
      ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16) << size;
    }
  }
}

TEST(SmallObjectPool, FreedBlocksAreReusedLowestPageFirst) {
  SmallObjectPool pool;
  // 2048-byte class: two blocks per page.
  void* a = Take<2048>(pool);
  void* b = Take<2048>(pool);
  void* c = Take<2048>(pool);
  EXPECT_EQ(0u, Where(pool, b).page);
  EXPECT_FALSE(Where(pool, a).pageHasRoom);
  EXPECT_EQ(1u, Where(pool, c).page);

  pool.Free(b);
  SmallPoolBlockInfo info = Where(pool, a);
  EXPECT_TRUE(info.pageHasRoom);
  EXPECT_EQ(1u, info.pageUsed);
  EXPECT_EQ(b, Take<2048>(pool)); // back into the first page
  EXPECT_EQ(static_cast<unsigned char*>(c) + 2048, Take<2048>(pool));

  // Freeing twice is harmless: the block is handed out once only.
  pool.Free(a);
  pool.Free(a);
  EXPECT_EQ(1u, Where(pool, b).pageUsed);
  EXPECT_EQ(a, Take<2048>(pool));
  void* d = Take<2048>(pool);
  EXPECT_NE(a, d);
  EXPECT_EQ(2u, Where(pool, a).pageUsed);
}

TEST(SmallObjectPool, FullCurrentChunkTurnsToTheLowestChunkWithRoom) {
  SmallObjectPool pool;
  auto& c = pool.SizeClass<2048>();
  const uint32_t perChunk = 64;
  std::vector<void*> blocks;
  for (uint32_t i = 0; i < perChunk * 3 - 1; ++i) {
    blocks.push_back(Take<2048>(pool));
  }
  ASSERT_EQ(3u, c.ChunkCount());
  ASSERT_EQ(2, c.CurrentSlot());

  // Room freed in older chunks is not used while the current one has room.
  pool.Free(blocks[70]); // slot 1
  pool.Free(blocks[5]);  // slot 0
  EXPECT_TRUE(Where(pool, blocks[5]).chunkFlag);
  void* last = Take<2048>(pool);
  EXPECT_EQ(2u, Where(pool, last).slot);
  // The current chunk is full now: the lowest slot with room serves next.
  EXPECT_EQ(blocks[5], Take<2048>(pool));
  EXPECT_EQ(0, c.CurrentSlot());
  EXPECT_EQ(blocks[70], Take<2048>(pool));
  EXPECT_EQ(1, c.CurrentSlot());
  EXPECT_EQ(3u, c.ChunkCount());
  // Nothing left anywhere: a fourth chunk.
  EXPECT_EQ(3u, Where(pool, Take<2048>(pool)).slot);
  EXPECT_EQ(4u, c.ChunkCount());
}

TEST(SmallObjectPool, ClassWithEveryChunkSlotFullReturnsNull) {
  SmallObjectPool pool(2); // two chunks per class
  std::vector<void*> blocks;
  for (int i = 0; i < 128; ++i) {
    blocks.push_back(pool.Alloc(1500));
    ASSERT_NE(nullptr, blocks.back());
  }
  EXPECT_EQ(nullptr, pool.Alloc(1500));
  EXPECT_EQ(-1, pool.SizeClass<2048>().CurrentSlot());
  EXPECT_EQ(nullptr, pool.Alloc(2000)); // stays without a chunk ...
  EXPECT_NE(nullptr, pool.Alloc(1000)); // ... while other classes go on

  // Once a block is freed, the class has room again.
  pool.Free(blocks[77]);
  EXPECT_EQ(blocks[77], pool.Alloc(2048));
  EXPECT_EQ(1, pool.SizeClass<2048>().CurrentSlot());
  EXPECT_EQ(nullptr, pool.Alloc(2048));
}

TEST(SmallPoolChunkIndex, FindsRangesAndGrowsByDoubling) {
  SmallPoolChunkIndex index;
  // Entries arrive out of address order, beyond the initial capacity.
  const uint32_t n = SmallPoolChunkIndex::kInitialCapacity + 5;
  for (uint32_t i = 0; i < n; ++i) {
    SmallPoolChunkEntry e;
    uintptr_t base = uintptr_t{0x7f0000000000} + uintptr_t{(i * 7919u) % n} * 0x100000;
    e.start = base;
    e.end = base + 0x80000;
    e.blockSize = 16;
    e.slot = i;
    ASSERT_TRUE(index.Append(e));
  }
  EXPECT_EQ(n, index.Count());
  EXPECT_EQ(2 * SmallPoolChunkIndex::kInitialCapacity, index.Capacity());
  EXPECT_EQ(0u, index[0].slot); // creation order kept
  for (uint32_t i = 0; i < n; ++i) {
    uintptr_t base = uintptr_t{0x7f0000000000} + uintptr_t{(i * 7919u) % n} * 0x100000;
    const SmallPoolChunkEntry* e = index.Find(base);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(i, e->slot);
    EXPECT_EQ(e, index.Find(base + 0x7ffff));
    EXPECT_EQ(nullptr, index.Find(base + 0x80000)); // end is outside
  }
  EXPECT_EQ(nullptr, index.Find(0x1000));
  EXPECT_EQ(nullptr, index.Find(UINTPTR_MAX));
}

} // namespace
