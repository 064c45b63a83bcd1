// A window made of a layout and its script in the built Game program,
// driven by the headless driver: the script of the server selection greets
// the player with a guide image as the window is built, a click on a button
// it binds makes a second one, and the loaded layout reaches the scripts as
// Lua event 58 with its path.
#include <string>

#include "Game/Program/ProgramFixture.h"

namespace gameprogram {
namespace {

class ScriptedLayoutProgram : public ProgramTest {
protected:
  ScriptedLayoutProgram() : ProgramTest("scripted-layout-") {}
};

TEST_F(ScriptedLayoutProgram, TheServerSelectionsScriptGreetsAndAnswersAClick) {
  StartGate(std::string());
  UseScratchUserFolder();
  GameTools::ShellFolderOptions options;
  options.servers = {GateEntry()};
  WriteFolder(options);
  std::ofstream(folder_ / "guiscript" / "ServerSelect.lua", std::ios::binary)
      << "LuaUIEvent = {[1003] = 'OnClick'}\n"
         "function LuaUI.ServerSelect.OnInit(root)\n"
         "  ServerSelectRoot = root\n"
         "  UI:Lua_CreateWndByString('RDWnd2DGuideImageCL,Greeting,1990901002,10,10,240,80')\n"
         "end\n"
         "function LuaUI.ServerSelect.GUI_4.OnClick(h)\n"
         "  Temporary = ServerSelectRoot\n"
         "  UI:Lua_CreateWndByString('RDWnd2DGuideImageCL,Greeting2,1990901002,10,100,240,80')\n"
         "end\n";
  const std::string out =
      Run("expect PKNotic 20000\n"
          "expect ServerSelect\\Greeting 100\n"
          "click PKNotic\\Btn\n"
          "gone PKNotic\n"
          "wait 100\n"
          "click ServerSelect\\GUI_4\n"
          "expect ServerSelect\\Greeting2 5000\n"
          "wait 100\n"
          "windows\n"
          "open ServerSelect\n"
          "expect ServerSelect\\Greeting 5000\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_NE(out.find("window ServerSelect\\Greeting 10 10 240 80 1 \"\""), std::string::npos) << out;
  EXPECT_NE(out.find("window ServerSelect\\Greeting2 10 100 240 80 1 \"\""), std::string::npos) << out;
  EXPECT_NE(out.find("lua-event 58 [1]=\""), std::string::npos) << out;
  EXPECT_NE(out.find("ServerSelect.lay\""), std::string::npos) << out;
}

} // namespace
} // namespace gameprogram
