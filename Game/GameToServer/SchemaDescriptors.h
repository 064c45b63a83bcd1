#pragma once
// The compile-time side of record descriptions: RecordSchema<R>::kDesc is
// the description of record or message R, made by SchemaDescriptorPass.h
// from its schema table, together with the checks that the table is well
// formed (fields numbered 1, 2, ... in order; every count field an integer
// that comes before the fields it counts).
#include <cstddef>
#include <type_traits>

#include "Game/GameToServer/ProtocolSchema.h"

template <class R>
struct RecordSchema;

namespace SchemaDescriptors {

template <class T>
constexpr WireFieldDesc IntField(int number, size_t offset) {
  static_assert(std::is_integral_v<T>, "an integer field");
  WireFieldDesc f;
  f.number = uint16_t(number);
  f.kind = WireFieldKind::Int;
  f.width = uint8_t(sizeof(T));
  f.isSigned = std::is_signed_v<T>;
  f.offset = uint32_t(offset);
  return f;
}

constexpr WireFieldDesc SizedField(WireFieldKind kind, int number, size_t offset, size_t capacity) {
  WireFieldDesc f;
  f.number = uint16_t(number);
  f.kind = kind;
  f.width = 1;
  f.offset = uint32_t(offset);
  f.capacity = uint32_t(capacity);
  return f;
}

template <class C>
constexpr WireFieldDesc CountedField(WireFieldKind kind, int number, size_t offset, int unit, size_t clamp,
                                     size_t countOffset, const RecordDesc* record = nullptr) {
  static_assert(std::is_integral_v<C>, "a count field is an integer");
  WireFieldDesc f;
  f.number = uint16_t(number);
  f.kind = kind;
  f.width = uint8_t(unit);
  f.countWidth = uint8_t(sizeof(C));
  f.countSigned = std::is_signed_v<C>;
  f.offset = uint32_t(offset);
  f.capacity = uint32_t(clamp);
  f.countOffset = uint32_t(countOffset);
  f.record = record;
  return f;
}

constexpr WireFieldDesc RecordField(int number, size_t offset, const RecordDesc* record) {
  WireFieldDesc f;
  f.number = uint16_t(number);
  f.kind = WireFieldKind::Record;
  f.offset = uint32_t(offset);
  f.record = record;
  return f;
}

constexpr bool WellFormed(const WireFieldDesc* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (fields[i].number != i + 1)
      return false;
    const bool counted = fields[i].kind == WireFieldKind::Block || fields[i].kind == WireFieldKind::Text ||
                         fields[i].kind == WireFieldKind::Array;
    if (counted && (fields[i].countOffset >= fields[i].offset || fields[i].capacity == 0))
      return false;
  }
  return true;
}

} // namespace SchemaDescriptors

namespace SchemaDescriptors {

// A module's table lists ids 0, 1, ... in order and all of them.
constexpr bool IdsInOrder(const uint16_t* ids, size_t count, size_t expected) {
  if (count != expected)
    return false;
  for (size_t i = 0; i < count; ++i)
    if (ids[i] != i)
      return false;
  return true;
}

} // namespace SchemaDescriptors

namespace SchemaDescriptors {

// Runs of fixed-size fields (integers and raw bytes), which a codec tests
// for room once: the message header counts as a fixed field before field 1.
constexpr bool IsFixedSize(const WireFieldDesc& f) {
  return f.kind == WireFieldKind::Int || f.kind == WireFieldKind::Bytes;
}
constexpr int FixedSize(const WireFieldDesc& f) { return f.kind == WireFieldKind::Int ? f.width : int(f.capacity); }

// The bytes of fixed-size fields from field `index` (0-based) on, up to the
// first field that is not.
constexpr int RunBytes(const WireFieldDesc* fields, size_t count, size_t index) {
  int bytes = 0;
  for (; index < count && IsFixedSize(fields[index]); ++index)
    bytes += FixedSize(fields[index]);
  return bytes;
}

// Whether field `index` is fixed-size and begins its run.
constexpr bool StartsRun(const WireFieldDesc* fields, size_t index, bool message) {
  if (!IsFixedSize(fields[index]))
    return false;
  return index == 0 ? !message : !IsFixedSize(fields[index - 1]);
}

} // namespace SchemaDescriptors
