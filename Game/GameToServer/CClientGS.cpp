#include "Game/GameToServer/CClientGS.h"

#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/SchemaEntries.h"
#include "Game/GameToServer/SharedRecordCodec.h"
#include "Game/GameToServer/SharedRecordSchema.h"

#define SCHEMA_SCOPE CClientGS::
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaDescriptorPass.h"
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaEncodePass.h"
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaDecodePass.h"

namespace {

constexpr MessageDesc kMessages[] = {
#define SCHEMA_MESSAGE(Id, Name, Direction)                                                                    \
  {&RecordSchema<CClientGS::Name>::kDesc, MsgDirection::Direction, &SchemaCodec::EncodeEntry<CClientGS::Name>, \
   &SchemaCodec::DecodeEntry<CClientGS::Name>},
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};

constexpr uint16_t kIds[] = {
#define SCHEMA_MESSAGE(Id, Name, Direction) Id,
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};

static_assert(SchemaDescriptors::IdsInOrder(kIds, sizeof(kIds) / sizeof(kIds[0]), CClientGS::kMessageCount),
              "the table lists ids 0 to 255 in order");

constinit const ProtocolModule kModule{CClientGS::kModuleId, "CClientGS", CClientGS::kMessageCount, kMessages,
                                       CClientGS::kLargestRecord};

} // namespace

CClientGS::~CClientGS() = default;

const ProtocolModule& CClientGS::Module() { return kModule; }

int CClientGS::Encode(const void* record, uint8_t* out, int capacity) const {
  return EncodeModuleMessage(kModule, record, out, capacity);
}

bool CClientGS::Dispatch(const uint8_t* payload, int length, void* area) {
  switch (DecodeModuleMessage(kModule, payload, length, area)) {
#define SCHEMA_MESSAGE(Id, Name, Direction)        \
  case Id:                                         \
    OnRecv_##Name(static_cast<const Name*>(area)); \
    return true;
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
  }
  return false;
}

#undef SCHEMA_SCOPE
