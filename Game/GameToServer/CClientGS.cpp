/*
 * Expands the game-server message table into CClientGS's generated definitions.
 */
#include "Game/GameToServer/CClientGS.h"

#define SCHEMA_MODULE CClientGS
#define SCHEMA_MODULE_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaModuleDefinitions.h"
