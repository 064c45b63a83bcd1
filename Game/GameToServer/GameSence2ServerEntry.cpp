// Entering and leaving the game server, and map changes.
#include <cstring>
#include <optional>
#include <string>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/GameToServer/RoleNameMap.h"
#include "Game/Lua/GameEventFlags.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Setting/PlayerSelfName.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

// A received or table text field, up to its first NUL or its end.
template <size_t N>
std::string EntryFieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// A box with the text, OK only, of the type given.
void EntryMessageBox(const std::string& text, int32_t boxType) {
  WindowManagerSeam& windows = Seams::WindowManager();
  if (MessageBoxCL* box = windows.MessageBoxCL_MessageBoxCL("MessageBox", 0, 0)) {
    windows.MessageBoxCL_SetMessageText(box, text);
    if (boxType != 0)
      windows.MessageBoxCL_SetBoxType(box, boxType);
  }
}

} // namespace

void GameSence2Server::OnRecv_EnterGSAck(const EnterGSAck* msg) {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.campaignPop = 0;
  if (msg->result != 0) {
    env.mapLoaded = 0;
    env.enterRequestPending = 0;
    env.autoReconnect = 0;
    RDLogCL::Instance()->LogF("Disconect 进入场景失败");
    CNetMgr::GetInstance()->Disconnect(nullptr);
    // The server's text may fill its whole field: the line is cut to the
    // box's 255 bytes at a character boundary.
    char text[256];
    FormatBounded(text, sizeof text, "进入场景失败:%s", EntryFieldText(msg->text).c_str());
    // Type 2: OK goes back to the server selection.
    EntryMessageBox(text, 2);
    return;
  }
  if (msg->reentryFlag != 0) {
    // Back on the same server: the local player stays as it is.
    env.mapLoaded = 0;
    env.enterRequestPending = 0;
    return;
  }
  env.gameServerEntered = 1;
  env.autoReconnect = 1;
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self(scene->NewPlayerSelf());
  scene->SetPlayerSelf(self.get());
  scene->GetStallFlagMap().clear();
  scene->SetPlayerSelfID(msg->roleId);
  // The per-role settings load anew for this role, from its own folder:
  // from now on the store asks the scene for the role's name.
  SetPlayerSelfNameSource([]() -> std::optional<std::string> {
    GameSence* current = GameSence::Instance();
    RDSmartPtr<CPlayerSelf> player = current != nullptr ? current->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
    return player ? std::optional<std::string>(player->GetRoleName()) : std::nullopt;
  });
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  settings->ReleaseBattleSetting();
  settings->ReleaseProtectSetting();
  if (self)
    if (const std::string* name = RoleNameMap::Instance().Find(msg->roleId))
      self->SetRoleName(*name);
  if (const GameItemSettingData* items = settings->GetItemSetting()) {
    env.pickAllItems = items->m_PickAllItem ? 1 : 0;
    env.showAllItemNames = items->m_ShowAllItemName ? 1 : 0;
  }
  // The role's automatic potions, from its own protection settings.
  if (self)
    self->LoadProtectSettingData();
  if (const GameBasicSetting* basic = settings->GetBasicSetting())
    env.campaignPop = basic->m_AutoPopCampaign ? 1 : 0;
  GameEventFlags::Instance().LoadForRole(self ? self->GetRoleName() : std::string());
  FireLuaEvent(LuaEvent::kEnterScene);
  env.enterRequestPending = 0;
  RD_CATCH("GameSence2Server::OnRecv_EnterGSAck")
}

void GameSence2Server::OnRecv_ExitGSAck(const ExitGSAck* msg) {
  RD_TRY
  constexpr uint8_t kBackToRoleSelection = 2;
  if (msg->result != 0 || msg->exitKind != kBackToRoleSelection)
    return;
  Seams::State().ItemGUIDataStore_ClearData();
  Seams::State().GameItemData_ResetData();
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.GUIFormManager_CloseAllSenceGUI();
  ClientEnvCL::Instance().inGame = 0;
  ClientEnvCL::Instance().gameServerEntered = 0; // back with the login server
  if (RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf())
    self->ClearTakeGrid();
  windows.GUIFormManager_ShowSelectRole();
  RD_CATCH("GameSence2Server::OnRecv_ExitGSAck")
}

void GameSence2Server::OnRecv_KickRoleNtf(const KickRoleNtf* msg) {
  RD_TRY
  RDLogCL* log = RDLogCL::Instance();
  log->LogF("收到踢人协议");
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.autoReconnect = 0;
  log->LogF("Disconect 收到踢人协议");
  CNetMgr::GetInstance()->Disconnect(nullptr);
  Seams::State().ItemGUIDataStore_ResetAll(false);
  SceneMagic::Clear();
  CSoundManagerCL::Instance()->StopAllSounds();
  if (RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf())
    self->OnQuiteGame();
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.GUIFormManager_CloseAllSenceGUI();
  windows.GUIFormManager_ShowServerSelect();
  env.inGame = 0;
  // Type 0: OK only closes the box.
  EntryMessageBox(EntryFieldText(msg->text), 0);
  RD_CATCH("GameSence2Server::OnRecv_KickRoleNtf")
}

void GameSence2Server::OnRecv_EnterMapNtf(const EnterMapNtf* msg) {
  RD_TRY
  m_MapEntered = 1;
  SceneMagic::Clear();
  GameSence* scene = GameSence::Instance();
  scene->ClearForMapChange();
  StateSeam& state = Seams::State();
  state.GameMain_SetFadeIn(1);
  m_EntryCellX = msg->cellX;
  m_EntryCellY = msg->cellY;
  ClientStateCL& client = ClientStateCL::Instance();
  client.SetMapMask(0);
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.miniMapImageId = 0;
  WindowManagerSeam& windows = Seams::WindowManager();
  if (DBTable* maps = CDBManager::Instance()->GetMapTable()) {
    m_MapKey = EntryFieldText(msg->mapKey);
    if (const MapRecord* row = maps->FindByKeyName<MapRecord>(m_MapKey)) {
      if (row->Mask == 1)
        client.SetMapMask(1);
      scene->LoadMap(m_MapKey.c_str());
      scene->SetHideOtherPlayers(0);
      env.mapLoaded = 1;
      if (windows.GUIFormManager_GetGameMainInterface()) {
        windows.LittleMap_UpdateMapInfo(m_MapKey);
        windows.LittleMap_SetImageID(0);
      }
      env.miniMapImageId = uint32_t(row->MiniMap);
      if (BigMapWindow* big = windows.GUIFormManager_GetBigMapWindow())
        Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(big, nullptr, 0);
      const std::string key = EntryFieldText(row->KeyName);
      FireLuaEventWithParams(LuaEvent::kEnterMap, LuaEventValue::Text(key), LuaEventValue::Int(0),
                             LuaEventValue::Int(0));
    }
  }
  // The campaign list opens after the first map of an entry only.
  if (env.campaignPop != 0) {
    env.campaignShown = 1;
    windows.GUIFormManager_ShowCampaign();
    env.campaignPop = 0;
  }
  state.CFamilyDataMgr_RequestFamilyInfo();
  state.CAchieveDataMgr_RequestAchieveData();
  QuestAcceptableReq request{};
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("GameSence2Server::OnRecv_EnterMapNtf")
}
