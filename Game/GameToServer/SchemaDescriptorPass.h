// Expands the schema table named by SCHEMA_TABLE into RecordSchema<R>
// specialisations (see SchemaDescriptors.h). Message types are named with
// the includer's SCHEMA_SCOPE (for example "CClientGS::"). Expanded at
// namespace scope. No include guard.
#include "Game/GameToServer/SchemaDescriptors.h"

// Leaves the kFields initialiser open: the field macros append comma-ended elements and END closes
// it. Self lets them reach the record's members without being given its type. StartsRun reads
// kIsMessage, because a message's first fixed fields belong to the run its header begins.
#define SCHEMA_DESCRIPTION_BEGIN(Type, Message) \
  template <>                                   \
  struct RecordSchema<Type> {                   \
    using Self = Type;                          \
    static constexpr bool kIsMessage = Message; \
    static constexpr WireFieldDesc kFields[] = {
#define RECORD(Name) SCHEMA_DESCRIPTION_BEGIN(Name, false)
// The header gets no entry in kFields, yet offsets count from the start of the struct, header
// included.
#define MESSAGE(Id, Name, Direction) SCHEMA_DESCRIPTION_BEGIN(SCHEMA_SCOPE Name, true)
// The empty last element keeps the array legal for a record without fields. Both counts subtract
// it, so three fields make four elements and a fieldCount of 3.
#define END(Name)                                                                                          \
  WireFieldDesc {}                                                                                         \
  }                                                                                                        \
  ;                                                                                                        \
  static constexpr RecordDesc kDesc{#Name, kFields, uint32_t(sizeof(kFields) / sizeof(WireFieldDesc) - 1), \
                                    uint32_t(sizeof(Self))};                                               \
  static_assert(SchemaDescriptors::WellFormed(kFields, sizeof(kFields) / sizeof(WireFieldDesc) - 1),       \
                #Name " is numbered or counted wrongly");                                                  \
  }                                                                                                        \
  ;
// Width and sign come from the member's declared type, not from the macro's name, so the eight
// integer macros expand alike.
#define SCHEMA_INT_FIELD(n, m) SchemaDescriptors::IntField<decltype(Self::m)>(n, offsetof(Self, m)),
#define U8(n, m) SCHEMA_INT_FIELD(n, m)
#define U16(n, m) SCHEMA_INT_FIELD(n, m)
#define U32(n, m) SCHEMA_INT_FIELD(n, m)
#define U64(n, m) SCHEMA_INT_FIELD(n, m)
#define I8(n, m) SCHEMA_INT_FIELD(n, m)
#define I16(n, m) SCHEMA_INT_FIELD(n, m)
#define I32(n, m) SCHEMA_INT_FIELD(n, m)
#define I64(n, m) SCHEMA_INT_FIELD(n, m)
#define STR(n, m, N) SchemaDescriptors::SizedField(WireFieldKind::Str, n, offsetof(Self, m), N),
#define BYTES(n, m, N) SchemaDescriptors::SizedField(WireFieldKind::Bytes, n, offsetof(Self, m), N),
// The count member's type supplies its width and sign, and it must lie before the block or
// WellFormed fails the build. M counts units, not bytes: with k = 4 and M = 10, a count of 12
// carries 10 units, 40 bytes.
#define BLOCK(n, m, c, M, k)                                                                           \
  SchemaDescriptors::CountedField<decltype(Self::c)>(WireFieldKind::Block, n, offsetof(Self, m), k, M, \
                                                     offsetof(Self, c)),
#define TEXT(n, m, c, M)                                                                              \
  SchemaDescriptors::CountedField<decltype(Self::c)>(WireFieldKind::Text, n, offsetof(Self, m), 1, M, \
                                                     offsetof(Self, c)),
// The unit width is 0 because the element's layout comes from R's description, which must already
// be expanded here.
#define ARRAY(n, m, c, M, R)                                                                           \
  SchemaDescriptors::CountedField<decltype(Self::c)>(WireFieldKind::Array, n, offsetof(Self, m), 0, M, \
                                                     offsetof(Self, c), &RecordSchema<R>::kDesc),
#define INLINE(n, m, R) SchemaDescriptors::RecordField(n, offsetof(Self, m), &RecordSchema<R>::kDesc),
#include SCHEMA_TABLE
#include "Game/GameToServer/SchemaPassEnd.h"
#undef SCHEMA_DESCRIPTION_BEGIN
#undef SCHEMA_INT_FIELD
