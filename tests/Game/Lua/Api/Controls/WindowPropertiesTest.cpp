// The window property methods as scripts call them: refusals without a live
// window of the needed class, geometry, name, user value and properties,
// parents, order among siblings, tips, script handlers, and the desktop.
#include "ControlFixture.h"

#include "Core/Util/LogicClock.h"
#include "GUI/RecordingCanvas.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "GUI/src/RDWnd2DStaticCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"

namespace luacontrols {
namespace {

class WindowProperties : public ControlTest {};

// Every method of both families with arguments it would take.
const char* const kEveryMethod[] = {
    "Lua_WndSetMoveWithLBM()",
    "Lua_WndSetIsESCClose(true)",
    "Lua_WndSetFlagsM(1)",
    "Lua_WndSetCanRevMsg(false)",
    "Lua_WndCloseM()",
    "Lua_WndGetParentM()",
    "Lua_WndPtInWindowM(1, 1)",
    "Lua_WndGetEnableM()",
    "Lua_WndSetEnableM(false)",
    "Lua_WndGetPosM()",
    "Lua_WndGetSizeM()",
    "Lua_WndGetVisibleM()",
    "Lua_WndGetIDM()",
    "Lua_WndSetIDM('x')",
    "Lua_WndGetParam()",
    "Lua_WndSetParam(3)",
    "Lua_WndAddProperty('k', 'v')",
    "Lua_WndDelProperty('k')",
    "Lua_WndGetProperty('k')",
    "Lua_WndSetPosM(1, 2)",
    "Lua_WndSetSizeM(3, 4)",
    "Lua_WndSetFocusM()",
    "Lua_WndSetVisible(false)",
    "Lua_WndSetActiveM(true)",
    "Lua_WndSetKeyFocusM(true)",
    "Lua_WndGetScreenPos()",
    "Lua_WndRegistScript(1003, 'f')",
    "Lua_WndPurgeScript(1003)",
    "Lua_WndAddTimer(1, 0, 'f')",
    "Lua_WndAddTimerBrief(0, 'f')",
    "Lua_WndDelTimer(1)",
    "Lua_WndDelAllTimer()",
    "Lua_WndGetItemGUIDataHandle()",
    "Lua_WndSetTipFunction('f')",
    "Lua_WndSetTipInfo('t')",
    "Lua_WndSetTipAutoRemove(true)",
    "Lua_WndMoveToParentBottom()",
    "Lua_WndMoveToParentTop()",
    "Lua_WndSetTextColorM(1)",
    "Lua_WndSetTextM('t')",
    "Lua_ButtonSetImageID(1)",
    "Lua_ButtonGetIsActivePageBtn()",
    "Lua_ButtonSetIsActivePageBtn(true)",
    "Lua_ButtonSetShine(true)",
    "Lua_EditSetTextColor(1)",
    "Lua_EditGetBNumber()",
    "Lua_EditSetBNumber(true)",
    "Lua_EditGetTextM()",
    "Lua_EditSetTextM('t')",
    "Lua_EditGetInt()",
    "Lua_EditSetInt(1)",
    "Lua_EditSetIsPassWord(true)",
    "Lua_EditGetMaxCharNum()",
    "Lua_EditSetMaxCharNum(1)",
    "Lua_EditSetCanEdit(false)",
    "Lua_StaticSetText('t')",
    "Lua_ImageGetImageID()",
    "Lua_ImageSetImageID(1)",
    "Lua_ImageSetColor(1)",
    "Lua_ImageGetColor()",
    "Lua_ImageSetAlpha(1)",
    "Lua_ImageGetAlpha()",
    "Lua_ImageSetFitSize(true)",
    "Lua_ImageSetParam(1)",
    "Lua_ImageSetCheckPoint(1)",
    "Lua_ImageSetAroundImage(1, 2, 3, 4, 5, 6, 7, 8, 9)",
    "Lua_ImageSetAnimateEnable(true, 100)",
};

// A refusal has three parts here: the call gives false, LuaRet keeps its old value, and nothing is
// logged or printed. All methods in the table are held to it.
TEST_F(WindowProperties, EveryMethodRefusesWithoutALiveWindow) {
  // Pins the length of the table, so an entry that is added or dropped has to be matched here.
  EXPECT_EQ(std::size(kEveryMethod), 67u);
  auto* gone = new RDWnd2DBaseCL("Gone", root_, 0);
  // The handle is turned to text before the release, because the window must not be touched after
  // it. The number then stands for a window that once existed.
  const std::string goneHandle = H(gone);
  gone->Release();
  // The current window is missing, zero, or the number of a released window; the methods must
  // treat the three alike.
  for (const std::string& temporary : {std::string("nil"), std::string("0"), goneHandle}) {
    for (const char* call : kEveryMethod) {
      // Both globals are set again before every call, so that no call sees what an earlier one
      // left in them.
      Do("Temporary = " + temporary + "; LuaRet = 'before'");
      EXPECT_EQ(Call(call), "false") << call << " on " << temporary;
      EXPECT_EQ(Ret(), "'before'") << call;
    }
  }
  // Checked once after all the calls: a single logged or printed refusal among them would fail
  // here.
  EXPECT_FALSE(LuaLogWritten());
  EXPECT_EQ(Out(), "");
}

// A live window is not enough for methods bound to a class. The plain window is of the base class,
// so position, size, dragging and tip methods refuse it, while button, image and edit methods
// refuse each other's windows.
TEST_F(WindowProperties, ClassBoundMethodsRefuseOtherClasses) {
  auto* plain = new RDWndBaseCL("Plain", root_, 0);
  auto* button = new RDWnd2DButtonCL("Button", root_, 0, 0, 0, 10, 10, 0);
  auto* image = new RDWnd2DImageCL("Image", root_, 0, 0, 0, 0, 10, 10, 0);
  auto* edit = new RDWnd2DEditCL("Edit", root_, 0, 0, 50, 20, 0);
  struct Case {
    RDWndBaseCL* wnd;
    const char* call;
    const char* result;
  } cases[] = {
      {plain, "Lua_WndSetTipFunction('f')", "false"},
      {plain, "Lua_WndSetTipInfo('t')", "false"},
      {plain, "Lua_WndSetTipAutoRemove(true)", "false"},
      {plain, "Lua_WndSetPosM(1, 2)", "false"},
      {plain, "Lua_WndGetPosM()", "false"},
      {plain, "Lua_WndSetSizeM(1, 2)", "false"},
      {plain, "Lua_WndGetSizeM()", "false"},
      {plain, "Lua_WndSetMoveWithLBM()", "false"},
      {plain, "Lua_WndGetScreenPos()", "false"},
      {plain, "Lua_WndPtInWindowM(0, 0)", "false"},
      {button, "Lua_WndGetItemGUIDataHandle()", "false"},
      {image, "Lua_EditGetTextM()", "false"},
      {edit, "Lua_ImageGetAlpha()", "false"},
      {edit, "Lua_ButtonGetIsActivePageBtn()", "false"},
      {button, "Lua_StaticSetText('t')", "false"},
      // The image id setters act on any window; its class decides.
      {plain, "Lua_ButtonSetImageID(5)", "true"},
      {plain, "Lua_ImageSetImageID(5)", "true"},
      {plain, "Lua_WndSetParam(5)", "true"},
  };
  for (const Case& c : cases) {
    MakeCurrent(c.wnd);
    Do("LuaRet = 'before'");
    EXPECT_EQ(Call(c.call), c.result) << c.call << " on " << c.wnd->GetNameM();
    // This holds for the rows that succeed as well: the setters among them return true and leave
    // LuaRet alone.
    EXPECT_EQ(Ret(), "'before'") << c.call;
  }
  EXPECT_EQ(plain->GetParam(), 5u);
  EXPECT_FALSE(LuaLogWritten());
}

// The rows run in order on one child window and build on each other; property 'k' is absent, then
// '7', then overwritten with '8', then deleted again. Moving a row changes what later rows read.
TEST_F(WindowProperties, PropertiesAndValuesReadBackAsScriptsWroteThem) {
  auto* child = new RDWnd2DBaseCL("Child", root_, 0);
  child->SetPosM(12, 34);
  child->SetSizeM(20, 30);
  MakeCurrent(child);
  struct Case {
    // An empty snippet runs nothing, so such a row reads the state left by the setup or by the
    // rows above it.
    const char* snippet; // run first
    const char* call;
    const char* ret; // LuaRet afterwards (null: the call is false)
  } cases[] = {
      {"", "Lua_WndGetPosM() and LuaRet[1] + 1000 * LuaRet[2]", "34012"},
      {"", "Lua_WndGetSizeM() and LuaRet[1] + 1000 * LuaRet[2]", "30020"},
      {"", "Lua_WndGetScreenPos() and LuaRet[1] + 1000 * LuaRet[2]", "84112"},
      {"", "Lua_WndGetProperty('k') and LuaRet", "''"},
      {"UI:Lua_WndAddProperty('k', '7')", "Lua_WndGetProperty('k') and LuaRet", "'7'"},
      {"UI:Lua_WndAddProperty('k', '8')", "Lua_WndGetProperty('k') and LuaRet", "'8'"},
      {"UI:Lua_WndDelProperty('k')", "Lua_WndGetProperty('k') and LuaRet", "''"},
      {"UI:Lua_WndSetParam(-1)", "Lua_WndGetParam() and LuaRet", "4294967295"},
      {"UI:Lua_WndSetIDM('Renamed')", "Lua_WndGetIDM() and LuaRet", "'Renamed'"},
      {"UI:Lua_WndSetEnableM(false)", "Lua_WndGetEnableM() and LuaRet", "false"},
      {"UI:Lua_WndSetEnableM(true)", "Lua_WndGetEnableM() and LuaRet", "true"},
      {"UI:Lua_WndSetVisible(false)", "Lua_WndGetVisibleM() and LuaRet", "false"},
      {"UI:Lua_WndSetVisible(true)", "Lua_WndGetVisibleM() and LuaRet", "true"},
      {"UI:Lua_WndSetPosM(-3, 4)", "Lua_WndGetPosM() and LuaRet[1] * 10 + LuaRet[2]", "-26"},
      {"", "Lua_WndPtInWindowM(5, 5)", "true"},
      {"", "Lua_WndPtInWindowM(50, 5)", "false"},
  };
  // Pairs are folded into one number to compare both parts at once. The screen position is the
  // parent's plus the child's, 100 + 12 = 112 and 50 + 34 = 84, giving 112 + 84000 = 84112. An
  // absent property reads as an empty string with a true result, and a user value of -1 comes back
  // unsigned as 4294967295.
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.snippet), "") << c.snippet;
    EXPECT_EQ(Call(c.call), c.ret) << c.snippet << " / " << c.call;
  }
  // A new table on every call.
  Do("UI:Lua_WndGetPosM(); first = LuaRet; UI:Lua_WndGetPosM()");
  // Lua compares tables by identity, so this shows two separate tables with the same x. A script
  // may keep the first one without a later call changing it.
  EXPECT_EQ(Eval("first ~= LuaRet and first[1] == LuaRet[1]"), "true");

  // Flags, style, colour and text reach the window.
  ASSERT_EQ(Run("UI:Lua_WndSetIsESCClose(true); UI:Lua_WndSetFlagsM(0x40000001); UI:Lua_WndSetCanRevMsg(false);"
                "UI:Lua_WndSetTextColorM(0xFF102030); UI:Lua_WndSetTextM('caption'); UI:Lua_WndSetMoveWithLBM();"
                "UI:Lua_WndSetTipAutoRemove(true); UI:Lua_WndSetFocusM()"),
            "");
  // The ESC setting was made before the flags and still holds afterwards, while the style reads
  // back as exactly the number the script passed.
  EXPECT_TRUE(child->IsCloseByESCM());
  EXPECT_EQ(child->GetStyleM(), 0x40000001u);
  EXPECT_FALSE(child->IsMsgEnableM());
  EXPECT_EQ(child->GetTextColorM(), 0xFF102030u);
  EXPECT_EQ(child->GetTextM(), "caption");
  EXPECT_EQ(child->GetDragMode(), 1);
  EXPECT_TRUE(child->IsTipAutoRemove());
  EXPECT_EQ(RDGetUIManager()->GetFocusWndM(), child);
  EXPECT_FALSE(LuaLogWritten());
}

// The three siblings start in the order A, B, C. Moving C to the bottom and A to the top must
// leave C first and A last.
TEST_F(WindowProperties, ParentsSiblingsAndTips) {
  auto* a = new RDWnd2DBaseCL("A", root_, 0);
  auto* b = new RDWnd2DBaseCL("B", root_, 0);
  auto* c = new RDWnd2DBaseCL("C", root_, 0);
  root_->MoveTempChildLstToChildLst();

  // The parent is handed out and becomes the current window.
  MakeCurrent(b);
  // The call changes "Temporary" as well as LuaRet, so a script's next method acts on the parent.
  // The test has to select its window again before it goes on.
  EXPECT_EQ(Call("Lua_WndGetParentM()"), "true");
  EXPECT_EQ(Ret(), H(root_));
  EXPECT_EQ(Temp(), H(root_));
  // A script menu has no parent: false, "Temporary" kept.
  RDWnd2DPopupMenuCL* menu = ScriptMenuKeeper::Instance().Create(root_, "Menu");
  ASSERT_NE(menu, nullptr);
  MakeCurrent(menu);
  Do("LuaRet = 'before'");
  EXPECT_EQ(Call("Lua_WndGetParentM()"), "false");
  EXPECT_EQ(Temp(), H(menu));
  EXPECT_EQ(Ret(), "'before'");

  MakeCurrent(c);
  EXPECT_EQ(Call("Lua_WndMoveToParentBottom()"), "true");
  // The front of the child list is the bottom of the sibling order and the back is the top.
  EXPECT_EQ(root_->GetChildListM().front(), c);
  MakeCurrent(a);
  EXPECT_EQ(Call("Lua_WndMoveToParentTop()"), "true");
  EXPECT_EQ(root_->GetChildListM().back(), a);

  // One tip source at a time.
  MakeCurrent(b);
  Do("UI:Lua_WndSetTipFunction('tipMaker'); UI:Lua_WndSetTipInfo('{\"text\":1}')");
  // Setting either tip source clears the other, and the test checks both directions: information
  // after a function here, and a function after information below.
  EXPECT_EQ(b->GetTipFunction(), "");
  EXPECT_EQ(b->GetTipInfo(), "{\"text\":1}");
  EXPECT_TRUE(b->IsTipEnabled());
  Do("UI:Lua_WndSetTipFunction('tipMaker')");
  EXPECT_EQ(b->GetTipFunction(), "tipMaker");
  EXPECT_EQ(b->GetTipInfo(), "");
  Do("UI:Lua_WndSetTipFunction('')");
  // An empty function name clears the function, and the information was already cleared by the
  // call before, so no source is left and the tip is off.
  EXPECT_FALSE(b->IsTipEnabled());
}

// An event number holds one handler at a time. The list "heard" collects a text for each handler
// that ran, so both a missed call and a double call would show in it.
TEST_F(WindowProperties, ScriptHandlersAreBoundReplacedAndPurged) {
  auto* button = new RDWnd2DBaseCL("Button", root_, 0);
  MakeCurrent(button);
  // The second handler writes 'T' only if the handle it receives equals "Temporary", which shows
  // that methods called inside it act on the window that raised the event.
  Do("heard = {} function first(h, a, b, c) heard[#heard + 1] = 'first' .. a end "
     "function second(h, a, b, c) heard[#heard + 1] = 'second' .. (h == Temporary and 'T' or '?') end");
  // An empty function name is accepted with true, yet raising the event afterwards runs nothing.
  EXPECT_EQ(Call("Lua_WndRegistScript(1003, '')"), "true");
  button->RaiseEventM(1003);
  EXPECT_EQ(Eval("#heard"), "0");
  Do("UI:Lua_WndRegistScript(1003, 'first'); UI:Lua_WndRegistScript(1003, 'second')");
  button->RaiseEventM(1003);
  // Only the later registration answers: a single 'secondT', with no 'first1003' or other entry
  // before it.
  EXPECT_EQ(Eval("table.concat(heard, ',')"), "'secondT'");
  EXPECT_EQ(Call("Lua_WndPurgeScript(1003)"), "true");
  button->RaiseEventM(1003);
  // The count stays at the 1 from the raise before the purge.
  EXPECT_EQ(Eval("#heard"), "1");
}

TEST_F(WindowProperties, TheDesktopIsNeverClosedAndGeometryStaysInRange) {
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  MakeCurrent(desktop);
  // Closing is refused for the desktop only as a false result; hiding it, just below, is allowed.
  EXPECT_EQ(Call("Lua_WndCloseM()"), "false");
  EXPECT_TRUE(desktop->IsAliveM());
  EXPECT_EQ(Call("Lua_WndSetVisible(false)"), "true");
  EXPECT_FALSE(desktop->IsVisibleM());
  // Shown again, because a frame of the desktop is rendered further down.
  EXPECT_EQ(Call("Lua_WndSetVisible(true)"), "true");

  auto* child = new RDWnd2DBaseCL("Far", root_, 0);
  MakeCurrent(child);
  // The extreme 32-bit values are accepted with true and cut to the coordinate limit instead of
  // being refused, which leaves room to add positions and sizes without overflow.
  EXPECT_EQ(Call("Lua_WndSetPosM(2147483647, -2147483648)"), "true");
  EXPECT_EQ(Call("Lua_WndSetSizeM(2147483647, 2147483647)"), "true");
  const int32_t limit = UIWndProperty::kCoordinateLimit;
  EXPECT_EQ(child->GetPosM(), (RDPoint{limit, -limit}));
  EXPECT_EQ(child->GetSizeM(), (RDSize{limit, limit}));
  // The root at (100, 50) is added to the child at (limit, -limit), so x - y is (limit + 100) -
  // (-limit + 50) = 2 * limit + 50.
  EXPECT_EQ(Call("Lua_WndGetScreenPos() and LuaRet[1] - LuaRet[2]"), std::to_string(2 * limit + 100 - 50));
  EXPECT_EQ(Call("Lua_WndPtInWindowM(2147483647, 2147483647)"), "false");
  // A frame of the far window drawn and updated.
  RecordingCanvas canvas(800, 600);
  // The canvas is local to this test, so the manager's pointer is set back to null before the
  // canvas goes out of scope.
  RDGetUIManager()->SetCanvas(&canvas);
  Step();
  desktop->RenderM(&canvas);
  RDGetUIManager()->SetCanvas(nullptr);

  // A closed window goes with the next update; its handle names nothing.
  EXPECT_EQ(Call("Lua_WndCloseM()"), "true");
  Step();
  Step();
  // "Temporary" still holds the closed window's number, and the call refuses it as it would any
  // stale handle.
  EXPECT_EQ(Call("Lua_WndGetIDM()"), "false");
}

// A slot with no record attached refuses although its class is right; once a record is attached,
// the script gets the record's handle, not the window's.
TEST_F(WindowProperties, AnItemSlotHandsOutItsSlotRecord) {
  auto* slot = new RDWnd2DItemCtrl("Slot", root_, 0, 0, 0, 0, 0);
  MakeCurrent(slot);
  Do("LuaRet = 'before'");
  EXPECT_EQ(Call("Lua_WndGetItemGUIDataHandle()"), "false");
  EXPECT_EQ(Ret(), "'before'");
  ItemGUIDataCL data;
  slot->SetGUIData(&data);
  EXPECT_EQ(Call("Lua_WndGetItemGUIDataHandle()"), "true");
  EXPECT_EQ(Ret(), std::to_string(data.GetHandle()));
  // The record is a local variable while the slot belongs to the root window and outlives it, so
  // the slot must let go of it first.
  slot->SetGUIData(nullptr);
}

} // namespace
} // namespace luacontrols
