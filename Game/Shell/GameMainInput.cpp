// Where each message of the main window goes once its procedure handed it
// on: the chat input's shortcuts, then the interface, and only what the
// interface leaves to the game: the frame's timer, the skill keys, the
// world's mouse, the closing of the window; the cursor of every step; the
// interface rebuilt after a size change; and the game's Lua events.
#include "Game/Shell/GameMain.h"

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Env/KeyStateSource.h"
#include "Core/Log/CatchAll.h"
#include "Core/Texture/RenderStatistics.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaObject.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Game/Shell/GameSenceCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/VirtualKey.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

namespace {

bool IsDigitKey(uint32_t key) { return key >= '0' && key <= '9'; }
bool IsSkillFunctionKey(uint32_t key) { return key >= Wnd::kVkF1 && key < Wnd::kVkF1 + 8; }
bool KeyDown(uint32_t vk) { return (GetKeyStateOf(vk) & 0x8000) != 0; }

// Mouse points arrive as two unsigned 16-bit halves.
int32_t LowWord(intptr_t lparam) { return int32_t(uint32_t(lparam) & 0xFFFFu); }
int32_t HighWord(intptr_t lparam) { return int32_t((uint32_t(lparam) >> 16) & 0xFFFFu); }

constexpr int32_t kChatChannelSlash = 7;
constexpr int32_t kMoneyInputPurpose = 16;

} // namespace

intptr_t GameMain::WndProc(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  // 1. The chat input's shortcuts, while no window holds the keyboard.
  RDUIManagerCL* ui = RDGetUIManager();
  WindowManagerSeam& windows = Seams::WindowManager();
  if (ui && !ui->GetKeyFocusWndM()) {
    GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
    ChatWindow* chat = hud ? windows.GameMainInterface_GetChatWindow(hud) : nullptr;
    if (chat) {
      if (windows.ChatWindow_IsInputEditActive(chat)) {
        // Enter on an empty line leaves the input; the message goes on.
        if (msg == Wnd::kMsgKeyDown && wparam == Wnd::kVkReturn && windows.ChatWindow_IsInputTextEmpty(chat))
          windows.ChatWindow_InputEditSetFocus(chat, 0);
      } else if (!ui->GetActiveEdit()) {
        if (msg == Wnd::kMsgChar && wparam == ' ') {
          windows.ChatWindow_InputEditSetFocus(chat, 1);
          return 0;
        }
        if (msg == Wnd::kMsgChar && wparam == '/') {
          windows.ChatWindow_InputEditSetFocus(chat, 1);
          windows.ChatWindow_SetCurSelChannel(chat, kChatChannelSlash, true);
          return 0;
        }
        if (msg == Wnd::kMsgKeyDown && wparam == Wnd::kVkReturn)
          windows.ChatWindow_InputEditSetFocus(chat, 1);
      }
    }
  }
  // 2. A skill key's release counts even when the interface takes it.
  if (msg == Wnd::kMsgKeyUp &&
      (IsDigitKey(uint32_t(wparam)) || IsSkillFunctionKey(uint32_t(wparam)) || wparam == Wnd::kVkShift))
    OnKeyUp(uint32_t(wparam), 0);
  // 3. The interface first; what it leaves is the game's.
  if (RDPostMessageGUI(hwnd, msg, wparam, lparam))
    return GameMessageProc(hwnd, msg, wparam, lparam);
  ClearSceneMouseOver();
  return 0;
  RD_CATCH("GameMain::WndProc")
}

intptr_t GameMain::GameMessageProc(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  const ClientEnvCL& env = ClientEnvCL::Instance();
  const bool inGame = env.inGame != 0;
  // Waiting for packs: the player's input to the game is ignored.
  const bool blocked = ResourceDownloadMgr::Instance()->GetWaitCount() > 0;
  const bool play = inGame && !blocked;
  const int32_t x = LowWord(lparam), y = HighWord(lparam);
  switch (msg) {
  case Wnd::kMsgKillFocus:
    if (inGame)
      OnKillFocus();
    break;
  case Wnd::kMsgClose: {
    // No taskbar to show again here: the desktop keeps its own panels
    // whatever the game's window does. In the world the main bar's quit
    // sequence ends the game (the player confirms it); when it cannot run,
    // out of the world or when the system asks the program to end, the
    // close ends it here at once, in order: the servers are left, then the
    // window goes.
    WindowManagerSeam& windows = Seams::WindowManager();
    GameMainInterface* hud = play ? windows.GUIFormManager_GetGameMainInterface() : nullptr;
    GameMainBar* bar = hud ? windows.GameMainInterface_GetGameMainBar(hud) : nullptr;
    if (bar && wparam != Wnd::kCloseBySystem && windows.GameMainBar_BeginQuitGame(bar))
      break;
    CNetMgr::GetInstance()->Disconnect(nullptr);
    if (hwnd)
      Wnd::DefWindowProc(*hwnd, msg, wparam, lparam);
    break;
  }
  case Wnd::kMsgKeyDown:
    if (blocked)
      break;
    if (env.hotKeysOff == 0)
      OnHotKeyDown(uint32_t(wparam), lparam);
    if (!inGame)
      break;
    OnKeyDown(uint32_t(wparam), lparam);
    ScrollChatHistory(uint32_t(wparam), lparam);
    break;
  case Wnd::kMsgKeyUp:
    if (blocked)
      break;
    if (env.hotKeysOff == 0 && OnHotKeyUp(uint32_t(wparam), lparam) != 0)
      break;
    if (inGame)
      OnKeyUp(uint32_t(wparam), lparam);
    break;
  case Wnd::kMsgChar:
    if (play)
      OnChar(uint32_t(wparam), lparam);
    break;
  case Wnd::kMsgTimer: OnTimmer(); break;
  case Wnd::kMsgMouseMove:
    if (play)
      OnMouseMove(x, y, wparam);
    break;
  case Wnd::kMsgLButtonDown:
    if (play && !(mouse_ && mouse_->HasMouseItem()))
      OnWorldLButtonDown(x, y, wparam);
    break;
  case Wnd::kMsgLButtonUp:
    if (play && !(mouse_ && mouse_->DropMouseItem()))
      OnWorldLButtonUp(x, y, wparam);
    break;
  case Wnd::kMsgRButtonDown:
    if (play)
      OnWorldRButtonDown(x, y, wparam);
    break;
  case Wnd::kMsgRButtonUp:
    if (play)
      OnWorldRButtonUp(x, y, wparam);
    break;
  default: break;
  }
  return 0;
  RD_CATCH("GameMain::GameMessageProc")
}

void GameMain::ScrollChatHistory(uint32_t key, intptr_t lparam) {
  if (key != Wnd::kVkPrior && key != Wnd::kVkNext && key != Wnd::kVkUp && key != Wnd::kVkDown)
    return;
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  ChatWindow* chat = hud ? windows.GameMainInterface_GetChatWindow(hud) : nullptr;
  if (RDWndBaseCL* history = chat ? windows.ChatWindow_GetChatContentRE(chat) : nullptr)
    history->PostMessageM(hwnd_, Wnd::kMsgKeyDown, key, lparam);
}

void GameMain::ClearSceneMouseOver() {
  if (!scene_)
    return;
  scene_->SetMouseOverRole(RDSmartPtr<RoleCL>());
  scene_->OnMouseLeaveScene();
}

// ---- keys -----------------------------------------------------------------

void GameMain::OnKeyDown(uint32_t key, intptr_t lparam) {
  RD_TRY(void) lparam;
  // 1. Developer keys: Ctrl, Shift and Alt held with F1 to F4.
  if (KeyDown(Wnd::kVkControl) && KeyDown(Wnd::kVkShift) && KeyDown(Wnd::kVkMenu)) {
    switch (key) {
    case Wnd::kVkF1:
      if (scene_)
        scene_->SetFlags(scene_->GetFlags() ^ 1);
      return;
    case Wnd::kVkF1 + 1: GetRenderStatistics().ToggleOverlay(); return;
    case Wnd::kVkF1 + 2: UpdataResource(); return;
    case Wnd::kVkF1 + 3: CMagicManagerCL::Instance().DumpStatistics(); return;
    default: break;
    }
  }
  // 2. The scene's key hook: Shift updates the local player at once.
  if (scene_)
    scene_->OnKeyDown(int32_t(key));
  // 3. The skill keys.
  if (IsSkillFunctionKey(key))
    SkillKeyDown(key);
  // 4. F9 to F12 alone are the hot keys' own.
  if (key >= Wnd::kVkF1 + 8 && key <= Wnd::kVkF1 + 11 && !KeyDown(Wnd::kVkControl) && !KeyDown(Wnd::kVkShift) &&
      !KeyDown(Wnd::kVkMenu))
    FunctionKeyDown(key);
  RD_CATCH("GameMain::OnKeyDown")
}

void GameMain::SkillKeyDown(uint32_t key) {
  const uint32_t now = Os::GetTickCount();
  bool used = false;
  const auto held = heldKeys_.find(key);
  if (held == heldKeys_.end()) {
    heldKeys_.emplace(key, now);
  } else if (held->second == 0) {
    held->second = now;
    SkillOnKeyUp(key, 0);
    used = true;
  }
  // A key that is held (auto-repeat) is not used again here: the frame
  // repeats it once a second.
  uint32_t& fired = firedKeys_[key];
  if (fired == 1)
    return;
  fired = 1;
  if (!used)
    SkillOnKeyUp(key, 0);
}

void GameMain::OnKeyUp(uint32_t key, intptr_t lparam) {
  RD_TRY(void) lparam;
  if (key >= Wnd::kVkNumpad0 && key <= Wnd::kVkNumpad0 + 9)
    key = '0' + (key - Wnd::kVkNumpad0);
  if (IsDigitKey(key) || IsSkillFunctionKey(key)) {
    heldKeys_[key] = 0;
    if (const auto fired = firedKeys_.find(key); fired != firedKeys_.end())
      fired->second = 0;
  }
  if (key == Wnd::kVkShift && scene_)
    if (RDSmartPtr<CPlayerSelf> player = scene_->GetPlayerSelf())
      player->OnUpdate();
  lastFunctionKey_ = 0;
  RD_CATCH("GameMain::OnKeyUp")
}

void GameMain::OnChar(uint32_t code, intptr_t lparam) {
  RD_TRY(void) lparam;
  if (IsDigitKey(code)) {
    SkillKeyDown(code);
    return;
  }
  // The local player's character keys ('`' picks up, Ctrl+Z hides the
  // others).
  if (RDSmartPtr<CPlayerSelf> player = scene_ ? scene_->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>())
    player->OnChar(int32_t(code));
  RD_CATCH("GameMain::OnChar")
}

void GameMain::OnKillFocus() {
  RD_TRY
  if (ClientEnvCL::Instance().inGame) {
    for (uint32_t key = '0'; key <= '9'; ++key)
      OnKeyUp(key, 0);
    for (uint32_t key = Wnd::kVkF1; key < Wnd::kVkF1 + 8; ++key)
      OnKeyUp(key, 0);
  }
  OnKeyUp(Wnd::kVkShift, 0);
  if (RDSmartPtr<CPlayerSelf> player = scene_ ? scene_->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>())
    player->ReleaseButtons();
  if (mouse_)
    mouse_->ClearButtons();
  RD_CATCH("GameMain::OnKillFocus")
}

void GameMain::SkillOnKeyUp(uint32_t key, int repeat) {
  RD_TRY
  if (IsDigitKey(key)) {
    WindowManagerSeam& windows = Seams::WindowManager();
    GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
    SkillBar* bar = hud ? windows.GameMainInterface_GetSkillBar(hud) : nullptr;
    if (!bar)
      return;
    const int32_t slot = key == '0' ? 9 : int32_t(key - '1');
    // A held key repeats skills only; a press uses any slot.
    if (repeat && windows.SkillBar_GetShortcutKind(bar, slot) != 2)
      return;
    windows.SkillBar_UseShortcut(bar, slot);
    return;
  }
  if (IsSkillFunctionKey(key)) {
    const uint16_t value = Seams::State().ItemGUIDataStore_GetShortcutData(int32_t(key - Wnd::kVkF1));
    if (value != 0 && HasLocalPlayer())
      UseShortcut(value);
  }
  RD_CATCH("GameMain::SkillOnKeyUp")
}

void GameMain::RepeatHeldSkillKeys() {
  const uint32_t now = Os::GetTickCount();
  for (auto& [key, pressed] : heldKeys_) {
    if (pressed == 0 || now - pressed <= 1000)
      continue;
    SkillOnKeyUp(key, 1);
    pressed = now;
  }
}

// ---- mouse ----------------------------------------------------------------

void GameMain::ScreenToCell(int32_t x, int32_t y, int32_t& cellX, int32_t& cellY) {
  // The cell drawn under the point: the scene is drawn with the camera's
  // centre in the middle of the canvas (GameSenceRender), and the camera
  // stands off the local player by the scene's view offset.
  const ViewCamera& camera = ViewCamera::Instance();
  const int32_t w = canvas_ ? canvas_->GetLogicWidth() : 0, h = canvas_ ? canvas_->GetLogicHeight() : 0;
  cellX = int32_t(int64_t(x) - w / 2 + camera.GetX()) / 64;
  cellY = int32_t(int64_t(y) - h / 2 + camera.GetY()) / 32;
}

void GameMain::OnMouseMove(int32_t x, int32_t y, uintptr_t wparam) {
  RD_TRY(void) wparam;
  if (!scene_)
    return;
  RDUIManagerCL* ui = RDGetUIManager();
  if (ui && ui->GetCurMouseInWndM()) {
    ClearSceneMouseOver();
    return;
  }
  scene_->OnMouseEnterScene();
  scene_->SetCursorPos(x, y);
  RD_CATCH("GameMain::OnMouseMove")
}

void GameMain::OnWorldLButtonDown(int32_t x, int32_t y, uintptr_t wparam) {
  RD_TRY(void) wparam;
  if (!scene_)
    return;
  int32_t worldX = -1, worldY = -1;
  if (mouse_)
    mouse_->GetWorldPos(worldX, worldY);
  if (scene_->OnLBtnClick(worldX, worldY) || (mouse_ && mouse_->IsMoneyOnMouse()))
    return;
  RDSmartPtr<CPlayerSelf> self = scene_->GetPlayerSelf();
  if (!self)
    return;
  int32_t cellX = 0, cellY = 0;
  ScreenToCell(x, y, cellX, cellY);
  // The local player reacts (walks, attacks, talks).
  self->OnLBtnDown(x, cellX, cellY);
  RD_CATCH("GameMain::OnWorldLButtonDown")
}

void GameMain::OnWorldLButtonUp(int32_t x, int32_t y, uintptr_t wparam) {
  RD_TRY(void) wparam;
  WindowManagerSeam& windows = Seams::WindowManager();
  if (mouse_ && mouse_->IsMoneyOnMouse()) {
    // Money dropped on the world: ask how much.
    RDWndBaseCL* desktop = RDGetDeskTop();
    if (InputBoxCL* box = windows.InputBoxCL_InputBoxCL("InputBox", desktop, kMoneyInputPurpose, 1)) {
      windows.InputBoxCL_SetMaxTextLength(box, windows.Tools_GetInputMoneyMaxCharNum());
      windows.InputBoxCL_SetTextM(box, "请输入要丢弃金币的数量:");
    }
    mouse_->SetMoneyOnMouse(0);
    return;
  }
  if (RDSmartPtr<CPlayerSelf> self = scene_ ? scene_->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>()) {
    int32_t cellX = 0, cellY = 0;
    ScreenToCell(x, y, cellX, cellY);
    self->OnLBtnUp(x, cellX, cellY);
  }
  windows.GUIFormManager_OnClickSence();
  RD_CATCH("GameMain::OnWorldLButtonUp")
}

void GameMain::OnWorldRButtonDown(int32_t x, int32_t y, uintptr_t wparam) {
  RD_TRY(void) wparam;
  RDSmartPtr<CPlayerSelf> self = scene_ ? scene_->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self)
    return;
  self->OnRBtnDown();
  RD_CATCH("GameMain::OnWorldRButtonDown")
}

void GameMain::OnWorldRButtonUp(int32_t x, int32_t y, uintptr_t wparam) {
  RD_TRY(void) wparam;
  if (!HasLocalPlayer())
    return;
  // The player keeps no button of its own per side: both are let go.
  scene_->GetPlayerSelf()->ReleaseButtons();
  RD_CATCH("GameMain::OnWorldRButtonUp")
}

// ---- size change ----------------------------------------------------------

void GameMain::OnWidowSizeChange() {
  RD_TRY
  if (!canvas_)
    return;
  ClientEnvCL& env = ClientEnvCL::Instance();
  WindowManagerSeam& windows = Seams::WindowManager();
  if (env.inGame) {
    int32_t oldWidth = 0, oldHeight = 0;
    windows.WndPosMgr_GetMainWndSize(oldWidth, oldHeight);
    const int32_t width = canvas_->GetLogicWidth(), height = canvas_->GetLogicHeight();
    windows.WndPosMgr_SetMainWndSize(width, height);
    if (oldWidth != 0 && oldHeight != 0)
      FireLuaEventWithParams(LuaEvent::kMainWindowResized, width - oldWidth, height - oldHeight);
    env.savedChatX = -100;
    env.savedChatY = -100;
    windows.GUIFormManager_CloseMainInterface();
    RDGuiUpDatedataM();
    windows.GUIFormManager_ShowMainInterface();
    return;
  }
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (!desktop)
    return;
  if (RDWndBaseCL* notice = desktop->TryFindChildM("PKNotic"); notice && notice->IsAliveM())
    notice->CloseM();
  // The pre-game window that is open is built again for the new size; the
  // first that is open, in this order.
  if (windows.GUIFormManager_GetServerSelect()) {
    windows.GUIFormManager_CloseServerSelect();
    windows.GUIFormManager_ShowServerSelect();
  } else if (LoginGUI* login = windows.GUIFormManager_GetLoginGUI()) {
    RDWndBaseCL* name = windows.LoginGUI_FindChild(login, "LoginName");
    if (name && !name->IsVisibleM())
      return; // the name is not asked for now: left as it is
    const std::string typedName = name ? name->GetTextM() : std::string();
    RDWndBaseCL* password = windows.LoginGUI_FindChild(login, "LoginPassWord");
    const std::string typedPassword = password ? password->GetTextM() : std::string();
    windows.GUIFormManager_CloseLoginGUI();
    windows.GUIFormManager_ShowLoginGUI();
    if (LoginGUI* again = windows.GUIFormManager_GetLoginGUI()) {
      if (RDWndBaseCL* edit = windows.LoginGUI_FindChild(again, "LoginName"))
        edit->SetTextM(typedName);
      if (RDWndBaseCL* edit = windows.LoginGUI_FindChild(again, "LoginPassWord"))
        edit->SetTextM(typedPassword);
    }
  } else if (windows.GUIFormManager_GetSelectRole()) {
    windows.GUIFormManager_CloseSelectRole();
    windows.GUIFormManager_ShowSelectRole();
  } else if (windows.GUIFormManager_GetCreateRole()) {
    windows.GUIFormManager_CloseCreateRole();
    windows.GUIFormManager_ShowCreateRole();
  }
  RD_CATCH("GameMain::OnWidowSizeChange")
}

// ---- cursor -----------------------------------------------------------------

void GameMain::UpdataMouseStatus() {
  RD_TRY
  if (!mouse_)
    return;
  if (scene_ && scene_->IsMouseInScene()) {
    UpdataSceneCursor();
    return;
  }
  // Over the interface: the typed cursors of the windows (split, refine)
  // stay, any other goes back to the normal one.
  const int32_t base = mouse_->GetCursorBaseType();
  if (base != 0 && base != 35 && base != 39)
    mouse_->SetCursorType(0);
  RD_CATCH("GameMain::UpdataMouseStatus")
}

void GameMain::UpdataSceneCursor() {
  RDSmartPtr<RoleCL> role = scene_->GetMouseOverRole();
  if (!role) {
    mouse_->SetCursorType(0);
    if (mouse_->GetCursorBaseType() == 0 && scene_->IsMouseOverItem())
      mouse_->SetCursorType(27);
    return;
  }
  switch (role->GetRoleType()) {
  case kRoleTypeNpc: mouse_->SetCursorType(15); break;
  case kRoleTypeMonster: {
    DBTable* table = CDBManager::Instance()->GetMonsterTable();
    const auto* monster = static_cast<CMonster*>(role.get());
    const MonsterRecord* row = table ? table->FindByKey<MonsterRecord>(monster->GetMonsterID()) : nullptr;
    if (!row)
      break;
    if (row->CanTalk == 0)
      mouse_->SetCursorType(3);
    else if (row->ShowIcon == 1)
      mouse_->SetCursorType(13);
    else
      mouse_->SetCursorType(15);
    break;
  }
  default:
    // A player: the attack cursor follows the local player's attack test,
    // which comes with the local player's battle code; until then the
    // cursor stays as it is.
    break;
  }
}

// ---- Lua events -------------------------------------------------------------

void GameMain::FireLuaEvent(const int& event) { ::FireLuaEvent(event); }

void GameMain::FireLuaEventWithParams(const int& event, const int& first, const int& second) {
  ::FireLuaEventWithParams(event, first, second);
}

void GameMain::CallLuaEventFunction(const char* name, const int& event) {
  if (name)
    ::CallLuaEventFunction(name, event);
}

void GameMain::SetLuaTableInt(const int& value, Script::LuaObject& table, int key) {
  table.SetIndex(key, double(value));
}
