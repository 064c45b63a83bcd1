#pragma once
// Where a pool's chunks come from: 2 MiB regions from the system, each cut
// into 16 chunks of 128 KiB aligned to their size. Whole regions keep the
// pool's memory together (and let the system back it with huge pages);
// chunks are zero when handed out and go back only with the arena.
#include <cstddef>

class SmallPoolChunkArena {
public:
  static constexpr std::size_t kChunkBytes = 128 * 1024;
  static constexpr std::size_t kRegionBytes = 2 * 1024 * 1024;

  SmallPoolChunkArena() noexcept = default;
  ~SmallPoolChunkArena();
  SmallPoolChunkArena(const SmallPoolChunkArena&) = delete;
  SmallPoolChunkArena& operator=(const SmallPoolChunkArena&) = delete;

  // A zeroed chunk, or null when the system has no memory left.
  void* TakeChunk() noexcept;
  // Takes back the chunk that the last TakeChunk handed out, unused.
  void ReturnLastChunk(void* chunk) noexcept;

  std::size_t RegionCount() const noexcept { return m_regionCount; }

private:
  void** m_regions = nullptr;
  std::size_t m_regionCount = 0;
  std::size_t m_regionCapacity = 0;
  unsigned char* m_next = nullptr; // next free chunk of the newest region
  std::size_t m_left = 0;          // chunks left there
};
