#pragma once
// A bounded reader and writer of little-endian values over a byte buffer,
// for the custom-variable blobs the game server attaches to items and
// roles. Reads never go past the end: a read that needs more bytes than
// remain moves the position to the end and throws ByteStreamError ("error
// data size"). Writes grow the buffer with zero bytes as needed and
// overwrite from the position.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class ByteStreamError : public std::runtime_error {
public:
  ByteStreamError() : std::runtime_error("error data size") {}
};

class ByteStream {
public:
  // `size` zero bytes (none for 0), position 0.
  explicit ByteStream(size_t size = 0) : m_bytes(size) {}
  ByteStream(const uint8_t* bytes, size_t size) : m_bytes(bytes, bytes + size) {}

  uint16_t ReadU16();
  uint32_t ReadU32();
  // A u32 length, then that many bytes into `out` (emptied first). A length
  // larger than what remains throws without reading the bytes.
  void ReadString(std::string& out);

  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  // The text's length as u32, then its bytes; throws for a text of 4 GiB or
  // more, whose length has no u32.
  void WriteString(const std::string& text);

  uint32_t Position() const { return m_position; }
  bool AtEnd() const { return m_position >= m_bytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
  size_t Remaining() const { return AtEnd() ? 0 : m_bytes.size() - m_position; }
  const uint8_t* Take(size_t n);
  uint8_t* Place(size_t n);

  std::vector<uint8_t> m_bytes;
  uint32_t m_position = 0;
};
