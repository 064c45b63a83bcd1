#pragma once
// The records that messages of every module carry inline or as array
// elements (an item instance, a role of the role list, a buff, a team, a
// mail, ...), as plain structs made from SharedRecords.def: members in wire
// order, strings as char[N] kept with their NUL, counted blocks and arrays
// at their clamp, count fields as received; <member>Carried() gives what a
// counted member carries.
//
// Each record R has an encoder EncodeRecord(const R&, CNetData&), which
// writes its fields at the cursor and returns the position after them, and a
// decoder DecodeRecord(R&, CNetData&), which reads them and returns the
// position after them; both return -1 at the first field that does not fit
// or is refused, and the decoder writes only what it reads. RecordSchema<R>
// (SharedRecordSchema.h) describes each one.
#include <cstdint>

#include "Game/GameToServer/ProtocolSchema.h"

class CNetData;

#define SCHEMA_TABLE "Game/GameToServer/SharedRecords.def"
#include "Game/GameToServer/SchemaStructPass.h"

#define SCHEMA_RECORD(Name)                            \
  int EncodeRecord(const Name& record, CNetData& out); \
  int DecodeRecord(Name& record, CNetData& in);
#define SCHEMA_TABLE "Game/GameToServer/SharedRecords.def"
#include "Game/GameToServer/SchemaListPass.h"
