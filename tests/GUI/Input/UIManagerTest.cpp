// The UI manager: mouse routing (pop-up dialogs, the focus window, the
// drag-down box and the pop-up menu), keys (key focus, TAB, ESC, debug
// arrows), placing transient windows, drawing order, device resets handed
// over from another thread, whether the mouse is over the interface, and
// the input caret.
#include "InputFixture.h"

#include <atomic>
#include <thread>

#include "Core/Shader/RenderTargetImage.h"

namespace {

using UIManager = GuiInputTest;
using namespace GuiEvent;

// A false answer from Mouse or Click means the interface kept the message, and true means the game
// handles it too. In the trace strings 1001 is the left press and 1002 the release.
TEST_F(UIManager, APopUpDialogSwallowsEveryClick) {
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 50);
  auto* dialog = new Probe("dialog", Desktop(), 300, 300, 100, 100);
  // The watch list would show any of these four events that leaked to w. The other messages in the
  // loop, such as the double click, are judged by the answer alone.
  Watch(w, {kLButtonDown, kLButtonUp, kRButtonDown, kMouseMove});
  Watch(dialog, {kLButtonDown, kLButtonUp});
  Step();
  Manager()->PushPopUpDialogM(dialog);
  // Each message goes out twice, once at (110, 110) inside w and once at (10, 10), where no window
  // lies. The second point matters because without a dialog the bare desktop passes its messages
  // on, as the last check of the test shows.
  for (const uint32_t msg : {Wnd::kMsgMouseMove, Wnd::kMsgLButtonDown, Wnd::kMsgLButtonUp, Wnd::kMsgRButtonDown,
                             Wnd::kMsgRButtonUp, Wnd::kMsgLButtonDblClk}) {
    SCOPED_TRACE(msg);
    EXPECT_FALSE(Mouse(msg, 110, 110)) << "the game does not see it";
    EXPECT_FALSE(Mouse(msg, 10, 10)) << "nor on the bare desktop";
  }
  EXPECT_TRUE(TakeEvents().empty());
  // The dialog itself works as usual.
  EXPECT_FALSE(Click(310, 310));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"dialog 1001", "dialog 1002"}));
  // Taking the dialog off the stack is enough to end the rule. The dialog window itself stays
  // alive on the desktop, and w hears clicks again without a step in between.
  Manager()->PopPopUpDialogM(dialog);
  EXPECT_FALSE(Click(110, 110));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"w 1001", "w 1002"}));
  EXPECT_TRUE(Click(10, 10)) << "the bare desktop leaves the click to the game";
}

// A dialog closed earlier in the same pass (its handler closed it, nothing
// has released it yet) takes no click: the press goes to the live dialog
// under it, or to the interface when none is left, as keys do.
TEST_F(UIManager, AClickSkipsADialogClosedInTheSamePass) {
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 50);
  auto* lower = new Probe("lower", Desktop(), 300, 300, 100, 100);
  auto* upper = new Probe("upper", Desktop(), 500, 100, 100, 100);
  Watch(w, {kLButtonDown, kLButtonUp});
  Watch(lower, {kLButtonDown, kLButtonUp});
  Watch(upper, {kLButtonDown, kLButtonUp});
  Step();
  Manager()->PushPopUpDialogM(lower);
  Manager()->PushPopUpDialogM(upper);
  // No Step follows, so upper is only marked as closed and still sits on the dialog stack. That is
  // the state the routing has to skip over.
  upper->CloseM();
  EXPECT_FALSE(Click(310, 310));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"lower 1001", "lower 1002"}));
  // The point (510, 110) lies in upper's rectangle (500 to 600 across, 100 to 200 down) but
  // outside lower's. Since lower is still a live dialog, the press is swallowed and neither window
  // hears it.
  EXPECT_FALSE(Click(510, 110)) << "the closed dialog's place is under the live dialog's rule";
  EXPECT_TRUE(TakeEvents().empty());
  // Now both stacked dialogs are closed and still unreleased, so routing falls back to the
  // ordinary windows and w gets its click.
  lower->CloseM();
  EXPECT_FALSE(Click(110, 110));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"w 1001", "w 1002"}));
}

// A left press makes the window under it the focus window. Until the release, moves and the
// release go to that window wherever the pointer is, and other windows hear nothing, not even a
// mouse-in.
TEST_F(UIManager, TheFocusWindowKeepsTheMouseUntilTheButtonComesUp) {
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 50);
  auto* other = new Probe("other", Desktop(), 280, 280, 50, 50);
  Watch(w, {kLButtonDown, kLButtonUp, kLButtonClick, kMouseMove});
  Watch(other, {kMouseIn, kMouseMove, kLButtonUp});
  Step();
  EXPECT_FALSE(Mouse(Wnd::kMsgLButtonDown, 110, 110, Wnd::kMkLButton));
  EXPECT_EQ(Manager()->GetFocusWndIDM(), "w");
  EXPECT_FALSE(Mouse(Wnd::kMsgMouseMove, 300, 300, Wnd::kMkLButton)) << "over another window";
  EXPECT_FALSE(Mouse(Wnd::kMsgMouseMove, 5, 5, Wnd::kMkLButton)) << "over the bare desktop";
  // The release is over other, yet w receives it. The list below holds no 1003, the click event w
  // also watches, because the button came up outside w.
  EXPECT_FALSE(Mouse(Wnd::kMsgLButtonUp, 300, 300));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"w 1001", "w 1009", "w 1009", "w 1002"}));
  EXPECT_EQ(Manager()->GetFocusWndM(), nullptr);
  // The same point that went to w during the hold now belongs to other, which first hears the
  // mouse-in (1011) it was denied earlier and then the move (1009).
  EXPECT_FALSE(Mouse(Wnd::kMsgMouseMove, 300, 300));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"other 1011", "other 1009"}));
}

TEST_F(UIManager, TabActivatesTheNextSiblingInListOrder) {
  auto* parent = new Probe("parent", Desktop(), 0, 0, 400, 400);
  auto* a = new Probe("a", parent, 0, 0, 10, 10);
  auto* b = new Probe("b", parent, 20, 0, 10, 10);
  auto* c = new Probe("c", parent, 40, 0, 10, 10);
  // lone is the only child of a, so its next sibling is itself. That gives the one case in which
  // TAB does not change the active window.
  auto* lone = new Probe("lone", a, 0, 0, 5, 5);
  Step();
  Step();
  b->SetVisibleM(false); // visibility plays no part
  struct Case {
    RDWndBaseCL* active;
    RDWndBaseCL* next;
    bool answer;
  };
  const std::vector<Case> cases = {
      {a, b, true},
      {b, c, true},
      {c, a, true},       // wraps to the first
      {lone, lone, true}, // the only child: the key goes on to it
  };
  // In the first row TAB moves from a to the hidden b. The next rows start from the window they
  // name, so they do not depend on where the previous TAB ended.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.active->GetNameM());
    Manager()->SetActiveWndM(k.active);
    // Empties the trace so that the comparison after the key sees only what this key caused.
    TakeTrace();
    EXPECT_EQ(Post(Wnd::kMsgKeyUp, Wnd::kVkTab, 0), k.answer);
    EXPECT_EQ(Manager()->GetActiveWndM(), k.next);
    EXPECT_TRUE(k.next->IsActiveM());
    // Only the window that kept the role and the key hears the key.
    EXPECT_EQ(TakeTrace(), k.active == lone ? std::vector<std::string>{"keyup 9 lone"} : std::vector<std::string>{});
  }
  // A key-down TAB is an ordinary key.
  Manager()->SetActiveWndM(a);
  TakeTrace();
  Post(Wnd::kMsgKeyDown, Wnd::kVkTab, 0);
  EXPECT_EQ(Manager()->GetActiveWndM(), a);
}

// Each ESC closes one window at most. The test presses the key repeatedly and checks which window
// went, who heard the key and whether the game is given it.
TEST_F(UIManager, EscapeClosesDialogsThenChildrenThenTopWindows) {
  auto* top = new Probe("top", Desktop(), 0, 0, 400, 400);
  auto* inner = new Probe("inner", top, 0, 0, 10, 10);
  auto* hiddenInner = new Probe("hiddenInner", top, 0, 0, 10, 10);
  auto* hiddenTop = new Probe("hiddenTop", Desktop(), 0, 0, 10, 10);
  auto* plain = new Probe("plain", Desktop(), 0, 0, 10, 10);
  auto* dialog = new Probe("dialog", Desktop(), 0, 0, 10, 10);
  for (RDWndBaseCL* w : std::initializer_list<RDWndBaseCL*>{top, inner, hiddenInner, hiddenTop, dialog})
    w->SetCloseByESCM(true);
  hiddenInner->SetVisibleM(false);
  hiddenTop->SetVisibleM(false);
  Step();
  Step();
  Manager()->PushPopUpDialogM(dialog);
  // Five windows carry the ESC mark but only three count, because inner and hiddenInner are
  // children of top and not of the desktop. Being hidden does not take hiddenTop out of the count.
  EXPECT_EQ(Manager()->GetESCCloseWndNum(), 3); // top, hiddenTop, dialog
  // plain is not closable and stays active throughout, so it serves as the listener: "keyup 27
  // plain" in the trace shows that the key went on after closing something.
  Manager()->SetActiveWndM(plain);

  // A modal dialog takes ESC for itself: it closes, and nothing else hears
  // the key.
  TakeTrace();
  EXPECT_FALSE(Post(Wnd::kMsgKeyUp, Wnd::kVkEscape, 0));
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_FALSE(dialog->IsAliveM());
  EXPECT_TRUE(hiddenTop->IsAliveM());
  // Then desktop children from the top: plain (not closable), hiddenTop
  // (closed though hidden), then within top its visible closable child, then
  // top itself.
  const std::vector<std::string> order = {"hiddenTop", "inner", "top"};
  // No Step runs in this loop, so closed windows are marked but not yet released. That is why
  // their pointers can still be asked with IsAliveM after the close.
  for (const std::string& name : order) {
    SCOPED_TRACE(name);
    TakeTrace();
    EXPECT_TRUE(Post(Wnd::kMsgKeyUp, Wnd::kVkEscape, 0)) << "the key goes on to the active window";
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"keyup 27 plain"});
    // Only the window named in this round is checked for being closed. The list also holds
    // hiddenInner and dialog, which no round names.
    for (Probe* w : {top, inner, hiddenInner, hiddenTop, dialog})
      if (w->GetNameM() == name) {
        EXPECT_FALSE(w->IsAliveM());
      }
  }
  EXPECT_TRUE(hiddenInner->IsAliveM()) << "a hidden child stays";
  // Nothing closable left: false, and the key still reaches the active window.
  EXPECT_FALSE(Manager()->CloseWindowByESC());
  TakeTrace();
  EXPECT_TRUE(Post(Wnd::kMsgKeyUp, Wnd::kVkEscape, 0));
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"keyup 27 plain"});
}

// One call closes every marked dialog and top window, unlike ESC, which takes them one by one.
// Hidden b goes too, whereas its marked child is not closed by the call and keep has no mark.
TEST_F(UIManager, CloseAllClosesEveryClosableDialogAndTopWindow) {
  auto* a = new Probe("a", Desktop(), 0, 0, 10, 10);
  auto* b = new Probe("b", Desktop(), 0, 0, 10, 10);
  auto* child = new Probe("child", b, 0, 0, 10, 10);
  auto* keep = new Probe("keep", Desktop(), 0, 0, 10, 10);
  auto* dialog = new Probe("dialog", Desktop(), 0, 0, 10, 10);
  for (RDWndBaseCL* w : std::initializer_list<RDWndBaseCL*>{a, b, child, dialog})
    w->SetCloseByESCM(true);
  b->SetVisibleM(false);
  Step();
  Step();
  Manager()->PushPopUpDialogM(dialog);
  // The checks below read the windows before any Step, while the closed ones have not been
  // released.
  Manager()->CloseAllESCWindow();
  EXPECT_FALSE(a->IsAliveM());
  EXPECT_FALSE(b->IsAliveM());
  EXPECT_FALSE(dialog->IsAliveM());
  EXPECT_TRUE(child->IsAliveM()) << "only top windows and dialogs";
  EXPECT_TRUE(keep->IsAliveM());
}

// The key focus window comes before the active window and keeps keys from the game. Without one,
// the active window or else the desktop is offered the key, and the answer stays true.
TEST_F(UIManager, WithAKeyFocusWindowKeysNeverReachTheGame) {
  auto* active = new Probe("active", Desktop(), 0, 0, 10, 10);
  auto* edit = new Probe("edit", Desktop(), 20, 0, 10, 10);
  Step();
  Manager()->SetActiveWndM(active);
  struct Case {
    uint32_t msg;
    uintptr_t key;
    // Probe records only key-down and key-up, so a character message leaves no line and its row
    // can check the answer alone.
    const char* trace; // "" when the probes do not trace the message
  };
  const std::vector<Case> cases = {
      {Wnd::kMsgKeyDown, 'A', "key 65"}, {Wnd::kMsgKeyUp, 'A', "keyup 65"}, {Wnd::kMsgChar, 'a', ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    // Each row sets the key focus, drops it, and then drops the active window, so one message is
    // tried against all three levels of routing.
    edit->SetKeyFocusM(true);
    TakeTrace();
    EXPECT_FALSE(Post(c.msg, c.key, 0)) << "kept from the game";
    if (*c.trace != 0) {
      EXPECT_EQ(TakeTrace(), std::vector<std::string>{std::string(c.trace) + " edit"});
    }
    edit->SetKeyFocusM(false);
    EXPECT_TRUE(Post(c.msg, c.key, 0)) << "the game handles it too";
    if (*c.trace != 0) {
      EXPECT_EQ(TakeTrace(), std::vector<std::string>{std::string(c.trace) + " active"});
    }
    // Without an active window the desktop takes it, and the game too.
    Manager()->SetActiveWndM(nullptr);
    EXPECT_TRUE(Post(c.msg, c.key, 0));
    // The next row needs the active window back. What was traced while there was none is thrown
    // away by that row's TakeTrace.
    Manager()->SetActiveWndM(active);
  }
  // A key the window used still reaches the game (hot keys).
  active->keyUsed = true;
  // keyUsed makes the handler return true, and that result must not change the answer given to the
  // game.
  EXPECT_TRUE(Post(Wnd::kMsgKeyDown, 'B', 0));
}

// The active window is offered the key before its children. The parent's false passes it down to
// first, and second never hears it. Once the parent returns true, the key stops there.
TEST_F(UIManager, KeysGoFromTheWindowToItsChildrenUntilOneAnswersTrue) {
  auto* parent = new Probe("parent", Desktop(), 0, 0, 100, 100);
  new Probe("first", parent, 0, 0, 10, 10);
  new Probe("second", parent, 0, 0, 10, 10);
  Step();
  Step();
  Manager()->SetActiveWndM(parent);
  TakeTrace();
  Post(Wnd::kMsgKeyDown, 'K', 0);
  // The first child answers true (not consumed), which ends the offer.
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"key 75 parent", "key 75 first"}));
  parent->keyUsed = true;
  Post(Wnd::kMsgKeyDown, 'K', 0);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"key 75 parent"}));
}

// Each coordinate is clamped by itself, and the far edge is included: 900 across is stored as 800,
// not 799. The last row uses the extremes of a signed 16-bit coordinate.
TEST_F(UIManager, MovesAreClampedIntoTheDesktop) {
  struct Case {
    RDPoint mouse, stored;
  };
  const std::vector<Case> cases = {
      {{-20, 900}, {0, 600}}, {{900, -5}, {800, 0}}, {{400, 300}, {400, 300}}, {{-32768, 32767}, {0, 600}}};
  for (const Case& c : cases) {
    Mouse(Wnd::kMsgMouseMove, c.mouse.x, c.mouse.y);
    EXPECT_EQ(Manager()->GetMousePosM(), c.stored);
  }
}

TEST_F(UIManager, TransientWindowsArePlacedInsideTheDesktopAndSeeMessagesFirst) {
  // Both windows have no parent and live on the stack, so the manager only points at them. It has
  // to let go of them before the test ends.
  Probe menu("menu", nullptr, 0, 0, 100, 50);
  Probe box("box", nullptr, 0, 0, 120, 80);
  struct Case {
    RDPoint mouse, menuAt, boxAt;
  };
  // The menu is put one pixel up and left of the mouse, the box exactly at it. With the mouse at
  // (790, 590) the menu's limit is 800 - 100 - 1 = 699 across and 600 - 50 - 1 = 549 down, and the
  // box's is 800 - 120 = 680 and 600 - 80 = 520.
  const std::vector<Case> cases = {
      {{790, 590}, {699, 549}, {680, 520}}, // pulled back: the menu ends one pixel inside
      {{100, 200}, {99, 199}, {100, 200}},
  };
  for (const Case& c : cases) {
    Mouse(Wnd::kMsgMouseMove, c.mouse.x, c.mouse.y);
    Manager()->SetPopupMenu(&menu, true);
    Manager()->SetDragDownBox(&box, true);
    EXPECT_EQ(menu.GetPosM(), c.menuAt);
    EXPECT_EQ(box.GetPosM(), c.boxAt);
  }
  // The second argument chooses the placing: true puts the window at the mouse, false leaves its
  // position alone.
  menu.SetPosM(5, 5);
  Manager()->SetPopupMenu(&menu, false);
  EXPECT_EQ(menu.GetPosM(), (RDPoint{5, 5})) << "placed by its owner";

  // Both see a click first; the box consumes one on itself.
  auto* under = new Probe("under", Desktop(), 0, 0, 800, 600);
  Watch(under, {kLButtonDown});
  Watch(&box, {kLButtonDown});
  Step();
  box.SetPosM(100, 100);
  Manager()->SetDragDownBox(&box, false);
  EXPECT_FALSE(Mouse(Wnd::kMsgLButtonDown, 110, 110));
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"box 1001"});
  EXPECT_EQ(Manager()->GetDragDownBox(), &box) << "a message it consumed keeps it";
  // The release is outside the box, which spans 100 to 220 across and 100 to 180 down. The box
  // still gets it because the press made it hold the mouse.
  EXPECT_FALSE(Mouse(Wnd::kMsgLButtonUp, 300, 300)) << "it holds the mouse";
  EXPECT_EQ(Manager()->GetDragDownBox(), &box);

  struct Forget {
    const char* what;
    uint32_t msg;
  };
  // Every row sets both windows again and sends its message at (700, 500), outside both. Any of
  // these four messages must make the manager forget menu and box together.
  for (const Forget& f : std::vector<Forget>{{"a press elsewhere", Wnd::kMsgLButtonDown},
                                             {"a right press", Wnd::kMsgRButtonDown},
                                             {"a key", Wnd::kMsgKeyDown},
                                             {"the wheel", Wnd::kMsgMouseWheel}}) {
    SCOPED_TRACE(f.what);
    Manager()->SetPopupMenu(&menu, false);
    Manager()->SetDragDownBox(&box, false);
    Post(f.msg, 0, Wnd::MakePointParam(700, 500));
    EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
    EXPECT_EQ(Manager()->GetDragDownBox(), nullptr);
    // Releasing both buttons ends any hold that a press in this row began, so the next row does
    // not start with a window keeping the mouse.
    Mouse(Wnd::kMsgLButtonUp, 700, 500);
    Mouse(Wnd::kMsgRButtonUp, 700, 500);
  }
  Manager()->SetPopupMenu(&menu, false);
  EXPECT_FALSE(Mouse(Wnd::kMsgMouseMove, 700, 500)) << "a move over a window";
  EXPECT_EQ(Manager()->GetPopupMenu(), &menu) << "moves keep it";
  // The menu is a local variable, so the manager gives it up before it goes out of scope. The box
  // was already forgotten in the last row of the loop.
  Manager()->SetPopupMenu(nullptr, false);
}

// The manager keeps plain pointers to these four windows, so a release must clear the matching
// field. Otherwise the next render or click would follow a pointer to freed memory.
TEST_F(UIManager, DestroyedWindowsLeaveEveryManagerField) {
  auto* menu = new Probe("menu", nullptr, 0, 0, 100, 50);
  auto* box = new Probe("box", nullptr, 0, 0, 100, 50);
  auto* slot = new Probe("slot", Desktop(), 0, 0, 10, 10);
  auto* edit = new Probe("edit", Desktop(), 0, 0, 10, 10);
  Step();
  Manager()->SetPopupMenu(menu, true);
  Manager()->SetDragDownBox(box, true);
  Manager()->SetActiveItemCtrl(slot);
  Manager()->SetActiveEdit(edit);
  menu->Release(); // a game window goes while its menu is open
  box->Release();
  slot->Release();
  edit->Release();
  EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
  EXPECT_EQ(Manager()->GetDragDownBox(), nullptr);
  EXPECT_EQ(Manager()->GetActiveItemCtrl(), nullptr);
  EXPECT_EQ(Manager()->GetActiveEdit(), nullptr);
  // Nothing freed is drawn or asked.
  RDGuiRender(canvas_.get());
  EXPECT_TRUE(Click(10, 10));
}

// The old active window hears 1016 before the new one takes the role; its
// handler may delete the window being activated (a window dropping its
// pop-up child, the user clicking that child) or activate a third window.
TEST_F(UIManager, ADeactivationHandlerMayDeleteOrReplaceTheWindowBeingActivated) {
  // A window can take the role through the manager or through its own SetActiveM, and both ways
  // must survive the handler deleting the target.
  enum class Via { kManager, kWindow };
  for (const Via via : {Via::kManager, Via::kWindow}) {
    SCOPED_TRACE(via == Via::kManager ? "manager" : "window");
    auto* owner = new Probe("owner", Desktop(), 0, 0, 100, 100);
    auto* popup = new Probe("popup", Desktop(), 10, 10, 10, 10);
    Step();
    Manager()->SetActiveWndM(owner);
    // p1 is 0 when the window loses the role. The handler therefore frees popup in the middle of
    // the call that is activating it, and that call must not touch popup afterwards.
    owner->RegistEventM(kActive, [popup](const EventDataD& e) {
      if (e.p1 == 0)
        popup->Release();
    });
    if (via == Via::kManager)
      Manager()->SetActiveWndM(popup);
    else
      popup->SetActiveM(true);
    EXPECT_EQ(Manager()->GetActiveWndM(), nullptr) << "the window that was to take the role is gone";
    EXPECT_FALSE(owner->IsActiveM());
    // Removes the owner together with its handler, which still holds the pointer to the freed
    // popup, before the next round builds a new pair.
    owner->Release();
  }

  auto* a = new Probe("a", Desktop(), 0, 0, 10, 10);
  auto* b = new Probe("b", Desktop(), 20, 0, 10, 10);
  auto* c = new Probe("c", Desktop(), 40, 0, 10, 10);
  Step();
  Manager()->SetActiveWndM(a);
  // Here the handler starts a second activation, of c, while the one for b is still running. If
  // the outer call simply went on, both b and c could end up marked active.
  a->RegistEventM(kActive, [c](const EventDataD& e) {
    if (e.p1 == 0)
      Manager()->SetActiveWndM(c);
  });
  Manager()->SetActiveWndM(b);
  // The test does not fix whether b or c wins. It asks that exactly one of the three is marked and
  // that the manager's active window is marked too.
  int flagged = 0;
  for (Probe* w : {a, b, c})
    flagged += w->IsActiveM() ? 1 : 0;
  EXPECT_EQ(flagged, 1) << "one active window at a time";
  ASSERT_NE(Manager()->GetActiveWndM(), nullptr);
  EXPECT_TRUE(Manager()->GetActiveWndM()->IsActiveM());
}

TEST_F(UIManager, DebugArrowsMoveTheActiveWindowByOnePixel) {
  auto* w = new Probe("w", Desktop(), 100, 100, 10, 10);
  Step();
  Manager()->SetActiveWndM(w);
  struct Case {
    uintptr_t key;
    RDPoint at;
  };
  // The rows build on each other from (100, 100): left, up, right and down come back to the start,
  // a second down reaches (100, 101), and a letter key moves nothing.
  const std::vector<Case> cases = {{Wnd::kVkLeft, {99, 100}},  {Wnd::kVkUp, {99, 99}},     {Wnd::kVkRight, {100, 99}},
                                   {Wnd::kVkDown, {100, 100}}, {Wnd::kVkDown, {100, 101}}, {'A', {100, 101}}};
  Post(Wnd::kMsgKeyDown, Wnd::kVkLeft, 0);
  EXPECT_EQ(w->GetPosM(), (RDPoint{100, 100})) << "not in debug mode";
  Manager()->SetDebugModeM(true);
  for (const Case& c : cases) {
    Post(Wnd::kMsgKeyDown, c.key, 0);
    EXPECT_EQ(w->GetPosM(), c.at);
  }
  Post(Wnd::kMsgKeyUp, Wnd::kVkLeft, 0);
  EXPECT_EQ(w->GetPosM(), (RDPoint{100, 101})) << "key-downs only";
}

// The dialog is a desktop child but is left out of the tree pass and drawn after the box and the
// menu. The hint comes from the window under the mouse, and the debug frames from that window and
// the active one.
TEST_F(UIManager, RenderDrawsTreeTransientsDialogHintDebugAndCaretInThatOrder) {
  new Probe("tree", Desktop(), 0, 0, 100, 100);
  auto* dialog = new Probe("dialog", Desktop(), 200, 200, 100, 100);
  Probe box("box", nullptr, 0, 0, 10, 10);
  Probe menu("menu", nullptr, 0, 0, 10, 10);
  auto* edit = new Probe("edit", Desktop(), 400, 0, 100, 100);
  edit->showCursor = true;
  Step();
  Manager()->PushPopUpDialogM(dialog);
  Mouse(Wnd::kMsgMouseMove, 210, 210); // the dialog is under the mouse
  Manager()->SetDragDownBox(&box, false);
  Manager()->SetPopupMenu(&menu, false);
  Manager()->SetActiveWndM(edit);
  Manager()->SetDebugModeM(true);
  Manager()->GetIMECtrlM()->SetPosM(450, 20, 12);
  SetLogicClock(1100); // the caret's visible half
  TakeTrace();
  // Empties the frame buffer so that the positions compared below come from this one render.
  canvas_->ResetFrame();
  EXPECT_TRUE(RDGuiRender(canvas_.get()));
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"draw tree", "draw edit", "draw box", "draw menu", "draw dialog",
                                                   "hint dialog", "debug dialog", "debug edit"}));
  // The caret comes last, after the debug frames' lines.
  const std::vector<Record> records = canvas_->FrameRecords();
  ASSERT_FALSE(records.empty());
  size_t lastLine = 0, caret = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].op == kOpDrawLine)
      lastLine = i;
    // The caret is recognised by its left edge, the 450 given to SetPosM.
    if (records[i].op == kOpFillRect && records[i].Int(0) == 450)
      caret = i;
  }
  // Both indices start at 0, so a value above 0 shows that a line was really found. The next check
  // then proves the same for the caret.
  EXPECT_GT(lastLine, 0u);
  EXPECT_GT(caret, lastLine);
  // The third argument of SetPosM is the height: (450, 20, 12) gives a bar one pixel wide, from
  // 450 to 451, and 12 high, from 20 to 32.
  EXPECT_EQ(std::vector<int32_t>(
                {records[caret].Int(0), records[caret].Int(1), records[caret].Int(2), records[caret].Int(3)}),
            std::vector<int32_t>({450, 20, 451, 32}));
  EXPECT_EQ(records[caret].Word(4), 0xFFFFFFFFu);
  Manager()->SetDragDownBox(nullptr, false);
  Manager()->SetPopupMenu(nullptr, false);
}

TEST_F(UIManager, TheCaretBlinksWithTheLogicClockOnlyForATextWindow) {
  auto* edit = new Probe("edit", Desktop(), 0, 0, 100, 20);
  auto* button = new Probe("button", Desktop(), 0, 30, 100, 20);
  edit->showCursor = true;
  Step();
  Manager()->GetIMECtrlM()->SetPosM(40, 50, 12);
  EXPECT_EQ(Manager()->GetIMECtrlM()->GetPosM(), (RDPoint{40, 50}));
  struct Case {
    RDWndBaseCL* active;
    uint32_t clock;
    bool shown;
  };
  // The caret shows while the clock modulo 600 is above 300: 301, 599 and 901 (remainder 301) show
  // it, while 300, 600 and 1201 (remainder 1) do not. The rows with no window or the button use
  // 301, so only the missing text window can hide it.
  const std::vector<Case> cases = {{edit, 299, false},    {edit, 300, false},   {edit, 301, true},
                                   {edit, 599, true},     {edit, 600, false},   {edit, 901, true},
                                   {nullptr, 301, false}, {button, 301, false}, {edit, 1201, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.active ? c.active->GetNameM() : "none") << " at " << c.clock);
    Manager()->SetActiveWndM(c.active);
    SetLogicClock(c.clock);
    // Without this the fills of earlier rows would stay in the buffer and spoil the count.
    canvas_->ResetFrame();
    RDGuiRender(canvas_.get());
    const std::vector<Record> fills = canvas_->FrameRecords(kOpFillRect);
    // The assert also guards fills[0] below, which may be read only when there is a record.
    ASSERT_EQ(fills.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(std::vector<int32_t>({fills[0].Int(0), fills[0].Int(1), fills[0].Int(2), fills[0].Int(3)}),
                std::vector<int32_t>({40, 50, 41, 62}));
    }
  }
}

TEST_F(UIManager, ALostAndResetDeviceReachesEveryWindowOnceOnTheGameThread) {
  auto* a = new Probe("a", Desktop(), 0, 0, 10, 10);
  auto* b = new Probe("b", a, 0, 0, 10, 10);
  // The cached style gives c a picture of its own, which has to be drawn again after a reset.
  auto* c = new Probe("c", Desktop(), 0, 0, 10, 10, RDWndBaseCL::kStyleCached);
  Step();
  Step();
  EXPECT_EQ(canvas_->Device().LostDeviceReceiverCount(), 1u) << "SetCanvas registered the manager";
  // The canvas tells its receivers on its draw thread.
  std::thread drawThread([] {
    Manager()->LostDevice();
    Manager()->ResetDevice();
  });
  drawThread.join();
  for (Probe* p : {a, b, c}) {
    EXPECT_EQ(p->lost, 0) << "not on the draw thread";
  }
  // Forgets the flushes of the first drawing, so the count below covers only what the reset
  // caused.
  canvas_->targetFlushes.clear();
  Step();
  Step();
  RDGuiRender(canvas_.get());
  for (Probe* p : {a, b, c}) {
    SCOPED_TRACE(p->GetNameM());
    EXPECT_EQ(p->lost, 1);
    EXPECT_EQ(p->reset, 1);
  }
  EXPECT_EQ(canvas_->TargetFlushesOf(c->GetBkImage()->GetId()), 1u) << "the cached picture is drawn again";

  // Resets while the game thread updates and draws: every window hears as
  // many of each as were delivered, lost before reset, on the game thread.
  std::atomic<bool> done{false};
  constexpr int kResets = 200;
  std::thread resetting([&done] {
    for (int i = 0; i < kResets; ++i) {
      Manager()->LostDevice();
      Manager()->ResetDevice();
    }
    done = true;
  });
  while (!done) {
    Step();
    RDGuiRender(canvas_.get());
  }
  resetting.join();
  // The last reset may arrive after the loop's final pass, so one more step is needed to deliver
  // it before the counters are read.
  Step();
  for (Probe* p : {a, b, c}) {
    SCOPED_TRACE(p->GetNameM());
    // One delivery came from the first part, so the count lies between 1 + 1 and 1 + 200. The
    // range leaves room for several resets that arrive between two steps to be heard as one.
    EXPECT_GE(p->lost, 2);
    EXPECT_LE(p->lost, 1 + kResets);
    EXPECT_GE(p->reset, 2);
    EXPECT_LE(p->reset, 1 + kResets);
    EXPECT_EQ(p->lost, a->lost) << "the whole tree hears each delivery";
    EXPECT_EQ(p->reset, a->reset);
    EXPECT_EQ(p->lastDeviceEvent, 'R') << "the last reset came through, after its lost device";
  }
  // Taking the canvas away also ends the manager's registration as a lost-device receiver and
  // drops the cached picture of c, while the canvas itself still exists.
  Manager()->SetCanvas(nullptr);
  EXPECT_EQ(canvas_->Device().LostDeviceReceiverCount(), 0u);
  EXPECT_EQ(c->GetBkImage(), nullptr) << "images go with their canvas";
}

TEST_F(UIManager, MouseOnTheInterfaceIsSearchedFromTheDesktop) {
  auto* parent = new Probe("parent", Desktop(), 100, 100, 200, 200);
  auto* child = new Probe("child", parent, 10, 10, 50, 50);
  auto* hidden = new Probe("hidden", Desktop(), 500, 500, 50, 50);
  auto* disabled = new Probe("disabled", Desktop(), 600, 100, 50, 50);
  hidden->SetVisibleM(false);
  disabled->SetEnableM(false);
  Step();
  Step();
  struct Case {
    RDPoint mouse;
    bool onUI;
    RDWndBaseCL* under;
  };
  // child sits at (10, 10) inside parent, so on the desktop it begins at (110, 110) and contains
  // (115, 115). The last two points lie in the hidden and the disabled window, which do not count
  // as interface.
  const std::vector<Case> cases = {
      {{115, 115}, true, child}, // a window below a top window: its parent's coordinates are not the desktop's
      {{250, 250}, true, parent},   {{10, 10}, false, nullptr},
      {{510, 510}, false, nullptr}, {{610, 110}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mouse.x << "," << c.mouse.y);
    Mouse(Wnd::kMsgMouseMove, c.mouse.x, c.mouse.y);
    EXPECT_EQ(Manager()->IsMouseOnUI(), c.onUI);
    // The window under the mouse is compared only when the interface is hit. The nullptr in the
    // other rows is never checked.
    if (c.onUI) {
      EXPECT_EQ(Manager()->GetCurMouseInWndM(), c.under);
    }
  }
}

TEST_F(UIManager, TheWheelGoesToTheWindowUnderTheMouse) {
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 50);
  Watch(w, {kMouseWheel});
  Step();
  const uintptr_t up = Wnd::MakeWheelParam(120, 0);
  // The stored mouse position and the point in the wheel message are kept equal, so the test does
  // not settle which of the two picks the window.
  Mouse(Wnd::kMsgMouseMove, 10, 10);
  EXPECT_TRUE(Post(Wnd::kMsgMouseWheel, up, Wnd::MakePointParam(10, 10))) << "over the bare desktop: the game's";
  Mouse(Wnd::kMsgMouseMove, 110, 120);
  TakeTrace();
  // The wheel handler of w returns false, and the event 1010 is raised as well. The message is
  // then kept from the game.
  EXPECT_FALSE(Post(Wnd::kMsgMouseWheel, up, Wnd::MakePointParam(110, 120)));
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"wheel 120 w"});
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w 1010"});
}

} // namespace
