/*
 * Both directions go through one bounds step that advances the shared position and hands back a
 * raw pointer: Take for reads, Place for writes. The typed methods load or store at that pointer,
 * so a read after a write continues behind the written bytes.
 */
#include "Game/Lua/ByteStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Core/Base/LittleEndian.h"

const uint8_t* ByteStream::Take(size_t n) {
  if (Remaining() < n) {
    // With 3 bytes left, ReadU32 consumes none of them: the position jumps to the end, and a
    // following ReadU16 throws as well.
    m_position = static_cast<uint32_t>(std::min<size_t>(m_bytes.size(), std::numeric_limits<uint32_t>::max()));
    throw ByteStreamError();
  }
  const uint8_t* at = m_bytes.data() + m_position;
  m_position += static_cast<uint32_t>(n);
  return at;
}

uint8_t* ByteStream::Place(size_t n) {
  // The position is 32 bits wide: a write that would carry it past that
  // range has nowhere to go.
  if (n > std::numeric_limits<uint32_t>::max() - m_position)
    throw ByteStreamError();
  if (m_bytes.size() < m_position + n)
    m_bytes.resize(m_position + n);
  // Taken after the resize, which may move the buffer and leave earlier pointers dangling.
  uint8_t* at = m_bytes.data() + m_position;
  m_position += static_cast<uint32_t>(n);
  return at;
}

uint16_t ByteStream::ReadU16() { return LoadU16(Take(2)); }

uint32_t ByteStream::ReadU32() { return LoadU32(Take(4)); }

void ByteStream::ReadString(std::string& out) {
  const uint32_t length = ReadU32();
  out.clear();
  if (length == 0)
    return;
  const uint8_t* bytes = Take(length);
  out.assign(reinterpret_cast<const char*>(bytes), length);
}

void ByteStream::WriteU16(uint16_t value) { StoreU16(Place(2), value); }

void ByteStream::WriteU32(uint32_t value) { StoreU32(Place(4), value); }

void ByteStream::WriteString(const std::string& text) {
  if (text.size() > std::numeric_limits<uint32_t>::max())
    throw ByteStreamError();
  WriteU32(static_cast<uint32_t>(text.size()));
  if (!text.empty())
    std::memcpy(Place(text.size()), text.data(), text.size());
}
