/*
 * Hands out writable memory for callers to fill and tracks how much is in use.
 */
#include "Core/Texture/ByteBuffer.h"

#include <cstring>
#include <new>

// Zero capacity still allocates one byte, so Data() is not null.
ByteBuffer::ByteBuffer(uint32_t capacity) : data_(new uint8_t[capacity ? capacity : 1]), capacity_(capacity) {}

uint8_t* ByteBuffer::Reserve(uint32_t n) {
  if (appendMode_)
    return Append(n);
  if (capacity_ < n) {
    data_.reset(); // the old contents are not needed: free first, peak memory stays low
    data_.reset(new uint8_t[n]);
    capacity_ = n;
  }
  size_ = n;
  return data_.get();
}

uint8_t* ByteBuffer::Append(uint32_t n) {
  // Added in 64 bits: a wrapped 32-bit sum would pass the capacity test and overrun the buffer.
  const uint64_t needed = uint64_t(size_) + n;
  if (needed > UINT32_MAX)
    throw std::bad_alloc();
  if (capacity_ < needed) {
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[needed]);
    if (size_ != 0)
      std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = uint32_t(needed);
  }
  uint8_t* tail = data_.get() + size_;
  size_ = uint32_t(needed);
  return tail;
}
