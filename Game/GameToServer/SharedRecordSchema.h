#pragma once
// RecordSchema<R>::kDesc for every shared record, for the description units
// of the modules and for code that walks records by their description.
#include "Game/GameToServer/SharedRecords.h"

#define SCHEMA_TABLE "Game/GameToServer/SharedRecords.def"
#include "Game/GameToServer/SchemaDescriptorPass.h"
