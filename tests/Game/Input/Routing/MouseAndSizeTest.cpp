// The world's mouse through the main window's procedure, the cell of a
// point, and the size change: event 50 to a real Lua state in game, the
// pre-game windows built again (keeping what was typed) out of game.
#include "InputFixture.h"

#include <lua.hpp>

#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaScriptManager.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/ViewCamera.h"

namespace {

void PlaceLocalPlayer(float x, float y) { GameSence::Instance()->GetPlayerSelf()->GetMoveTrack()->SetPixelPos(x, y); }

TEST_F(InputTest, TheCellOfAPointIsTheCellDrawnThereAtAnySize) {
  // The scene is drawn around the camera's centre in the middle of the
  // canvas; the camera stands a cell below the local player (3200, 1600),
  // so the player's own cell is drawn 32 pixels above the middle.
  struct Case {
    int32_t w, h;
    int32_t cameraX, cameraY;
    int32_t x, y;
    int32_t cellX, cellY;
  } cases[] = {
      {1024, 768, 3200, 1632, 512, 384, 50, 51},  {1024, 768, 3200, 1632, 512, 352, 50, 50},
      {1024, 768, 3200, 1632, 0, 0, 42, 39},      {1024, 768, 3200, 1632, 575, 415, 50, 51}, // anywhere in the cell
      {1280, 720, 3200, 1632, 640, 360, 50, 51},  {1280, 720, 3200, 1632, 0, 0, 40, 39},
      {1280, 720, 3200, 1632, 1279, 719, 59, 62}, {1024, 768, 100, 82, 0, 0, -6, -9}, // toward zero, not down
  };
  for (const Case& c : cases) {
    Write();
    GameMain* game = GameMain::GetInstance();
    game->SetCanvasFactoryForTest([](Wnd::MainWindow*, int cw, int ch) {
      return std::unique_ptr<DXCanvasCL>(std::make_unique<ShellCanvas>(cw, ch));
    });
    ASSERT_TRUE(game->Init(nullptr, c.w, c.h, 1));
    ASSERT_EQ(game->GetCanvas()->GetLogicWidth(), c.w);
    PlaceLocalPlayer(float(c.cameraX), float(c.cameraY - 32));
    ViewCamera::Instance().MoveTo(c.cameraX, c.cameraY, 1);
    int32_t cx = 0, cy = 0;
    game->ScreenToCell(c.x, c.y, cx, cy);
    EXPECT_EQ(std::pair(cx, cy), std::pair(c.cellX, c.cellY)) << c.w << " " << c.x << "," << c.y;
    GameMain::ResetForTest();
  }
}

TEST_F(InputTest, ClicksInTheWorldReachTheLocalPlayerWithTheCellDrawnThere) {
  StartInGame();
  PlaceLocalPlayer(3200, 1600);
  Advance(50); // the camera follows the player, a cell below it
  // The player is drawn 32 pixels above the middle: a click on it is on
  // its own cell. The player itself holds and lets go of each button (it
  // walks while one is held).
  const intptr_t onPlayer = Wnd::MakePointParam(512, 352);
  CPlayerSelf& player = *GameSence::Instance()->GetPlayerSelf();
  Send(Wnd::kMsgLButtonDown, Wnd::kMkLButton, onPlayer);
  EXPECT_EQ(player.GetLeftHeld(), 1);
  Send(Wnd::kMsgLButtonUp, 0, onPlayer);
  EXPECT_EQ(player.GetLeftHeld(), 0);
  Send(Wnd::kMsgRButtonDown, 0, Wnd::MakePointParam(576, 384));
  EXPECT_EQ(player.GetRightHeld(), 1);
  Send(Wnd::kMsgRButtonUp, 0, Wnd::MakePointParam(576, 384));
  EXPECT_EQ(player.GetRightHeld(), 0);
  const std::vector<std::string> expected = {
      "call CPlayerSelf::OnLBtnDown 512 50 50", "call CPlayerSelf::OnLBtnUp 512 50 50",
      "call GUIFormManager::OnClickSence",      "call CPlayerSelf::OnRBtnDown",
      "call CPlayerSelf::ReleaseButtons",
  };
  EXPECT_EQ(seamCalls, expected);
}

TEST_F(InputTest, MoneyLetGoOverTheWorldAsksHowMuch) {
  StartInGame();
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  mouse->SetMoneyOnMouse(1);
  Send(Wnd::kMsgLButtonDown, Wnd::kMkLButton, Wnd::MakePointParam(300, 300));
  EXPECT_TRUE(seamCalls.empty()); // the press is not the player's
  Send(Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(300, 300));
  const std::vector<std::string> expected = {
      "call InputBoxCL::InputBoxCL \"InputBox\" obj 16 1",
      "call Tools::GetInputMoneyMaxCharNum",
      "call InputBoxCL::SetMaxTextLength obj 0",
      std::string("call InputBoxCL::SetTextM obj \"") + reinterpret_cast<const char*>(u8"请输入要丢弃金币的数量:") +
          "\"",
  };
  EXPECT_EQ(seamCalls, expected);
  EXPECT_EQ(mouse->IsMoneyOnMouse(), 0);
}

TEST_F(InputTest, TheMouseOverAWindowLeavesTheScene) {
  StartInGame();
  auto* panel = new RDWnd2DBaseCL("Panel", RDGetDeskTop(), 0);
  panel->SetPosM(0, 0);
  panel->SetSizeM(200, 200);
  RDGuiUpDatedataM();
  GameSence* scene = GameSence::Instance();
  Send(Wnd::kMsgMouseMove, 0, Wnd::MakePointParam(600, 500));
  EXPECT_EQ(scene->IsMouseInScene(), 1);
  EXPECT_EQ(scene->GetCursorX(), 600);
  EXPECT_EQ(scene->GetCursorY(), 500);
  Send(Wnd::kMsgMouseMove, 0, Wnd::MakePointParam(50, 50));
  EXPECT_EQ(scene->IsMouseInScene(), 0);
}

// In game: event 50 with the change of the size, once a size was stored,
// to the scripts' own LuaParam; the display built again.
TEST_F(InputTest, ASizeChangeInGameTellsTheScriptsByHowMuch) {
  Write();
  WriteFile("guiscript/LoadAllFile.lua",
            "function OnGameLuaEvent(e) Last = e; P1 = LuaParam[1]; P2 = LuaParam[2];"
            " N = #LuaParam end\n");
  ASSERT_TRUE(StartClient());
  window = MainWindowGlobals().window.get();
  ClientEnvCL::Instance().inGame = 1;
  GameMain* game = GameMain::GetInstance();
  lua_State* L = LuaScriptManager::GetInstance()->GetScript()->GetLuaState();
  auto global = [&](const char* name) {
    lua_getglobal(L, name);
    const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -9999;
    lua_pop(L, 1);
    return v;
  };
  windows.WndPosMgr_SetMainWndSize(0, 0);
  game->OnWidowSizeChange();
  EXPECT_EQ(global("Last"), -9999); // no size stored yet: no event
  game->GetCanvas()->Device().SetLogicSizeFields(1280, 720);
  seamCalls.clear();
  game->OnWidowSizeChange();
  EXPECT_EQ(global("Last"), 50);
  EXPECT_EQ(global("P1"), 1280 - 1024);
  EXPECT_EQ(global("P2"), 720 - 768);
  EXPECT_EQ(global("N"), 2);
  EXPECT_EQ(ClientEnvCL::Instance().savedChatX, -100);
  EXPECT_NE(std::find(seamCalls.begin(), seamCalls.end(), "call GUIFormManager::CloseMainInterface"), seamCalls.end());
  EXPECT_EQ(seamCalls.back(), "call GUIFormManager::ShowMainInterface");
  // Without the scripts' function the event does no harm.
  luaL_dostring(L, "OnGameLuaEvent = nil");
  const int top = lua_gettop(L);
  game->GetCanvas()->Device().SetLogicSizeFields(1024, 768);
  game->OnWidowSizeChange();
  EXPECT_EQ(lua_gettop(L), top);
  ASSERT_FALSE(luaEvents.empty());
  EXPECT_EQ(luaEvents.back().rfind("50 ", 0), 0u);
}

// Out of game the open pre-game window is built again, the first of the
// server selection, the login window (with what was typed), the role
// selection and the role creation.
TEST_F(InputTest, OutOfGameTheOpenWindowIsBuiltAgainKeepingWhatWasTyped) {
  Write();
  ASSERT_TRUE(StartClient());
  ClientEnvCL::Instance().inGame = 0;
  GameMain* game = GameMain::GetInstance();
  WindowManagerForm& form = windows;
  form.GUIFormManager_CloseServerSelect(); // the start gate opened it
  windows.GUIFormManager_ShowLoginGUI();
  windows.loginChildren["LoginName"]->SetTextM("alice");
  windows.loginChildren["LoginPassWord"]->SetTextM("s3cret");
  seamCalls.clear();
  game->OnWidowSizeChange();
  EXPECT_EQ(seamCalls,
            (std::vector<std::string>{"call GUIFormManager::CloseLoginGUI", "call GUIFormManager::ShowLoginGUI"}));
  EXPECT_EQ(windows.loginChildren["LoginName"]->GetTextM(), "alice");
  EXPECT_EQ(windows.loginChildren["LoginPassWord"]->GetTextM(), "s3cret");
  // The name hidden (the password step): the window stays as it is.
  windows.loginChildren["LoginName"]->SetVisibleM(false);
  seamCalls.clear();
  game->OnWidowSizeChange();
  EXPECT_TRUE(seamCalls.empty());
  // The server selection comes first; then the role windows.
  windows.GUIFormManager_ShowServerSelect();
  windows.GUIFormManager_CloseLoginGUI();
  windows.GUIFormManager_ShowSelectRole();
  seamCalls.clear();
  game->OnWidowSizeChange();
  EXPECT_EQ(seamCalls, (std::vector<std::string>{"call GUIFormManager::CloseServerSelect",
                                                 "call GUIFormManager::ShowServerSelect"}));
  windows.GUIFormManager_CloseServerSelect();
  seamCalls.clear();
  game->OnWidowSizeChange();
  EXPECT_EQ(seamCalls,
            (std::vector<std::string>{"call GUIFormManager::CloseSelectRole", "call GUIFormManager::ShowSelectRole"}));
}

} // namespace
