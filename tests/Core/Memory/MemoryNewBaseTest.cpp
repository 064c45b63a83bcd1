/*
 * Checks that objects derived from MemoryNewBase take their storage from the global small object
 * pool and give it back on delete. Locate tells whether an address lies in the pool and whether
 * its block is in use, which lets the tests look at a block after its object is gone. The
 * destructors count in g_destroyed, shared by the tests, so a test that checks it resets it first.
 */
#include "Core/Memory/MemoryNewBase.h"
#include "Core/Memory/SmallObjectPool.h"
#include "Core/Thread/AutoLock.h"
#include "Core/Thread/RDSmartPtr.h"
#include "Platform/Os/OsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::atomic<int> g_destroyed{0};

struct Small : MemoryNewBase {
  ~Small() override { g_destroyed++; }
  // Sized so that the array and one pointer make 100 bytes, which the pool serves from a 128-byte
  // block.
  char bytes[100 - sizeof(void*)] = {};
};

struct Huge : MemoryNewBase {
  ~Huge() override { g_destroyed++; }
  char bytes[3000] = {};
};

// Reference counted and pooled, as the game's drawable objects are.
struct Shared : RDSmartPointBaseCL, MemoryNewBase {
  ~Shared() override { g_destroyed++; }
  int value = 5;
};

// With a noexcept operator new, the new expression tests for null and skips the constructor, which
// gives the null checks below their meaning.
static_assert(noexcept(MemoryNewBase::operator new(16)), "pooled new reports no room as null");

TEST(MemoryNewBase, ObjectsLiveInTheGlobalPool) {
  SmallObjectPool* pool = GetGlobalSmallObjectPool();
  ASSERT_NE(nullptr, pool);
  EXPECT_EQ(pool, GetGlobalSmallObjectPool());
  g_destroyed = 0;

  Small* s = new Small;
  ASSERT_NE(nullptr, s);
  SmallPoolBlockInfo info;
  ASSERT_TRUE(pool->Locate(s, &info));
  EXPECT_EQ(128u, info.blockSize);
  EXPECT_TRUE(info.inUse);
  delete s;
  EXPECT_EQ(1, g_destroyed.load());
  // The pointer serves only as an address here; the deleted object is not read.
  ASSERT_TRUE(pool->Locate(s, &info));
  EXPECT_FALSE(info.inUse);

  // Over 2048 bytes: the general allocator, both ways.
  Huge* h = new Huge;
  ASSERT_NE(nullptr, h);
  EXPECT_FALSE(pool->Locate(h, &info));
  h->bytes[2999] = 1;
  delete h;
  EXPECT_EQ(2, g_destroyed.load());

  // Released through the count: the deleting destructor gives the block back.
  Shared* raw = new Shared;
  {
    // Two owners share the object, and it is destroyed once, when the last of them leaves the
    // scope.
    RDSmartPtr<Shared> p(raw);
    RDSmartPtr<Shared> q = p;
    ASSERT_TRUE(pool->Locate(raw, &info));
    EXPECT_TRUE(info.inUse);
  }
  EXPECT_EQ(3, g_destroyed.load());
  ASSERT_TRUE(pool->Locate(raw, &info));
  EXPECT_FALSE(info.inUse);
}

TEST(MemoryNewBase, BlockTakenUnderTheLockThenConstructedInPlace) {
  SmallObjectPool* pool = GetGlobalSmallObjectPool();
  g_destroyed = 0;
  void* block;
  {
    // Taking a block directly from a size class needs the pool's lock held by the caller;
    // construction can follow outside it.
    AutoLock lock(pool);
    block = pool->SizeClass<128>().Alloc();
  }
  ASSERT_NE(nullptr, block);
  Small* s = new (block) Small;
  EXPECT_EQ(block, static_cast<void*>(s));
  delete s; // back to the pool through MemoryNewBase
  EXPECT_EQ(1, g_destroyed.load());
  SmallPoolBlockInfo info;
  ASSERT_TRUE(pool->Locate(block, &info));
  EXPECT_FALSE(info.inUse);
}

// Several threads create and delete pooled objects at once.
void Churn(void* arg) {
  auto* failures = static_cast<std::atomic<int>*>(arg);
  std::vector<Small*> mine;
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 500; ++i) {
      Small* s = new Small;
      if (!s) {
        failures->fetch_add(1);
        continue;
      }
      // Fills the object with the round number. A block handed to two threads in different rounds
      // may then show the wrong value in the check below.
      std::memset(s->bytes, round, sizeof(s->bytes));
      mine.push_back(s);
    }
    // Deleting only after 500 creations keeps many blocks in use at once, up to 2000 over the four
    // threads.
    for (Small* s : mine) {
      if (s->bytes[0] != static_cast<char>(round)) {
        failures->fetch_add(1); // someone else was handed the same block
      }
      delete s;
    }
    mine.clear();
  }
}

TEST(MemoryNewBase, ThreadsShareTheGlobalPool) {
  std::atomic<int> failures{0};
  Os::Thread t[4];
  for (auto& th : t) {
    ASSERT_TRUE(th.Create(&Churn, &failures));
  }
  // The threads hold a pointer to the local counter, so they must end before it is read or goes
  // out of scope.
  for (auto& th : t) {
    th.Join();
  }
  EXPECT_EQ(0, failures.load());
}

} // namespace
