// Expands the body of a module's generated class from its schema table:
//   class CClientGS {
//   public:
//     static constexpr uint16_t kModuleId = 3;
//     static constexpr uint16_t kMessageCount = 256;
//   #define SCHEMA_MODULE CClientGS
//   #define SCHEMA_MODULE_TABLE "Game/GameToServer/GameServerMessages.def"
//   #include "Game/GameToServer/SchemaModuleClass.h"
//   };
// and SchemaModuleDefinitions.h in the class's unit. What it declares:
//   - the message records, one nested struct per message (header first);
//   - kLargestRecord, the decode area a dispatch needs;
//   - Module(), the module's message table;
//   - Encode(record, out, capacity): the record (header first) encoded into
//     out, the number of bytes written, or -1 when it does not fit; a record
//     of another module or with an unknown id gives -1 and writes nothing;
//   - Dispatch(payload, length, area): decodes a payload of the module into
//     `area` (kLargestRecord bytes or more, aligned as std::max_align_t) and
//     calls the slot of its id; true when a slot ran, false when the payload
//     is another module's, names an unknown id or does not decode (nothing
//     past `length` is read); bytes after the record are ignored;
//   - one virtual handler slot per message, OnRecv_<Name>(const Name*), in id
//     order, each an empty handler (defined in the class's unit, so that the
//     units making handler objects do not each compile them again).
// No include guard.
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaStructPass.h"

static constexpr size_t kLargestRecord = LargestOf({
#define SCHEMA_MESSAGE(Id, Name, Direction) sizeof(Name),
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaListPass.h"
});

SCHEMA_MODULE() = default;
virtual ~SCHEMA_MODULE();

static const ProtocolModule& Module();
int Encode(const void* record, uint8_t* out, int capacity) const;
bool Dispatch(const uint8_t* payload, int length, void* area);

#define SCHEMA_MESSAGE(Id, Name, Direction) virtual void OnRecv_##Name(const Name*);
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaListPass.h"

#undef SCHEMA_MODULE
#undef SCHEMA_MODULE_TABLE
