#pragma once
// A growable byte buffer that the texture code decodes into. It only grows:
// one buffer per decoding class is kept for the whole process, so decoding
// an image allocates only when it is larger than any before.
#include <cstdint>
#include <memory>

class ByteBuffer {
public:
  static constexpr uint32_t kDefaultCapacity = 4096;

  explicit ByteBuffer(uint32_t capacity = kDefaultCapacity);
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // In append mode the same as Append(n). Otherwise the size becomes n; when
  // the capacity is below n the contents are dropped and exactly n bytes
  // are taken. Returns the data.
  uint8_t* Reserve(uint32_t n);
  // n new bytes at the end (the old bytes are kept); returns their address.
  uint8_t* Append(uint32_t n);

  uint8_t* Data() noexcept { return data_.get(); }
  const uint8_t* Data() const noexcept { return data_.get(); }
  uint32_t Size() const noexcept { return size_; }
  uint32_t Capacity() const noexcept { return capacity_; }
  void SetAppendMode(bool on) noexcept { appendMode_ = on; }
  bool AppendMode() const noexcept { return appendMode_; }
  void Clear() noexcept { size_ = 0; }

private:
  std::unique_ptr<uint8_t[]> data_;
  uint32_t capacity_ = 0;
  uint32_t size_ = 0;
  bool appendMode_ = false;
};
