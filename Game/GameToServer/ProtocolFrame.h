#pragma once
// The frame every module's generated class runs its messages through:
// encoding a record by its header and decoding a payload by its header, each
// through the module's message table. Game thread in the client; the tools
// call it from theirs. Nothing is allocated.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"

// Encodes the message record (header first) into out: the number of bytes
// written, or -1 when the record does not fit the capacity. A record whose
// header names another module or an id the module lacks gives -1 and
// nothing is written.
int EncodeModuleMessage(const ProtocolModule& module, const void* record, uint8_t* out, int capacity);

// Reads the payload's header and, when it names the module and one of its
// ids, decodes the payload from its start into `area`, which must hold the
// module's largest record (ProtocolModule::largestRecord) with the alignment
// of std::max_align_t. Returns the message id, or -1 when the header cannot
// be read, names another module or an unknown id, or the record does not
// decode; nothing past `length` is read. Bytes after the record are ignored.
int DecodeModuleMessage(const ProtocolModule& module, const uint8_t* payload, int length, void* area);

// The module with that id among those the client speaks, or null.
const ProtocolModule* FindProtocolModule(uint16_t moduleId);
