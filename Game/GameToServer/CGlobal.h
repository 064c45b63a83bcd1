#pragma once
// The global module (module 7): result-code notices, system texts and
// announcements the server sends; the client never sends one. Its message
// records, made from GlobalMessages.def (CGlobal::ErrorNtf,
// CGlobal::ColorNoticeNtf, ...), and its generated class (see
// SchemaModuleClass.h), which decodes a received payload into the caller's
// decode area before handing it to the handler slot numbered like the
// message (Dispatch, OnRecv_<Name>). Its encoder serves the tools and tests.
//
// Every slot is an empty handler; a handler class overrides the slots of the
// messages it handles, and a message whose slot nobody overrides is still
// decoded, then dropped. A payload that is not module 7, names an id of 24 or
// more, or does not decode reaches no slot. Game thread only; a handler must
// not keep a pointer into the decode area after it returns.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"
#include "Game/GameToServer/SharedRecords.h"

class CGlobal {
public:
  static constexpr uint16_t kModuleId = 7;
  static constexpr uint16_t kMessageCount = 24;

#define SCHEMA_MODULE CGlobal
#define SCHEMA_MODULE_TABLE "Game/GameToServer/GlobalMessages.def"
#include "Game/GameToServer/SchemaModuleClass.h"
};
