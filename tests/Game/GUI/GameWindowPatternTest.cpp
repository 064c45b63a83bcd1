// The shape of every game window: its construction flags, the binders and
// the callbacks over its member functions, the release-point rule and the
// double-action guard of its cells.
#include "GameWindowFixture.h"

#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Items/DBLMessageBase.h"

namespace {

using namespace gamewnd;

// A window that counts its updates.
class CountingWnd : public RDWnd2DBaseCL {
public:
  explicit CountingWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {}
  void UpDatedataM() override {
    // ModifyWndProperty is expected to run exactly one update, and this count is how the flag test
    // sees it.
    ++updates;
    RDWnd2DBaseCL::UpDatedataM();
  }
  int updates = 0;
};

// A window with guarded cells: "Item0" and "Item1" (item slots, which keep
// the busy mark) and "Plain" (a window without one); its action records the
// cell.
class GuardedWnd : public RDWnd2DBaseCL, public DBLMessageBase {
public:
  // The busy check and the action run through one handler shared by the three cells, so the tests
  // tell them apart only by the sender of the event.
  GuardedWnd() : RDWnd2DBaseCL("Guarded", RDGetDeskTop(), 0) {
    SetSizeM(200, 100);
    cell = new RDWnd2DItemCtrl("Item0", this, 0, 0, 0, 0, 0);
    second = new RDWnd2DItemCtrl("Item1", this, 100, 0, 0, 0, 0);
    plain = new RDWnd2DBaseCL("Plain", this, 0);
    plain->SetPosM(50, 0);
    plain->SetSizeM(20, 20);
    // The casts give the braced list a single pointer type; with mixed types the loop would not
    // compile.
    for (RDWnd2DBaseCL* c : {static_cast<RDWnd2DBaseCL*>(cell), static_cast<RDWnd2DBaseCL*>(second), plain})
      c->AddLButtonUpCB(WndEventCB(this, &GuardedWnd::OnCellUp));
  }
  // Marks run out in UpdateDblClickMark, so moving the clock is not enough: a test sets the time,
  // runs an update and only then clicks.
  void UpDatedataM() override {
    UpdateDblClickMark();
    RDWnd2DBaseCL::UpDatedataM();
  }
  // A click that passes the busy check goes on through OnDblClickEvent to OnDblClick, which
  // records it; a refused one leaves no entry in actions.
  void OnCellUp(EventDataD event) {
    if (!IsCellBusy(event))
      OnDblClickEvent(event);
  }
  void OnDblClick(EventDataD event) override { actions.push_back(event.sender->GetNameM()); }

  // Plain pointers to child windows. Once a child has been closed and a Step has run, its pointer
  // must not be used again.
  RDWnd2DItemCtrl* cell = nullptr;
  RDWnd2DItemCtrl* second = nullptr;
  RDWnd2DBaseCL* plain = nullptr;
  std::vector<std::string> actions;
};

// TEST_F takes the suite's name from the word it is given, so the alias below makes these tests
// report as GameWindowPattern.
class PatternTest : public GameWindowTest {};
using GameWindowPattern = PatternTest;

// Each row applies one flag value to a new window and compares every property, including those the
// flags should leave alone.
TEST_F(GameWindowPattern, ConstructionFlagsApplyInOrderAndGUI2AlwaysLetsClicksThrough) {
  struct Case {
    int32_t flags;
    int32_t dragMode;
    bool esc;
    RDPoint pos;
    bool modal;
    RDSize size;
  };
  // Read together, the rows give each bit its effect: 1 moves the window, 2 lets ESC close it, 4
  // sets drag mode 1, 8 pushes it as a dialog and 16 resizes it. For example 13 is 8 + 4 + 1, so
  // the window is moved, draggable and modal but keeps its size of 30 x 40.
  const std::vector<Case> cases = {
      {0, 0, false, {3, 4}, false, {30, 40}},   {6, 1, true, {3, 4}, false, {30, 40}},
      {7, 1, true, {70, 80}, false, {30, 40}},  {5, 1, false, {70, 80}, false, {30, 40}},
      {13, 1, false, {70, 80}, true, {30, 40}}, {17, 0, false, {70, 80}, false, {500, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    auto* wnd = new CountingWnd("Flags" + std::to_string(c.flags));
    // The starting place and size differ from the 70, 80, 500 and 600 passed below, so a value
    // applied without its flag shows up.
    wnd->SetPosM(3, 4);
    wnd->SetSizeM(30, 40);
    // The child is looked for by this name. It must stop taking messages in every row, even with
    // flags 0.
    auto* background = new RDWnd2DBaseCL("GUI_2", wnd, 0);
    Tools::ModifyWndProperty(wnd, c.flags, 70, 80, 500, 600);
    EXPECT_EQ(wnd->GetDragMode(), c.dragMode);
    EXPECT_EQ(wnd->IsCloseByESCM(), c.esc);
    EXPECT_EQ(wnd->GetPosM(), c.pos);
    EXPECT_EQ(wnd->GetSizeM(), c.size);
    EXPECT_FALSE(background->IsMsgEnableM());
    const std::vector<RDWndBaseCL*>& dialogs = Manager()->GetPopUpDialogList();
    EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), wnd), c.modal ? 1 : 0);
    EXPECT_EQ(wnd->updates, 1);
    // A new child enters its parent's list at an update. No Step has run here, so the one update
    // inside ModifyWndProperty must have put it there.
    EXPECT_EQ(wnd->GetChildListM(), std::vector<RDWndBaseCL*>{background}) << "the update merged the child";
  }
  // Without a background nothing else changes; a null window is ignored.
  auto* bare = new CountingWnd("Bare");
  Tools::ModifyWndProperty(bare, 8, 0, 0, 0, 0);
  Tools::ModifyWndProperty(bare, 8, 0, 0, 0, 0);
  EXPECT_EQ(std::count(Manager()->GetPopUpDialogList().begin(), Manager()->GetPopUpDialogList().end(), bare), 1)
      << "pushed once";
  // 31 sets all five bits, so any step that ran before the null check would touch the null window.
  Tools::ModifyWndProperty(nullptr, 31, 0, 0, 0, 0);
}

TEST_F(GameWindowPattern, EachBinderBindsItsEventAndASecondBindingReplacesTheFirst) {
  auto* wnd = new RDWnd2DBaseCL("Binders", Desktop(), 0);
  std::vector<int32_t> heard;
  // Each callback writes its own id into the shared list, which tells which binding ran and how
  // often.
  const auto hear = [&heard](int32_t id) { return [&heard, id](const EventDataD&) { heard.push_back(id); }; };
  auto* image = new RDWnd2DImageCL("image", wnd, 0, 0, 0, 0, 10, 10, 0);
  auto* check = new RDWnd2DCheckCL("check", wnd, 0, "", 0, 0, 0);
  auto* combo = new RDWnd2DComboBoxCL("combo", wnd, 0, 0, 0, 60, 20, 100, 0, 0);
  auto* edit = new RDWnd2DEditCL("edit", wnd, 0, 0, 60, 20, 0);
  auto* list = new RDWnd2DListBoxCL("list", wnd, 0, 0, 60, 60, 0);
  auto* menu = new RDWnd2DPopupMenuCL("menu", wnd);
  auto* rich = new RDWnd2DRichEditCL("rich", wnd, 0, 0, 60, 60, 0, 0);
  auto* bar = new RDWnd2DScrollBarVCL("bar", wnd, 0, 0, 0, 0, 0, 0, 60, 0, true);
  auto* tree = new RDWnd2DTreeCtrlCL("tree", 0, 0, 60, 60, wnd);
  // The id is the event that the binder in the same row must attach to. It is raised straight on
  // the control, without any mouse or keyboard input.
  struct Binding {
    RDWndBaseCL* control;
    int32_t id;
    std::function<void(EventCallback)> bind;
  };
  const std::vector<Binding> bindings = {
      {wnd, 1001, [&](EventCallback cb) { wnd->SetOnLButtonDown(cb); }},
      {wnd, 1002, [&](EventCallback cb) { wnd->AddLButtonUpCB(cb); }},
      {wnd, 1004, [&](EventCallback cb) { wnd->AddLButtonDblClkCB(cb); }},
      {wnd, 1006, [&](EventCallback cb) { wnd->AddRButtonUpCB(cb); }},
      {wnd, 1007, [&](EventCallback cb) { wnd->AddRButtonClickCB(cb); }},
      {wnd, 1009, [&](EventCallback cb) { wnd->SetEventHandler1009(cb); }},
      {wnd, 1017, [&](EventCallback cb) { wnd->AddWndMovedCB(cb); }},
      {image, 1100, [&](EventCallback cb) { image->SetOnShowTip(cb); }},
      {check, 1200, [&](EventCallback cb) { check->SetOnCheckChange(cb); }},
      {combo, 1300, [&](EventCallback cb) { combo->SetOnSelChange(cb); }},
      {edit, 1500, [&](EventCallback cb) { edit->SetEventHandler1500(cb); }},
      {edit, 1501, [&](EventCallback cb) { edit->SetEventHandler1501(cb); }},
      {list, 1700, [&](EventCallback cb) { list->SetOnItemClick(cb); }},
      {list, 1701, [&](EventCallback cb) { list->SetOnWheel(cb); }},
      {menu, 1800, [&](EventCallback cb) { menu->SetEventHandler1800(cb); }},
      {rich, 2002, [&](EventCallback cb) { rich->SetEventHandler2002(cb); }},
      {bar, 2100, [&](EventCallback cb) { bar->SetEventHandler2100(cb); }},
      {tree, 2200, [&](EventCallback cb) { tree->SetOnNodeClick(cb); }},
      {wnd, 4001, [&](EventCallback cb) { wnd->AddMsgBoxOKCB(cb); }},
      {wnd, 4002, [&](EventCallback cb) { wnd->AddMsgBoxCancelCB(cb); }},
  };
  for (const Binding& b : bindings) {
    SCOPED_TRACE(b.id);
    // The first binding would write -1. Had both stayed, the list would hold -1 and the id; had
    // the second been ignored, only -1.
    b.bind(hear(-1));
    b.bind(hear(b.id));
    heard.clear();
    b.control->RaiseEventM(b.id, EventDataD(b.control, 0, 0, 0));
    EXPECT_EQ(heard, std::vector<int32_t>{b.id}) << "only the second binding runs";
  }
}

TEST_F(GameWindowPattern, AMemberCallbackOfAWindowThatWentDoesNothing) {
  struct Asker : RDWnd2DBaseCL {
    Asker() : RDWnd2DBaseCL("Asker", RDGetDeskTop(), 0) {}
    void OnAnswer(const EventDataD&) { ++answers; }
    int answers = 0;
  };
  auto* box = new RDWnd2DBaseCL("Box", Desktop(), 0);
  auto* asker = new Asker();
  // The box holds a callback into another window, so the callback can outlive the window it calls.
  box->AddMsgBoxOKCB(WndEventCB(asker, &Asker::OnAnswer));
  box->RaiseEventM(GuiEvent::kMsgBoxOK);
  EXPECT_EQ(asker->answers, 1);
  asker->CloseM();
  Step(); // the asker is released; its box stays
  // The asker is gone, so its counter can no longer be read; the check is that raising the event
  // again does not reach the released object.
  box->RaiseEventM(GuiEvent::kMsgBoxOK);
}

TEST_F(GameWindowPattern, AReleaseCountsOnlyInsideItsSender) {
  RDWnd2DBaseCL button("button", nullptr, 0);
  button.SetSizeM(40, 20);
  struct Case {
    RDWndBaseCL* sender;
    int32_t x, y;
    bool counts;
  };
  // The far edges are outside: with a size of 40 x 20, x runs from 0 to 39 and y from 0 to 19. An
  // event without a sender counts wherever it falls.
  const std::vector<Case> cases = {
      {&button, 0, 0, true},    {&button, 39, 19, true}, {&button, 40, 10, false},
      {&button, -1, 10, false}, {&button, 5, 20, false}, {nullptr, 500, 500, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReleasedInsideSender(EventDataD(c.sender, 0, c.x, c.y)), c.counts) << c.x << "," << c.y;
}

TEST_F(GameWindowPattern, AGuardedCellActsOnceWithin300Ms) {
  // The second start lies 256 ms before the 32-bit clock wraps: offset 100 is still before it,
  // while offset 301 reads as 45. Elapsed time therefore has to come from an unsigned difference,
  // not from comparing two times.
  for (const uint32_t start : {1000u, 0xFFFFFF00u}) { // also across the clock's wrap
    SCOPED_TRACE(start);
    auto* wnd = new GuardedWnd();
    // Step moves the clock by 17 itself, so it has to run before the start time is set.
    Step();
    SetLogicClock(start);
    const auto up = [&](RDWnd2DBaseCL* c) { c->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(c, 0, 1, 1)); };
    // Updates the window directly instead of through Step, which would add 17 ms and spoil the
    // exact offsets.
    const auto frameAt = [&](uint32_t offset) {
      SetLogicClock(start + offset);
      wnd->UpDatedataM();
    };
    up(wnd->cell);
    frameAt(100);
    up(wnd->cell);
    // Exactly 300 ms is still too early. The refused clicks at 100 and 300 do not restart the wait
    // either, as the cell is free at 301, counted from the first click.
    frameAt(300);
    up(wnd->cell);
    EXPECT_EQ(wnd->actions.size(), 1u) << "refused while marked";
    frameAt(301);
    up(wnd->cell);
    EXPECT_EQ(wnd->actions.size(), 2u) << "accepted again after 300 ms";
    // A double click on the slot clears its mark at once.
    wnd->cell->LButtonDblClkM(0, nullptr);
    // The clock still stands at 301, where the last accepted click marked the cell, so only the
    // double click can have freed it.
    up(wnd->cell);
    EXPECT_EQ(wnd->actions.size(), 3u);
    // A control without a mark is always accepted.
    up(wnd->plain);
    up(wnd->plain);
    EXPECT_EQ(wnd->actions, (std::vector<std::string>{"Item0", "Item0", "Item0", "Plain", "Plain"}));
    // Closed and released before the next round makes another window named Guarded on the same
    // desktop.
    wnd->CloseM();
    Step();
  }
}

TEST_F(GameWindowPattern, EachGuardedCellIsFreedAfterItsOwn300Ms) {
  const auto up = [](RDWnd2DBaseCL* c) { c->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(c, 0, 1, 1)); };
  // Clicks on Item0 ("A") and Item1 ("B") at a time after the first click;
  // a frame runs before each click, and each row says who acted.
  struct Click {
    uint32_t at;
    char cell;
    bool acts;
  };
  // A acts at 0 and B at 100, so A is free at 301 while B, only 250 ms in at 350, is still refused
  // and acts at 401. A's click at 301 starts a new wait: 500 is 199 ms in and refused, 602 is 301
  // ms in and accepted.
  const std::vector<Click> clicks = {
      {0, 'A', true},   {100, 'B', true},  {200, 'A', false}, {250, 'B', false}, {301, 'A', true},  {350, 'B', false},
      {401, 'B', true}, {500, 'A', false}, {602, 'A', true},  {4000, 'A', true}, {4001, 'B', true},
  };
  for (const uint32_t start : {1000u, 0xFFFFFF00u}) {
    SCOPED_TRACE(start);
    auto* wnd = new GuardedWnd();
    Step();
    size_t acted = 0;
    for (const Click& c : clicks) {
      SetLogicClock(start + c.at);
      wnd->UpDatedataM();
      up(c.cell == 'A' ? wnd->cell : wnd->second);
      acted += c.acts ? 1 : 0;
      // Checked after every click against the running total, so a failure names the row that went
      // wrong.
      EXPECT_EQ(wnd->actions.size(), acted) << c.at << " " << c.cell;
    }
    wnd->CloseM();
    Step();
  }
}

TEST_F(GameWindowPattern, TheGuardTouchesNoCellItNeverMarkedOrThatHasGone) {
  auto* wnd = new GuardedWnd();
  Step();
  SetLogicClock(5000);
  // Never accepted a click: a mark set by the slot's owner stays.
  wnd->cell->SetUserFlagM(true);
  // 4000 ms pass, far beyond the 300 ms limit, so a guard that cleared marks it had not set itself
  // would clear this one.
  SetLogicClock(9000);
  wnd->UpDatedataM();
  EXPECT_TRUE(wnd->cell->GetUserFlagM());
  // Taken off by hand, as the guard leaves it alone and a marked cell would refuse the click
  // below.
  wnd->cell->SetUserFlagM(false);

  // A marked cell released before its 300 ms is forgotten; later frames
  // reach only the live one.
  const auto up = [](RDWnd2DBaseCL* c) { c->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(c, 0, 1, 1)); };
  up(wnd->cell);
  up(wnd->second);
  EXPECT_EQ(wnd->MarkedCellCount(), 2u);
  wnd->second->CloseM();
  // The next Step releases the closed cell, so the pointer is dropped first.
  wnd->second = nullptr;
  Step();
  wnd->UpDatedataM();
  // Step has moved the clock only to 9017, 17 ms after both clicks. The count fell because the
  // cell went, not because its time ran out.
  EXPECT_EQ(wnd->MarkedCellCount(), 1u);
  // 301 ms after the clicks at 9000, the first moment at which the remaining mark may go.
  SetLogicClock(9301);
  wnd->UpDatedataM();
  EXPECT_EQ(wnd->MarkedCellCount(), 0u);
  EXPECT_FALSE(wnd->cell->GetUserFlagM());
  wnd->CloseM();
  Step();
}

} // namespace
