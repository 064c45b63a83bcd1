#pragma once
// The pool's register of chunks, one entry per chunk in creation order, and
// the address lookup that tells Free which chunk (if any) holds a pointer.
// Addresses are full-width: chunks may lie anywhere in a 64-bit space.
#include <cstdint>

struct SmallPoolChunkEntry {
  uintptr_t start = 0;
  uintptr_t end = 0; // start plus the chunk's size
  uint32_t blockSize = 0;
  void* chunks[8] = {}; // only the one of the chunk's class is set
  uint32_t slot = 0;    // the chunk's slot in its class table
};

class SmallPoolChunkIndex {
public:
  static constexpr uint32_t kInitialCapacity = 1024;

  SmallPoolChunkIndex() noexcept;
  ~SmallPoolChunkIndex();
  SmallPoolChunkIndex(const SmallPoolChunkIndex&) = delete;
  SmallPoolChunkIndex& operator=(const SmallPoolChunkIndex&) = delete;

  // False when the index could not grow (no memory); nothing is added then.
  bool Append(const SmallPoolChunkEntry& entry) noexcept;
  // The entry with start <= address < end, or null.
  const SmallPoolChunkEntry* Find(uintptr_t address) const noexcept;

  uint32_t Count() const noexcept { return m_count; }
  uint32_t Capacity() const noexcept { return m_capacity; }
  const SmallPoolChunkEntry& operator[](uint32_t i) const noexcept { return m_entries[i]; }

private:
  bool Grow() noexcept;

  // Kept beside the creation-ordered entries: their ranges sorted by start,
  // so a lookup is a binary search rather than a walk of every chunk.
  struct Range {
    uintptr_t start;
    uintptr_t end;
    uint32_t entry;
  };

  SmallPoolChunkEntry* m_entries = nullptr;
  Range* m_sorted = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_count = 0;
};
