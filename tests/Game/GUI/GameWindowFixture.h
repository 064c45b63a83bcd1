#pragma once
// What the game window suite shares: a fresh game folder (the program
// folder) and a user folder beside it named by GAME_USER_DIR, a fresh UI
// manager with a 1024 x 768 desktop and a recording bridge (interface sounds
// and script calls as lines), the logic clock at 1000, and the window
// position store and form manager emptied before and after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/RecordingBridge.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/WindowMessage.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "TestUserFolder.h"

namespace gamewnd {

namespace fs = std::filesystem;

// The process log is made before the first test installs a game folder, so
// its files stay in the test program's own folder.
struct LogBeforeFolders {
  LogBeforeFolders() { RDLogCL::Instance(); }
};

class GameWindowTest : public ::testing::Test, private LogBeforeFolders {
protected:
  static constexpr int32_t kDeskWidth = 1024;
  static constexpr int32_t kDeskHeight = 768;

  void SetUp() override {
    ::WndPosMgr::GetInstance()->ResetForTest();
    ::GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    bridge_.layoutPath = game_.Path() + "\\GUILayout\\";
    RDSetGUIDataBridge(&bridge_);
    SetLogicClock(1000);
    Post(Wnd::kMsgSize, 0, Wnd::MakePointParam(kDeskWidth, kDeskHeight));
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    RDSetGUIDataBridge(nullptr);
    ::GUIFormManager::GetInstance()->ResetForTest();
    ::WndPosMgr::GetInstance()->ResetForTest();
  }

  static RDUIManagerCL* Manager() { return RDGetUIManager(); }
  static RDWnd2DBaseCL* Desktop() { return RDGetDeskTop(); }
  static bool Post(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return RDPostMessageGUI(nullptr, msg, wparam, lparam);
  }
  static bool Mouse(uint32_t msg, int32_t x, int32_t y, uintptr_t wparam = 0) {
    return Post(msg, wparam, Wnd::MakePointParam(x, y));
  }
  // One logic step of the interface.
  static void Step() {
    SetLogicClock(GetLogicClock() + 17);
    RDGuiUpDatedataM();
  }
  // The bridge's lines that start with `prefix`, taken out of its record.
  std::vector<std::string> TakeCalls(const std::string& prefix) {
    std::vector<std::string> out, rest;
    for (std::string& line : bridge_.calls)
      (line.rfind(prefix, 0) == 0 ? out : rest).push_back(std::move(line));
    bridge_.calls = std::move(rest);
    return out;
  }

  // Program paths below the two folders ("Setting\\A.xml").
  std::string Program(const std::string& relative) const { return game_.Path() + "\\" + relative; }
  std::string User(const std::string& relative) const { return user_.Path() + "\\" + relative; }
  static fs::path Sys(const std::string& programPath) { return fs::path(Os::ToSystemPath(programPath)); }
  static void Write(const std::string& programPath, const std::string& bytes) {
    fs::create_directories(Sys(programPath).parent_path());
    std::ofstream(Sys(programPath), std::ios::binary) << bytes;
  }
  static std::optional<std::string> Read(const std::string& programPath) {
    return TestFiles::TryReadText(Sys(programPath));
  }

  TestProgramFolder game_;
  TestUserFolder user_; // left after TearDown's resets
  RecordingBridge bridge_;
};

} // namespace gamewnd
