/*
 * Joins the module tables to the byte reader and writer: a header picks the table entry, and that
 * entry's encode or decode function does the field work. Both directions check module and id
 * before indexing the table. The count helpers serve code that walks a record by its descriptors.
 */
#include "Game/GameToServer/ProtocolFrame.h"

#include <cstring>

#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CGlobal.h"
#include "net/CNetData.h"

// `record` must be the record that directly holds the field, because countOffset is relative to
// it; for a nested field that is the inner record, not the whole message.
uint64_t RawCountOf(const void* record, const WireFieldDesc& field) {
  uint64_t raw = 0;
  std::memcpy(&raw, static_cast<const uint8_t*>(record) + field.countOffset, field.countWidth);
  return raw;
}

int CarriedOf(const void* record, const WireFieldDesc& field) {
  return CarriedFromRaw(RawCountOf(record, field), field.countWidth, field.countSigned, field.capacity);
}

int EncodeModuleMessage(const ProtocolModule& module, const void* record, uint8_t* out, int capacity) {
  if (record == nullptr)
    return -1;
  MsgHeader header;
  std::memcpy(&header, record, sizeof header);
  if (header.moduleId != module.id || header.messageId >= module.messageCount)
    return -1;
  CNetData writer;
  writer.Init(out, capacity);
  return module.messages[header.messageId].encode(record, writer);
}

int DecodeModuleMessage(const ProtocolModule& module, const uint8_t* payload, int length, void* area) {
  // The reader never writes through its buffer.
  CNetData reader;
  reader.Init(const_cast<uint8_t*>(payload), length);
  uint16_t moduleId = 0, messageId = 0;
  if (reader.GetWord(&moduleId) < 0 || moduleId != module.id)
    return -1;
  if (reader.GetWord(&messageId) < 0 || messageId >= module.messageCount)
    return -1;
  // The header was read only to choose the decoder. Decoding covers the header as well, so the
  // reader is set back to the payload's first byte.
  reader.Init(const_cast<uint8_t*>(payload), length);
  if (module.messages[messageId].decode(area, reader) < 0)
    return -1;
  return messageId;
}

const ProtocolModule* FindProtocolModule(uint16_t moduleId) {
  for (const ProtocolModule* module :
       {&CClientDB::Module(), &CClientCS::Module(), &CClientGS::Module(), &CGlobal::Module()})
    if (module->id == moduleId)
      return module;
  return nullptr;
}
