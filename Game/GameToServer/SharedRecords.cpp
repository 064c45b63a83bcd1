/*
 * Defines the EncodeRecord and DecodeRecord pair of the shared records by expanding SCHEMA_RECORD
 * over their table; each function forwards to the SchemaCodec entry for its type.
 */
#include "Game/GameToServer/SharedRecords.h"

#include "Game/GameToServer/SchemaEntries.h"
#include "Game/GameToServer/SharedRecordCodec.h"

#define SCHEMA_RECORD(Name)                                                                                    \
  int EncodeRecord(const Name& record, CNetData& out) { return SchemaCodec::EncodeEntry<Name>(&record, out); } \
  int DecodeRecord(Name& record, CNetData& in) { return SchemaCodec::DecodeEntry<Name>(&record, in); }
#define SCHEMA_TABLE "Game/GameToServer/SharedRecords.def"
#include "Game/GameToServer/SchemaListPass.h"
