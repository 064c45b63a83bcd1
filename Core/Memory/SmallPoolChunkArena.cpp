/*
 * Hands out chunks by moving a cursor through the newest region, and asks the system for another
 * region only when that one is used up. The region table lets the destructor free each region
 * whole.
 */
#include "Core/Memory/SmallPoolChunkArena.h"

#include "Platform/Os/LargeRegion.h"

#include <algorithm>
#include <new>

SmallPoolChunkArena::~SmallPoolChunkArena() {
  for (std::size_t i = 0; i < m_regionCount; ++i) {
    Os::FreeLargeRegion(m_regions[i], kRegionBytes);
  }
  delete[] m_regions;
}

void* SmallPoolChunkArena::TakeChunk() noexcept {
  if (m_left == 0) {
    // The table grows before the region is allocated, so a failure here cannot leave a region with
    // no place to record it. Capacities run 16, 32, 64.
    if (m_regionCount == m_regionCapacity) {
      std::size_t capacity = m_regionCapacity ? m_regionCapacity * 2 : 16;
      auto* regions = new (std::nothrow) void*[capacity];
      if (!regions) {
        return nullptr;
      }
      std::copy(m_regions, m_regions + m_regionCount, regions);
      delete[] m_regions;
      m_regions = regions;
      m_regionCapacity = capacity;
    }
    void* region = Os::AllocateLargeRegion(kRegionBytes, kRegionBytes);
    if (!region) {
      return nullptr;
    }
    m_regions[m_regionCount++] = region;
    m_next = static_cast<unsigned char*>(region);
    m_left = kRegionBytes / kChunkBytes;
  }
  void* chunk = m_next;
  m_next += kChunkBytes;
  --m_left;
  return chunk;
}

// Only the chunk that ends at the cursor matches, so a second call with the same pointer does
// nothing.
void SmallPoolChunkArena::ReturnLastChunk(void* chunk) noexcept {
  // Still zero: nothing was written to it.
  if (chunk != nullptr && static_cast<unsigned char*>(chunk) + kChunkBytes == m_next) {
    m_next -= kChunkBytes;
    ++m_left;
  }
}
