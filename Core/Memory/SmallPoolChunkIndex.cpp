/*
 * Registers address ranges in an append-only array and keeps an open-addressing hash table from
 * address windows to array positions, which the lookup reads. Append makes room in both, then
 * checks the windows of the range, and only then writes, so a refused range leaves the registered
 * contents as they were. Entries move when the array grows, so a pointer to one holds only until
 * the next Append.
 */
#include "Core/Memory/SmallPoolChunkIndex.h"

#include <algorithm>
#include <new>

SmallPoolChunkIndex::SmallPoolChunkIndex() noexcept {
  m_entries = new (std::nothrow) SmallPoolChunkEntry[kInitialCapacity];
  if (m_entries) {
    m_capacity = kInitialCapacity;
  }
}

SmallPoolChunkIndex::~SmallPoolChunkIndex() {
  delete[] m_entries;
  delete[] m_windows;
}

bool SmallPoolChunkIndex::GrowEntries() noexcept {
  uint32_t capacity = m_capacity ? m_capacity * 2 : kInitialCapacity;
  auto* entries = new (std::nothrow) SmallPoolChunkEntry[capacity];
  if (!entries) {
    return false;
  }
  std::copy(m_entries, m_entries + m_count, entries);
  delete[] m_entries;
  m_entries = entries;
  m_capacity = capacity;
  return true;
}

// Keeps the table at most half full even after `more` new windows, so a probe always meets an
// empty slot and ends. With 1024 slots and 512 windows, one more gives 1026 > 1024 and the table
// doubles to 2048.
bool SmallPoolChunkIndex::ReserveWindows(uint32_t more) noexcept {
  uint32_t size = m_windows ? m_windowMask + 1 : 0;
  if (size != 0 && (m_windowCount + more) * 2 <= size) {
    return true;
  }
  uint32_t newSize = size ? size : 1024;
  while ((m_windowCount + more) * 2 > newSize) {
    newSize *= 2;
  }
  auto* table = new (std::nothrow) WindowSlot[newSize];
  if (!table) {
    return false;
  }
  for (uint32_t i = 0; i < newSize; ++i) {
    table[i] = WindowSlot{0, {kNone, kNone}};
  }
  // A key's position depends on the mask, so used slots are placed anew.
  for (uint32_t i = 0; i < size; ++i) {
    if (m_windows[i].key != 0) {
      *Probe(table, newSize - 1, m_windows[i].key) = m_windows[i];
    }
  }
  delete[] m_windows;
  m_windows = table;
  m_windowMask = newSize - 1;
  return true;
}

bool SmallPoolChunkIndex::Append(const SmallPoolChunkEntry& entry) noexcept {
  if (entry.end <= entry.start) {
    return false;
  }
  uintptr_t first = entry.start >> kWindowShift;
  // The end is exclusive: 0x20000 to 0x40000 touches window 1 alone, since 0x3FFFF >> 17 is 1.
  uintptr_t last = (entry.end - 1) >> kWindowShift;
  if (m_count == m_capacity && !GrowEntries()) {
    return false;
  }
  if (!ReserveWindows(static_cast<uint32_t>(last - first + 1))) {
    return false;
  }
  for (uintptr_t w = first; w <= last; ++w) {
    if (Probe(m_windows, m_windowMask, w + 1)->entries[1] != kNone) {
      return false;
    }
  }
  for (uintptr_t w = first; w <= last; ++w) {
    WindowSlot* s = Probe(m_windows, m_windowMask, w + 1);
    if (s->key == 0) {
      s->key = w + 1;
      ++m_windowCount;
    }
    s->entries[s->entries[0] == kNone ? 0 : 1] = m_count;
  }
  m_entries[m_count++] = entry;
  return true;
}
