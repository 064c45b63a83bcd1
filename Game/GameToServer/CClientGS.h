#pragma once
// The game-server module (module 3): its message records, made from
// GameServerMessages.def (CClientGS::MoveReq, CClientGS::PlayerAppearNtf, ...), and
// its generated class, which encodes a record into bytes for sending and
// decodes a received payload into the caller's decode area before handing it
// to the handler slot numbered like the message. Records that carry many item
// instances take more than 1 MiB, so the decode area is sized by the largest
// record, not by the largest payload.
//
// Every slot is an empty handler; a handler class overrides the slots of the
// messages it handles, and a message whose slot nobody overrides is still
// decoded, then dropped. A payload that is not module 3, names an id of 256 or
// more, or does not decode reaches no slot. Game thread only; a handler must
// not keep a pointer into the decode area after it returns.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"
#include "Game/GameToServer/SharedRecords.h"

class CClientGS {
public:
  static constexpr uint16_t kModuleId = 3;
  static constexpr uint16_t kMessageCount = 256;

#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaStructPass.h"
  // The form notice under the name the server-driven windows know it by.
  using ServerFormNtf = ShowFormNtf;

  // The decode area a dispatch needs: the largest record of the module.
  static constexpr size_t kLargestRecord = LargestOf({
#define SCHEMA_MESSAGE(Id, Name, Direction) sizeof(Name),
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
  });

  CClientGS() = default;
  virtual ~CClientGS();

  // The module's message table (records, directions, encoders, decoders).
  static const ProtocolModule& Module();

  // Encodes a record of this module (header first): the number of bytes
  // written, or -1 when it does not fit. A record of another module or with
  // an id of 256 or more gives -1 and writes nothing.
  int Encode(const void* record, uint8_t* out, int capacity) const;

  // Decodes a payload of this module into `area` (kLargestRecord bytes or
  // more, aligned as std::max_align_t) and calls the slot of its id: true
  // when a slot ran, false when the payload is another module's, names an
  // unknown id or does not decode. Bytes after the record are ignored.
  bool Dispatch(const uint8_t* payload, int length, void* area);

  // Handler slots: OnRecv_<Name> for message <Name>, in id order.
#define SCHEMA_MESSAGE(Id, Name, Direction) \
  virtual void OnRecv_##Name(const Name*) {}
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};
