#pragma once
// The game started in process (hidden main window, recording canvas, fake
// tick) with the window manager's and the state's stand-ins answering what
// the input routing asks: a heads-up display with a chat window, a skill bar
// and a main bar; the chat input's state; the skill bar's slot kinds; the
// login window's two edits (real windows); shortcut entry 2 holding skill 77;
// a main bar whose quit sequence runs unless told otherwise; the local
// player reporting what reaches it (ReportingPlayerSelf).
#include "Game/Shell/Start/ReportingPlayerSelf.h"
#include "Game/Shell/Start/ShellFixture.h"

#include <map>
#include <memory>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Headless/HeadlessDriver.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/VirtualKey.h"

class InputWindows : public WindowManagerForm {
public:
  bool chat = true;
  bool inputActive = false;
  bool inputEmpty = true;
  std::map<int32_t, int32_t> slotKinds; // absent: 0
  // The login window's edits, made again each time the window is shown.
  std::map<std::string, std::unique_ptr<RDWnd2DBaseCL>> loginChildren;
  bool loginNameShown = true;
  // Whether the main bar's quit sequence can run.
  bool quitRuns = true;

  ChatWindow* GameMainInterface_GetChatWindow(GameMainInterface* hud) override {
    return hud && chat ? reinterpret_cast<ChatWindow*>(&token_) : nullptr;
  }
  SkillBar* GameMainInterface_GetSkillBar(GameMainInterface* hud) override {
    return hud ? reinterpret_cast<SkillBar*>(&token_) : nullptr;
  }
  GameMainBar* GameMainInterface_GetGameMainBar(GameMainInterface* hud) override {
    return hud ? reinterpret_cast<GameMainBar*>(&token_) : nullptr;
  }
  bool GameMainBar_BeginQuitGame(GameMainBar* bar) override {
    WindowManagerForm::GameMainBar_BeginQuitGame(bar);
    return quitRuns;
  }
  bool ChatWindow_IsInputEditActive(ChatWindow*) override { return inputActive; }
  bool ChatWindow_IsInputTextEmpty(ChatWindow*) override { return inputEmpty; }
  int32_t SkillBar_GetShortcutKind(SkillBar*, int32_t slot) override {
    const auto it = slotKinds.find(slot);
    return it == slotKinds.end() ? 0 : it->second;
  }
  void GUIFormManager_ShowLoginGUI() override {
    WindowManagerForm::GUIFormManager_ShowLoginGUI();
    for (const char* name : {"LoginName", "LoginPassWord"})
      loginChildren[name] = std::make_unique<RDWnd2DBaseCL>(name, nullptr, 0);
    loginChildren["LoginName"]->SetVisibleM(loginNameShown);
  }
  RDWndBaseCL* LoginGUI_FindChild(LoginGUI*, const std::string& name) override {
    const auto it = loginChildren.find(name);
    return it == loginChildren.end() ? nullptr : it->second.get();
  }

private:
  char token_ = 0;
};

class InputState : public StateForm {
public:
  uint16_t ItemGUIDataStore_GetShortcutData(int32_t index) override { return index == 2 ? 77 : 0; }
};

class InputTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    Seams::InstallWindowManager(&windows);
    Seams::InstallState(&state);
  }
  void TearDown() override {
    ShellTest::TearDown();
    Seams::InstallWindowManager(nullptr);
    Seams::InstallState(nullptr);
  }
  // The client started, in game with its heads-up display shown.
  void StartInGame() {
    Write();
    ASSERT_TRUE(StartClient());
    window = MainWindowGlobals().window.get();
    ClientEnvCL::Instance().inGame = 1;
    ResourceDownloadMgr::Instance()->StopThreads();
    Advance(100); // frames: the display opens
    ASSERT_NE(windows.GUIFormManager_GetGameMainInterface(), nullptr);
    ReportingPlayerSelf::TakeThePlace();
    seamCalls.clear();
  }
  // One message through the main window's procedure.
  intptr_t Send(uint32_t msg, uintptr_t wparam, intptr_t lparam = 0) {
    return MainWndProc(*window, msg, wparam, lparam);
  }
  // Loop passes until `ms` more of the fake tick have passed.
  void Advance(uint32_t ms) {
    const uint32_t until = g_shellTick + ms;
    RunUntil([&] { return int32_t(g_shellTick - until) >= 0; }, 1000000);
  }
  // Plays a script of the headless driver (SDL input into the window); the
  // lines it printed.
  std::vector<std::string> Play(const std::string& script) {
    HeadlessDriver driver;
    std::vector<std::string> printed;
    driver.SetPrinter([&](const std::string& line) { printed.push_back(line); });
    std::string error;
    EXPECT_TRUE(driver.Load(script, &error)) << error;
    HeadlessDriver::Status status = HeadlessDriver::Status::Running;
    MainWindowGlobals().everyPass = [&] { status = driver.Step(*window); };
    RunUntil([&] { return status != HeadlessDriver::Status::Running; });
    MainWindowGlobals().everyPass = nullptr;
    RunUntil([] { return false; }, 20); // what the last line posted is handled
    driver.End();
    EXPECT_EQ(status, HeadlessDriver::Status::Finished);
    // The driver printed the calls while it ran; the suite's sink again.
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        seamCalls.push_back(line);
    });
    return printed;
  }
  size_t Calls(const std::string& line) const { return size_t(std::count(seamCalls.begin(), seamCalls.end(), line)); }
  size_t CallsStarting(const std::string& prefix) const {
    return size_t(std::count_if(seamCalls.begin(), seamCalls.end(),
                                [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  InputWindows windows;
  InputState state;
  Wnd::MainWindow* window = nullptr;
};
