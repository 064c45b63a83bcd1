/*
 * Appends bytes to a realloc-grown block that the buffer owns and frees.
 */
#include "Core/Canvas/GrowBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

GrowBuffer::~GrowBuffer() { std::free(data_); }

void GrowBuffer::Append(int32_t n, const void* bytes) {
  // A negative count would turn into a huge copy; treat it as nothing.
  if (!bytes || n <= 0)
    return;
  if (capacity_ - length_ < n) {
    // Adding at least n always makes room; the 64-bit sum cannot wrap before the limit check.
    const int64_t grown = int64_t(capacity_) + (n < 2048 ? 2048 : n);
    if (grown > std::numeric_limits<int32_t>::max())
      throw std::bad_alloc();
    // A failed realloc leaves the old block valid, so data_ changes only after success.
    void* fresh = std::realloc(data_, size_t(grown));
    if (!fresh)
      throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(fresh);
    capacity_ = int32_t(grown);
  }
  std::memcpy(data_ + length_, bytes, size_t(n));
  length_ += n;
}
