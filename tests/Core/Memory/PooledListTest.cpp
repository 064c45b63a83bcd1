#include "Core/Memory/CPP_AlgorithmList.h"
#include "Core/Memory/SmallObjectPool.h"
#include "Core/Thread/RDSmartPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Tex : RDSmartPointBaseCL {
  explicit Tex(int id, int* deaths) : id(id), deaths(deaths) {}
  ~Tex() override { ++*deaths; }
  int id;
  int* deaths;
};

using TexList = CPP_Algorithm::list<RDSmartPtr<Tex>>;

std::vector<int> Order(const TexList& l) {
  std::vector<int> ids;
  for (auto* n = l.Front(); n; n = n->next) {
    ids.push_back(n->value->id);
  }
  // The links agree in both directions.
  std::vector<int> back;
  for (auto* n = l.Back(); n; n = n->prev) {
    back.insert(back.begin(), n->value->id);
  }
  EXPECT_EQ(ids, back);
  EXPECT_EQ(ids.size(), l.Count());
  return ids;
}

TEST(PooledList, NodesComeFromTheSmallestClassThatHoldsThem) {
  EXPECT_GE(TexList::kNodeBlockSize, sizeof(TexList::Node));
  EXPECT_EQ(SmallObjectPool::BlockSizeFor(sizeof(TexList::Node)), TexList::kNodeBlockSize);

  SmallObjectPool pool;
  int deaths = 0;
  RDSmartPtr<Tex> t(new Tex(1, &deaths));
  {
    TexList l(&pool);
    TexList::Node* n = l.PushFront(t);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(2, t->GetRefCount()); // the node holds a reference
    EXPECT_EQ(n, l.Front());
    EXPECT_EQ(n, l.Back());
    SmallPoolBlockInfo info;
    ASSERT_TRUE(pool.Locate(n, &info));
    EXPECT_EQ(TexList::kNodeBlockSize, info.blockSize);
    EXPECT_TRUE(info.inUse);
  }
  // The list's end gave the node and its reference back.
  EXPECT_EQ(1, t->GetRefCount());
}

TEST(PooledList, PushMoveAndPop) {
  SmallObjectPool pool;
  int deaths = 0;
  TexList l(&pool);
  std::vector<TexList::Node*> nodes;
  for (int id = 1; id <= 2; ++id) {
    nodes.push_back(l.PushFront(RDSmartPtr<Tex>(new Tex(id, &deaths))));
  }
  EXPECT_EQ((std::vector<int>{2, 1}), Order(l));

  // Moving the back of two swaps front and back.
  l.MoveToFront(l.Back());
  EXPECT_EQ((std::vector<int>{1, 2}), Order(l));
  // The front and null stay put.
  l.MoveToFront(l.Front());
  l.MoveToFront(nullptr);
  EXPECT_EQ((std::vector<int>{1, 2}), Order(l));

  nodes.push_back(l.PushFront(RDSmartPtr<Tex>(new Tex(3, &deaths))));
  nodes.push_back(l.PushFront(RDSmartPtr<Tex>(new Tex(4, &deaths))));
  EXPECT_EQ((std::vector<int>{4, 3, 1, 2}), Order(l));
  l.MoveToFront(nodes[0]); // a middle node
  EXPECT_EQ((std::vector<int>{1, 4, 3, 2}), Order(l));
  l.MoveToFront(nodes[1]); // the back
  EXPECT_EQ((std::vector<int>{2, 1, 4, 3}), Order(l));

  // The caller clears the value, then drops the node.
  l.Back()->value.Reset();
  EXPECT_EQ(1, deaths);
  l.PopBack();
  EXPECT_EQ((std::vector<int>{2, 1, 4}), Order(l));
  EXPECT_EQ(1, deaths);
  // A value still held when the node is dropped is released, not leaked.
  l.PopBack();
  EXPECT_EQ(2, deaths);
  l.PopBack();
  l.PopBack();
  EXPECT_EQ(4, deaths);
  // Popping the last node leaves the list empty.
  EXPECT_EQ(nullptr, l.Front());
  EXPECT_EQ(nullptr, l.Back());
  EXPECT_EQ(0u, l.Count());
  l.PopBack(); // harmless on an empty list
  EXPECT_EQ(0u, l.Count());

  // Popped nodes went back to the pool.
  SmallPoolBlockInfo info;
  for (auto* n : nodes) {
    ASSERT_TRUE(pool.Locate(n, &info));
    EXPECT_FALSE(info.inUse);
  }
}

TEST(PooledList, FreeAllReturnsEveryNode) {
  SmallObjectPool pool;
  int deaths = 0;
  RDSmartPtr<Tex> keep(new Tex(9, &deaths));
  TexList l(&pool);
  std::vector<TexList::Node*> nodes;
  for (int i = 0; i < 300; ++i) {
    nodes.push_back(l.PushFront(keep));
  }
  EXPECT_EQ(301, keep->GetRefCount());
  l.FreeAll();
  EXPECT_EQ(0u, l.Count());
  EXPECT_EQ(nullptr, l.Front());
  EXPECT_EQ(nullptr, l.Back());
  EXPECT_EQ(1, keep->GetRefCount());
  EXPECT_EQ(0, deaths);
  SmallPoolBlockInfo info;
  for (auto* n : nodes) {
    ASSERT_TRUE(pool.Locate(n, &info));
    ASSERT_FALSE(info.inUse);
  }
  // The list is usable again afterwards.
  EXPECT_NE(nullptr, l.PushFront(keep));
  EXPECT_EQ(1u, l.Count());
}

TEST(PooledList, PushFrontWithoutRoomLeavesTheListAlone) {
  SmallObjectPool pool(1); // one chunk per class
  int deaths = 0;
  RDSmartPtr<Tex> t(new Tex(1, &deaths));
  TexList l(&pool);
  const uint32_t nodesPerChunk = 32 * (4096 / TexList::kNodeBlockSize);
  for (uint32_t i = 0; i < nodesPerChunk; ++i) {
    ASSERT_NE(nullptr, l.PushFront(t));
  }
  EXPECT_EQ(nullptr, l.PushFront(t));
  EXPECT_EQ(nodesPerChunk, l.Count());
  EXPECT_EQ(static_cast<int32_t>(nodesPerChunk + 1), t->GetRefCount());
  l.PopBack();
  EXPECT_NE(nullptr, l.PushFront(t)); // room again
}

} // namespace
