#pragma once
// The steps the expanded codecs of the schema tables are made of (see
// SchemaEncodePass.h, SchemaDecodePass.h): one bound-checked move per field
// through CNetData. Everything here is inlined into one function per
// message, so the cursor stays in registers.
//
// Counted blocks follow the count rule of ProtocolSchema.h: a negative count
// is refused, a larger one carries the clamp; the number of bytes is worked
// out in 64 bits and tested against the room left.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"
#include "net/CNetData.h"

#define SCHEMA_INLINE [[gnu::always_inline]] inline

namespace SchemaCodec {

// The first argument of every expanded codec: it makes calls from templates
// find the codecs of the records expanded later.
struct Tag {};

// The byte count of a counted block, or -1 for a negative count.
template <uint32_t Clamp, int Unit, class C>
SCHEMA_INLINE int64_t CountedBytes(C count) {
  if (IsNegativeCount(count))
    return -1;
  return int64_t(CarriedCount(count, Clamp)) * Unit;
}

template <uint32_t Clamp, int Unit, class C>
SCHEMA_INLINE bool PutCounted(CNetData& d, const void* units, C count) {
  const int64_t bytes = CountedBytes<Clamp, Unit>(count);
  return bytes >= 0 && bytes <= d.Room() && d.Write(units, int(bytes));
}

template <uint32_t Clamp, int Unit, class C>
SCHEMA_INLINE bool GetCounted(CNetData& d, void* units, C count) {
  const int64_t bytes = CountedBytes<Clamp, Unit>(count);
  return bytes >= 0 && bytes <= d.Room() && d.Read(units, int(bytes));
}

} // namespace SchemaCodec
