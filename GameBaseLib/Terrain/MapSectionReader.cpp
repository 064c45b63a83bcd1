/*
 * Decodes section fields on top of two primitives, Bytes and Skip, which check the room left and
 * move the position. The error text doubles as the state: once it is set, Ok() is false and both
 * primitives refuse, so the composed readers stop as well.
 */
#include "GameBaseLib/Terrain/MapSectionReader.h"

#include <cstring>

void MapSectionReader::Fail(const std::string& what) {
  if (m_error.empty())
    m_error = what;
}

bool MapSectionReader::Bytes(void* out, uint32_t count) {
  if (!Ok())
    return false;
  if (!m_section.Read(out, count)) {
    Fail("the section ends inside a field at byte " + std::to_string(m_section.position));
    return false;
  }
  return true;
}

bool MapSectionReader::Skip(uint32_t n) {
  if (!Ok())
    return false;
  // Compared with the bytes left, because position + n could wrap around for a large n.
  if (n > m_section.Remaining()) {
    Fail("the section ends inside a field at byte " + std::to_string(m_section.position));
    return false;
  }
  m_section.position += n;
  return true;
}

bool MapSectionReader::U32(uint32_t& value) { return Bytes(&value, sizeof value); }

bool MapSectionReader::I32(int32_t& value) { return Bytes(&value, sizeof value); }

bool MapSectionReader::Text(std::string& text, uint32_t limit) {
  const uint32_t at = m_section.position;
  uint32_t length = 0;
  if (!U32(length))
    return false;
  if (length >= limit) {
    Fail("a text of " + std::to_string(length) + " bytes at byte " + std::to_string(at) + " reaches its limit of " +
         std::to_string(limit));
    return false;
  }
  if (length > Remaining()) {
    Fail("a text of " + std::to_string(length) + " bytes at byte " + std::to_string(at) +
         " runs past the end of the section");
    return false;
  }
  const char* bytes = reinterpret_cast<const char*>(Cursor());
  // The text is cut at its first zero byte, yet the position moves by the full length: 8 stored
  // bytes starting "abc\0" give "abc" and advance 8.
  const void* zero = std::memchr(bytes, 0, length);
  text.assign(bytes, zero ? static_cast<const char*>(zero) - bytes : length);
  m_section.position += length;
  return true;
}

bool MapSectionReader::Count(uint32_t& count, uint32_t minItemSize, const char* what) {
  const uint32_t at = m_section.position;
  if (!U32(count))
    return false;
  // The product is taken in 64 bits; 0x40000000 items of 4 bytes would wrap to 0 in 32 bits and
  // pass.
  if (uint64_t(count) * minItemSize > Remaining()) {
    Fail("a count of " + std::to_string(count) + " " + what + " at byte " + std::to_string(at) +
         " runs past the end of the section");
    return false;
  }
  return true;
}
