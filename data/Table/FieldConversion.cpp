/*
 * Turns attribute text into record bytes and back, guided by each field's offset, size and kind.
 * StoreField writes only the low bytes of a parsed number, so 65537 stored in a two-byte field
 * reads back as 1.
 */
#include "data/Table/FieldConversion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Little-endian, as the files and the records are.
void StoreLow(uint8_t* at, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i)
    at[i] = uint8_t(value >> (8 * i));
}

uint64_t LoadLow(const uint8_t* at, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i)
    value |= uint64_t(at[i]) << (8 * i);
  return value;
}

} // namespace

int32_t TextToInt32(const char* text) {
  if (!text)
    return 0;
  const char* p = text;
  while (IsBlank(*p))
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  // Counted past the 32-bit range only far enough to know it saturates.
  const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // The clamp after each digit keeps value at 2147483648 or less, so this product cannot
    // overflow however many digits follow.
    value = value * 10 + (*p - '0');
    if (value > limit)
      value = limit;
  }
  return int32_t(negative ? -value : value);
}

int64_t TextToInt64(const char* text) {
  if (!text)
    return 0;
  // Going through a double rounds large integers: 9007199254740993 becomes 9007199254740992.
  const double value = std::strtod(text, nullptr);
  if (std::isnan(value))
    return 0;
  // 2^63 is exact as a double; everything below it converts without overflow.
  constexpr double kTwo63 = 9223372036854775808.0;
  // The bounds differ because 2^63 does not fit in int64_t while -2^63 does.
  if (value >= kTwo63)
    return INT64_MAX;
  if (value < -kTwo63)
    return INT64_MIN;
  return int64_t(value); // truncates toward zero
}

void StoreField(const FieldDesc& field, const char* text, uint8_t* record) {
  // A null text leaves the field's bytes as they were.
  if (!text)
    return;
  uint8_t* at = record + field.offset;
  switch (field.kind) {
  case FieldKind::U8:
  case FieldKind::U16:
  case FieldKind::I32: StoreLow(at, uint32_t(TextToInt32(text)), field.size); break;
  case FieldKind::I64: StoreLow(at, uint64_t(TextToInt64(text)), field.size); break;
  case FieldKind::Text:
  case FieldKind::ElementText: {
    // A 20-byte field takes at most 19 bytes, leaving room for the NUL; the cut counts bytes, not
    // characters.
    const size_t length = strnlen(text, field.size - 1u);
    std::memcpy(at, text, length);
    at[length] = 0;
    break;
  }
  }
}

int64_t ReadNumberField(const FieldDesc& field, const uint8_t* record) {
  const uint8_t* at = record + field.offset;
  switch (field.kind) {
  case FieldKind::U8:
  case FieldKind::U16: return int64_t(LoadLow(at, field.size));
  // The cast to a signed type restores the sign: four 0xFF bytes read as -1.
  case FieldKind::I32: return int32_t(uint32_t(LoadLow(at, 4)));
  case FieldKind::I64: return int64_t(LoadLow(at, 8));
  case FieldKind::Text:
  case FieldKind::ElementText: break;
  }
  return 0;
}

// A text that fills its whole field loses its last byte here.
void TerminateTexts(const RecordLayout& layout, uint8_t* record) {
  for (const FieldDesc& field : layout.Fields())
    if (field.IsText())
      record[field.offset + field.size - 1] = 0;
}
