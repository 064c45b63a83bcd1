// The local player and the NPCs: selecting one (a click on it, or its
// table id from a script) asks the game server for its talk, which comes
// back as the NPC talk window's text.
#include "Core/Log/CatchAll.h"
#include "Game/CPlayerSelfCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/AttacAbleObject.h"

void CPlayerSelfCL::SelectNPC(RDSmartPtr<RoleCL> npc) {
  RD_TRY
  if (!npc || npc->GetRoleType() != kRoleTypeNpc)
    return;
  CClientGS::NpcSelectReq request{};
  request.npcId = npc->GetID();
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("CPlayerSelfCL::SelectNPC")
}
