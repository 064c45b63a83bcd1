/*
 * Expands the chat centre's message table into CClientCS's generated definitions.
 */
#include "Game/GameToServer/CClientCS.h"

#define SCHEMA_MODULE CClientCS
#define SCHEMA_MODULE_TABLE "Game/GameToServer/ChatCentreMessages.def"
#include "Game/GameToServer/SchemaModuleDefinitions.h"
