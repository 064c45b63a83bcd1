#pragma once
// The login-server module (module 1): its message records, made from
// LoginMessages.def (CClientDB::LoginReq, CClientDB::RoleListAck, ...), and
// its generated class, which encodes a record into bytes for sending and
// decodes a received payload into the caller's decode area before handing it
// to the handler slot numbered like the message.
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

#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaStructPass.h"

  // The decode area a dispatch needs: the largest record of the module.
  static constexpr size_t kLargestRecord = LargestOf({
#define SCHEMA_MESSAGE(Id, Name, Direction) sizeof(Name),
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
  });

  CClientDB() = default;
  virtual ~CClientDB();

  // The module's message table (records, directions, encoders, decoders).
  static const ProtocolModule& Module();

  // Encodes a record of this module (header first): the number of bytes
  // written, or -1 when it does not fit. A record of another module or with
  // an id of 15 or more gives -1 and writes nothing.
  int Encode(const void* record, uint8_t* out, int capacity) const;

  // Decodes a payload of this module into `area` (kLargestRecord bytes or
  // more, aligned as std::max_align_t) and calls the slot of its id: true
  // when a slot ran, false when the payload is another module's, names an
  // unknown id or does not decode. Bytes after the record are ignored.
  bool Dispatch(const uint8_t* payload, int length, void* area);

  // Handler slots: OnRecv_<Name> for message <Name>, in id order.
#define SCHEMA_MESSAGE(Id, Name, Direction) \
  virtual void OnRecv_##Name(const Name*) {}
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};
