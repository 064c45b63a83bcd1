// The window-manager family of the Lua interface: windows by path, plain
// windows made by scripts, the item-window list, message boxes answering
// scripts, layouts forgotten, the screen, the first quest, the quest and bag
// windows, the skill bar, the game's named windows and the test colour.
#include "ManagerFixture.h"

#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/WindowPath.h"
#include "Platform/Window/VirtualKey.h"
#include "tools/GameWindowLayouts.h"

namespace luamanager {
namespace {

// Drives the UI calls from Lua against real windows and checks up to three results of each: the
// returned boolean, LuaRet, and Temporary, which holds the handle of the current window. Tests put
// a marker such as 'kept' in LuaRet first, to tell a call that leaves it alone from one that
// writes 0. Window handles pass between C++ and Lua as numbers, and a closed window is gone only
// after Step updates the tree, so pointers must be used before that. Effects outside Lua are read
// from the recorded network frames, the seam calls and the form manager.
class WindowPaths : public ManagerTest {};

// A path is a comma-separated walk from the desktop. "A,Nope" finds A and then fails, and the
// answer is 0, not the last window reached. The word "parent" steps up only in lower case:
// "A,Parent" looks for a child of that name and finds none.
TEST_F(WindowPaths, PathsDropSpacesAndEmptyNamesAndAFailedWalkLeavesNoWindow) {
  RDWnd2DBaseCL* a = Window("A");
  RDWnd2DBaseCL* b = Window("B", a);
  RDWnd2DBaseCL* deep = Window("C", b);
  struct Case {
    const char* path;
    const RDWndBaseCL* found;
  } cases[] = {
      {"A, B", b},         {",A,,B,", b},        {" A , B , C ", deep},    {"A,B,C,parent", b}, {"A,Nope", nullptr},
      {"Nope,A", nullptr}, {"", RDGetDeskTop()}, {" , ,", RDGetDeskTop()}, {"parent", nullptr}, {"A,Parent", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A live window is made current before each case, so a 0 in Temporary afterwards was written
    // by the failed walk.
    MakeCurrent(a);
    const std::string h = c.found ? H(c.found) : "0";
    EXPECT_EQ(Call(std::string("Lua_GetWindow('") + c.path + "')"), (c.found ? "true " : "false ") + h);
    EXPECT_EQ(Temp(), h);
    // The C++ lookup must agree with the Lua call for the same path.
    EXPECT_EQ(GetWindowByPath(c.path), c.found);
  }
  // From a window: "parent" and children; handle 0 walks from the desktop;
  // a handle that names nothing finds nothing.
  EXPECT_EQ(Call("Lua_FindWindow(" + H(deep) + ", 'parent')"), "true " + H(b));
  EXPECT_EQ(Call("Lua_FindWindow(" + H(a) + ", 'B,C')"), "true " + H(deep));
  EXPECT_EQ(Call("Lua_FindWindow(0, 'A,B')"), "true " + H(b));
  EXPECT_EQ(Call("Lua_FindWindow(0, '')"), "true " + H(RDGetDeskTop()));
  // The handle is copied while the window still exists, since it cannot be asked for it after
  // Release.
  const uint32_t gone = deep->GetHandle();
  deep->Release();
  // An empty path stays at its start, so this shows that a dead handle is not taken for 0, which
  // would give the desktop.
  EXPECT_EQ(Call("Lua_FindWindow(" + std::to_string(gone) + ", '')"), "false 0");
  EXPECT_EQ(Temp(), "0");
}

TEST_F(WindowPaths, CreateWndMakesAChildOfTheParentOrTheDesktop) {
  RDWnd2DBaseCL* a = Window("A");
  MakeCurrent(a);
  ASSERT_EQ(Run("LuaRet = 'kept'"), "");
  // An empty name or an unknown parent is refused before anything is written: LuaRet and Temporary
  // both stay as they were. The refusal of a duplicate name further down differs, as it sets both
  // to 0.
  EXPECT_EQ(Call("Lua_CreateWnd('', 0)"), "false kept");
  EXPECT_EQ(Temp(), H(a));
  EXPECT_EQ(Call("Lua_CreateWnd('W', 99999)"), "false kept");

  EXPECT_EQ(Result("Lua_CreateWnd('W', 0)"), "true");
  RDWndBaseCL* w = RDGetDeskTop()->FindChildM("W");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Temp(), H(w));
  EXPECT_EQ(Eval("LuaRet"), H(w));
  EXPECT_EQ(Result("Lua_CreateWnd('Inner', " + H(a) + ")"), "true");
  ASSERT_NE(a->FindChildM("Inner"), nullptr);
  EXPECT_EQ(Temp(), H(a->FindChildM("Inner")));
  // A second live window of the name is refused by the parent: nothing is
  // handed out and the first stays.
  EXPECT_EQ(Call("Lua_CreateWnd('W', 0)"), "false 0");
  EXPECT_EQ(Temp(), "0");
  EXPECT_EQ(RDGetDeskTop()->FindChildM("W"), w);
}

// A script nesting each new window in the last one: the 65th level is
// refused (one log line, nothing handed out), and releasing the top takes
// the rest with it while the game goes on.
TEST_F(WindowPaths, CreateWndNestsAtMostSixtyFourDeep) {
  // The nesting runs in a child process, so a crash from deep recursion fails this test without
  // taking down the others. The threadsafe style starts that child by running the test binary
  // afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto nest = [&] {
    // The loop bound only stops a script that is never refused. refusedRet starts as nil, so "0"
    // proves that a refusal happened and cleared LuaRet.
    ASSERT_TRUE(
        Do("made, refusedRet = 0, nil\n"
           "local parent = 0\n"
           "for i = 1, 100000 do\n"
           "  if not UI:Lua_CreateWnd('W', parent) then refusedRet = LuaRet break end\n"
           "  parent = LuaRet made = made + 1\n"
           "end"));
    RDWndBaseCL* top = RDGetDeskTop()->FindChildM("W");
    const bool capped = Eval("made") == std::to_string(RDWndBaseCL::kMaxDepth) && Eval("refusedRet") == "0" && top;
    if (top)
      top->Release();
    // Exit code 0 needs both the cap and a top window that is gone after its release; anything
    // else ends with 3 or a crash status.
    std::exit(capped && RDGetDeskTop()->FindChildM("W") == nullptr ? 0 : 3);
  };
  EXPECT_EXIT(nest(), ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowPaths, ItemWindowsKeepTheMostRecentFirst) {
  EXPECT_EQ(Call("Lua_WndGetCurItemWindow()"), "true 0");
  EXPECT_EQ(Result("Lua_WndOpenItemWindow(3, 'Bag')"), "true");
  EXPECT_EQ(Result("Lua_WndOpenItemWindow(5, 'Shop')"), "true");
  EXPECT_EQ(Call("Lua_WndGetCurItemWindow()"), "true 5");
  // Activating moves window 3 back in front of 5, so closing 3 makes 5 current again. Closing an
  // id that was never opened (77) still answers true, and an empty list reads as 0.
  EXPECT_EQ(Result("Lua_WndActiveItemWindow(3)"), "true");
  EXPECT_EQ(Call("Lua_WndGetCurItemWindow()"), "true 3");
  EXPECT_EQ(Result("Lua_WndCloseItemWindow(3)"), "true");
  EXPECT_EQ(Call("Lua_WndGetCurItemWindow()"), "true 5");
  EXPECT_EQ(Result("Lua_WndCloseItemWindow(5)"), "true");
  EXPECT_EQ(Result("Lua_WndCloseItemWindow(77)"), "true");
  EXPECT_EQ(Call("Lua_WndGetCurItemWindow()"), "true 0");
}

class MessageBoxes : public ManagerTest {
protected:
  void SetUp() override {
    ManagerTest::SetUp();
    MessageBoxCL::ResetCheckStatesForTest();
    std::string unknown;
    // The message box is built from a layout file, so one has to be in the game folder before a
    // script asks for a box.
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(game_.Path() + "\\GUILayout", {"MessageBox"}, &unknown)) << unknown;
    ASSERT_EQ(Run("heard = {}\n"
                  "function OnOk(h, a, b, c) heard[#heard + 1] = 'ok ' .. h .. ' ' .. a .. b .. c end\n"
                  "function OnCancel(h, a, b, c) heard[#heard + 1] = 'cancel ' .. h .. ' ' .. a .. b .. c end"),
              "");
  }
  // A box made by the script with both answers bound; its handle.
  MessageBoxCL* ScriptBox(int type, int style) {
    if (Result("Lua_MessageBox('Box', " + std::to_string(type) + ", " + std::to_string(style) + ", 't')") != "true")
      return nullptr;
    // The call hands the new box out as a handle in LuaRet; the cast gives null if that handle is
    // not a message box.
    auto* box = dynamic_cast<MessageBoxCL*>(RDWndBaseCL::FromHandle(LuaHelp::GetValue("LuaRet", 0)));
    if (!box)
      return nullptr;
    // Lua_WndRegistScript works on the window in Temporary, so the box is made current first.
    // Event 4001 is bound to OnOk and 4002 to OnCancel. Temporary still names the box afterwards.
    Run("Temporary = LuaRet; UI:Lua_WndRegistScript(4001, 'OnOk'); UI:Lua_WndRegistScript(4002, 'OnCancel')");
    return box;
  }
  // Unlike a read that drains, this leaves `heard` as it is, so a test with several boxes empties
  // the table itself.
  std::string Heard() {
    const std::string out = Eval("table.concat(heard, ';')");
    return out.size() >= 2 ? out.substr(1, out.size() - 2) : out;
  }
  // A box counts as closed as soon as it is closing. Ask before Step, because the pointer may not
  // outlive it.
  static bool Closed(MessageBoxCL* box) { return !box->IsAliveM() || box->IsClosingM(); }
};

TEST_F(MessageBoxes, TheBoxGoesToLuaRetOnlyAndItsButtonsAnswerTheScript) {
  RDWnd2DBaseCL* current = Window("Current");
  MakeCurrent(current);
  ASSERT_EQ(Result("Lua_MessageBox('Box', 0, 1, 't')"), "true");
  auto* first = dynamic_cast<MessageBoxCL*>(RDWndBaseCL::FromHandle(LuaHelp::GetValue("LuaRet", 0)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetMessageText(), "t");
  EXPECT_EQ(first->GetBoxType(), 0);
  EXPECT_EQ(first->GetButtonStyle(), 1);
  // Making a box does not change the current window, so a script has to take the handle from
  // LuaRet.
  EXPECT_EQ(Temp(), H(current));
  first->CloseM();
  Step();

  MessageBoxCL* ok = ScriptBox(0, 1);
  ASSERT_NE(ok, nullptr);
  // Kept as text because the box cannot be asked for its handle once Step has released it.
  const std::string okHandle = H(ok);
  ok->OnOkButton(EventDataD());
  EXPECT_TRUE(Closed(ok));
  // The handler joins its three arguments without spaces: OK sends 1, 0, 0, which reads "100", and
  // Cancel sends 0, 0, 0.
  EXPECT_EQ(Heard(), "ok " + okHandle + " 100");
  Step();
  // Closed and released, its handle names nothing for the window methods.
  EXPECT_EQ(RDWndBaseCL::FromHandle(static_cast<uint32_t>(std::stoul(okHandle))), nullptr);
  ASSERT_EQ(Run("Temporary = " + okHandle), "");
  EXPECT_EQ(Result("Lua_WndSetTextM('x')"), "false");
  EXPECT_EQ(Result("Lua_WndGetVisibleM()"), "false");

  ASSERT_EQ(Run("heard = {}"), "");
  MessageBoxCL* cancel = ScriptBox(0, 1);
  ASSERT_NE(cancel, nullptr);
  cancel->OnCancelButton(EventDataD());
  EXPECT_TRUE(Closed(cancel));
  EXPECT_EQ(Heard(), "cancel " + H(cancel) + " 000");
  Step();

  // Enter closes the box and answers nothing.
  ASSERT_EQ(Run("heard = {}"), "");
  MessageBoxCL* enter = ScriptBox(0, 1);
  ASSERT_NE(enter, nullptr);
  enter->OnKeyDownM(Wnd::kVkReturn, 0);
  EXPECT_TRUE(Closed(enter));
  EXPECT_EQ(Heard(), "");
}

// OK on these types closes the box, yet neither a network frame nor the bound OnOk follows. Only
// type 0 is seen answering the script in this suite.
TEST_F(MessageBoxes, BoxesOfTheSendingTypesMadeByAScriptSendNothing) {
  for (int type : {1, 4, 5}) {
    SCOPED_TRACE(type);
    MessageBoxCL* box = ScriptBox(type, 1);
    ASSERT_NE(box, nullptr);
    box->OnOkButton(EventDataD());
    EXPECT_TRUE(Closed(box));
    Step();
  }
  EXPECT_TRUE(net.frames.empty());
  EXPECT_EQ(Heard(), "");
}

// Both boxes are called 'Box' and both live, whereas Lua_CreateWnd refuses a second window of the
// same name under one parent. The handle passed to OnOk is what tells them apart.
TEST_F(MessageBoxes, BoxesOfOneNameAreSeparateAndAnswerForThemselves) {
  MessageBoxCL* first = ScriptBox(0, 1);
  MessageBoxCL* second = ScriptBox(0, 1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  second->OnOkButton(EventDataD());
  EXPECT_EQ(Heard(), "ok " + H(second) + " 100");
  EXPECT_FALSE(Closed(first));
}

class GameForms : public ManagerTest {
protected:
  std::vector<std::vector<uint8_t>> Module3Frames() const {
    std::vector<std::vector<uint8_t>> out;
    // Bytes 4 and 5 hold the module number, low byte first, so 3 is stored as 3, 0. What is
    // returned starts at byte 6; frames shorter than 8 bytes are skipped.
    for (const auto& f : net.frames)
      if (f.size() >= 8 && (f[4] | f[5] << 8) == 3)
        out.emplace_back(f.begin() + 6, f.end());
    return out;
  }
};

TEST_F(GameForms, LayoutClearLetsTheNextLoadRunTheScriptAgainAndAlwaysAnswersTrue) {
  WriteLayout("Bag", {"btnClose"});
  // The script counts its own runs in a global, so Runs rises only when a load really executes the
  // file again and not when a remembered layout is reused.
  Write("guiscript/Bag.lua",
        "LuaUIEvent = {[1003] = 'OnClick'}\n"
        "Runs = (Runs or 0) + 1\n"
        "function LuaUI.Bag.btnClose.OnClick(h, a, b, c) end\n");
  Open("Bag", "Bag1");
  Open("Bag", "Bag2");
  EXPECT_EQ(Eval("Runs"), "1");
  // Clearing a name that was never loaded answers true and leaves Bag remembered, so Bag3 does not
  // raise the count.
  EXPECT_EQ(Result("Lua_LayoutClear('Other')"), "true");
  Open("Bag", "Bag3");
  EXPECT_EQ(Eval("Runs"), "1");
  EXPECT_EQ(Result("Lua_LayoutClear('Bag')"), "true");
  Open("Bag", "Bag4");
  EXPECT_EQ(Eval("Runs"), "2");
  EXPECT_EQ(Result("Lua_LayoutClearAll()"), "true");
  Open("Bag", "Bag5");
  EXPECT_EQ(Eval("Runs"), "3");
}

TEST_F(GameForms, ScreenSizeComesFromTheCanvas) {
  // Without a canvas there is no size to report, and the three calls answer false.
  RDGetUIManager()->SetCanvas(nullptr);
  for (const char* call : {"Lua_GetScreenSize()", "Lua_GetScreenWidth()", "Lua_GetScreenHeight()"})
    EXPECT_EQ(Result(call), "false") << call;
  DXCanvasCL canvas(nullptr, 0, 1024, 768, 0, 0);
  RDGetUIManager()->SetCanvas(&canvas);
  // The expected values are the canvas's logic size, not the 1024 and 768 it was made with, since
  // the two need not be equal.
  const std::string w = std::to_string(canvas.GetLogicWidth());
  const std::string h = std::to_string(canvas.GetLogicHeight());
  EXPECT_EQ(Call("Lua_GetScreenSize()"), "true {" + w + "," + h + "}");
  EXPECT_EQ(Call("Lua_GetScreenWidth()"), "true " + w);
  EXPECT_EQ(Call("Lua_GetScreenHeight()"), "true " + h);
  // The canvas is a local of this test, so it must be detached before it goes out of scope;
  // TearDown would do it too late.
  RDGetUIManager()->SetCanvas(nullptr);
}

TEST_F(GameForms, TheFirstQuestIsAcceptedWith3006) {
  EXPECT_EQ(Result("Lua_AcceptFirstTask()"), "true");
  const auto frames = Module3Frames();
  ASSERT_EQ(frames.size(), 1u);
  // 3006 is 0x0BBE and goes out low byte first, as 190 and 11.
  EXPECT_EQ(frames[0], (std::vector<uint8_t>{168, 0, 3006 & 0xFF, 3006 >> 8}));
}

TEST_F(GameForms, TheQuestPageAndTheBagPageNeedTheirWindows) {
  EXPECT_EQ(Result("Lua_QuestDlgActiveFirstPage()"), "false");
  EXPECT_EQ(Result("Lua_PackageActivePage(2)"), "false");
  EXPECT_TRUE(roles.pageClicks.empty());
  EXPECT_TRUE(Calls("call Package::ActivePage").empty());

  // A quest window without its first page button is refused too.
  RegisterTestWindow(GUIFormWindow::QuestDlg);
  GUIFormManager::GetInstance()->ShowQuestDlg();
  ASSERT_NE(GUIFormManager::GetInstance()->GetQuestDlg(), nullptr);
  EXPECT_EQ(Result("Lua_QuestDlgActiveFirstPage()"), "false");
  GUIFormManager::GetInstance()->CloseQuestDlg();
  // The closed window has to leave the tree first, so that the next ShowQuestDlg builds a new one
  // with the buttons registered below.
  Step();

  RegisterTestWindow(GUIFormWindow::QuestDlg, {"QuestBtn0", "QuestBtn1"});
  GUIFormManager::GetInstance()->ShowQuestDlg();
  EXPECT_EQ(Result("Lua_QuestDlgActiveFirstPage()"), "true");
  // The click is delivered as an event whose sender is the first page button and whose three
  // parameters are 0; QuestBtn1 is not touched.
  EXPECT_EQ(roles.pageClicks, std::vector<std::string>{"QuestBtn0 0 0 0"});

  RegisterTestWindow(GUIFormWindow::Package);
  GUIFormManager::GetInstance()->ShowPackage();
  EXPECT_EQ(Result("Lua_PackageActivePage(2)"), "true");
  // The page number is passed on without a range check: 99 reaches the bag window just as 2 does.
  EXPECT_EQ(Result("Lua_PackageActivePage(99)"), "true");
  EXPECT_EQ(Calls("call Package::ActivePage"),
            (std::vector<std::string>{"call Package::ActivePage obj 2", "call Package::ActivePage obj 99"}));
}

TEST_F(GameForms, BagPositionsAndSkillBarSlots) {
  ItemEntity record{};
  record.OwnerID = 1000;
  record.ItemGUID = 900001;
  record.TemplateID = 41;
  // Bag positions start at 22 with 40 to a page, so 22 + 40 + 3 = 65 is page 1, slot 3, both
  // counted from 0. The second item, at 22 + 4 * 40 + 39 = 221, is the last place of a 200-slot
  // bag.
  record.Pos = 22 + 40 + 3;
  GameItemData::GetInstance()->AddItem(record);
  record.ItemGUID = 900002;
  record.Pos = 22 + 4 * 40 + 39;
  GameItemData::GetInstance()->AddItem(record);
  ASSERT_EQ(Run("LuaRet = 'kept'"), "");
  // 65536 + 41 would become 41 if cut to 16 bits, and would then wrongly find the item. Every miss
  // leaves LuaRet alone.
  for (const char* call :
       {"Lua_PackageFindItemPosById(42)", "Lua_PackageFindItemPosById(65536 + 41)", "Lua_PackageFindItemPosById(-1)"})
    EXPECT_EQ(Call(call), "false kept") << call;
  // Both items have template 41; the answer is the first one, not {4,39}.
  EXPECT_EQ(Call("Lua_PackageFindItemPosById(41)"), "true {1,3}");

  ItemGUIDataCL* bar = ItemGUIDataStore::GetInstance()->GetSkillBarSlots();
  bar[0].Clear();
  bar[0].Kind = 2;
  bar[0].ObjID = 77;
  bar[9].Clear();
  bar[9].Kind = 2;
  ASSERT_EQ(Run("LuaRet = 'kept'"), "");
  // The bar has slots 0 to 9, so 10 and -1 are the nearest values outside it.
  for (const char* call :
       {"Lua_SkillBarGetItemIdByPos(10)", "Lua_SkillBarGetItemIdByPos(-1)", "Lua_SkillBarGetItemIdByPos(2147483647)"})
    EXPECT_EQ(Call(call), "false kept") << call;
  EXPECT_EQ(Call("Lua_SkillBarGetItemIdByPos(0)"), "true 77");
  // A slot without an id is still a valid position: the call succeeds and gives 0, unlike an index
  // out of range.
  EXPECT_EQ(Call("Lua_SkillBarGetItemIdByPos(9)"), "true 0");
  // The slots belong to a singleton that outlives the test, and TearDown does not clear them.
  bar[0].Clear();
}

TEST_F(GameForms, NamedWindowsOpenWhereTheManagerPutsThemUnlessPlaced) {
  RegisterTestWindow(GUIFormWindow::Package);
  const std::string bag = "包裹";
  EXPECT_EQ(Result("Lua_OpenGameFormDlg('" + bag + "', -1, 5)"), "true");
  RDWnd2DBaseCL* wnd = GUIFormManager::GetInstance()->GetWndByName(bag);
  ASSERT_NE(wnd, nullptr);
  const RDPoint placed = wnd->GetPosM();
  // A -1 in either coordinate drops both, so the window stays where the manager put it and 5 is
  // not used as its y.
  EXPECT_NE(placed, (RDPoint{-1, 5}));
  EXPECT_EQ(Result("Lua_OpenGameFormDlg('" + bag + "', 100, 200)"), "true");
  EXPECT_EQ(wnd->GetPosM(), (RDPoint{100, 200}));
  // The same rule on an open window: 7 is ignored because y is -1, and the window stays at (100,
  // 200).
  EXPECT_EQ(Result("Lua_OpenGameFormDlg('" + bag + "', 7, -1)"), "true");
  EXPECT_EQ(wnd->GetPosM(), (RDPoint{100, 200}));
  // Unknown names do nothing and still answer true.
  EXPECT_EQ(Result("Lua_OpenGameFormDlg('Nope', 1, 1)"), "true");
  EXPECT_EQ(Result("Lua_CloseGameFormDlg('Nope')"), "true");
  EXPECT_EQ(Result("Lua_CloseGameFormDlg('" + bag + "')"), "true");
  EXPECT_EQ(GUIFormManager::GetInstance()->GetWndByName(bag), nullptr);
}

TEST_F(GameForms, HelloWorldPrintsTheColourAndRefusesWhatIsNoColour) {
  // Drains earlier output, so the comparison below sees only what Lua_HelloWorld prints.
  Out();
  ASSERT_EQ(Run("ECOLOR = {255, 16, 32, 48}; LuaRet = 'kept'"), "");
  EXPECT_EQ(Call("Lua_HelloWorld()"), "true kept");
  // ECOLOR is alpha, red, green, blue: 255, 16, 32, 48 are 0xFF, 0x10, 0x20, 0x30, packed as
  // 0xFF102030, which is 4279246896 in decimal.
  EXPECT_EQ(Out(), "4279246896--0xFF102030:RDColor(255,16,32,48)\r\n");
  // Covers a missing value, values that are no table, a component that is no number, a missing
  // fourth component and a NaN (0/0).
  for (const char* value : {"nil", "5", "'text'", "{255, 16, 'x', 48}", "{255, 16, 32}", "{1, 2, 3, 0/0}"}) {
    SCOPED_TRACE(value);
    // The log is deleted in each round, so the entry found below must come from this call and not
    // from the previous value.
    std::filesystem::remove(game_.System("Lua_log.txt"));
    ASSERT_EQ(Run(std::string("ECOLOR = ") + value), "");
    EXPECT_EQ(Result("Lua_HelloWorld()"), "false");
    EXPECT_NE(luatest::ReadFile(game_.System("Lua_log.txt")).find("Function:CLuaScriptLib::Lua_HelloWorld"),
              std::string::npos);
    EXPECT_EQ(Out().find("RDColor"), std::string::npos);
    // The refusal must not replace ECOLOR: its type is still that of the value the script set.
    EXPECT_EQ(Eval("type(ECOLOR)"), Eval(std::string("type(") + value + ")"));
  }
}

} // namespace
} // namespace luamanager
