#pragma once
// The open list of the path searches: a binary min-heap of pool nodes by F.
// Push sifts up while the parent's F is strictly greater; Pop moves the last
// entry to the root and sifts it down towards the smaller child (the first
// on equal F) while it is strictly greater. A node whose F drops while it
// is open keeps its place (SetF): the searches' results depend on that
// order, so the heap never re-sifts it.
//
// Entries carry their node's F beside the pool index, so sifting reads the
// heap array only; the heap keeps each node's position for SetF. The arrays
// grow by doubling from 1024 entries and are kept between searches (no
// allocation once grown). Game thread only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class SearchOpenHeap {
public:
  struct Entry {
    int32_t f;
    int32_t node;
  };

  SearchOpenHeap() { m_items.reserve(1024); }

  void Clear() { m_items.clear(); }
  bool Empty() const { return m_items.empty(); }
  size_t Size() const { return m_items.size(); }
  int32_t At(size_t i) const { return m_items[i].node; }

  void Push(int32_t node, int32_t f) {
    if (m_items.size() == m_items.capacity())
      m_items.reserve(m_items.capacity() * 2);
    if (size_t(node) >= m_position.size())
      m_position.resize(std::max(size_t(node) + 1, m_position.size() * 2 + 1024));
    size_t i = m_items.size();
    m_items.push_back({f, node});
    while (i > 0) {
      const size_t up = (i - 1) / 2;
      if (m_items[up].f <= f)
        break;
      Place(i, m_items[up]);
      i = up;
    }
    Place(i, {f, node});
  }

  int32_t Pop() {
    const int32_t root = m_items.front().node;
    const Entry last = m_items.back();
    m_items.pop_back();
    const size_t n = m_items.size();
    if (n == 0)
      return root;
    size_t i = 0;
    for (;;) {
      const size_t left = 2 * i + 1;
      if (left >= n)
        break;
      size_t child = left;
      if (left + 1 < n && m_items[left + 1].f < m_items[left].f)
        child = left + 1;
      if (last.f <= m_items[child].f)
        break;
      Place(i, m_items[child]);
      i = child;
    }
    Place(i, last);
    return root;
  }

  // The node's F changed while it is open; its place stays.
  void SetF(int32_t node, int32_t f) { m_items[size_t(m_position[size_t(node)])].f = f; }

private:
  void Place(size_t i, const Entry& e) {
    m_items[i] = e;
    m_position[size_t(e.node)] = int32_t(i);
  }

  std::vector<Entry> m_items;
  std::vector<int32_t> m_position; // heap index of each open node
};
