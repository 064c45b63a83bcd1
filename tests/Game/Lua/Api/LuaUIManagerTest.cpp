// Windows made of a layout and a script of the same name: names, the first
// load and later loads, event names, where scripts are found, pruning, and
// scripts that break windows or names on the way.
#include "LuaWindowFixture.h"

#include "GUI/src/RDWnd2DButtonCL.h"
#include "Game/Seams/LuaWindowSeam.h"

namespace luawindows {
namespace {

class LuaUIManagerTest : public LuaWindowTest {
protected:
  // Bag.lay (root, btnClose) and a Bag.lua that counts its runs, binds
  // OnClick on btnClose and notes every OnInit.
  void WriteBag(const std::string& events = "LuaUIEvent = {[1003] = 'OnClick'}\n") {
    WriteLayout("Bag", {"btnClose"});
    Write("guiscript/Bag.lua", events +
                                   "Runs = (Runs or 0) + 1\n"
                                   "Inits = Inits or ''\n"
                                   "function LuaUI.Bag.btnClose.OnClick(h, a, b, c)\n"
                                   "  Clicked = h .. ' ' .. a .. ' ' .. b .. ' ' .. c .. ' t=' .. Temporary\n"
                                   "end\n"
                                   "function LuaUI.Bag.OnInit(h, a, b, c)\n"
                                   "  Inits = Inits .. h .. ',' .. a .. b .. c .. ' t=' .. Temporary .. ';'\n"
                                   "end\n");
  }
  static std::string Init(RDWndBaseCL* root) {
    const std::string h = std::to_string(root->GetHandle());
    return h + ",000 t=" + h + ";";
  }
  LuaUIManager& Windows() { return LuaUIManager::Instance(); }
};

TEST_F(LuaUIManagerTest, TheLayoutNameIsTheFileNameWithoutLay) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"x\\GUILayout\\Bag.LAY", "Bag"}, {"Bag", "Bag"}, {"a/b\\Bag.lay", "Bag"}, {"dir\\", ""}, {".lay", ".lay"},
      {"a.lay.lay", "a.lay"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LuaUIManager::LayoutName(c.path), c.name) << c.path;
  // An empty name does nothing at all.
  Write("guiscript/.lua", "Runs = 1");
  auto* root = new RDWnd2DBaseCL("W", RDGetDeskTop(), 0);
  Windows().OnLoadLayOut("dir\\", root);
  EXPECT_EQ(Windows().Find(""), nullptr);
  EXPECT_EQ(Global("Runs"), "nil");
}

TEST_F(LuaUIManagerTest, TheFirstLoadRunsTheScriptBindsAndInitsLaterWindowsOnlyBindAndInit) {
  WriteBag();
  RDWnd2DBaseCL* first = Open("Bag");
  EXPECT_EQ(Global("Runs"), "1");
  EXPECT_EQ(Global("Inits"), "'" + Init(first) + "'");
  const LuaUIEntry* entry = Windows().Find("Bag");
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->children.size(), 1u);
  EXPECT_EQ(entry->children.front().name, "btnClose");
  EXPECT_EQ(entry->children.front().events,
            (std::map<int32_t, std::string>{{1003, "LuaUI[\"Bag\"][\"btnClose\"].OnClick"}}));
  EXPECT_EQ(entry->initFunc, "LuaUI[\"Bag\"].OnInit");

  // Raising 1003 runs the handler with the button's handle, "Temporary" its.
  RDWndBaseCL* button = first->FindChildM("btnClose");
  ASSERT_NE(button, nullptr);
  button->RaiseEventM(1003, EventDataD(button, 1, 2, 3));
  const std::string h = std::to_string(button->GetHandle());
  EXPECT_EQ(Global("Clicked"), "'" + h + " 1 2 3 t=" + h + "'");

  // A second window of the layout: the same binding, its own OnInit, and
  // the script does not run again.
  Do("Inits = ''");
  RDWnd2DBaseCL* second = Open("Bag", "Bag2");
  EXPECT_EQ(Global("Runs"), "1");
  EXPECT_EQ(Global("Inits"), "'" + Init(second) + "'");
  RDWndBaseCL* button2 = second->FindChildM("btnClose");
  button2->RaiseEventM(1003, EventDataD(button2, 4, 5, 6));
  EXPECT_EQ(Global("Clicked"),
            "'" + std::to_string(button2->GetHandle()) + " 4 5 6 t=" + std::to_string(button2->GetHandle()) + "'");

  // Cleared by name, and through the seam as the reload key clears: the
  // next load runs the script again.
  Windows().Clear("Bag");
  Open("Bag", "Bag3");
  EXPECT_EQ(Global("Runs"), "2");
  Seams::LuaWindows().LuaUIManager_LayoutClearAll();
  EXPECT_EQ(Windows().Find("Bag"), nullptr);
  Open("Bag", "Bag4");
  EXPECT_EQ(Global("Runs"), "3");
}

TEST_F(LuaUIManagerTest, EventNamesAreNumberKeysWithTextValuesTheSmallestIdWins) {
  struct Case {
    const char* events;
    std::map<int32_t, std::string> bound; // on btnClose
  } cases[] = {
      {"LuaUIEvent = {[1003] = 'OnClick', [1001] = 'OnClick'}\n", {{1001, "LuaUI[\"Bag\"][\"btnClose\"].OnClick"}}},
      {"LuaUIEvent = {[1003.7] = 'OnClick'}\n", {{1003, "LuaUI[\"Bag\"][\"btnClose\"].OnClick"}}},
      {"LuaUIEvent = {['1003'] = 'OnClick', [1001] = 'Other'}\n", {}},
      // Numbers no integer holds read as defined values, never a crash.
      {"LuaUIEvent = {[1e300] = 'Other', [-1e300] = 'x', [2^31 + 5] = 'y', [1003] = 'OnClick'}\n",
       {{1003, "LuaUI[\"Bag\"][\"btnClose\"].OnClick"}}},
  };
  for (const Case& c : cases) {
    LuaUIManager::ResetForTest();
    Manager()->Init();
    BindHelpers();
    WriteBag(c.events);
    Open("Bag");
    const LuaUIEntry* entry = Windows().Find("Bag");
    ASSERT_NE(entry, nullptr) << c.events;
    const std::map<int32_t, std::string> bound =
        entry->children.empty() ? std::map<int32_t, std::string>{} : entry->children.front().events;
    EXPECT_EQ(bound, c.bound) << c.events;
  }
  // Without "LuaUIEvent" nothing is stored: every load runs the script and
  // OnInit never runs.
  LuaUIManager::ResetForTest();
  Manager()->Init();
  WriteBag("");
  Open("Bag");
  Open("Bag", "Bag2");
  EXPECT_EQ(Global("Runs"), "2");
  EXPECT_EQ(Global("Inits"), "''");
  EXPECT_EQ(Windows().Find("Bag"), nullptr);
}

TEST_F(LuaUIManagerTest, ScriptsAreFoundOnceTheAreasFirstAnyCase) {
  WriteLayout("Bag", {"btnClose"});
  // No script: an empty entry, and a script written afterwards is not run.
  Open("Bag");
  const LuaUIEntry* entry = Windows().Find("Bag");
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->HasBindings());
  EXPECT_TRUE(entry->initFunc.empty());
  Write("guiscript/Bag.lua", "Runs = 1");
  Open("Bag", "Bag2");
  EXPECT_EQ(Global("Runs"), "nil");

  // The area's script wins over the program's.
  ClientEnvCL::ResetForTest();
  ClientEnvCL::Instance().SetAreaId("7");
  Write("extra/7/guiscript/Bag.lua", "Runs = 'area'");
  ClientEnvCL::Instance().InitOverrideDirs();
  Manager()->Init();
  LuaUIManager::ResetForTest();
  Open("Bag", "Bag3");
  EXPECT_EQ(Global("Runs"), "'area'");

  // "GUIScript" of the program folder, in another case.
  std::filesystem::remove_all(game_.System("extra"));
  std::filesystem::remove_all(game_.System("guiscript"));
  Write("GUIScript/Bag.lua", "Runs = 'program'");
  ClientEnvCL::ResetForTest();
  ClientEnvCL::Instance().InitOverrideDirs();
  Manager()->Init();
  LuaUIManager::ResetForTest();
  Open("Bag", "Bag4");
  EXPECT_EQ(Global("Runs"), "'program'");
}

TEST_F(LuaUIManagerTest, EmptyTablesArePrunedOnceEachAndNoDeeperThanTheLimit) {
  WriteLayout("Bag", {"btnClose", "btnOk"});
  Write("guiscript/Bag.lua",
        "LuaUIEvent = {[1003] = 'OnClick'}\n"
        "LuaUI.Bag.btnOk.inner = {}\n"
        "LuaUI.Bag.me = LuaUI.Bag\n"
        "local t = LuaUI.Bag\n"
        "for i = 1, 100000 do t.next = {leaf = {}}; t = t.next end\n");
  Open("Bag");
  EXPECT_EQ(Global("LuaUI.Bag.btnClose"), "nil");
  EXPECT_EQ(Global("LuaUI.Bag.btnOk"), "table");
  EXPECT_EQ(Global("next(LuaUI.Bag.btnOk)"), "nil");
  EXPECT_EQ(Global("LuaUI.Bag.me == LuaUI.Bag"), "true");
  EXPECT_EQ(Global("LuaUI.Bag.next.leaf"), "nil");

  // A layout whose script leaves its own table empty loses it.
  WriteLayout("Empty", {});
  Write("guiscript/Empty.lua", "x = 1");
  Open("Empty");
  EXPECT_EQ(Global("LuaUI.Empty"), "nil");
}

TEST_F(LuaUIManagerTest, NamesCannotChangeWhatTheHandlerExpressionDoes) {
  const std::string odd = "x\"]; Flag=1; --";
  auto* root = new RDWnd2DBaseCL("Odd", RDGetDeskTop(), 0);
  auto* child = new RDWnd2DButtonCL(odd, root, 0, 0, 0, 10, 10, 0);
  Write("guiscript/Odd.lua",
        "LuaUIEvent = {[1003] = 'OnClick'}\n"
        "LuaUI.Odd['x\"]; Flag=1; --'].OnClick = function(h) Clicked = h end\n");
  Windows().OnLoadLayOut("Odd", root);
  child->RaiseEventM(1003, EventDataD(child, 0, 0, 0));
  EXPECT_EQ(Global("Clicked"), std::to_string(child->GetHandle()));
  EXPECT_EQ(Global("Flag"), "nil");
  EXPECT_EQ(LuaUIManager::HandlerExpression({"Bag", "a\\b\n"}, "end"), "LuaUI[\"Bag\"][\"a\\092b\\010\"][\"end\"]");

  // A name far longer than any fixed buffer: OnInit still runs, whole.
  const std::string longName(200, 'L');
  WriteLayout(longName, {});
  Write("guiscript/" + longName + ".lua",
        "LuaUIEvent = {[1003] = 'OnClick'}\nLuaUI." + longName + ".OnInit = function(h) LongInit = h end\n");
  RDWnd2DBaseCL* root2 = Open(longName, "Long");
  EXPECT_EQ(Global("LongInit"), std::to_string(root2->GetHandle()));
}

TEST_F(LuaUIManagerTest, AScriptThatReleasesTheRootEndsTheLoad) {
  WriteLayout("Bag", {"btnClose"});
  // During the first load: the script itself releases the root.
  Write("guiscript/Bag.lua",
        "LuaUIEvent = {[1003] = 'OnClick'}\n"
        "function LuaUI.Bag.btnClose.OnClick() end\n"
        "Runs = (Runs or 0) + 1\n"
        "ReleaseWindow(Temporary)\n");
  auto* root = new RDWnd2DBaseCL("Bag", RDGetDeskTop(), 0);
  const uint32_t handle = root->GetHandle();
  EXPECT_NO_THROW(root->LoadLayout("Bag"));
  EXPECT_EQ(RDWndBaseCL::FromHandle(handle), nullptr);
  EXPECT_EQ(Windows().Find("Bag"), nullptr);

  // In OnInit, on a later load; and a script that loads its own layout
  // again while it first runs does not run itself without end.
  WriteLayout("Pane", {"b"});
  Write("guiscript/Pane.lua",
        "LuaUIEvent = {[1003] = 'OnClick'}\n"
        "PaneRuns = (PaneRuns or 0) + 1\n"
        "UI:Lua_WndLoadLayOut('Pane')\n"
        "function LuaUI.Pane.OnInit(h) ReleaseWindow(h) end\n");
  auto* pane = new RDWnd2DBaseCL("Pane", RDGetDeskTop(), 0);
  const uint32_t paneHandle = pane->GetHandle();
  pane->LoadLayout("Pane");
  EXPECT_EQ(Global("PaneRuns"), "1");
  EXPECT_EQ(RDWndBaseCL::FromHandle(paneHandle), nullptr);
  auto* pane2 = new RDWnd2DBaseCL("Pane2", RDGetDeskTop(), 0);
  const uint32_t pane2Handle = pane2->GetHandle();
  pane2->LoadLayout("Pane");
  EXPECT_EQ(RDWndBaseCL::FromHandle(pane2Handle), nullptr);
  EXPECT_EQ(Global("PaneRuns"), "1");
}

} // namespace
} // namespace luawindows
