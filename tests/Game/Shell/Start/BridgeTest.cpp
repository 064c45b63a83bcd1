// The game's GUI bridge against a real Lua state: script handlers run with
// the window's handle, layouts raise event 58 and leave "Temporary" as it
// was, tips come from scripts, interface sounds and the item cell go where
// they belong.
#include "Game/Shell/Start/ShellFixture.h"

#include <lua.hpp>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/UIEventStatement.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/LuaWindowSeam.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"

namespace {

// Each test drives the bridge from C++ and reads the outcome back out of Lua: the script functions
// append a line to the global calls, and Calls() joins and empties that table, so an expectation
// covers only what ran since the previous one.
class BridgeTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    Write();
    // Handler and Pair join their arguments directly, which raises a Lua error on nil, while
    // OnGameLuaEvent wraps its values in tostring and so notes a missing one as "nil". Temporary
    // goes into the line because its value matters at the moment of the call.
    WriteFile("guiscript/LoadAllFile.lua",
              "calls = {}\n"
              "function OnGameLuaEvent(e) calls[#calls + 1] = 'event ' .. e .. ' ' .. tostring(LuaParam[1]) .. ' ' .. "
              "tostring(LuaParam[2]) .. ' t=' .. tostring(Temporary) end\n"
              "function Handler(w, a, b, c) calls[#calls + 1] = 'handler ' .. w .. ' ' .. a .. ' ' .. b .. ' ' .. c .. "
              "' t=' .. Temporary end\n"
              "function Pair(a, b) calls[#calls + 1] = 'pair ' .. a .. ' ' .. b end\n"
              "Tips = {}\n"
              "function Tips.Text() return '[{\"type\":\"line\"}]' end\n"
              "function Tips.Number() return 5 end\n"
              "function Tips.Params() return TipParam.name .. TipParam.level end\n");
    ASSERT_TRUE(InitGame());
  }
  // What the scripts noted since the last call, joined by '|'.
  std::string Calls() {
    LuaScriptManager* scripts = LuaScriptManager::GetInstance();
    scripts->DoString("joined = table.concat(calls, '|'); calls = {}");
    lua_State* L = scripts->GetScript()->GetLuaState();
    lua_getglobal(L, "joined");
    // The characters belong to Lua, so they are copied into out before the pop. A value that is
    // neither string nor number gives null and reads as empty.
    const char* text = lua_tostring(L, -1);
    std::string out = text ? text : "";
    lua_pop(L, 1);
    return out;
  }
  GameGUIDataBridge* Bridge() { return RDGetGUIDataBridge(); }
};

TEST_F(BridgeTest, AScriptHandlerRunsWithTheWindowsHandle) {
  ASSERT_TRUE(dynamic_cast<GameGUIDataBridgeCL*>(Bridge()));
  auto* window = new RDWnd2DBaseCL("W", RDGetDeskTop(), 0);
  const uint32_t handle = window->GetHandle();
  ASSERT_NE(handle, 0u);
  // The window's handle arrives twice, as the first argument and as Temporary.
  Bridge()->CallUIEventLuaFunc("Handler", EventDataD(window, 1, -2, 3));
  const std::string h = std::to_string(handle);
  EXPECT_EQ(Calls(), "handler " + h + " 1 -2 3 t=" + h);
  // 4000000000 is above the signed 32-bit limit of 2147483647; passed as signed it would reach the
  // script as -294967296.
  Bridge()->CallLuaFunc("Pair", 7, 4000000000u);
  EXPECT_EQ(Calls(), "pair 7 4000000000");
  EXPECT_EQ(LuaHelp::GetTemporary(), 7u);
  // A handler that fails is the script host's to report; the bridge goes on.
  Bridge()->CallUIEventLuaFunc("NoSuchHandler", EventDataD(window, 0, 0, 0));
  // The 12 shows up both as LuaParam[2] and as Temporary. That nothing stands before this line
  // proves the missing handler noted nothing.
  Bridge()->OnLuaEvent(9, "text", 12);
  EXPECT_EQ(Calls(), "event 9 text 12 t=12");
}

TEST_F(BridgeTest, ALoadedLayoutRaises58AndLeavesTemporaryAsItWas) {
  class NotingLuaWindows : public LuaWindowForm {
  public:
    void LuaUIManager_OnLoadLayOut(const std::string& path, RDWndBaseCL* root) override {
      seen.push_back(path);
      // Read during the callback, since the earlier value is back once the load returns.
      temporaryInside = LuaHelp::GetTemporary();
    }
    std::vector<std::string> seen;
    uint32_t temporaryInside = 0;
  } luaWindows;
  Seams::InstallLuaWindows(&luaWindows);
  auto* root = new RDWnd2DBaseCL("Root", RDGetDeskTop(), 0);
  // A marker to tell restoring from clearing: Temporary must go from 4242 to the root's handle and
  // back to 4242.
  LuaHelp::SetTemporary(4242);
  ASSERT_TRUE(root->LoadLayOutString("<Root><Static Name=\"Label\" UIType=\"12\" /></Root>"));
  Seams::InstallLuaWindows(nullptr);
  const std::string h = std::to_string(root->GetHandle());
  ASSERT_EQ(luaWindows.seen, std::vector<std::string>{"Root"});
  EXPECT_EQ(luaWindows.temporaryInside, root->GetHandle());
  ASSERT_FALSE(luaEvents.empty());
  EXPECT_EQ(luaEvents.back(), "58 Root " + h);
  EXPECT_EQ(Calls(), "event 58 Root " + h + " t=" + h);
  EXPECT_EQ(LuaHelp::GetTemporary(), 4242u);
}

TEST_F(BridgeTest, TipsComeFromScriptsAndDescriptionsAreRead) {
  EXPECT_EQ(Bridge()->CallTipsLayoutFunc("Tips.Text"), "[{\"type\":\"line\"}]");
  // A name that leads to no function yields an empty string.
  EXPECT_EQ(Bridge()->CallTipsLayoutFunc("Tips.Missing"), "");
  Bridge()->SetTipParam({{"name", "sword"}, {"level", "3"}});
  EXPECT_EQ(Bridge()->CallTipsLayoutFunc("Tips.Params"), "sword3");
  std::list<TipElement> elements;
  Bridge()->ParseTipString("[{\"type\":\"line\"},{\"type\":\"img\",\"imgid\":5}]", elements);
  EXPECT_EQ(elements.size(), 2u);
  // An object in place of the array gives no elements, and the two from the parse before are
  // dropped from the list.
  Bridge()->ParseTipString("{}", elements);
  EXPECT_TRUE(elements.empty());
}

TEST_F(BridgeTest, LayoutsComeFromTheAreasFolderAndItemCellsFromTheItemWindows) {
  EXPECT_EQ(Bridge()->GetLayoutPath(), ClientEnvCL::Instance().GetGuiLayoutDir());
  auto* parent = new RDWnd2DBaseCL("Parent", RDGetDeskTop(), 0);
  // Cleared after the parent is made, so that the single call counted below is the cell's.
  seamCalls.clear();
  RDWndBaseCL* cell = Bridge()->CreateCustomCtrl("Cell", parent, 1900110036u, 0xFFFFFFFFu, 4, 5, 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->GetNameM(), "Cell");
  ASSERT_EQ(seamCalls.size(), 1u);
  EXPECT_EQ(seamCalls[0], "call RDItemCtrlCL::RDItemCtrlCL \"Cell\" obj 1900110036 4294967295 4 5 0");
}

} // namespace
