#pragma once
// The steps the expanded codecs of the schema tables are made of (see
// SchemaEncodePass.h, SchemaDecodePass.h): bound-checked moves through the
// cursor (NetCursor), one per field, except that a run of fixed-size fields
// is tested for room once, at its first field (so a codec that fails in such
// a run stops before the run, not inside it). Where speed counts everything
// here is inlined into one function per message, so the cursor stays in
// registers (NET_FORCE_INLINE).
//
// Counted blocks follow the count rule of ProtocolSchema.h: a negative count
// is refused, a larger one carries the clamp; the number of bytes is worked
// out in 64 bits and tested against the room left.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"
#include "Game/GameToServer/SchemaDescriptors.h"
#include "net/CNetData.h"

#define SCHEMA_INLINE NET_FORCE_INLINE inline

namespace SchemaCodec {

// The first argument of every expanded codec: it makes calls from templates
// find the codecs of the records expanded later.
struct Tag {};

// Runs of fixed-size fields of record R, from its description (expanded
// before its codec): whether field `number` begins one, and its bytes. A
// message's header begins the run of the fixed fields after it.
template <class R>
constexpr bool StartsRun(int number) {
  return SchemaDescriptors::StartsRun(RecordSchema<R>::kFields, size_t(number - 1), RecordSchema<R>::kIsMessage);
}
template <class R>
constexpr int RunBytes(int number) {
  return SchemaDescriptors::RunBytes(RecordSchema<R>::kFields, RecordSchema<R>::kDesc.fieldCount, size_t(number - 1));
}
template <class R>
constexpr int HeaderRunBytes() {
  return int(sizeof(MsgHeader)) + RunBytes<R>(1);
}

// The byte count of a counted block, or -1 for a negative count.
template <uint32_t Clamp, int Unit, class C>
SCHEMA_INLINE int64_t CountedBytes(C count) {
  if (IsNegativeCount(count))
    return -1;
  return int64_t(CarriedCount(count, Clamp)) * Unit;
}

template <uint32_t Clamp, int Unit, class C>
SCHEMA_INLINE bool PutCounted(NetCursor& d, const void* units, C count) {
  const int64_t bytes = CountedBytes<Clamp, Unit>(count);
  return bytes >= 0 && bytes <= d.Room() && d.Write(units, int(bytes));
}

template <uint32_t Clamp, int Unit, class C>
SCHEMA_INLINE bool GetCounted(NetCursor& d, void* units, C count) {
  const int64_t bytes = CountedBytes<Clamp, Unit>(count);
  return bytes >= 0 && bytes <= d.Room() && d.Read(units, int(bytes));
}

} // namespace SchemaCodec
