// Expands each record of the schema table named by SCHEMA_TABLE through the
// includer's SCHEMA_RECORD(Name) and each message through its
// SCHEMA_MESSAGE(id, Name, Direction), fields left out (declarations,
// handler slots, dispatch cases, message tables). Either may be left
// undefined. No include guard.
#ifndef SCHEMA_RECORD
#define SCHEMA_RECORD(Name)
#endif
#ifndef SCHEMA_MESSAGE
#define SCHEMA_MESSAGE(Id, Name, Direction)
#endif
#define RECORD(Name) SCHEMA_RECORD(Name)
#define MESSAGE(Id, Name, Direction) SCHEMA_MESSAGE(Id, Name, Direction)
#define END(Name)
#define U8(n, m)
#define U16(n, m)
#define U32(n, m)
#define U64(n, m)
#define I8(n, m)
#define I16(n, m)
#define I32(n, m)
#define I64(n, m)
#define STR(n, m, N)
#define BYTES(n, m, N)
#define BLOCK(n, m, c, M, k)
#define TEXT(n, m, c, M)
#define ARRAY(n, m, c, M, R)
#define INLINE(n, m, R)
#include SCHEMA_TABLE
#include "Game/GameToServer/SchemaPassEnd.h"
#undef SCHEMA_RECORD
#undef SCHEMA_MESSAGE
