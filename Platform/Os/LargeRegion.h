#pragma once
// Large blocks of memory straight from the system, for allocators that carve
// them up themselves. Regions are zero-filled, aligned as asked, and backed
// by huge pages where the system allows it (fewer TLB misses when objects
// are spread over many megabytes); without huge pages they work the same.
#include <cstddef>

namespace Os {

// `bytes` of zeroed memory aligned to `alignment` (a power of two; the
// system page size at least). Null when the system has no memory left.
void* AllocateLargeRegion(std::size_t bytes, std::size_t alignment) noexcept;

// Gives back a region from AllocateLargeRegion, with the same size.
void FreeLargeRegion(void* region, std::size_t bytes) noexcept;

} // namespace Os
