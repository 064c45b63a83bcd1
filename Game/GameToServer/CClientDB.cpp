#include "Game/GameToServer/CClientDB.h"

#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/SchemaEntries.h"
#include "Game/GameToServer/SharedRecordCodec.h"
#include "Game/GameToServer/SharedRecordSchema.h"

#define SCHEMA_SCOPE CClientDB::
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaDescriptorPass.h"
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaEncodePass.h"
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaDecodePass.h"

namespace {

constexpr MessageDesc kMessages[] = {
#define SCHEMA_MESSAGE(Id, Name, Direction)                                                                    \
  {&RecordSchema<CClientDB::Name>::kDesc, MsgDirection::Direction, &SchemaCodec::EncodeEntry<CClientDB::Name>, \
   &SchemaCodec::DecodeEntry<CClientDB::Name>},
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};

constexpr uint16_t kIds[] = {
#define SCHEMA_MESSAGE(Id, Name, Direction) Id,
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};

static_assert(SchemaDescriptors::IdsInOrder(kIds, sizeof(kIds) / sizeof(kIds[0]), CClientDB::kMessageCount),
              "the table lists ids 0 to 14 in order");

constinit const ProtocolModule kModule{CClientDB::kModuleId, "CClientDB", CClientDB::kMessageCount, kMessages,
                                       CClientDB::kLargestRecord};

} // namespace

CClientDB::~CClientDB() = default;

const ProtocolModule& CClientDB::Module() { return kModule; }

int CClientDB::Encode(const void* record, uint8_t* out, int capacity) const {
  return EncodeModuleMessage(kModule, record, out, capacity);
}

bool CClientDB::Dispatch(const uint8_t* payload, int length, void* area) {
  switch (DecodeModuleMessage(kModule, payload, length, area)) {
#define SCHEMA_MESSAGE(Id, Name, Direction)        \
  case Id:                                         \
    OnRecv_##Name(static_cast<const Name*>(area)); \
    return true;
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
  }
  return false;
}

#undef SCHEMA_SCOPE
