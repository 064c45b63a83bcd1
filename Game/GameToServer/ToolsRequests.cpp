/*
 * Sends the chosen attack mode to the game server, then raises the Lua event with the same mode
 * whatever SendPkg returned.
 */
#include "Game/GameToServer/ToolsRequests.h"

#include "Core/Log/CatchAll.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"

namespace Tools {

void ChangeAttacMode(uint8_t mode) {
  RD_TRY
  CClientGS::AttackModeReq request{};
  request.attackMode = mode;
  CNetMgr::GetInstance()->SendPkg(&request);
  CallGameLuaEvent(LuaEvent::kAttackModeChanged, mode);
  RD_CATCH("Tools::ChangeAttacMode")
}

} // namespace Tools
