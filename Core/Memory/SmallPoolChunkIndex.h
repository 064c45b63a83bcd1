#pragma once
// The pool's register of chunks, one entry per chunk in creation order, and
// the address lookup that tells Free which chunk (if any) holds a pointer.
// Addresses are full-width: chunks may lie anywhere in a 64-bit space.
#include <cstdint>

struct SmallPoolChunkEntry {
  uintptr_t start = 0;
  uintptr_t end = 0; // start plus the chunk's size
  uint32_t blockSize = 0;
  uint32_t slot = 0;    // the chunk's slot in its class table
  void* chunks[8] = {}; // only the one of the chunk's class is set
};

class SmallPoolChunkIndex {
public:
  static constexpr uint32_t kInitialCapacity = 1024;

  SmallPoolChunkIndex() noexcept;
  ~SmallPoolChunkIndex();
  SmallPoolChunkIndex(const SmallPoolChunkIndex&) = delete;
  SmallPoolChunkIndex& operator=(const SmallPoolChunkIndex&) = delete;

  // False when the index could not grow (no memory), or when the range would
  // be the third to touch one 128 KiB window (chunks are larger than that,
  // so this never happens to them); nothing is added then. Ranges must not
  // overlap those already registered.
  bool Append(const SmallPoolChunkEntry& entry) noexcept;
  // The entry with start <= address < end, or null.
  const SmallPoolChunkEntry* Find(uintptr_t address) const noexcept;

  uint32_t Count() const noexcept { return m_count; }
  uint32_t Capacity() const noexcept { return m_capacity; }
  const SmallPoolChunkEntry& operator[](uint32_t i) const noexcept { return m_entries[i]; }

private:
  // Lookup goes through a hash of 128 KiB address windows: each window maps
  // to the (at most two) entries whose ranges touch it, so finding a chunk
  // costs a probe or two instead of a walk of every chunk.
  static constexpr unsigned kWindowShift = 17;
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  struct WindowSlot {
    uintptr_t key;        // window number + 1; 0 marks an empty slot
    uint32_t entries[2];  // entry numbers or kNone
  };

  bool GrowEntries() noexcept;
  bool ReserveWindows(uint32_t more) noexcept;
  WindowSlot* Probe(WindowSlot* table, uint32_t mask, uintptr_t key) const noexcept;
  bool Covers(uint32_t entry, uintptr_t address) const noexcept;

  SmallPoolChunkEntry* m_entries = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_count = 0;

  WindowSlot* m_windows = nullptr;
  uint32_t m_windowMask = 0; // table size - 1 (a power of two)
  uint32_t m_windowCount = 0;
};
