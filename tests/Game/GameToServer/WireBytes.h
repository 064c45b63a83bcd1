#pragma once
// Payloads for protocol tests, written byte by byte (little-endian) so that
// a test never checks the codec against its own output.
#include <cstdint>
#include <string>
#include <vector>

class WireBytes {
public:
  WireBytes& u8(uint64_t v) { return Put(v, 1); }
  WireBytes& u16(uint64_t v) { return Put(v, 2); }
  WireBytes& u32(uint64_t v) { return Put(v, 4); }
  WireBytes& u64(uint64_t v) { return Put(v, 8); }
  WireBytes& header(uint16_t module, uint16_t id) { return u16(module).u16(id); }
  // A str(N) field: u16 length, then the bytes.
  WireBytes& str(const std::string& text) {
    u16(text.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // `count` bytes counting up from `first`.
  WireBytes& run(size_t count, uint8_t first = 0) {
    for (size_t i = 0; i < count; ++i)
      bytes_.push_back(uint8_t(first + i));
    return *this;
  }
  WireBytes& fill(size_t count, uint8_t byte) {
    bytes_.insert(bytes_.end(), count, byte);
    return *this;
  }
  WireBytes& append(const WireBytes& other) {
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

private:
  WireBytes& Put(uint64_t v, int width) {
    for (int i = 0; i < width; ++i)
      bytes_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> bytes_;
};
