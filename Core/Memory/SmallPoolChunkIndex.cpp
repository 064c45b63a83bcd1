#include "Core/Memory/SmallPoolChunkIndex.h"

#include <algorithm>
#include <new>

SmallPoolChunkIndex::SmallPoolChunkIndex() noexcept {
  m_entries = new (std::nothrow) SmallPoolChunkEntry[kInitialCapacity];
  m_sorted = new (std::nothrow) Range[kInitialCapacity];
  if (m_entries && m_sorted) {
    m_capacity = kInitialCapacity;
  }
}

SmallPoolChunkIndex::~SmallPoolChunkIndex() {
  delete[] m_entries;
  delete[] m_sorted;
}

bool SmallPoolChunkIndex::Grow() noexcept {
  uint32_t capacity = m_capacity ? m_capacity * 2 : kInitialCapacity;
  auto* entries = new (std::nothrow) SmallPoolChunkEntry[capacity];
  auto* sorted = new (std::nothrow) Range[capacity];
  if (!entries || !sorted) {
    delete[] entries;
    delete[] sorted;
    return false;
  }
  std::copy(m_entries, m_entries + m_count, entries);
  std::copy(m_sorted, m_sorted + m_count, sorted);
  delete[] m_entries;
  delete[] m_sorted;
  m_entries = entries;
  m_sorted = sorted;
  m_capacity = capacity;
  return true;
}

bool SmallPoolChunkIndex::Append(const SmallPoolChunkEntry& entry) noexcept {
  if (entry.end <= entry.start) {
    return false;
  }
  if (m_count == m_capacity && !Grow()) {
    return false;
  }
  m_entries[m_count] = entry;
  Range range{entry.start, entry.end, m_count};
  Range* pos = std::upper_bound(m_sorted, m_sorted + m_count, range,
                                [](const Range& a, const Range& b) { return a.start < b.start; });
  std::move_backward(pos, m_sorted + m_count, m_sorted + m_count + 1);
  *pos = range;
  ++m_count;
  return true;
}

const SmallPoolChunkEntry* SmallPoolChunkIndex::Find(uintptr_t address) const noexcept {
  // The last range that starts at or below the address is the only candidate:
  // chunks never overlap.
  const Range* pos = std::upper_bound(m_sorted, m_sorted + m_count, address,
                                      [](uintptr_t a, const Range& r) { return a < r.start; });
  if (pos == m_sorted) {
    return nullptr;
  }
  --pos;
  return address < pos->end ? &m_entries[pos->entry] : nullptr;
}
