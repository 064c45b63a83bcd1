#pragma once
// The toolkit's editable string. It keeps the text twice: as GB2312 bytes
// (NUL-terminated) and as one 16-bit unit per character, so that caret
// positions, selections and lengths of the text controls count whole
// characters: a byte of 0x80 or more starts a two-byte character whatever
// byte follows, and its unit holds the lead byte in the low 8 bits and the
// trail byte in the high 8 bits. No code-page conversion happens here.
//
// Every change rebuilds both forms; they always agree. An empty string made
// by the constructor or by Clear has no text at all (GetStr is null); one set
// to "" has an empty text. SubString hands out a pointer into a scratch
// buffer of the string that stays valid until the next SubString or change.
//
// Positions and counts are characters unless a name says bytes. Every index
// and count is checked: out-of-range values are cut to the text or ignored
// as each operation says, never used to read or write outside the text.
// A lead byte at the very end is kept as a one-byte character.
//
// Threads: none of its own; a string belongs to one thread. Failures: the
// toolkit's catch-all convention ("RDString::<operation>", int 0 thrown on);
// there are no error results.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RDString {
public:
  RDString() = default;
  explicit RDString(const char* text);

  // Writes the units of the first `count` bytes of `source` and a 0 unit
  // (count + 1 units at most). A lead byte in the last counted place is a
  // character of its own.
  static void Encode(const char* source, size_t count, uint16_t* units);
  // Writes the bytes of at most `count` units, stopping at a 0 unit, and a
  // NUL; at most 2 * count + 1 bytes. A lone lead byte's unit writes that
  // byte alone (never a NUL that would cut off the units after it).
  static void Decode(const uint16_t* units, size_t count, char* bytes);
  // Units before the first 0 unit.
  static int32_t ShortStrLength(const uint16_t* units);

  // Null while the string has no text.
  const char* GetStr() const { return hasText_ ? text_.data() : nullptr; }
  // Bytes of the text (0 without text).
  uint32_t size() const { return hasText_ ? uint32_t(text_.size() - 1) : 0; }
  // Characters.
  int32_t GetLength() const { return length_; }
  // The units, 0-terminated; null while the string has no text.
  const uint16_t* GetUnits() const { return hasText_ ? units_.data() : nullptr; }

  void Clear();
  // Clear, with every buffer overwritten first (the text was a secret).
  void Wipe();
  // A null text changes nothing.
  void SetStr(const char* text);
  // The text of at most `count` units (stopping at a 0 unit).
  void SetStr(const uint16_t* units, int32_t count);
  // Without text: SetStr. A null text appends nothing.
  void Append(const char* text);
  // Characters [start, end) as bytes, valid until the next SubString or
  // change; null when start is not below the length or not below end. A
  // negative start is taken as 0, an end beyond the text as its end.
  const char* SubString(int32_t start, int32_t end);
  // The text inserted before character `pos`; appended when pos is negative
  // or not below the length. A null text inserts nothing.
  void Insert(const char* text, int32_t pos);
  // Removes `count` characters from `pos`; nothing when pos is negative or
  // not below the length, or count is not positive; count is cut to the end.
  void erase(int32_t pos, int32_t count);
  // The tail from character `pos` (a negative pos is taken as 0): a string
  // with a text, empty but not null when pos is at or beyond the end.
  RDString operator[](int32_t pos) const;

private:
  // Rebuilds the text from units_ (already 0-terminated).
  void TextFromUnits();

  std::vector<char> text_;       // the bytes and a NUL, when hasText_
  std::vector<uint16_t> units_;  // one unit per character and a 0 unit
  std::vector<char> tempBuffer_; // SubString's result
  int32_t length_ = 0;
  bool hasText_ = false;
};
