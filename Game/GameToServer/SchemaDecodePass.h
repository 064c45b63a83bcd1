// Expands the schema table named by SCHEMA_TABLE into decoders:
// SchemaCodec::GetFields(Tag, NetCursor&, R&) for every record and message R
// (message types named with the includer's SCHEMA_SCOPE), reading the fields
// in wire order and stopping at the first that does not fit or is refused.
// A decoder writes only what it reads; a text block gets a NUL after the
// bytes it carries. Expanded at namespace scope, after the decoders of the
// records the table nests. No include guard.
#include "Game/GameToServer/SchemaCodec.h"

namespace SchemaCodec {

#define RECORD(Name)                                         \
  SCHEMA_INLINE bool GetFields(Tag, NetCursor& d, Name& r) { \
    using Self [[maybe_unused]] = Name;
#define MESSAGE(Id, Name, Direction)                                      \
  SCHEMA_INLINE bool GetFields(Tag, NetCursor& d, SCHEMA_SCOPE Name& r) { \
    using Self = SCHEMA_SCOPE Name;                                       \
    constexpr int kRun = HeaderRunBytes<Self>();                          \
    if (d.Room() < kRun)                                                  \
      return false;                                                       \
    d.ReadFitted(&r.header, sizeof r.header);
#define END(Name) \
  return true;    \
  }
#define SCHEMA_GET_FIXED(n, m)              \
  if constexpr (StartsRun<Self>(n)) {       \
    constexpr int kRun = RunBytes<Self>(n); \
    if (d.Room() < kRun)                    \
      return false;                         \
  }                                         \
  d.ReadFitted(&r.m, sizeof r.m);
#define U8(n, m) SCHEMA_GET_FIXED(n, m)
#define U16(n, m) SCHEMA_GET_FIXED(n, m)
#define U32(n, m) SCHEMA_GET_FIXED(n, m)
#define U64(n, m) SCHEMA_GET_FIXED(n, m)
#define I8(n, m) SCHEMA_GET_FIXED(n, m)
#define I16(n, m) SCHEMA_GET_FIXED(n, m)
#define I32(n, m) SCHEMA_GET_FIXED(n, m)
#define I64(n, m) SCHEMA_GET_FIXED(n, m)
#define STR(n, m, N)         \
  if (!d.ReadString(r.m, N)) \
    return false;
#define BYTES(n, m, N) SCHEMA_GET_FIXED(n, m)
#define BLOCK(n, m, c, M, k)          \
  if (!GetCounted<M, k>(d, r.m, r.c)) \
    return false;
#define TEXT(n, m, c, M)              \
  if (!GetCounted<M, 1>(d, r.m, r.c)) \
    return false;                     \
  r.m[CarriedCount(r.c, M)] = '\0';
#define ARRAY(n, m, c, M, R)                                        \
  for (int i = 0, carried = CarriedCount(r.c, M); i < carried; ++i) \
    if (!GetFields(Tag{}, d, r.m[i]))                               \
      return false;
#define INLINE(n, m, R)          \
  if (!GetFields(Tag{}, d, r.m)) \
    return false;
#include SCHEMA_TABLE
#include "Game/GameToServer/SchemaPassEnd.h"
#undef SCHEMA_GET_FIXED

} // namespace SchemaCodec
