#pragma once
// What the schema tables of the protocol turn into besides the record
// structs: the message header, the count rules every counted field follows,
// and the constant descriptions of records, messages and modules that the
// generic frame, the text form and the tools walk.
//
// A schema table (a .def file) states each record's fields once, in wire
// order and with their numbers; the Schema*Pass.h headers expand it into the
// structs, their descriptions and their codecs. Descriptions are constants
// made at compile time and never change; any thread may read them.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

class CNetData;

// The first four bytes of every message record and of every payload.
struct MsgHeader {
  uint16_t moduleId;
  uint16_t messageId;
};

// How the client uses a message id.
enum class MsgDirection : uint8_t { ToServer, FromServer, Both, Neither };

// The rule of every count field: the value travels and is kept as it is; a
// negative value (a signed or 32-bit count with its top bit set) carries
// nothing (and a counted block refuses it); otherwise min(value, clamp)
// elements follow.
constexpr bool IsNegativeCount(uint64_t raw, size_t width, bool isSigned) {
  if (!isSigned && width != 4)
    return false;
  return (raw >> (width * 8 - 1)) & 1;
}
constexpr int CarriedFromRaw(uint64_t raw, size_t width, bool isSigned, uint32_t clamp) {
  if (IsNegativeCount(raw, width, isSigned))
    return 0;
  const uint64_t value = width == 8 ? raw : raw & ((uint64_t(1) << (width * 8)) - 1);
  return int(value < clamp ? value : clamp);
}
template <class T>
constexpr bool IsNegativeCount(T count) {
  return IsNegativeCount(uint64_t(count), sizeof(T), std::is_signed_v<T>);
}
// The number of elements (or units of a block) a count field carries.
template <class T>
constexpr int CarriedCount(T count, uint32_t clamp) {
  static_assert(std::is_integral_v<T>, "a count field is an integer");
  return CarriedFromRaw(uint64_t(count), sizeof(T), std::is_signed_v<T>, clamp);
}

// The element type of a counted block of k-byte units.
template <int K>
struct BlockUnitOf;
template <>
struct BlockUnitOf<1> {
  using type = uint8_t;
};
template <>
struct BlockUnitOf<2> {
  using type = uint16_t;
};
template <>
struct BlockUnitOf<4> {
  using type = uint32_t;
};
template <>
struct BlockUnitOf<8> {
  using type = uint64_t;
};
template <int K>
using BlockUnit = typename BlockUnitOf<K>::type;

enum class WireFieldKind : uint8_t {
  Int,    // 1, 2, 4 or 8 bytes
  Str,    // str(N): u16 length, then the text
  Bytes,  // bytes(N): N raw bytes
  Block,  // bytes(field i <= M, xk): min(count, M) units of k bytes
  Text,   // a counted block of text, kept with a NUL after it
  Array,  // array(field i <= M) of a record
  Record, // a record inline
};

struct RecordDesc;

struct WireFieldDesc {
  uint16_t number = 0; // in the record's table, from 1
  WireFieldKind kind = WireFieldKind::Int;
  uint8_t width = 0; // Int: bytes; Block, Text: bytes per unit
  bool isSigned = false;
  uint8_t countWidth = 0; // Block, Text, Array: the count field's width
  bool countSigned = false;
  uint32_t offset = 0;                // of the member in the record
  uint32_t capacity = 0;              // Str, Bytes: N; Block, Text, Array: the clamp
  uint32_t countOffset = 0;           // of the count member
  const RecordDesc* record = nullptr; // Array, Record
};

struct RecordDesc {
  const char* name;
  const WireFieldDesc* fields;
  uint32_t fieldCount;
  uint32_t size; // of the struct in memory
};

// Reads the count field of a counted field from a record in memory.
uint64_t RawCountOf(const void* record, const WireFieldDesc& field);
// The number of units or elements a counted field of a record carries.
int CarriedOf(const void* record, const WireFieldDesc& field);

// One message id of a module: its record and codecs. The encoder writes the
// whole record (header first) at the cursor and returns the position after
// it; the decoder reads the whole record from the cursor into `record` and
// returns the position after it. Both return -1 at the first field that does
// not fit or is refused; the decoder writes only what it reads.
struct MessageDesc {
  const RecordDesc* record;
  MsgDirection direction;
  int (*encode)(const void* record, CNetData& out);
  int (*decode)(void* record, CNetData& in);
};

// One module of the protocol: its id, the name of its generated class and
// its messages, indexed by message id.
struct ProtocolModule {
  uint16_t id;
  const char* className;
  uint16_t messageCount;
  const MessageDesc* messages;
  size_t largestRecord;
};

// The largest of a list of sizes, for the size of a decode area.
constexpr size_t LargestOf(std::initializer_list<size_t> sizes) {
  size_t largest = 0;
  for (size_t s : sizes)
    largest = s > largest ? s : largest;
  return largest;
}
