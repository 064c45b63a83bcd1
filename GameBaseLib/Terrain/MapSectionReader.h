#pragma once
// Reads the fields of one section of a map file in order, never past the
// section's end. The first read that does not fit keeps a short description
// of what failed (with the byte position in the section) and every later read
// fails too, so a record reader may read on and check once at the end.
// Texts are a u32 length and that many bytes; the text ends at its first zero
// byte, and a length at or above the caller's limit fails.
#include <cstdint>
#include <string>

#include "Core/Pack/RDStreamCL.h"

class MapSectionReader {
public:
  explicit MapSectionReader(RDStreamCL& section) : m_section(section) {}

  bool U32(uint32_t& value);
  bool I32(int32_t& value);
  bool Bytes(void* out, uint32_t count);
  bool Text(std::string& text, uint32_t limit);
  // A u32 count of `what`, each at least minItemSize bytes: fails when that
  // many cannot fit in the rest of the section.
  bool Count(uint32_t& count, uint32_t minItemSize, const char* what);

  // The unread bytes, for readers that decode a run of fields at once.
  const uint8_t* Cursor() const { return m_section.data + m_section.position; }
  uint32_t Remaining() const { return m_section.Remaining(); }
  uint32_t Position() const { return m_section.position; }
  // Moves on by n bytes; fails (and moves nowhere) past the end.
  bool Skip(uint32_t n);

  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }
  // Records a failure found by the caller (the first one counts).
  void Fail(const std::string& what);

private:
  RDStreamCL& m_section;
  std::string m_error;
};
