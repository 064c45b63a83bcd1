// The game's message entry as the main window's procedure hands it messages:
// the interface first, then the frame's timer and the closing of the window;
// what else the game does with keys, characters and the world's mouse is
// the input routing's.
#include "Game/GameMain.h"

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GameSenceCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/MouseManagerCL.h"
#include "Game/ResourceDownloadMgr.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

intptr_t GameMain::WndProc(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (RDPostMessageGUI(hwnd, msg, wparam, lparam))
    return GameMessageProc(hwnd, msg, wparam, lparam);
  return 0;
  RD_CATCH("GameMain::WndProc")
}

intptr_t GameMain::GameMessageProc(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  const ClientEnvCL& env = ClientEnvCL::Instance();
  // Waiting for packs: the player's input to the game is ignored.
  const bool blocked = ResourceDownloadMgr::Instance()->GetWaitCount() > 0;
  switch (msg) {
  case Wnd::kMsgTimer: OnTimmer(); break;
  case Wnd::kMsgClose: {
    WindowManagerSeam& windows = Seams::WindowManager();
    GameMainInterface* hud = env.inGame && !blocked ? windows.GUIFormManager_GetGameMainInterface() : nullptr;
    GameMainBar* bar = hud ? windows.GameMainInterface_GetGameMainBar(hud) : nullptr;
    if (bar)
      windows.GameMainBar_BeginQuitGame(bar);
    else if (hwnd)
      Wnd::DefWindowProc(*hwnd, msg, wparam, lparam);
    break;
  }
  default: break;
  }
  return 0;
  RD_CATCH("GameMain::GameMessageProc")
}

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
  // Out of game the notice window goes; the screens before the game lay
  // themselves out again as the login windows are built.
  if (RDWnd2DBaseCL* desktop = RDGetDeskTop())
    if (RDWndBaseCL* notice = desktop->TryFindChildM("PKNotic"); notice && notice->IsAliveM())
      notice->CloseM();
  RD_CATCH("GameMain::OnWidowSizeChange")
}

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
