/*
 * Compiles the CGlobal schema module's member definitions from its message table.
 */
#include "Game/GameToServer/CGlobal.h"

#define SCHEMA_MODULE CGlobal
#define SCHEMA_MODULE_TABLE "Game/GameToServer/GlobalMessages.def"
#include "Game/GameToServer/SchemaModuleDefinitions.h"
