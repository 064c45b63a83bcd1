/*
 * Supplies the table of default hotkeys and the action functions for its rows. Every action takes
 * three integers, of which only TestWebBox reads one, the third, and returns true even when a
 * missing window, scene or player leaves it nothing to do; NotHandled alone returns false. Windows
 * and game data are fetched through the seams and singletons on each press, so no window pointer
 * is kept between presses. The table is built at the end from the .def file, and GetDefaultHotKeys
 * hands it out with its row count.
 */
#include "Game/Input/HotKeyDefaults.h"

#include <string>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/LuaWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/GameSenceCL.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "data/Setting/GameSettingMgr.h"

namespace HotKeyActions {

constexpr uint32_t kInfoColour = 0xFFFFFFFFu;
constexpr uint32_t kInfoFlags = 0xFFD10108u;
// Index of one flag in the battle settings. ToggleAutoPotion uses it both for the dialog's check
// and for the stored vector, so the two must keep the same numbering.
constexpr int32_t kAutoPotionFlag = 9;
constexpr int32_t kKickInputPurpose = 10;

bool InGame() { return ClientEnvCL::Instance().inGame != 0; }
WindowManagerSeam& Windows() { return Seams::WindowManager(); }

// Closes the window when the form manager holds it open, else opens it.
template <class T>
T* Toggle(T* (WindowManagerSeam::*get)(), void (WindowManagerSeam::*close)(), void (WindowManagerSeam::*show)()) {
  // The result tells the caller which way it went: null after closing, the window after opening.
  // Get is asked again after show because show returns nothing, so the result may still be null if
  // no window came up.
  WindowManagerSeam& windows = Windows();
  if ((windows.*get)()) {
    (windows.*close)();
    return nullptr;
  }
  (windows.*show)();
  return (windows.*get)();
}

// Name is pasted into three seam members, so GUIFormManager_Get, _Close and _Show must all exist
// for it. With inGameOnly true the key does nothing outside the game, yet the action still returns
// true.
#define HOTKEY_TOGGLE(Action, Name, inGameOnly)                                                            \
  bool Action(int32_t, int32_t, int32_t) {                                                                 \
    if (!(inGameOnly) || InGame())                                                                         \
      Toggle(&WindowManagerSeam::GUIFormManager_Get##Name, &WindowManagerSeam::GUIFormManager_Close##Name, \
             &WindowManagerSeam::GUIFormManager_Show##Name);                                               \
    return true;                                                                                           \
  }
HOTKEY_TOGGLE(ToggleEnhanceChange, EnhanceChange, false)
HOTKEY_TOGGLE(TogglePackage, Package, true)
HOTKEY_TOGGLE(ToggleRoleEquiment, RoleEquiment, true)
HOTKEY_TOGGLE(ToggleRoleSkill, RoleSkill, true)
HOTKEY_TOGGLE(ToggleGameSettingDlg, GameSettingDlg, true)
HOTKEY_TOGGLE(ToggleGameMall, GameMall, true)
HOTKEY_TOGGLE(ToggleTeamWnd, TeamWnd, true)
HOTKEY_TOGGLE(ToggleAchieveWnd, AchieveWnd, false)
HOTKEY_TOGGLE(ToggleQuestDlg, QuestDlg, true)
HOTKEY_TOGGLE(ToggleCampaign, Campaign, true)
#undef HOTKEY_TOGGLE

bool NotHandled(int32_t, int32_t, int32_t) { return false; }

// The developer rows' pages: files of the program folder, which the system
// browser is never asked to open (only web addresses go there).
std::string TestPage(int variant) {
  // The variant picks the file: 2 gives a path ending in \WebTest\test2.html.
  return "file:///" + GetExePath() + "\\WebTest\\test" + std::to_string(variant) + ".html";
}

// The row's argument picks the behaviour. With 1 each press opens another box, named test1, test2
// and so on from a counter that lasts as long as the program. With 2 there is a single box named
// "test": it is created if not found, closed if showing, and shown otherwise. Other arguments do
// nothing.
bool TestWebBox(int32_t, int32_t, int32_t argument) {
  static int counter = 0;
  WebViewSeam& web = Seams::WebView();
  if (argument == 1) {
    ++counter;
    web.GWebBoxMgr_NewWebBox("test" + std::to_string(counter), 0, 0, 400, 400, TestPage(1), std::string(), nullptr);
  } else if (argument == 2) {
    if (!web.GWebBoxMgr_FindWebBox("test"))
      web.GWebBoxMgr_NewWebBox("test", 0, 0, 400, 400, TestPage(2), std::string(), nullptr);
    else if (web.GWebBoxMgr_IsWebBoxShow("test"))
      web.GWebBoxMgr_CloseWebBox("test");
    else
      web.GWebBoxMgr_ShowWebBox("test");
  }
  return true;
}

bool ReloadScripts(int32_t, int32_t, int32_t) {
  LuaScriptManager* scripts = LuaScriptManager::GetInstance();
  scripts->Reload();
  // Asked from inside a script the new state comes when that call ends;
  // the scripts load into it and hear the event there.
  scripts->RunAfterReload([scripts] {
    // The order matters: scripts load first and the event is fired last, so handlers registered
    // during the load can hear it. The lambda holds the manager pointer by value because it may
    // run after this function has returned.
    scripts->LoadFile("LoadAllFile.lua", true);
    Seams::LuaWindows().LuaUIManager_LayoutClearAll();
    FireLuaEvent(LuaEvent::kScriptsReloaded);
  });
  return true;
}

bool ReloadMagic(int32_t, int32_t, int32_t) {
  // Each manager gets a plain load first if it has none yet, and is then told to load again, so
  // one key press serves both the first load and a reload.
  if (!CMagicTemplateManagerCL::Instance().IsLoaded())
    CMagicTemplateManagerCL::EnsureLoaded(false);
  CMagicTemplateManagerCL::EnsureLoaded(true);
  if (!CSkillTemplateManagerCL::GetManager().IsLoaded())
    CSkillTemplateManagerCL::EnsureLoaded(false);
  CSkillTemplateManagerCL::GetManager().Load(std::string());
  return true;
}

bool ReloadQuests(int32_t, int32_t, int32_t) {
  GameMain::GetInstance()->InitQuest();
  return true;
}

bool ToggleBigMap(int32_t, int32_t, int32_t) {
  if (!InGame())
    return true;
  // The map is refreshed only when this press opened it; after a close Toggle returns null and the
  // update is skipped.
  if (BigMapWindow* map = Toggle(&WindowManagerSeam::GUIFormManager_GetBigMapWindow,
                                 &WindowManagerSeam::GUIFormManager_CloseBigMapWindow,
                                 &WindowManagerSeam::GUIFormManager_ShowBigMapWindow))
    Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, nullptr, 0);
  return true;
}

// Only sends the request; no pet state is changed on this side.
bool PetAttackMode(int32_t, int32_t, int32_t) {
  if (InGame()) {
    CClientGS::GsReq116 request{};
    CNetMgr::GetInstance()->SendPkg(&request);
  }
  return true;
}

bool ToggleFriendWindow(int32_t, int32_t, int32_t) {
  if (InGame())
    Seams::State().CFriendDataMgr_ToggleFriendWindow();
  return true;
}

// InGame is tested first, so outside the game the family check, which can answer the player, is
// not run at all.
bool ToggleFamilyWnd(int32_t, int32_t, int32_t) {
  // Without a family the manager answers the asking itself.
  if (InGame() && Seams::State().CFamilyDataMgr_CheckHasFamily(true))
    Toggle(&WindowManagerSeam::GUIFormManager_GetFamilyWnd, &WindowManagerSeam::GUIFormManager_CloseFamilyWnd,
           &WindowManagerSeam::GUIFormManager_ShowFamilyWnd);
  return true;
}

// Scene, Hud, Chat and MainBar can each give null. The actions below test these results instead of
// calling InGame, so a press before the scene or the main interface exists simply does nothing.
GameSence* Scene() { return GameMain::GetInstance()->GetScene(); }
bool HasLocalPlayer() { return Scene() && Scene()->GetPlayerSelf(); }
GameMainInterface* Hud() { return Windows().GUIFormManager_GetGameMainInterface(); }
// Goes through the main interface, which must exist before it can be asked for its chat window;
// MainBar follows the same pattern.
ChatWindow* Chat() {
  GameMainInterface* hud = Hud();
  return hud ? Windows().GameMainInterface_GetChatWindow(hud) : nullptr;
}
GameMainBar* MainBar() {
  GameMainInterface* hud = Hud();
  return hud ? Windows().GameMainInterface_GetGameMainBar(hud) : nullptr;
}

bool NextAttackMode(int32_t, int32_t, int32_t) {
  if (!HasLocalPlayer() || !Hud())
    return true;
  // A mode of -1 means there is nothing to change to, so it must not reach Tools_ChangeAttacMode.
  const int32_t mode = Windows().AttackMode_GetNextMode();
  if (mode != -1)
    Windows().Tools_ChangeAttacMode(mode);
  return true;
}

bool NextChatChannel(int32_t, int32_t, int32_t) {
  if (ChatWindow* chat = Chat())
    Windows().ChatWindow_ChangeToNextChannel(chat);
  return true;
}

bool ChatLock(int32_t, int32_t, int32_t) {
  if (ChatWindow* chat = Chat())
    Windows().ChatWindow_ChatLockBtn_ChangeState(chat);
  return true;
}

bool ChangeSelect(int32_t, int32_t, int32_t) {
  if (GameSence* scene = Scene())
    scene->ChangeSelect();
  return true;
}

bool ToggleShowPlayer(int32_t, int32_t, int32_t) {
  if (GameMainBar* bar = MainBar())
    Windows().GameMainBar_ToggleShowPlayer(bar);
  return true;
}

bool RideHorse(int32_t, int32_t, int32_t) {
  // The smart pointer holds the player for the length of the call.
  if (GameSence* scene = Scene())
    if (RDSmartPtr<CPlayerSelf> player = scene->GetPlayerSelf())
      player->RideHorse();
  return true;
}

// The player under the mouse (a role of type 0), or null.
RDSmartPtr<CPlayer> PlayerUnderMouse() {
  GameSence* scene = Scene();
  RDSmartPtr<RoleCL> role = scene ? scene->GetMouseOverRole() : RDSmartPtr<RoleCL>();
  // static_cast checks nothing at run time, so this type test is what makes the cast below valid.
  // Keep it ahead of the cast; monsters and other roles must leave here with an empty pointer.
  if (!role || role->GetRoleType() != 0)
    return {};
  return RDSmartPtr<CPlayer>(static_cast<CPlayer*>(role.get()));
}

bool AddToBlackList(int32_t, int32_t, int32_t) {
  if (RDSmartPtr<CPlayer> player = PlayerUnderMouse())
    Seams::State().CFriendDataMgr_AddToBlackList(player->GetRoleName());
  return true;
}

bool InviteToTeam(int32_t, int32_t, int32_t) {
  if (RDSmartPtr<CPlayer> player = PlayerUnderMouse())
    Seams::State().CTeamDataMgr_InviteToTeam(player->GetRoleName());
  return true;
}

// Goes on only when the player under the mouse is in the team. It opens an input box already
// filled with his name and sends no kick itself; kKickInputPurpose is handed to the box to mark
// what it was opened for.
bool KickTeamMember(int32_t, int32_t, int32_t) {
  RDSmartPtr<CPlayer> player = PlayerUnderMouse();
  if (!player || !Seams::State().CTeamDataMgr_IsMember(player->GetRoleName()))
    return true;
  WindowManagerSeam& windows = Windows();
  if (InputBoxCL* box = windows.InputBoxCL_InputBoxCL("InputBox", RDGetDeskTop(), kKickInputPurpose, 1)) {
    windows.InputBoxCL_SetMaxTextLength(box, 14);
    windows.InputBoxCL_SetTextM(box, "确认请离队伍");
    windows.InputBoxCL_SetText(box, player->GetRoleName());
  }
  return true;
}

bool AddFriend(int32_t, int32_t, int32_t) {
  if (RDSmartPtr<CPlayer> player = PlayerUnderMouse())
    Seams::State().CFriendDataMgr_AddFriend(player->GetRoleName());
  return true;
}

// Trade is asked for by role ID, whereas the friend, blacklist and team actions pass the role's
// name.
bool RequestTrade(int32_t, int32_t, int32_t) {
  if (RDSmartPtr<CPlayer> player = PlayerUnderMouse())
    Seams::State().CTradeP2PDataMgr_RequestTrade(player->GetID());
  return true;
}

// This and QuitGame only begin the leaving, through the main bar; without a main bar neither does
// anything.
bool LeaveToRoleList(int32_t, int32_t, int32_t) {
  if (GameMainBar* bar = MainBar())
    Windows().GameMainBar_BeginLeaveToRoleList(bar);
  return true;
}

bool QuitGame(int32_t, int32_t, int32_t) {
  if (GameMainBar* bar = MainBar())
    Windows().GameMainBar_BeginQuitGame(bar);
  return true;
}

// Flips one battle setting and saves it at once. The message shown speaks of automatic red and
// green poison being on or off, whatever the function's name suggests. If the settings dialog is
// open its check is flipped too, so that it follows the key.
bool ToggleAutoPotion(int32_t, int32_t, int32_t) {
  if (Windows().GUIFormManager_GetGameSettingDlg())
    Windows().GameBattleSetting_FlipCheck(kAutoPotionFlag);
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBattleSettingData* battle = settings ? settings->GetBattleSetting() : nullptr;
  if (!battle)
    return true;
  // A reference, so the writes below change the settings object that is then saved. A shorter list
  // is grown first: with 6 flags it becomes 10, the new ones false, and the first press turns
  // index 9 on.
  std::vector<bool>& flags = battle->m_BattleSettingData;
  if (flags.size() <= size_t(kAutoPotionFlag))
    flags.resize(kAutoPotionFlag + 1, false);
  const bool on = !flags[kAutoPotionFlag];
  Windows().Tools_AddTempSystemInfo(on ? "自动红绿毒 开" : "自动红绿毒 关", kInfoColour, kInfoFlags);
  flags[kAutoPotionFlag] = on;
  settings->SaveBattleSetting();
  return true;
}

// Each HOTKEY line of the .def file becomes one row, its six fields in the order given here. The
// include stands inside the namespace, after the actions, so rows can name them directly; a new
// action must be declared above this point.
const DefaultHotKeyEntry kDefaultHotKeys[] = {
#define HOTKEY(name, action, mask, group, argument, keyText) {name, action, mask, group, argument, keyText},
#include "Game/Input/HotKeyDefaults.def"
#undef HOTKEY
};

} // namespace HotKeyActions

// Returns the static table itself, not a copy: it stays valid for the whole run and the caller
// must not free it. The count is taken from the array, so it follows the .def file.
const DefaultHotKeyEntry* GetDefaultHotKeys(size_t& count) {
  count = std::size(HotKeyActions::kDefaultHotKeys);
  return HotKeyActions::kDefaultHotKeys;
}
