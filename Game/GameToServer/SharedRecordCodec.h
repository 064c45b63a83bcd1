#pragma once
// The expanded encoders and decoders of the shared records
// (SchemaCodec::PutFields, SchemaCodec::GetFields), for the codec units of
// the modules, which inline them into each message. They read the records'
// descriptions, so those come first.
#include "Game/GameToServer/SharedRecordSchema.h"
#include "Game/GameToServer/SharedRecords.h"

#define SCHEMA_TABLE "Game/GameToServer/SharedRecords.def"
#include "Game/GameToServer/SchemaEncodePass.h"
#define SCHEMA_TABLE "Game/GameToServer/SharedRecords.def"
#include "Game/GameToServer/SchemaDecodePass.h"
