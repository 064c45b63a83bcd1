// Expands what a module's generated class (SchemaModuleClass.h) defines in
// its own unit: the descriptions and codecs of its messages, its message
// table (checked at compile time to list ids 0 to kMessageCount - 1 in
// order), Module(), Encode(), Dispatch(), the empty handler slots and the
// destructor:
//   #include "Game/GameToServer/CClientGS.h"
//   #define SCHEMA_MODULE CClientGS
//   #define SCHEMA_MODULE_TABLE "Game/GameToServer/GameServerMessages.def"
//   #include "Game/GameToServer/SchemaModuleDefinitions.h"
// No include guard.
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/SchemaEntries.h"
#include "Game/GameToServer/SharedRecordCodec.h"
#include "Game/GameToServer/SharedRecordSchema.h"

#define SCHEMA_SCOPE SCHEMA_MODULE::
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaDescriptorPass.h"
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaEncodePass.h"
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaDecodePass.h"

namespace {

constexpr MessageDesc kMessages[] = {
#define SCHEMA_MESSAGE(Id, Name, Direction)                                                                            \
  {&RecordSchema<SCHEMA_MODULE::Name>::kDesc, MsgDirection::Direction, &SchemaCodec::EncodeEntry<SCHEMA_MODULE::Name>, \
   &SchemaCodec::DecodeEntry<SCHEMA_MODULE::Name>},
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaListPass.h"
};

constexpr uint16_t kIds[] = {
#define SCHEMA_MESSAGE(Id, Name, Direction) Id,
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaListPass.h"
};

static_assert(SchemaDescriptors::IdsInOrder(kIds, sizeof(kIds) / sizeof(kIds[0]), SCHEMA_MODULE::kMessageCount),
              "a module's table lists every id in order");

#define SCHEMA_NAME_TEXT(Name) #Name
#define SCHEMA_NAME_OF(Name) SCHEMA_NAME_TEXT(Name)
constinit const ProtocolModule kModule{SCHEMA_MODULE::kModuleId, SCHEMA_NAME_OF(SCHEMA_MODULE),
                                       SCHEMA_MODULE::kMessageCount, kMessages, SCHEMA_MODULE::kLargestRecord};
#undef SCHEMA_NAME_TEXT
#undef SCHEMA_NAME_OF

} // namespace

SCHEMA_MODULE::~SCHEMA_MODULE() = default;

#define SCHEMA_MESSAGE(Id, Name, Direction) \
  void SCHEMA_MODULE::OnRecv_##Name(const Name*) {}
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaListPass.h"

const ProtocolModule& SCHEMA_MODULE::Module() { return kModule; }

int SCHEMA_MODULE::Encode(const void* record, uint8_t* out, int capacity) const {
  return EncodeModuleMessage(kModule, record, out, capacity);
}

bool SCHEMA_MODULE::Dispatch(const uint8_t* payload, int length, void* area) {
  switch (DecodeModuleMessage(kModule, payload, length, area)) {
#define SCHEMA_MESSAGE(Id, Name, Direction)        \
  case Id:                                         \
    OnRecv_##Name(static_cast<const Name*>(area)); \
    return true;
#define SCHEMA_TABLE SCHEMA_MODULE_TABLE
#include "Game/GameToServer/SchemaListPass.h"
  }
  return false;
}

#undef SCHEMA_SCOPE
#undef SCHEMA_MODULE
#undef SCHEMA_MODULE_TABLE
