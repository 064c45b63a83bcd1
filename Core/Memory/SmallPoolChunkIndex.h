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
    uintptr_t key;       // window number + 1; 0 marks an empty slot
    uint32_t entries[2]; // entry numbers or kNone
  };

  bool GrowEntries() noexcept;
  bool ReserveWindows(uint32_t more) noexcept;
  static uint32_t Hash(uintptr_t key, uint32_t mask) noexcept {
    return static_cast<uint32_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }
  static WindowSlot* Probe(WindowSlot* table, uint32_t mask, uintptr_t key) noexcept {
    uint32_t i = Hash(key, mask);
    while (table[i].key != 0 && table[i].key != key) {
      i = (i + 1) & mask;
    }
    return &table[i];
  }
  bool Covers(uint32_t entry, uintptr_t address) const noexcept {
    return entry != kNone && m_entries[entry].start <= address && address < m_entries[entry].end;
  }

  SmallPoolChunkEntry* m_entries = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_count = 0;

  WindowSlot* m_windows = nullptr;
  uint32_t m_windowMask = 0; // table size - 1 (a power of two)
  uint32_t m_windowCount = 0;
};

// Inline: every free of the pool goes through it.
inline const SmallPoolChunkEntry* SmallPoolChunkIndex::Find(uintptr_t address) const noexcept {
  if (m_windows == nullptr) {
    return nullptr;
  }
  const WindowSlot* s = Probe(m_windows, m_windowMask, (address >> kWindowShift) + 1);
  if (s->key == 0) {
    return nullptr;
  }
  for (uint32_t e : s->entries) {
    if (Covers(e, address)) {
      return &m_entries[e];
    }
  }
  return nullptr;
}
