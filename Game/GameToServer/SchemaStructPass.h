// Expands the schema table named by SCHEMA_TABLE into record structs:
//   #define SCHEMA_TABLE "Game/GameToServer/SharedRecords.def"
//   #include "Game/GameToServer/SchemaStructPass.h"
// A schema table lists records and messages, each field with its number in
// wire order:
//   RECORD(Name) ... END(Name)             a record
//   MESSAGE(id, Name, Direction) ... END(Name)
//                                          a message (the header first; the
//                                          includer defines kModuleId)
//   U8 U16 U32 U64 I8 I16 I32 I64 (n, member)
//   STR(n, member, N)                      char[N], u16 length on the wire
//   BYTES(n, member, N)                    N raw bytes
//   BLOCK(n, member, count, M, k)          min(count, M) units of k bytes
//   TEXT(n, member, count, M)              a block of text, NUL after it
//   ARRAY(n, member, count, M, Record)     min(count, M) records
//   INLINE(n, member, Record)              a record inline
// Counted members are kept at their clamp and count members as received;
// each counted member also gets <member>Carried(), the number of units or
// elements it carries (CarriedCount). No include guard: a table is expanded
// once per pass.
#define RECORD(Name) struct Name {
#define MESSAGE(Id, Name, Direction) \
  struct Name {                      \
    MsgHeader header{kModuleId, Id};
#define END(Name) \
  }               \
  ;
#define U8(n, m) uint8_t m;
#define U16(n, m) uint16_t m;
#define U32(n, m) uint32_t m;
#define U64(n, m) uint64_t m;
#define I8(n, m) int8_t m;
#define I16(n, m) int16_t m;
#define I32(n, m) int32_t m;
#define I64(n, m) int64_t m;
#define STR(n, m, N) char m[N];
#define BYTES(n, m, N) uint8_t m[N];
#define BLOCK(n, m, c, M, k) \
  BlockUnit<k> m[M];         \
  int m##Carried() const { return CarriedCount(c, M); }
#define TEXT(n, m, c, M) \
  char m[(M) + 1];       \
  int m##Carried() const { return CarriedCount(c, M); }
#define ARRAY(n, m, c, M, R) \
  R m[M];                    \
  int m##Carried() const { return CarriedCount(c, M); }
#define INLINE(n, m, R) R m;
#include SCHEMA_TABLE
#include "Game/GameToServer/SchemaPassEnd.h"
