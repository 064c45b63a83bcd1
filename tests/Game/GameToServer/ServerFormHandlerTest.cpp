// The windows, boxes and scripts the game server drives by name: the form
// chain, form results, the input box, the server's message box and its
// button tags, web boxes and the checked script call, with a real script
// host whose OnGameLuaEvent the test hears.
#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/CClientGSImpl.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Seams/WebViewSeam.h"
#include "HandlerFixture.h"
#include "TestProgramFolder.h"

namespace {

using Lines = std::vector<std::string>;

// Script events are written into the same list as the recorded window calls, so one CallsOf
// comparison covers both and their order.
class ServerFormHandlerTest : public HandlerTest {
protected:
  // The order matters: the script is on disk before the script manager's Init, and the event
  // observer and the web view are in place before the base fixture sets up.
  void SetUp() override {
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    LuaScriptManager::ResetForTest();
    std::filesystem::create_directories(game_.System("guiscript"));
    // Run leaves its arguments in the global "got", joined by "|", then ";" and their number:
    // Run("a", "b") gives "a|b;2" and Run() gives ";0". The number tells no argument from one
    // empty argument. The temporary stream closes at the end of this statement, so the file is
    // complete before Init.
    std::ofstream(game_.System("guiscript/srv.lua"), std::ios::binary)
        << "Srv = {Run = function(...) got = table.concat({...}, '|') .. ';' .. select('#', ...) end}\n";
    LuaScriptManager::GetInstance()->Init();
    // The observer captures this fixture, so TearDown has to remove it before the fixture goes
    // away. Values are numbered from 1 in the noted line.
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = "lua-event " + std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " [" + std::to_string(i + 1) + "]=\"" + Utf8(std::string(values[i].text())) + "\"";
      calls.push_back(line);
    });
    Seams::InstallWebView(&web);
    HandlerTest::SetUp();
  }
  // Undoes SetUp in reverse order. The web view and the observer point into this fixture and must
  // be uninstalled while it still exists.
  void TearDown() override {
    HandlerTest::TearDown();
    Seams::InstallWebView(nullptr);
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    ClientEnvCL::ResetForTest();
  }
  // The global "got" of the script state, "nil" when unset.
  std::string Got() {
    lua_State* L = LuaScriptManager::GetInstance()->GetScript()->GetLuaState();
    lua_getglobal(L, "got");
    // The text is copied before the pop, because Lua's pointer is only good while the value is on
    // the stack. The pop leaves the stack as it was found.
    const std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "nil";
    lua_pop(L, 1);
    return value;
  }
  // Builds message 30 of module 3: the name, a 16-bit byte count, then the raw data without a
  // terminator. The count lets a test put a NUL inside the data.
  static WireBytes Form(const std::string& name, const std::string& data) {
    WireBytes w = WireBytes().header(3, 30).str(name).u16(data.size());
    for (char c : data)
      w.u8(uint8_t(c));
    return w;
  }
  // Builds messages 196 and 198, which share a layout of two 32-bit numbers and a text with a
  // 32-bit length, except for one extra byte in 196.
  static WireBytes Text32(uint16_t id, uint32_t first, const std::string& text) {
    WireBytes w = WireBytes().header(3, id).u32(first).u32(0);
    // This byte comes back in the input box test as the maximum text length, 12.
    if (id == 196)
      w.u8(12);
    w.u32(text.size());
    for (char c : text)
      w.u8(uint8_t(c));
    return w;
  }

  TestProgramFolder game_;
  WebViewForm web;
};

// Names match by exact case: the spelling ending in "Ex" opens the window and clears its mode
// flag, while "EX" matches nothing and goes to the script as event 52 with the name and the data.
TEST_F(ServerFormHandlerTest, TheFormChainOpensItsWindowsAndAnUnknownNameIsEventFiftyTwo) {
  struct Case {
    std::string name;
    Lines expected;
  };
  // The dialogue must be open before the repair form is sent, since the bag is placed beside it.
  windows.GUIFormManager_ShowNpcTalk();
  const Case cases[] = {
      {"精炼表单", {"call GUIFormManager::ShowEquimentEnhance"}},
      {"精炼表单Ex", {"call GUIFormManager::ShowEquimentEnhance", "call EquimentEnhance::ClearModeFlag obj"}},
      {"开光表单Ex", {"call GUIFormManager::ShowHorseIdentify", "call HorseIdentify::ClearModeFlag obj"}},
      {"仓库", {"call GUIFormManager::ShowWareHouse"}},
      {"行会战申请表单", {"call CFamilyDataMgr::AskWarTarget"}},
      {"攻城战申请表单", {"call CFamilyDataMgr::AskSiegeTarget"}},
      // The bag goes beside the NPC's dialogue (at 0, 0, 0 wide here).
      {"修理表单",
       {"call GUIFormManager::ShowFixSellItemGUI", "call GUIFormManager::ShowPackage",
        "call FixSellItemGUI::SetMode obj 1", "call Package::MoveTo obj 0 0"}},
      {"结婚表单", {"call CShowFromDataMgr::ShowProposal \"ab\""}},
      {"拜师表单",
       {"call InputBoxCL::InputBoxCL \"InputBox\" obj 14 1",
        "call InputBoxCL::SetTextM obj \"" + Utf8("输入你拜师对象的名字:") + "\"",
        "call InputBoxCL::SetMaxTextLength obj 14"}},
      {"帐号安全", {"call DefendPanel::DefendPanel \"DefendPanel\""}},
      {"精炼表单EX", {"lua-event 52 [1]=\"" + Utf8("精炼表单EX") + "\" [2]=\"ab\""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(Form(c.name, "ab")), c.expected) << Utf8(c.name);
  // The data text ends at its NUL.
  EXPECT_EQ(CallsOf(Form("x", std::string("ab\0cd", 5))), Lines{"lua-event 52 [1]=\"x\" [2]=\"ab\""});
  // The success step of the horse window takes the number minus 22, only with data.
  windows.GUIFormManager_ShowHorseIdentify();
  // The data is read as a number: 30 - 22 = 8.
  EXPECT_EQ(CallsOf(Form("开光成功表单", "30")), Lines{"call HorseIdentify::ShowSuccess obj 8"});
  EXPECT_EQ(CallsOf(Form("开光成功表单", "")), Lines{});
}

// An empty result text reaches the horse window as 1 and the text "no" as 0. A name outside the
// chain becomes event 53 with the name and the text.
TEST_F(ServerFormHandlerTest, FormResultsGoToTheirWindowsOrEventFiftyThree) {
  const auto result = [](const std::string& name, const std::string& text) {
    return WireBytes().header(3, 242).str(name).str(text);
  };
  // The window is not open yet, so the result is dropped without a call.
  EXPECT_EQ(CallsOf(result("开光表单", "")), Lines{});
  windows.GUIFormManager_ShowHorseIdentify();
  EXPECT_EQ(CallsOf(result("开光表单", "")), Lines{"call HorseIdentify::OnFormResult obj 1"});
  EXPECT_EQ(CallsOf(result("开光表单", "no")), Lines{"call HorseIdentify::OnFormResult obj 0"});
  EXPECT_EQ(CallsOf(result("解锁", "x")), Lines{}); // no such panel on the desktop
  EXPECT_EQ(CallsOf(result("other", "r")), Lines{"lua-event 53 [1]=\"other\" [2]=\"r\""});
}

// The first number, 77, becomes the request value, and the length limit is set last. The second
// number, 0, shows up in no call.
TEST_F(ServerFormHandlerTest, TheServersInputBoxAsksWithPurposeNineteen) {
  EXPECT_EQ(CallsOf(Text32(196, 77, "name?")),
            (Lines{"call InputBoxCL::InputBoxCL \"InputBox\" obj 19 1", "call InputBoxCL::SetTextM obj \"name?\"",
                   "call InputBoxCL::SetRequestValue obj 77", "call InputBoxCL::SetMaxTextLength obj 12"}));
}

// A button is "#BUTTON", a number, "#", its label and "#BUTTONEND#"; what stands outside the
// buttons is the message. A new start tag discards a button still open, so of 3 and 4 in the last
// case only 4 remains. A number too large for an int is held at 2147483647, and a tag without a
// number stays in the message as text.
TEST_F(ServerFormHandlerTest, ButtonTagsMakeTheServerBoxsButtons) {
  struct Case {
    std::string text;
    CClientGSImpl::BoxButtons buttons;
    std::string message;
  };
  const Case cases[] = {
      {"Go?#BUTTON1#Yes#BUTTONEND##BUTTON0#No#BUTTONEND#", {{"Yes", 1}, {"No", 0}}, "Go?"},
      {"a#BUTTON2#open", {}, "a"},        // never ended: dropped
      {"a#BUTTON2 b", {}, "a#BUTTON2 b"}, // no closing "#": no tag
      {"#X#y#BUTTONEND#", {}, "#X#y"},    // an end outside a button
      {"#BUTTON99999999999#c#BUTTONEND#", {{"c", 2147483647}}, ""},
      {"#BUTTONx#c", {}, "#BUTTONx#c"},
      {"#BUTTON3#a#BUTTON4#b#BUTTONEND#", {{"b", 4}}, ""},
  };
  for (const Case& c : cases) {
    CClientGSImpl::BoxButtons buttons;
    std::string message;
    CClientGSImpl::ParseServerBoxText(c.text, buttons, message);
    EXPECT_EQ(buttons, c.buttons) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }
  // The whole path through the handler: the box receives the first number, 5, and the message with
  // its button tag already taken out.
  EXPECT_EQ(CallsOf(Text32(198, 5, "Go?#BUTTON1#Yes#BUTTONEND#")),
            Lines{"call ServerReqMessageBox::ServerReqMessageBox \"SeverReqMessageBox\" 5 obj \"Go?\""});
  // An empty text opens no box.
  EXPECT_EQ(CallsOf(Text32(198, 5, "")), Lines{});
}

TEST_F(ServerFormHandlerTest, WebBoxesShowOnlyWebAddresses) {
  // The address follows the name and the options, with a 32-bit byte count of its own.
  const auto box = [](const std::string& address) {
    WireBytes w = WireBytes().header(3, 200).str("news").str("opt").u32(address.size());
    for (char c : address)
      w.u8(uint8_t(c));
    return w;
  };
  EXPECT_EQ(CallsOf(box("https://example.org/a")),
            Lines{"call GWebBoxMgr::NewServerWebBox \"news\" 0 0 400 400 \"https://example.org/a\" \"opt\""});
  EXPECT_EQ(CallsOf(box("about:blank")),
            Lines{"call GWebBoxMgr::NewServerWebBox \"news\" 0 0 400 400 \"about:blank\" \"opt\""});
  // The last of these has a scheme but nothing after it, and is refused like the empty address.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "", "HTTP://"})
    EXPECT_EQ(CallsOf(box(refused)), Lines{}) << refused;
}

// The callback is a plain function that cannot capture the test, so its count lives in a global
// which the test sets to 0 before sending.
int g_serverBoxEvents = 0;
void CountServerBoxEvent(int, int, const std::string&, const std::string&) { ++g_serverBoxEvents; }

// The options are words separated by "|". Both spellings of the callback word are taken out
// whatever their case, and the remaining two keep their order.
TEST_F(ServerFormHandlerTest, TheServerNamesNoCallbackOfTheClients) {
  // Even a token the client handed out itself: the word goes, the rest stays.
  const std::string token = WebBoxCallbacks::Register(&CountServerBoxEvent);
  g_serverBoxEvents = 0;
  const std::string address = "https://example.org/b";
  WireBytes w = WireBytes()
                    .header(3, 200)
                    .str("news")
                    .str("NoCtxMenu|EventCallBack=" + token + "|eventcallback=" + token + "|UIType=1")
                    .u32(address.size());
  for (char c : address)
    w.u8(uint8_t(c));
  EXPECT_EQ(
      CallsOf(w),
      Lines{"call GWebBoxMgr::NewServerWebBox \"news\" 0 0 400 400 \"https://example.org/b\" \"NoCtxMenu|UIType=1\""});
  EXPECT_EQ(g_serverBoxEvents, 0);
}

TEST_F(ServerFormHandlerTest, OnlyWebAddressesReachTheBrowser) {
  // A browser opener of the test's own, first in PATH, notes its arguments.
  const std::string bin = game_.System("bin").string();
  const std::string record = game_.System("opened.txt").string();
  std::filesystem::create_directories(bin);
  // The script notes how many arguments it got and the first of them. An address split or expanded
  // by a shell on the way would change that line.
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record << "'\n";
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  // Copied into a string, because the pointer from getenv may not outlive the setenv that follows;
  // the old value is put back after the wait.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  LuaHelp::ResetBrowserStartsForTest(); // another test's start may be less than a second old
  const auto open = [](const std::string& address) {
    WireBytes w = WireBytes().header(3, 208).u16(address.size());
    for (char c : address)
      w.u8(uint8_t(c));
    return w;
  };
  // These go out before the accepted address. The final comparison takes the whole record, so a
  // line left by one of them would fail the test.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", ""})
    Send(open(refused));
  Send(open("https://example.test/a?b=$(id)"));
  std::string opened;
  // The opener runs as a separate process, so its record is polled every 50 ms for up to 60
  // seconds. Reading up to a NUL takes the whole file, line ends included.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       opened.empty() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::getline(in, opened, '\0');
  }
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(opened, "1|https://example.test/a?b=$(id)\n");
}

// The argument text is split at "#", and an empty text means no arguments at all.
TEST_F(ServerFormHandlerTest, TheScriptCallPassesArgumentsAsStringsAndRefusesTheRest) {
  const auto call = [](const std::string& script, const std::string& function, const std::string& arguments) {
    return WireBytes().header(3, 215).str(script).str(function).str(arguments);
  };
  Send(call("srv", "Srv.Run", "a#b"));
  EXPECT_EQ(Got(), "a|b;2");
  Send(call("srv", "Srv.Run", ""));
  EXPECT_EQ(Got(), ";0");
  // Without a "#" this is one argument, and its quote and semicolon arrive as plain characters
  // instead of ending a string in Lua source.
  Send(call("srv", "Srv.Run", "x\";os.exit()--"));
  EXPECT_EQ(Got(), "x\";os.exit()--;1");
  for (const auto& [script, function] :
       {std::pair<std::string, std::string>{"../a", "Srv.Run"}, {"srv", "os.execute(1)"}, {"srv", ""}}) {
    // An accepted call first sets "got" to a known value. If the next call is refused, that value
    // is still there; if it ran, "got" would read "after;1".
    Send(call("srv", "Srv.Run", "before"));
    Send(call(script, function, "after"));
    EXPECT_EQ(Got(), "before;1") << script << " " << function;
  }
}

} // namespace
