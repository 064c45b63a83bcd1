#pragma once
// The login-server module (module 1): its message records, made from
// LoginMessages.def (CClientDB::LoginReq, CClientDB::RoleListAck, ...), and
// its generated class (see SchemaModuleClass.h), which encodes a record into
// bytes for sending (Encode) and decodes a received payload into the
// caller's decode area before handing it to the handler slot numbered like
// the message (Dispatch, OnRecv_<Name>).
//
// Every slot is an empty handler; a handler class overrides the slots of the
// messages it handles, and a message whose slot nobody overrides is still
// decoded, then dropped. A payload that is not module 1, names an id of 15 or
// more, or does not decode reaches no slot. Game thread only; a handler must
// not keep a pointer into the decode area after it returns.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"
#include "Game/GameToServer/SharedRecords.h"

class CClientDB {
public:
  static constexpr uint16_t kModuleId = 1;
  static constexpr uint16_t kMessageCount = 15;

#define SCHEMA_MODULE CClientDB
#define SCHEMA_MODULE_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaModuleClass.h"
};
