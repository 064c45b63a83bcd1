#pragma once
// A doubly linked list whose nodes come from a small-object pool, for
// recency lists that move entries to the front and drop them from the back.
// The list's callers serialise its operations; only taking and returning a
// node locks the pool. The pool must outlive the list.
//
// A node's value is destroyed when the node goes back to the pool (PopBack,
// FreeAll), so an RDSmartPtr still held there is released rather than lost;
// callers that need the value take it out first.
#include "Core/Memory/SmallObjectPool.h"
#include "Core/Thread/AutoLock.h"

#include <cstdint>
#include <new>
#include <utility>

namespace CPP_Algorithm {

template <class T>
struct ListNode {
  ListNode* prev; // towards the front, null at the front
  T value;
  ListNode* next; // towards the back, null at the back
};

template <class T>
class list {
public:
  using Node = ListNode<T>;
  // Nodes come from the smallest class that holds one.
  static constexpr uint32_t kNodeBlockSize = SmallObjectPool::BlockSizeFor(sizeof(Node));
  static_assert(kNodeBlockSize != 0, "node too large for the pool");
  static_assert(alignof(Node) <= 16, "pool blocks are 16-byte aligned");

  explicit list(SmallObjectPool* pool) noexcept : m_pool(pool) {}
  ~list() { FreeAll(); }
  list(const list&) = delete;
  list& operator=(const list&) = delete;

  // Links a new node holding a copy of `value` at the front. Null (and the
  // list unchanged) when the pool has no room.
  Node* PushFront(const T& value) {
    void* block;
    {
      AutoLock lock(m_pool);
      block = m_pool->SizeClass<kNodeBlockSize>().Alloc();
    }
    if (!block) {
      return nullptr;
    }
    Node* node;
    try {
      node = new (block) Node{nullptr, value, m_front};
    } catch (...) {
      m_pool->Free(block);
      throw;
    }
    if (m_front) {
      m_front->prev = node;
    } else {
      m_back = node;
    }
    m_front = node;
    ++m_count;
    return node;
  }

  // Moves a node of this list to the front.
  void MoveToFront(Node* node) noexcept {
    if (node == nullptr || m_count < 2 || node == m_front) {
      return;
    }
    node->prev->next = node->next;
    if (node == m_back) {
      m_back = node->prev;
    } else {
      node->next->prev = node->prev;
    }
    node->prev = nullptr;
    node->next = m_front;
    m_front->prev = node;
    m_front = node;
  }

  void PopBack() noexcept {
    Node* node = m_back;
    if (!node) {
      return;
    }
    m_back = node->prev;
    if (m_back) {
      m_back->next = nullptr;
    } else {
      m_front = nullptr;
    }
    --m_count;
    ReturnNode(node);
  }

  // Returns every node to the pool, front to back.
  void FreeAll() noexcept {
    Node* node = m_front;
    m_front = m_back = nullptr;
    m_count = 0;
    while (node) {
      Node* next = node->next;
      ReturnNode(node);
      node = next;
    }
  }

  Node* Front() const noexcept { return m_front; }
  Node* Back() const noexcept { return m_back; }
  uint32_t Count() const noexcept { return m_count; }
  bool Empty() const noexcept { return m_count == 0; }

private:
  void ReturnNode(Node* node) noexcept {
    node->~Node();
    m_pool->Free(node);
  }

  Node* m_front = nullptr;
  Node* m_back = nullptr;
  uint32_t m_count = 0;
  SmallObjectPool* m_pool;
};

} // namespace CPP_Algorithm
