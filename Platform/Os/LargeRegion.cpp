/*
 * Takes zeroed, aligned blocks from mmap by mapping a larger range and giving the surplus ends
 * back. No record of a region is kept, so FreeLargeRegion relies on the caller for the size. Both
 * functions round that size to whole pages in the same way.
 */
#include "Platform/Os/LargeRegion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace Os {

namespace {

std::size_t SystemPage() noexcept {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// Works only when `to` is a power of two: 5000 rounded to 4096 gives 8192.
std::size_t RoundUp(std::size_t v, std::size_t to) noexcept { return (v + to - 1) & ~(to - 1); }

} // namespace

void* AllocateLargeRegion(std::size_t bytes, std::size_t alignment) noexcept {
  const std::size_t page = SystemPage();
  // An alignment of 0 passes this test and is raised to the page size below.
  if (bytes == 0 || (alignment & (alignment - 1)) != 0) {
    return nullptr;
  }
  if (alignment < page) {
    alignment = page;
  }
  if (bytes > SIZE_MAX - page) {
    return nullptr;
  }
  bytes = RoundUp(bytes, page);
  // Map more than asked and cut the unaligned ends off.
  std::size_t span = bytes + alignment - page;
  if (span < bytes) {
    return nullptr; // overflow
  }
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) {
    return nullptr;
  }
  auto start = reinterpret_cast<std::uintptr_t>(raw);
  // With 4 KiB pages, 8 KiB aligned to 64 KiB maps 68 KiB; a start 4 KiB past a boundary gives
  // head 60 KiB and tail 0.
  std::uintptr_t aligned = RoundUp(start, alignment);
  std::size_t head = aligned - start;
  std::size_t tail = span - head - bytes;
  if (head) {
    munmap(raw, head);
  }
  if (tail) {
    munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  }
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE); // a hint; refusal is fine
#endif
  return reinterpret_cast<void*>(aligned);
}

void FreeLargeRegion(void* region, std::size_t bytes) noexcept {
  if (region && bytes) {
    munmap(region, RoundUp(bytes, SystemPage()));
  }
}

} // namespace Os
