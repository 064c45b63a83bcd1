// The Lua state's block pool: blocks keep their contents when they change
// size (across the pooled limit too), and live blocks never share memory,
// also across chunks and after blocks were freed and handed out again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Game/Lua/LuaBlockPool.h"

namespace {

using Script::LuaBlockPool;

void Fill(void* block, size_t size, uint8_t seed) {
  auto* bytes = static_cast<uint8_t*>(block);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = uint8_t(seed + i * 7);
}

bool Holds(const void* block, size_t size, uint8_t seed) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != uint8_t(seed + i * 7))
      return false;
  return true;
}

TEST(LuaBlockPool, ABlockKeepsItsLeadingBytesThroughEveryResize) {
  LuaBlockPool pool;
  // Within a class, to the next, over the pooled limit, back under it.
  const size_t sizes[] = {1,
                          16,
                          17,
                          48,
                          LuaBlockPool::kLargestPooled,
                          LuaBlockPool::kLargestPooled + 1,
                          5000,
                          9000,
                          600,
                          LuaBlockPool::kLargestPooled,
                          100,
                          3};
  size_t size = 8;
  void* block = pool.Reallocate(nullptr, 0, size);
  ASSERT_NE(block, nullptr);
  Fill(block, size, 1);
  for (const size_t next : sizes) {
    SCOPED_TRACE(next);
    block = pool.Reallocate(block, size, next);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Holds(block, size < next ? size : next, 1));
    size = next;
    Fill(block, size, 1);
  }
  EXPECT_EQ(pool.Reallocate(block, size, 0), nullptr);
}

TEST(LuaBlockPool, LiveBlocksNeverOverlapWhileBlocksAreFreedAndTakenAgain) {
  LuaBlockPool pool;
  struct Live {
    void* block;
    size_t size;
    uint8_t seed;
  };
  std::vector<Live> live;
  // More than two chunks' worth of mixed sizes, large ones among them.
  for (size_t i = 0; i < 1500; ++i) {
    const size_t size = 1 + (i * 37) % 700;
    void* block = pool.Reallocate(nullptr, 0, size);
    ASSERT_NE(block, nullptr);
    Fill(block, size, uint8_t(i));
    live.push_back({block, size, uint8_t(i)});
  }
  for (size_t i = 0; i < live.size(); i += 2)
    pool.Reallocate(live[i].block, live[i].size, 0);
  for (size_t i = 0; i < live.size(); i += 2) {
    live[i].block = pool.Reallocate(nullptr, 0, live[i].size);
    ASSERT_NE(live[i].block, nullptr);
    live[i].seed = uint8_t(live[i].seed + 101);
    Fill(live[i].block, live[i].size, live[i].seed);
  }
  for (const Live& l : live)
    EXPECT_TRUE(Holds(l.block, l.size, l.seed)) << l.size;
  for (const Live& l : live)
    pool.Reallocate(l.block, l.size, 0);
}

} // namespace
