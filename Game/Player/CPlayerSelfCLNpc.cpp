// The local player's choice of an NPC.
#include <string>

#include "Core/Log/CatchAll.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/AttacAbleObject.h"

namespace {
// The pending quest walk that ends at the NPC it reaches.
constexpr int32_t kQuestWalkToNpc = 0;
// The task dialogue's mode that finishes a quest.
constexpr int32_t kFinishQuest = 1;
} // namespace

// Choosing an NPC either completes a pending quest walk in the task dialogue or asks the server
// for the NPC. Other roles are ignored.
void CPlayerSelfCL::SelectNPC(RDSmartPtr<RoleCL> npc) {
  RD_TRY
  if (!npc || npc->GetRoleType() != kRoleTypeNpc)
    return;
  StateSeam& quests = Seams::State();
  int32_t kind = -1;
  uint16_t questId = 0;
  std::string link;
  WindowManagerSeam& windows = Seams::WindowManager();
  // A pending walk of another kind is not cleared here, and the choice goes on to the ordinary
  // request.
  if (quests.QuestData_GetNextAutoMoveData(kind, questId, link) && kind == kQuestWalkToNpc) {
    // The walk is used up before the dialogue opens, so choosing the NPC again takes the ordinary
    // way.
    quests.QuestData_ClearNextAutoMoveData();
    if (!windows.GUIFormManager_GetTaskOperationDlg())
      windows.GUIFormManager_ShowTaskOperationDlg();
    RoleWindowSeam& roles = Seams::RoleWindows();
    // Fetched again after the show call, since there may have been no dialogue before it.
    TaskOperationDlg* dialogue = windows.GUIFormManager_GetTaskOperationDlg();
    if (const QuestDefinition* quest = roles.QuestDefinitionTable_GetVisibleQuest(questId); quest && dialogue)
      roles.TaskOperationDlg_SetQuest(dialogue, quest, kFinishQuest);
    return;
  }
  // No NPC is requested while the item exchange is open.
  if (windows.GUIFormManager_GetItemExchange())
    return;
  CClientGS::NpcSelectReq request{};
  request.npcId = npc->GetID();
  CNetMgr::GetInstance()->SendPkg(&request);
  m_destNpcId = request.npcId;
  RD_CATCH("CPlayerSelfCL::SelectNPC")
}
