#pragma once
// The game-server module (module 3): its message records, made from
// GameServerMessages.def (CClientGS::MoveReq, CClientGS::PlayerAppearNtf,
// ...), and its generated class (see SchemaModuleClass.h), which encodes a
// record into bytes for sending (Encode) and decodes a received payload into
// the caller's decode area before handing it to the handler slot numbered
// like the message (Dispatch, OnRecv_<Name>). Records that carry many item
// instances take more than 1 MiB, so the decode area is sized by the largest
// record, not by the largest payload.
//
// Every slot is an empty handler; a handler class overrides the slots of the
// messages it handles, and a message whose slot nobody overrides is still
// decoded, then dropped. A payload that is not module 3, names an id of 256
// or more, or does not decode reaches no slot. Game thread only; a handler
// must not keep a pointer into the decode area after it returns.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"
#include "Game/GameToServer/SharedRecords.h"

class CClientGS {
public:
  static constexpr uint16_t kModuleId = 3;
  static constexpr uint16_t kMessageCount = 256;

#define SCHEMA_MODULE CClientGS
#define SCHEMA_MODULE_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaModuleClass.h"

  // The form notice under the name the server-driven windows know it by.
  using ServerFormNtf = ShowFormNtf;
};
