#pragma once
// The chat and social centre module (module 2): its message records, made
// from ChatCentreMessages.def (CClientCS::ChannelChatNtf,
// CClientCS::MailContentAck, ...), and its generated class (see
// SchemaModuleClass.h), which encodes a record into bytes for sending
// (Encode) and decodes a received payload into the caller's decode area
// before handing it to the handler slot numbered like the message
// (Dispatch, OnRecv_<Name>).
//
// Every slot is an empty handler; a handler class overrides the slots of the
// messages it handles, and a message whose slot nobody overrides is still
// decoded, then dropped. A payload that is not module 2, names an id of 65 or
// more, or does not decode reaches no slot. Game thread only; a handler must
// not keep a pointer into the decode area after it returns.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"
#include "Game/GameToServer/SharedRecords.h"

class CClientCS {
public:
  static constexpr uint16_t kModuleId = 2;
  static constexpr uint16_t kMessageCount = 65;

  // The centre's handlers know some shared records under names of their own.
  using ChatNameText = TextPair;
  using FriendBrief = FriendInfo;
  using FamilyTitle = FamilyRankName;
  using FamilyMember = FamilyMemberInfo;
  using FamilyListEntry = FamilySearchEntry;

#define SCHEMA_MODULE CClientCS
#define SCHEMA_MODULE_TABLE "Game/GameToServer/ChatCentreMessages.def"
#include "Game/GameToServer/SchemaModuleClass.h"
};
