// Expands the schema table named by SCHEMA_TABLE into encoders:
// SchemaCodec::PutFields(Tag, NetCursor&, const R&) for every record and message R
// (message types named with the includer's SCHEMA_SCOPE), writing the fields
// in wire order and stopping at the first that does not fit. Expanded at
// namespace scope, after the encoders of the records the table nests. No
// include guard.
#include "Game/GameToServer/SchemaCodec.h"

namespace SchemaCodec {

#define RECORD(Name)                                               \
  SCHEMA_INLINE bool PutFields(Tag, NetCursor& d, const Name& r) { \
    using Self [[maybe_unused]] = Name;
#define MESSAGE(Id, Name, Direction)                                            \
  SCHEMA_INLINE bool PutFields(Tag, NetCursor& d, const SCHEMA_SCOPE Name& r) { \
    using Self = SCHEMA_SCOPE Name;                                             \
    constexpr int kRun = HeaderRunBytes<Self>();                                \
    if (d.Room() < kRun)                                                        \
      return false;                                                             \
    d.WriteFitted(&r.header, sizeof r.header);
#define END(Name) \
  return true;    \
  }
#define SCHEMA_PUT_FIXED(n, m)              \
  if constexpr (StartsRun<Self>(n)) {       \
    constexpr int kRun = RunBytes<Self>(n); \
    if (d.Room() < kRun)                    \
      return false;                         \
  }                                         \
  d.WriteFitted(&r.m, sizeof r.m);
#define U8(n, m) SCHEMA_PUT_FIXED(n, m)
#define U16(n, m) SCHEMA_PUT_FIXED(n, m)
#define U32(n, m) SCHEMA_PUT_FIXED(n, m)
#define U64(n, m) SCHEMA_PUT_FIXED(n, m)
#define I8(n, m) SCHEMA_PUT_FIXED(n, m)
#define I16(n, m) SCHEMA_PUT_FIXED(n, m)
#define I32(n, m) SCHEMA_PUT_FIXED(n, m)
#define I64(n, m) SCHEMA_PUT_FIXED(n, m)
#define STR(n, m, N)          \
  if (!d.WriteString(r.m, N)) \
    return false;
#define BYTES(n, m, N) SCHEMA_PUT_FIXED(n, m)
#define BLOCK(n, m, c, M, k)          \
  if (!PutCounted<M, k>(d, r.m, r.c)) \
    return false;
#define TEXT(n, m, c, M)              \
  if (!PutCounted<M, 1>(d, r.m, r.c)) \
    return false;
#define ARRAY(n, m, c, M, R)                                        \
  for (int i = 0, carried = CarriedCount(r.c, M); i < carried; ++i) \
    if (!PutFields(Tag{}, d, r.m[i]))                               \
      return false;
#define INLINE(n, m, R)          \
  if (!PutFields(Tag{}, d, r.m)) \
    return false;
#include SCHEMA_TABLE
#include "Game/GameToServer/SchemaPassEnd.h"
#undef SCHEMA_PUT_FIXED

} // namespace SchemaCodec
