// The guide family (the shown bubble, its operations forwarded to the role
// windows) and the tooltip layout family (the current tip of
// "LuaGlobal.CurTipPointer").
#include "ManagerFixture.h"

#include "GUI/src/GUITip.h"
#include "GUI/src/GUITipBase.h"

namespace luamanager {
namespace {

// The shown bubble is whatever window handle the test puts into roles.bubble, with its id in
// roles.guideId. Operations that reach the role windows are noted as text in calls, in order, and
// Temp() gives the window handle a lookup left behind.
class GuideBubbles : public ManagerTest {};

TEST_F(GuideBubbles, WithoutABubbleTheClosingOnesAnswerTrueAndTheRestFalse) {
  RDWnd2DBaseCL* current = Window("Current");
  // A current window makes Temp() nonzero, so the checks below can tell an untouched value from a
  // cleared one.
  MakeCurrent(current);
  ASSERT_EQ(Run("LuaRet = 'kept'"), "");
  struct Case {
    const char* call;
    const char* result;
  } cases[] = {
      {"Lua_GuideClose()", "true"},
      {"Lua_GuideSetZOrder(1)", "true"},
      {"Lua_GuideCloseAll()", "true"},
      {"Lua_GuideGet()", "false"},
      {"Lua_GuideGetId()", "false"},
      {"Lua_GuideBindGrid(3, 4)", "false"},
      {"Lua_GuideSetBindOffset(1, 2)", "false"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Result(c.call), c.result) << c.call;
  EXPECT_EQ(Eval("LuaRet"), "'kept'");
  EXPECT_EQ(Temp(), H(current));
  // Only the queue's own operation reaches the seam.
  EXPECT_EQ(calls, std::vector<std::string>{"call GuideDlg::DelAllGuideDlg"});
  // Unlike the other refusals, a failed window lookup does overwrite the handle, with 0.
  EXPECT_EQ(Result("Lua_GuideGetWindow('')"), "false");
  EXPECT_EQ(Temp(), "0");
}

TEST_F(GuideBubbles, TheBubblesPathsAndOperations) {
  RDWnd2DBaseCL* parent = Window("Panel");
  RDWnd2DBaseCL* ok = Window("btnOK", parent);
  RDWnd2DBaseCL* bubble = Window("Guide", parent);
  RDWnd2DBaseCL* inner = Window("Text", bubble);
  // The tree is Panel with the children btnOK and Guide, and Guide with the child Text.
  roles.bubble = bubble->GetHandle();
  roles.guideId = 12;
  struct Case {
    const char* path;
    const RDWndBaseCL* found;
  } cases[] = {
      {" parent , btnOK ", ok},
      {"parent,,btnOK", ok},
      {"", bubble},
      {"Text", inner},
      {",Text,", inner},
      {"btnOK", nullptr},
      {"Text,parent,parent,btnOK", ok},
  };
  // A path starts at the bubble and is cut at commas; blanks around a part and empty parts are
  // ignored, and "parent" goes one window up. "Text,parent,parent,btnOK" goes down to Text, up to
  // Guide, up to Panel and down to btnOK. "btnOK" alone fails because it is the bubble's sibling,
  // not its child.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Result(std::string("Lua_GuideGetWindow('") + c.path + "')"), c.found ? "true" : "false");
    EXPECT_EQ(Temp(), c.found ? H(c.found) : "0");
  }
  EXPECT_EQ(Call("Lua_GuideGet()"), "true " + H(bubble));
  EXPECT_EQ(Temp(), H(bubble));
  EXPECT_EQ(Call("Lua_GuideGetId()"), "true 12");
  calls.clear();
  // Adding and closing by id hand the number on as it is. 99 was never added here and still
  // answers true, so true does not mean that a guide was closed.
  for (const char* call : {"Lua_GuideAdd(3)", "Lua_GuideAdd(4)", "Lua_GuideSetZOrder(1)", "Lua_GuideBindGrid(5, 6)",
                           "Lua_GuideSetBindOffset(-7, 8)", "Lua_GuideClose()", "Lua_GuideCloseById(4)",
                           "Lua_GuideCloseById(99)", "Lua_GuideCloseAll()"})
    EXPECT_EQ(Result(call), "true") << call;
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "call GuideDlg::AddGuide 3", "call GuideDlg::AddGuide 4", "call GuideDlg::SetZOrder obj 1",
                "call GuideDlg::BindGrid obj 5 6", "call GuideDlg::SetBindOffset obj -7 8", "call GuideDlg::Close obj",
                "call GuideDlg::DelGuide 4", "call GuideDlg::DelGuide 99", "call GuideDlg::DelAllGuideDlg"}));
  // A bubble that is gone is no bubble.
  bubble->Release();
  // roles.bubble still holds the old number; the refusal comes from the handle no longer leading
  // to a window.
  EXPECT_EQ(Result("Lua_GuideGet()"), "false");
  EXPECT_EQ(Result("Lua_GuideGetWindow('')"), "false");
}

// Tests create a tooltip on owner, make it current and drive it through Lua. The script side keeps
// only a handle, so a test must delete its tooltip itself and may do so while it is still current.
class TooltipLayout : public ManagerTest {
protected:
  void SetUp() override {
    ManagerTest::SetUp();
    owner = Window("Owner");
  }
  // A null tip is stored as handle 0, which stands for no current tooltip.
  void MakeCurrentTip(const GUITipBase* tip) { LuaHelp::SetCurTipPtr(tip ? tip->GetHandle() : 0); }
  RDWnd2DBaseCL* owner = nullptr;
};

// The arguments are well formed, so a refusal can only come from the missing tooltip. A new
// tooltip method has to be added here to be covered by both refusal loops.
const char* const kEveryTipCall[] = {
    "Lua_TipSetWidth(1)",
    "Lua_TipGetWidth()",
    "Lua_TipSetHeight(1)",
    "Lua_TipGetHeight()",
    "Lua_TipSetLayoutFunction('f')",
    "Lua_TipSetStaticInfo('t')",
    "Lua_TipLayoutText()",
    "Lua_TipSetLayoutTimer(100)",
    "Lua_TipGetTipPosX()",
    "Lua_TipGetTipPosY()",
    "Lua_TipSetTipPosX(1)",
    "Lua_TipSetTipPosY(1)",
    "Lua_TipAddLine(1, 2, 3, 4, 5)",
    "Lua_TipAddText('t', 1, 2, 3, '')",
    "Lua_TipAddImage(7, 1, 2, 3, false, 0)",
};

TEST_F(TooltipLayout, WithoutATipOrWithAReleasedOneEveryMethodRefuses) {
  ASSERT_EQ(Run("LuaRet = 'kept'"), "");
  MakeCurrentTip(nullptr);
  for (const char* call : kEveryTipCall)
    EXPECT_EQ(Call(call), "false kept") << call;
  // A value that is no handle at all must be refused like 0.
  ASSERT_EQ(Run("LuaGlobal.CurTipPointer = 'text'"), "");
  EXPECT_EQ(Call("Lua_TipGetWidth()"), "false kept");

  // The width is read once while the tooltip lives, proving that the handle works; after the
  // delete the same stored handle must be refused.
  auto* tip = new GUITip(owner);
  tip->SetSize(30, 40);
  MakeCurrentTip(tip);
  EXPECT_EQ(Call("Lua_TipGetWidth()"), "true 30");
  delete tip;
  // The successful read left 30 in LuaRet, so the mark has to be set again.
  ASSERT_EQ(Run("LuaRet = 'kept'"), "");
  for (const char* call : kEveryTipCall)
    EXPECT_EQ(Call(call), "false kept") << call;
}

TEST_F(TooltipLayout, SizePositionAndContentSource) {
  auto* tip = new GUITipBase(owner);
  MakeCurrentTip(tip);
  EXPECT_EQ(Result("Lua_TipSetWidth(200)"), "true");
  EXPECT_EQ(Call("Lua_TipGetWidth()"), "true 200");
  // Sizes are stored as given, negative ones included, and setting the height leaves the width at
  // 200.
  EXPECT_EQ(Result("Lua_TipSetHeight(-5)"), "true");
  EXPECT_EQ(Call("Lua_TipGetHeight()"), "true -5");
  EXPECT_EQ(Call("Lua_TipGetWidth()"), "true 200");
  EXPECT_EQ(Result("Lua_TipSetTipPosX(2147483647)"), "true");
  EXPECT_EQ(Result("Lua_TipSetTipPosY(-9)"), "true");
  EXPECT_EQ(Call("Lua_TipGetTipPosX()"), "true 2147483647");
  EXPECT_EQ(Call("Lua_TipGetTipPosY()"), "true -9");

  // A tooltip has one content source: setting the static text clears the layout function and the
  // other way round, so the last call wins.
  EXPECT_EQ(Result("Lua_TipSetLayoutFunction('Tips.Bag')"), "true");
  EXPECT_EQ(Result("Lua_TipSetStaticInfo('plain')"), "true");
  EXPECT_EQ(tip->GetLayoutFunction(), "");
  EXPECT_EQ(tip->GetStaticInfo(), "plain");
  EXPECT_EQ(Result("Lua_TipSetLayoutFunction('Tips.Bag')"), "true");
  EXPECT_EQ(tip->GetLayoutFunction(), "Tips.Bag");
  EXPECT_EQ(tip->GetStaticInfo(), "");
  EXPECT_EQ(Result("Lua_TipLayoutText()"), "true");
  delete tip;
}

TEST_F(TooltipLayout, TheLayoutTimerIsAddedOncePerTooltipWindow) {
  auto* window = new GUITip(owner);
  MakeCurrentTip(window);
  EXPECT_EQ(Result("Lua_TipSetLayoutTimer(100)"), "true");
  EXPECT_EQ(Result("Lua_TipSetLayoutTimer(100)"), "false");
  // The refusal of a second timer belongs to GUITip; a plain GUITipBase answers true each time.
  auto* plain = new GUITipBase(owner);
  MakeCurrentTip(plain);
  EXPECT_EQ(Result("Lua_TipSetLayoutTimer(100)"), "true");
  EXPECT_EQ(Result("Lua_TipSetLayoutTimer(100)"), "true");
  delete plain;
  delete window;
}

TEST_F(TooltipLayout, ItemsAreAddedInOrderAndEmptyOnesSkipped) {
  auto* tip = new GUITipBase(owner);
  MakeCurrentTip(tip);
  // Lengths 0 and -3, an empty text and image id 0 add nothing but still answer true, so a script
  // cannot tell a skipped item from an added one.
  for (const char* call : {"Lua_TipAddLine(1, 2, 0, 4, 5)", "Lua_TipAddLine(1, 2, -3, 4, 5)",
                           "Lua_TipAddText('', 1, 2, 3, 'big')", "Lua_TipAddImage(0, 1, 2, 3, true, 0)"})
    EXPECT_EQ(Result(call), "true") << call;
  EXPECT_TRUE(tip->GetItems().empty());
  EXPECT_EQ(Result("Lua_TipAddLine(1, 2, 30, 4, 4294967295)"), "true");
  // 4278190335 is 0xFF0000FF, above the signed 32-bit range, so colours must be read as unsigned.
  EXPECT_EQ(Result("Lua_TipAddText('名字', 5, 6, 4278190335, 'big')"), "true");
  // The last argument, 16, becomes the width; the call passes no height, and it stays 0.
  EXPECT_EQ(Result("Lua_TipAddImage(1900190004, 7, 8, 4294967295, true, 16)"), "true");
  const std::vector<TipItem>& items = tip->GetItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, TipItem::kLine);
  EXPECT_EQ(items[0].length, 30);
  EXPECT_EQ(items[0].lineArg, 4);
  EXPECT_EQ(items[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(items[1].kind, TipItem::kText);
  EXPECT_EQ(items[1].text, "名字");
  EXPECT_EQ(items[1].font, "big");
  EXPECT_EQ(items[1].colour, 0xFF0000FFu);
  EXPECT_EQ(items[2].kind, TipItem::kImage);
  EXPECT_EQ(items[2].imageId, 1900190004u);
  EXPECT_TRUE(items[2].gray);
  EXPECT_EQ(items[2].width, 16);
  EXPECT_EQ(items[2].height, 0);
  EXPECT_EQ(items[2].x, 7);
  delete tip;
}

// Every tooltip hands its parameters to the scripts, and the GUI bridge a
// layout's event text: with the state at its memory ceiling each is refused
// with one log line, the tip keeps the parameters it had, and the game goes
// on.
TEST_F(TooltipLayout, AStateAtItsCeilingRefusesTheTipsParametersAndTheGameGoesOn) {
  // In this style the death test starts the program anew and runs this test in the child, so the
  // filled Lua state never touches the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Counts "Lua: " over both logs together, as a refusal may be written to either; an empty
  // exception log path adds nothing.
  const auto logLines = [] {
    const std::string except = RDLogCL::Instance()->GetExceptLogPath();
    return luatest::Count(
        luatest::ReadFile(std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "OALog.txt") +
            (except.empty() ? std::string() : luatest::ReadFile(Os::ToSystemPath(except))),
        "Lua: ");
  };
  ASSERT_EQ(Run("function OnGameLuaEvent(e) heard = LuaParam[1] end"), "");
  const auto atTheCeiling = [&] {
    // Small parameters go in while there is room; they are what must survive the refused call.
    bridge_.SetTipParam({{"name", "sword"}});
    luatest::FillToCeiling(Script(), 8u << 20);
    const std::string big(64 * 1024, 'a');
    // Counted after the fill, so lines logged during it do not matter. From n lines, the refused
    // tip must give n + 1 and the refused event n + 2.
    const size_t before = logLines();
    // Two oversized values in one call, yet one log line: the call is refused as a whole.
    bridge_.SetTipParam({{"name", big}, {"level", big}});
    const size_t afterTip = logLines();
    bridge_.OnLuaEvent(LuaEvent::kServiceForm, big, 0);
    const size_t afterEvent = logLines();
    // The ceiling is lifted before Eval, which needs memory in the same Lua state. "heard" must
    // still be nil, since the refused event never reached the handler.
    Script().SetMemoryCeiling(Script::CLuaScript::kDefaultMemoryCeiling);
    const bool kept = Eval("TipParam.name") == "'sword'" && Eval("heard") == "nil";
    bridge_.OnLuaEvent(LuaEvent::kServiceForm, "form", 0);
    const bool goesOn = Eval("heard") == "'form'";
    // Code 0 needs all four conditions, anything else gives 3. The exit is required, because
    // EXPECT_EXIT fails if its statement returns.
    std::exit(afterTip == before + 1 && afterEvent == afterTip + 1 && kept && goesOn ? 0 : 3);
  };
  // The empty pattern matches any error output, leaving the exit code as the only verdict.
  EXPECT_EXIT(atTheCeiling(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace luamanager
