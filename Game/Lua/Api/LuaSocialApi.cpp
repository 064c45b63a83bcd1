// The social and task shortcuts of the Lua interface: acts on another player
// by name (look at the equipment, befriend, blacklist, team invitation,
// private chat), the quest questions, and whether the bag holds enough of
// the loop spell. No catch-all of their own: a failure below reaches the
// binder as a Lua error.
#include <cstring>
#include <string>

#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RecordLayout.h"

namespace {

// Another player's name: not empty and not the local player's own.
bool IsOtherPlayerName(const std::string& name) { return !name.empty() && name != Tools::GetPlayerSelfName(); }

constexpr char kLoopSpellName[] = "循环魔咒";
constexpr uint32_t kLoopSpellEnough = 15;

bool HasEnoughLoopSpells() {
  GameSence* scene = GameSence::Instance();
  if (!scene || !scene->GetPlayerSelf() || !CDBManager::Instance()->GetItemTable())
    return false;
  const ItemGUIDataCL* slots = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  uint32_t total = 0;
  for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i) {
    const ItemRecord* item = CDBManager::Instance()->FindItem(slots[i].ObjID);
    if (!item || RecordFieldText(item->Name) != kLoopSpellName)
      continue;
    total += slots[i].Count;
    if (total >= kLoopSpellEnough)
      return true;
  }
  return false;
}

} // namespace

bool CLuaScriptLib::Lua_LogicLookInfo(const std::string& name) {
  CClientGS::PlayerQueryReq request{};
  // A name the request cannot hold is no player's name: refused, not cut.
  if (!IsOtherPlayerName(name) || name.size() >= sizeof request.playerName)
    return false;
  std::memcpy(request.playerName, name.data(), name.size());
  CNetMgr::GetInstance()->SendPkg(&request);
  return true;
}

bool CLuaScriptLib::Lua_LogicSendPrivateTalk(const std::string& name) {
  if (!IsOtherPlayerName(name))
    return false;
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  ChatWindow* chat = hud ? windows.GameMainInterface_GetChatWindow(hud) : nullptr;
  if (!chat)
    return false;
  windows.ChatWindow_StartPrivateChat(chat, name);
  return true;
}

bool CLuaScriptLib::Lua_LogicAddFriend(const std::string& name) {
  if (!IsOtherPlayerName(name))
    return false;
  Seams::State().CFriendDataMgr_AddFriend(name);
  return true;
}

// The shipped scripts call these two by each other's names: the team
// invitation under the blacklist's name and the other way round.
bool CLuaScriptLib::Lua_LogicTeamInvite(const std::string& name) {
  if (!IsOtherPlayerName(name))
    return false;
  Seams::State().CFriendDataMgr_AddToBlackList(name);
  return true;
}

bool CLuaScriptLib::Lua_LogicAddToBlackList(const std::string& name) {
  if (!IsOtherPlayerName(name))
    return false;
  Seams::State().CTeamDataMgr_InviteToTeam(name);
  return true;
}

bool CLuaScriptLib::Lua_QueryMozhouIsEnough() {
  LuaHelp::SetLuaRetBool(HasEnoughLoopSpells());
  return true;
}

bool CLuaScriptLib::Lua_TaskQueryAccepted(int questId) {
  LuaHelp::SetLuaRetBool(Seams::State().QuestData_IsQuestTraced(static_cast<uint32_t>(questId)));
  return true;
}

bool CLuaScriptLib::Lua_TaskQueryReady(int questId) {
  LuaHelp::SetLuaRetBool(Seams::State().QuestData_IsQuestReady(static_cast<uint16_t>(questId)));
  return true;
}

std::span<const Script::LuaMethod> LuaSocialMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_LogicLookInfo>("Lua_LogicLookInfo"),
      Script::Def<&CLuaScriptLib::Lua_LogicSendPrivateTalk>("Lua_LogicSendPrivateTalk"),
      Script::Def<&CLuaScriptLib::Lua_LogicAddFriend>("Lua_LogicAddFriend"),
      Script::Def<&CLuaScriptLib::Lua_LogicTeamInvite>("Lua_LogicTeamInvite"),
      Script::Def<&CLuaScriptLib::Lua_LogicAddToBlackList>("Lua_LogicAddToBlackList"),
      Script::Def<&CLuaScriptLib::Lua_QueryMozhouIsEnough>("Lua_QueryMozhouIsEnough"),
      Script::Def<&CLuaScriptLib::Lua_TaskQueryAccepted>("Lua_TaskQueryAccepted"),
      Script::Def<&CLuaScriptLib::Lua_TaskQueryReady>("Lua_TaskQueryReady"),
  };
  return kMethods;
}
