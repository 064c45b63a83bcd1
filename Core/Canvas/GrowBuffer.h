#pragma once
// A plain growable byte buffer (the world's map-data writer fills it).
// Growth is by 2048 bytes for small appends, by the append's size otherwise.
#include <cstdint>

class GrowBuffer {
public:
  GrowBuffer() = default;
  ~GrowBuffer();
  GrowBuffer(const GrowBuffer&) = delete;
  GrowBuffer& operator=(const GrowBuffer&) = delete;

  // Copies n bytes to the end; nothing for null bytes or n <= 0.
  void Append(int32_t n, const void* bytes);

  const uint8_t* Data() const noexcept { return data_; }
  int32_t Capacity() const noexcept { return capacity_; }
  int32_t Length() const noexcept { return length_; }

private:
  uint8_t* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
};
