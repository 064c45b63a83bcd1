// The login window's links without an in-game page: the register and
// change-password addresses go to the system browser. Here and not with the
// login window's thread suite: the stand-in browser is started from a
// detached thread while tests change the environment.
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Login/LoginGUI.h"
#include "Game/Lua/LuaHelp.h"
#include "TestFiles.h"

namespace loginroad {
namespace {

class LoginBrowser : public LoginRoadTest {};

TEST_F(LoginBrowser, WithoutAnInGamePageRegisterAndChangePasswordGoToTheBrowser) {
  // A stand-in browser first in PATH records what it is given.
  const std::string bin = Sys(Program("bin")).string();
  const std::string record = Sys(Program("opened.txt")).string();
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record << "'\n";
  }
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  list->m_WndRegisterUrl.clear();
  list->m_RegisterUrl = "https://example.test/register";
  list->m_ChgePswdUrl = "https://example.test/password";
  GUIFormManager::GetInstance()->ShowLoginGUI();
  ::LoginGUI* login = GUIFormManager::GetInstance()->GetLoginGUI();
  ASSERT_NE(login, nullptr);
  LuaHelp::ResetBrowserStartsForTest(); // another test's start may be less than a second old
  std::string opened;
  const auto waitFor = [&](const std::string& text) {
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         opened != text && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      opened = TestFiles::TryReadText(record).value_or("");
    }
  };
  login->OnRegister(EventDataD());
  waitFor("https://example.test/register\n");
  // The browser starts at most once a second: the player's second click
  // comes a second later.
  std::this_thread::sleep_for(std::chrono::milliseconds(LuaHelp::kOpenUrlSpacingMs + 50));
  login->OnChangePassWord(EventDataD());
  waitFor("https://example.test/register\nhttps://example.test/password\n");
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(opened, "https://example.test/register\nhttps://example.test/password\n");
  EXPECT_TRUE(Manager()->GetPopUpDialogList().empty());
}

} // namespace
} // namespace loginroad
