#pragma once
// The open list of the path searches: a binary min-heap of pool indices
// ordered by the nodes' F. Push sifts up while the parent's F is strictly
// greater; Pop moves the last entry to the root and sifts it down towards
// the smaller child (the first on equal F) while it is strictly greater.
// A node whose F drops while it is open keeps its place: the search's
// results depend on that order, so the heap never re-sifts it.
//
// The array grows by doubling from 1024 entries and is kept between
// searches (no allocation once it has grown). Game thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameBaseLib/Terrain/SearchNode.h"

class SearchOpenHeap {
public:
  SearchOpenHeap() { m_items.reserve(1024); }

  void Clear() { m_items.clear(); }
  bool Empty() const { return m_items.empty(); }
  size_t Size() const { return m_items.size(); }
  int32_t At(size_t i) const { return m_items[i]; }

  void Push(int32_t node, const SearchNode* pool) {
    if (m_items.size() == m_items.capacity())
      m_items.reserve(m_items.capacity() * 2);
    size_t i = m_items.size();
    m_items.push_back(node);
    const int32_t f = pool[node].F;
    while (i > 0) {
      const size_t up = (i - 1) / 2;
      if (pool[m_items[up]].F <= f)
        break;
      m_items[i] = m_items[up];
      i = up;
    }
    m_items[i] = node;
  }

  int32_t Pop(const SearchNode* pool) {
    const int32_t root = m_items.front();
    const int32_t last = m_items.back();
    m_items.pop_back();
    const size_t n = m_items.size();
    if (n == 0)
      return root;
    const int32_t f = pool[last].F;
    size_t i = 0;
    for (;;) {
      const size_t left = 2 * i + 1;
      if (left >= n)
        break;
      size_t child = left;
      if (left + 1 < n && pool[m_items[left + 1]].F < pool[m_items[left]].F)
        child = left + 1;
      if (f <= pool[m_items[child]].F)
        break;
      m_items[i] = m_items[child];
      i = child;
    }
    m_items[i] = last;
    return root;
  }

private:
  std::vector<int32_t> m_items;
};
