#pragma once
// How a table record lies in memory and in ".db" files: one description per
// record type, written once as a list of fields (offset, size, attribute
// name, kind) from which DB_RECORD makes
//   - the record struct, one member per field, named after its attribute;
//   - compile-time checks that every member sits at its offset with its size
//     and that the struct has the record size (the ".db" format binds);
//   - the constexpr field table (kXxxRecordLayout) that drives the XML row
//     parser, the NUL step after a ".db" read and the gametool writer and
//     dumper.
// Padding is not listed: natural alignment puts it where the files have it,
// and the checks prove it.
//
// Field kinds and what an attribute's text becomes:
//   U8, U16  decimal integer (atoi; saturated to 32 bits), low bits kept
//   I32      decimal integer (atoi; saturated to 32 bits)
//   I64      decimal number (atof), truncated toward zero, clamped to 64 bits
//   Text     at most size-1 bytes of the text, then NUL; the rest zero
//   ElementText  as Text, from the row element's own text, not an attribute
// Records are plain bytes without pointers; integers are little-endian.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class FieldKind : uint8_t { U8, U16, I32, I64, Text, ElementText };

struct FieldDesc {
  const char* name; // attribute name ("#text" for the element's text)
  uint16_t offset;
  uint16_t size;
  FieldKind kind;

  constexpr bool IsText() const { return kind == FieldKind::Text || kind == FieldKind::ElementText; }
};

struct RecordLayout {
  const char* typeName;
  uint32_t size;
  const FieldDesc* fields;
  uint16_t fieldCount;

  constexpr std::span<const FieldDesc> Fields() const { return {fields, fieldCount}; }
  // Index of the field with this attribute name, -1 when there is none.
  constexpr int FieldIndex(std::string_view name) const {
    for (uint16_t i = 0; i < fieldCount; ++i)
      if (name == fields[i].name)
        return i;
    return -1;
  }
};

// The text of a record's text field, up to its first NUL and never past the
// field's end.
template <size_t N>
std::string_view RecordFieldText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0')
    ++n;
  return std::string_view(field, n);
}

// DB_RECORD(Type, size, FIELDS) where FIELDS(R, X) applies X(R, offset, size,
// name, kind) to every field in order.
#define DB_RECORD(R, SIZE, FIELDS)                                                                \
  struct R {                                                                                      \
    FIELDS(R, DB_FIELD_MEMBER)                                                                    \
  };                                                                                              \
  static_assert(sizeof(R) == (SIZE), #R " has the size of its file records");                     \
  FIELDS(R, DB_FIELD_CHECK)                                                                       \
  inline constexpr FieldDesc k##R##Fields[] = {FIELDS(R, DB_FIELD_DESC)};                         \
  inline constexpr RecordLayout k##R##Layout{#R, (SIZE), k##R##Fields,                            \
                                             uint16_t(sizeof(k##R##Fields) / sizeof(FieldDesc))}; \
  constexpr const RecordLayout& LayoutOf(const R*) { return k##R##Layout; }

#define DB_FIELD_MEMBER(R, OFFSET, SIZE, NAME, KIND) DB_MEMBER_##KIND(NAME, SIZE)
#define DB_MEMBER_U8(NAME, SIZE) uint8_t NAME;
#define DB_MEMBER_U16(NAME, SIZE) uint16_t NAME;
#define DB_MEMBER_I32(NAME, SIZE) int32_t NAME;
#define DB_MEMBER_I64(NAME, SIZE) int64_t NAME;
#define DB_MEMBER_Text(NAME, SIZE) char NAME[SIZE];
#define DB_MEMBER_ElementText(NAME, SIZE) char NAME[SIZE];

#define DB_FIELD_CHECK(R, OFFSET, SIZE, NAME, KIND)                                  \
  static_assert(offsetof(R, NAME) == (OFFSET), #R "::" #NAME " lies at its offset"); \
  static_assert(sizeof(R::NAME) == (SIZE), #R "::" #NAME " has its size");

#define DB_FIELD_DESC(R, OFFSET, SIZE, NAME, KIND) {DB_ATTRIBUTE_##KIND(NAME), (OFFSET), (SIZE), FieldKind::KIND},
#define DB_ATTRIBUTE_U8(NAME) #NAME
#define DB_ATTRIBUTE_U16(NAME) #NAME
#define DB_ATTRIBUTE_I32(NAME) #NAME
#define DB_ATTRIBUTE_I64(NAME) #NAME
#define DB_ATTRIBUTE_Text(NAME) #NAME
#define DB_ATTRIBUTE_ElementText(NAME) "#text"
