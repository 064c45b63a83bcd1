/*
 * Expands the login message table into CClientDB's generated definitions.
 */
#include "Game/GameToServer/CClientDB.h"

#define SCHEMA_MODULE CClientDB
#define SCHEMA_MODULE_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaModuleDefinitions.h"
