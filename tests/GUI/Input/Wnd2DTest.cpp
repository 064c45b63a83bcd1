// The 2D window: coordinates and the view, mouse dispatch (clicks, dragging,
// mouse in and out, disabled and mouse-less windows), rescaling to the
// canvas, the fade, the background image, hints with their frame, and the
// tooltip fields.
#include "InputFixture.h"

#include <algorithm>

#include "Core/Shader/RenderTargetImage.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/TooltipSupport.h"

namespace {

using Wnd2D = GuiInputTest;
using namespace GuiEvent;

// Positions add up along the parent chain: 100 + 10 + 0 = 110 across and 100 + 20 - 30 = 90 down,
// so a negative view offset scrolls the child up. ChangeScreenToClientM must undo exactly what
// GetPosInScreenM does.
TEST_F(Wnd2D, ScreenPositionFollowsParentsAndTheirViewOffset) {
  auto* parent = new Probe("parent", Desktop(), 100, 100, 200, 200);
  auto* child = new Probe("child", parent, 10, 20, 30, 30);
  parent->SetViewOffset(0, -30);
  EXPECT_EQ(child->GetPosInScreenM(0, 0), (RDPoint{110, 90}));
  EXPECT_EQ(child->GetPosInScreenM(5, 6), (RDPoint{115, 96}));
  EXPECT_EQ(child->ChangeScreenToClientM(110, 90), (RDPoint{0, 0}));
  const CanvasRect r = child->GetWindowRectM();
  // The fields are compared in the order top, left, bottom, right, so the vertical values come
  // first: 90 to 120 and 110 to 140. The bottom and right edges are exclusive, being position plus
  // size.
  EXPECT_EQ(std::vector<int32_t>({r.top, r.left, r.bottom, r.right}), std::vector<int32_t>({90, 110, 120, 140}));
  const CanvasRect c = child->GetClientRectM();
  EXPECT_EQ(std::vector<int32_t>({c.top, c.left, c.bottom, c.right}), std::vector<int32_t>({0, 0, 30, 30}));

  // The view makes the hit area: the content point moved by the offset.
  parent->SetViewSize(50, 40);
  // Points are given in content coordinates and the offset is added before the test against the 50
  // x 40 view, so y = 30 becomes 0, the first row that hits.
  EXPECT_TRUE(parent->PtInWindowM(0, 30));   // view (0, 0)
  EXPECT_FALSE(parent->PtInWindowM(0, 29));  // above the view
  EXPECT_TRUE(parent->PtInWindowM(49, 69));  // view (49, 39)
  EXPECT_FALSE(parent->PtInWindowM(50, 69)); // right of it

  // A point over the child, in the parent's client coordinates.
  EXPECT_EQ(parent->GetChildFromPointM(15, 25), child);
  EXPECT_EQ(parent->GetChildFromPointM(9, 25), nullptr);
  // The size comes from the far edges of the visible children: 10 + 30 = 40 wide and 20 + 30 = 50
  // high. The 200 x 200 given at construction does not act as a minimum, and with the one child
  // hidden the result is zero.
  parent->CalSize();
  EXPECT_EQ(parent->GetSizeM(), (RDSize{40, 50}));
  child->SetVisibleM(false);
  parent->CalSize();
  EXPECT_EQ(parent->GetSizeM(), (RDSize{0, 0}));
}

// A left click needs the release inside the window, however far from the press; a right click
// needs it within 3 pixels on both axes. The up event arrives in either case, after the click
// event if there is one.
TEST_F(Wnd2D, AClickCountsByWhereTheButtonComesUp) {
  struct Case {
    const char* what;
    uint32_t down, up;
    RDPoint at, release;
    std::vector<std::string> events;
  };
  // The window covers x 100 to 149 and y 100 to 139. The first row releases 30 pixels from the
  // press and still clicks. The right-button rows pin the limit: (3, -3) counts, 4 in a single
  // direction does not.
  const std::vector<Case> cases = {
      {"left click", Wnd::kMsgLButtonDown, Wnd::kMsgLButtonUp, {110, 110}, {140, 130}, {"w 1001", "w 1003", "w 1002"}},
      {"left up outside", Wnd::kMsgLButtonDown, Wnd::kMsgLButtonUp, {110, 110}, {300, 300}, {"w 1001", "w 1002"}},
      {"right click", Wnd::kMsgRButtonDown, Wnd::kMsgRButtonUp, {110, 110}, {113, 107}, {"w 1005", "w 1007", "w 1006"}},
      {"right up 4 to the right",
       Wnd::kMsgRButtonDown,
       Wnd::kMsgRButtonUp,
       {110, 110},
       {114, 110},
       {"w 1005", "w 1006"}},
      {"right up 4 below", Wnd::kMsgRButtonDown, Wnd::kMsgRButtonUp, {110, 110}, {110, 114}, {"w 1005", "w 1006"}},
      {"right up 4 above", Wnd::kMsgRButtonDown, Wnd::kMsgRButtonUp, {110, 110}, {110, 106}, {"w 1005", "w 1006"}},
  };
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 40);
  Watch(w, {kLButtonDown, kLButtonUp, kLButtonClick, kRButtonDown, kRButtonUp, kRButtonClick});
  Step(); // new windows join the tree at the next update
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case activated, so that the activation check below judges this case
    // alone.
    Manager()->SetActiveWndM(nullptr);
    EXPECT_FALSE(Mouse(c.down, c.at.x, c.at.y)) << "consumed";
    // The press makes w the focus window. That is why the release at (300, 300), far outside w,
    // still reaches it as 1002 and is consumed; the release then gives the focus up.
    EXPECT_EQ(Manager()->GetFocusWndM(), w);
    EXPECT_FALSE(Mouse(c.up, c.release.x, c.release.y)) << "the focus window took it";
    EXPECT_EQ(Manager()->GetFocusWndM(), nullptr);
    EXPECT_EQ(TakeEvents(), c.events);
    // A left press inside, or a completed right click, activates.
    EXPECT_EQ(Manager()->GetActiveWndM() == w, c.down == Wnd::kMsgLButtonDown || c.events.size() == 3);
    // Both anchors must be back at this value after the release. While a draggable window is held,
    // the left anchor is the press point instead, as the next test shows.
    EXPECT_EQ(w->GetLeftAnchor(), (RDPoint{4095, 4095}));
    EXPECT_EQ(w->GetRightAnchor(), (RDPoint{4095, 4095}));
  }
  // The events carry the flags and the client point.
  Mouse(Wnd::kMsgLButtonDown, 120, 130, Wnd::kMkLButton | Wnd::kMkShift);
  ASSERT_EQ(eventData_.size(), 1u);
  EXPECT_EQ(eventData_[0].sender, w);
  EXPECT_EQ(eventData_[0].p1, int32_t(Wnd::kMkLButton | Wnd::kMkShift));
  // The point is relative to the window: 120 - 100 = 20 and 130 - 100 = 30. The flags travel in p1
  // unchanged.
  EXPECT_EQ(eventData_[0].p2, 20);
  EXPECT_EQ(eventData_[0].p3, 30);
  Mouse(Wnd::kMsgLButtonUp, 120, 130);
}

// Dragging keeps the press point under the mouse, so the new position is the mouse minus the
// anchor. The limit applies to the mouse and not to the window's edges, so a window may hang over
// the border of the desktop.
TEST_F(Wnd2D, DraggingFollowsTheMouseAndStopsTenPixelsInsideTheDesktop) {
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 40);
  Watch(w, {kMoved});
  Step();
  // Not draggable: a held button moves nothing.
  Mouse(Wnd::kMsgLButtonDown, 110, 110, Wnd::kMkLButton);
  Mouse(Wnd::kMsgMouseMove, 200, 200, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, 200, 200);
  EXPECT_EQ(w->GetPosM(), (RDPoint{100, 100}));
  EXPECT_TRUE(TakeEvents().empty());

  struct Case {
    const char* what;
    RDPoint mouse, expected;
  };
  // With the anchor at (10, 10) the last row gives 790 - 10 = 780 and 590 - 10 = 580. The 50 x 40
  // window then reaches to (830, 620), past the 800 x 600 desktop. The rows run within one drag,
  // without a release between them.
  const std::vector<Case> cases = {
      {"inside", {150, 160}, {140, 150}},      // the press point (10, 10) follows the mouse
      {"above left", {-50, -40}, {0, 0}},      // clamped to (10, 10)
      {"below right", {900, 700}, {780, 580}}, // clamped to (790, 590)
  };
  w->SetDragable();
  Mouse(Wnd::kMsgLButtonDown, 110, 110, Wnd::kMkLButton);
  EXPECT_EQ(w->GetLeftAnchor(), (RDPoint{10, 10}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mouse(Wnd::kMsgMouseMove, c.mouse.x, c.mouse.y, Wnd::kMkLButton);
    EXPECT_EQ(w->GetPosM(), c.expected);
    // One move message gives one 1017, also when the position was clamped.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w 1017"});
  }
  Mouse(Wnd::kMsgLButtonUp, 790, 590);
  Mouse(Wnd::kMsgMouseMove, 100, 100);
  EXPECT_EQ(w->GetPosM(), (RDPoint{780, 580})) << "the release ends the drag";

  // Right-button dragging: the left button does not drag it.
  w->SetRDragable();
  Mouse(Wnd::kMsgLButtonDown, 785, 585, Wnd::kMkLButton);
  Mouse(Wnd::kMsgMouseMove, 700, 500, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, 700, 500);
  EXPECT_EQ(w->GetPosM(), (RDPoint{780, 580}));
  // The window is at (780, 580), so this press sets an anchor of (5, 5), and the move to (700,
  // 500) puts the window at (695, 495).
  Mouse(Wnd::kMsgRButtonDown, 785, 585, Wnd::kMkRButton);
  Mouse(Wnd::kMsgMouseMove, 700, 500, Wnd::kMkRButton);
  Mouse(Wnd::kMsgRButtonUp, 700, 500);
  EXPECT_EQ(w->GetPosM(), (RDPoint{695, 495}));
}

// The manager tracks one window under the mouse, but a parent still counts as entered while the
// mouse is over its child. Crossing between the two is therefore an event for the child and
// silence for the parent.
TEST_F(Wnd2D, MovingIntoAChildAndBackTellsOnlyTheWindowsThatChanged) {
  auto* parent = new Probe("parent", Desktop(), 100, 100, 200, 200);
  auto* child = new Probe("child", parent, 10, 10, 50, 50);
  Watch(parent, {kMouseIn, kMouseOut});
  Watch(child, {kMouseIn, kMouseOut});
  Step();
  struct Case {
    RDPoint mouse;
    std::vector<std::string> events;
    RDWndBaseCL* under;
  };
  // The rows form one path, each starting where the one before ended, so their order matters. The
  // last two enter and leave the child straight from the desktop, and the parent hears nothing of
  // either.
  const std::vector<Case> cases = {
      {{250, 250}, {"parent 1011"}, parent},
      {{251, 250}, {}, parent},
      {{120, 120}, {"child 1011"}, child}, // the parent hears no 1012
      {{121, 120}, {}, child},
      {{250, 250}, {"child 1012"}, parent}, // the parent hears no 1011
      {{50, 50}, {"parent 1012"}, nullptr}, // the bare desktop
      {{120, 120}, {"child 1011"}, child},
      {{50, 50}, {"child 1012"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mouse.x << "," << c.mouse.y);
    // Mouse() returns true when no window took the message, which is the case over the bare
    // desktop.
    EXPECT_EQ(Mouse(Wnd::kMsgMouseMove, c.mouse.x, c.mouse.y), c.under == nullptr) << "consumed over a window";
    EXPECT_EQ(TakeEvents(), c.events);
    EXPECT_EQ(Manager()->GetCurMouseInWndM(), c.under);
    EXPECT_EQ(child->IsMouseInM(), c.under == child);
  }
}

// The held window has to be recognised by identity. Matching by name would also deliver to the
// other "ok", and an empty name could pass for the one that nothing is held by.
TEST_F(Wnd2D, OnlyTheWindowTheButtonWentDownOnKeepsTheMouseNotItsNamesakes) {
  // Names are unique among siblings only: a menu's "ok" and a window's "ok".
  auto* form = new Probe("form", Desktop(), 100, 100, 200, 100);
  auto* ok = new Probe("ok", form, 10, 10, 50, 20);
  Probe menu("menu", nullptr, 400, 400, 100, 100);
  auto* menuOk = new Probe("ok", &menu, 0, 0, 50, 20);
  auto* nameless = new Probe("", Desktop(), 600, 100, 50, 50);
  Watch(ok, {kMouseMove, kLButtonUp});
  Watch(menuOk, {kMouseMove, kLButtonUp});
  Watch(nameless, {kMouseMove, kMouseIn});
  Step();
  // The menu has no parent, so the Step() above does not reach it through the desktop. Its new
  // child has to be moved into the child list by hand.
  menu.MoveTempChildLstToChildLst();
  // With nothing held no window is the focus window, the nameless one neither.
  EXPECT_TRUE(Mouse(Wnd::kMsgMouseMove, 500, 300));
  EXPECT_TRUE(TakeEvents().empty());

  Manager()->SetPopupMenu(&menu, false);
  Mouse(Wnd::kMsgLButtonDown, 115, 115, Wnd::kMkLButton);
  // The point (700, 300) lies outside both "ok" buttons, so the held button is the sole reason for
  // the delivery. Both probes log as "ok", so a delivery to the menu's button would show as an
  // extra entry.
  EXPECT_FALSE(Mouse(Wnd::kMsgMouseMove, 700, 300, Wnd::kMkLButton));
  EXPECT_FALSE(Mouse(Wnd::kMsgLButtonUp, 700, 300));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ok 1009", "ok 1002"}));
  // The menu lives on the stack; it is taken out of the manager before it is destroyed.
  Manager()->SetPopupMenu(nullptr, false);
}

// Disabling suppresses the button events but neither the consuming of messages nor the drag. The
// mouse moves by (40, 20), so the window goes from (100, 100) to (140, 120).
TEST_F(Wnd2D, ADisabledWindowMovesUnderADragButRaisesNoButtonEvents) {
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 40);
  w->SetDragable();
  w->SetEnableM(false);
  Watch(w, {kLButtonDown, kLButtonUp, kLButtonClick, kLButtonDblClk, kRButtonDown, kRButtonUp, kRButtonClick,
            kRButtonDblClk, kMouseMove, kMoved});
  Step();
  EXPECT_FALSE(Mouse(Wnd::kMsgLButtonDown, 110, 110, Wnd::kMkLButton));
  Mouse(Wnd::kMsgMouseMove, 150, 130, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, 150, 130);
  Mouse(Wnd::kMsgLButtonDblClk, 150, 130);
  Mouse(Wnd::kMsgRButtonDown, 150, 130);
  Mouse(Wnd::kMsgRButtonUp, 150, 130);
  Mouse(Wnd::kMsgRButtonDblClk, 150, 130);
  EXPECT_EQ(w->GetPosM(), (RDPoint{140, 120}));
  // A single move message gives both entries, the position change before the mouse move. The later
  // presses and double clicks hit the window at its new place and still add nothing.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"w 1017", "w 1009"}));
}

TEST_F(Wnd2D, AWindowWithoutMouseNeverConsumesNorBecomesTheMouseInWindow) {
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 40);
  auto* inner = new Probe("inner", w, 0, 0, 50, 40);
  Watch(w, {kLButtonDown, kMouseIn});
  Watch(inner, {kLButtonDown, kMouseIn});
  Step();
  // Set on the parent alone: inner fills w completely and has its own mouse input left on, yet it
  // must become unreachable too.
  w->SetMouseEnableM(0);
  for (const uint32_t msg :
       {Wnd::kMsgMouseMove, Wnd::kMsgLButtonDown, Wnd::kMsgLButtonUp, Wnd::kMsgRButtonDown, Wnd::kMsgRButtonUp}) {
    SCOPED_TRACE(msg);
    EXPECT_TRUE(Mouse(msg, 110, 110)) << "the game gets it";
    EXPECT_EQ(Manager()->GetCurMouseInWndM(), nullptr);
    EXPECT_FALSE(w->IsMouseInM());
  }
  EXPECT_TRUE(TakeEvents().empty()) << "nor do its children";
  w->SetMouseEnableM(1);
  // No move message comes before this press, so the button message itself has to update the window
  // under the mouse. Hence 1011 arrives ahead of 1001, and inner gets both because it covers w.
  EXPECT_FALSE(Mouse(Wnd::kMsgLButtonDown, 110, 110));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"inner 1011", "inner 1001"}));
}

TEST_F(Wnd2D, AdjustingToTheScreenScalesFromTheLayoutSize) {
  TestCanvas big(1280, 960);
  // The canvas is local to this test, so the fixture's canvas is put back at the end before this
  // one is destroyed.
  Manager()->SetCanvas(&big);
  struct Case {
    const char* what;
    bool keepCentre, scaleSize;
    RDPoint pos;
    RDSize size;
  };
  // A window laid out at (101, 50), 200 x 100, for 1024 x 768. Integer
  // arithmetic truncates towards zero: 1280 * (101 + 100 - 512) / 1024 is
  // -388.75, which gives -388.
  const std::vector<Case> cases = {
      {"position only", false, false, {126, 62}, {200, 100}},
      {"position only, size ignored", false, true, {126, 62}, {200, 100}},
      {"centre kept", true, false, {-388 + 640 - 100, -355 + 480 - 50}, {200, 100}},
      {"centre kept, size scaled", true, true, {-388 + 640 - 125, -355 + 480 - 62}, {250, 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh window per case, because the call overwrites the position and size it starts from.
    Probe w("w", nullptr, 101, 50, 200, 100);
    w.AdjustPosToScreen(c.keepCentre, c.scaleSize);
    EXPECT_EQ(w.GetPosM(), c.pos);
    EXPECT_EQ(w.GetSizeM(), c.size);
  }
  Manager()->SetCanvas(canvas_.get());
}

// While fading, the window is drawn from its picture, so draws of that image id count the frames.
// Each round renders first and updates afterwards; the expected counts and the close timing depend
// on this order.
TEST_F(Wnd2D, TheFadeKeepsAClosedWindowDrawnAboutTenFramesThenItDies) {
  auto* w = new Probe("w", Desktop(), 100, 100, 60, 40);
  w->SetShowEffect(true);
  w->RegistScriptEvent(kClose, "OnClose");
  Step(); // makes the picture the fade draws
  ASSERT_NE(w->GetBkImage(), nullptr);
  const uint32_t image = w->GetBkImage()->GetId();
  // Opening: the picture grows until the fade is done, then the window draws itself.
  int opening = 0;
  for (int frame = 0; frame < 20; ++frame) {
    canvas_->ResetFrame();
    RDGuiRender(canvas_.get());
    Step();
    for (const Record& r : canvas_->FrameRecords(kOpDrawImage))
      opening += r.Word(0) == image ? 1 : 0;
  }
  // One step of 0.1 per drawn frame, in float: nine or ten frames.
  EXPECT_GE(opening, 9);
  EXPECT_LE(opening, 10);
  EXPECT_EQ(w->GetEffectAlpha(), 1.0f);

  // The window is deleted during the loop below. From there on it may be reached through the
  // handle alone, never through w.
  const uint32_t handle = w->GetHandle();
  w->CloseM();
  // CloseM starts the fade and does not end the window at once.
  EXPECT_TRUE(w->IsAliveM());
  std::vector<uint32_t> alphas; // of the frames that drew the window
  int lastDrawn = -1, closedAt = -1;
  // The limit of 30 frames ends the loop even if the window never dies; the handle lookup ends it
  // as soon as the window is gone.
  for (int frame = 0; frame < 30 && RDWndBaseCL::FromHandle(handle) != nullptr; ++frame) {
    canvas_->ResetFrame();
    RDGuiRender(canvas_.get());
    for (const Record& r : canvas_->FrameRecords(kOpDrawImage))
      if (r.Word(0) == image) {
        lastDrawn = frame;
        // The alpha is the top byte of the colour word.
        alphas.push_back(r.Word(4) >> 24);
      }
    Step();
    if (closedAt < 0 && !bridge_.scriptCalls.empty())
      closedAt = frame;
  }
  EXPECT_GE(alphas.size(), 9u);
  EXPECT_LE(alphas.size(), 11u);
  ASSERT_FALSE(alphas.empty());
  // The first step is taken before the first drawing: 0.9 * 255 = 229.5, truncated to 229, so a
  // closing window is not drawn at full strength again.
  EXPECT_EQ(alphas.front(), uint32_t((1.0f - 0.1f) * 255.0f));
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend())) << "fading out";
  // 1022 comes with the update after the frame that ended the fade.
  EXPECT_EQ(closedAt, lastDrawn + 1);
  ASSERT_EQ(bridge_.scriptCalls.size(), 1u);
  EXPECT_EQ(bridge_.scriptCalls[0].function, "OnClose");
  EXPECT_EQ(RDWndBaseCL::FromHandle(handle), nullptr) << "released by its parent after dying";
}

// The picture of a cached window holds its children as well. An invalidation therefore has to
// travel up from a child to the cached window, while one beside it must not cause a redraw.
TEST_F(Wnd2D, ACachedWindowIsDrawnFromItsImageAndRedrawnOnlyAfterAnInvalidateBelowIt) {
  auto* w = new Probe("w", Desktop(), 100, 100, 60, 40, RDWndBaseCL::kStyleCached);
  auto* child = new Probe("child", w, 5, 5, 10, 10);
  auto* other = new Probe("other", Desktop(), 300, 300, 10, 10);
  Step();
  ASSERT_NE(w->GetBkImage(), nullptr);
  const uint32_t image = w->GetBkImage()->GetId();
  EXPECT_EQ(w->GetBkImage()->GetWidth(), 60);
  EXPECT_EQ(w->GetBkImage()->GetHeight(), 40);
  // Made and drawn, then drawn once more for the invalidation of its making.
  EXPECT_EQ(canvas_->TargetFlushesOf(image), 2u);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"draw w", "draw child", "draw w", "draw child"}));

  // The frame draws the picture at the window's place, not the window.
  canvas_->ResetFrame();
  RDGuiRender(canvas_.get());
  // Neither w nor its child runs its drawing code during the frame; the uncached window does.
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"draw other"});
  const std::vector<Record> parts = canvas_->FrameRecords(kOpDrawImagePart);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Word(0), image);
  EXPECT_EQ(std::vector<int32_t>({parts[0].Int(1), parts[0].Int(2), parts[0].Int(3), parts[0].Int(4)}),
            std::vector<int32_t>({0, 0, 60, 40}));
  EXPECT_EQ(parts[0].Float(5), 100.0f);
  EXPECT_EQ(parts[0].Float(6), 100.0f);

  struct Case {
    const char* what;
    std::function<void()> change;
    size_t redraws;
  };
  // The rows share the same windows, and the hidden child stays hidden, so that row comes last.
  // Hiding must count as a change, or the picture would go on showing the child.
  const std::vector<Case> cases = {
      {"nothing changed", [] {}, 0},
      {"a sibling changed", [&] { other->Invalidate(); }, 0},
      {"the child changed", [&] { child->Invalidate(); }, 1},
      {"the window changed", [&] { w->Invalidate(); }, 1},
      {"the child was hidden", [&] { child->SetVisibleM(false); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the flush log, so that the count belongs to this case.
    canvas_->targetFlushes.clear();
    c.change();
    Step();
    EXPECT_EQ(canvas_->TargetFlushesOf(image), c.redraws);
    // A second update without a new change must not redraw, which shows that the first one cleared
    // the mark.
    Step();
    EXPECT_EQ(canvas_->TargetFlushesOf(image), c.redraws) << "once";
  }

  // A new size makes a new picture.
  w->SetSizeM(80, 40);
  Step();
  ASSERT_NE(w->GetBkImage(), nullptr);
  EXPECT_NE(w->GetBkImage()->GetId(), image);
  EXPECT_EQ(w->GetBkImage()->GetWidth(), 80);
}

TEST_F(Wnd2D, HintsAreBoxedBesideTheWindowAndFramedByTiles) {
  // The frame is drawn only if its images have a size, so the nine tiles are given one here;
  // clearing the sizes at the end of the test turns the frame off.
  for (uint32_t tile = 0; tile <= 8; ++tile)
    canvas_->imageSizes[RDWnd2DBaseCL::kHintFrameImage + tile] = {8, 8};
  struct Tile {
    uint32_t id;
    int32_t x, y;
    bool operator==(const Tile&) const = default;
  };
  // Collects the drawn images in drawing order, numbered relative to the first frame image, which
  // makes the tile's role readable: 4, 6, 5 and 7 are the corners, 0, 1, 2 and 3 the edges, and 8
  // the middle.
  auto tiles = [this] {
    std::vector<Tile> out;
    for (const Record& r : canvas_->FrameRecords(kOpDrawImage))
      out.push_back({r.Word(0) - RDWnd2DBaseCL::kHintFrameImage, int32_t(r.Float(1)), int32_t(r.Float(2))});
    return out;
  };
  auto texts = [this] {
    std::vector<Tile> out; // id: the text's length
    for (const Record& r : canvas_->FrameRecords(kOpDrawText))
      out.push_back({r.Word(0), r.Int(1), r.Int(2)});
    return out;
  };
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 20);

  // One line: the text's width + 4, the font's height + 2 per line.
  w->SetHint("abc");
  ASSERT_EQ(w->GetHintLines(), std::vector<std::string>{"abc"});
  canvas_->ResetFrame();
  w->RenderHintM(canvas_.get());
  // Box at (150, 102), 22 x 17: 3 x 3 tiles of 8 x 8.
  EXPECT_EQ(tiles(), (std::vector<Tile>{{4, 150, 102},
                                        {0, 158, 102},
                                        {6, 166, 102},
                                        {2, 150, 110},
                                        {8, 158, 110},
                                        {3, 166, 110},
                                        {5, 150, 118},
                                        {1, 158, 118},
                                        {7, 166, 118}}));
  // The text sits 3 pixels inside the box on both axes.
  EXPECT_EQ(texts(), (std::vector<Tile>{{3, 153, 105}}));

  // More lines: 100 wide, 14 per line; 40 characters wrap at 16 (96 pixels).
  w->SetHint(std::string(40, 'x'));
  // A character is 6 pixels wide here, so a 17th would make 102 and no longer fit into 100.
  EXPECT_EQ(w->GetHintLines(), (std::vector<std::string>{std::string(16, 'x'), std::string(16, 'x'), "xxxxxxxx"}));
  w->SetHintColorM(0xFF00FF00u);
  canvas_->ResetFrame();
  w->RenderHintM(canvas_.get());
  // Box 100 x 45 centred on the window's middle row (110): y = 110 - 22.
  EXPECT_EQ(texts(), (std::vector<Tile>{{16, 153, 91}, {16, 153, 105}, {8, 153, 119}}));
  for (const Record& r : canvas_->FrameRecords(kOpDrawText))
    EXPECT_EQ(r.Word(8), 0xFF00FF00u);
  // Tiles come row by row, so index 13 begins the second row and 5 * 13 the last one, at y = 88 +
  // 5 * 8 = 128.
  const std::vector<Tile> frame = tiles();
  ASSERT_EQ(frame.size(), 13u * 6u); // 100 / 8 + 1 columns, 45 / 8 + 1 rows
  EXPECT_EQ(frame.front(), (Tile{4, 150, 88}));
  EXPECT_EQ(frame[12], (Tile{6, 150 + 12 * 8, 88}));
  EXPECT_EQ(frame[13], (Tile{2, 150, 96}));
  EXPECT_EQ(frame[14], (Tile{8, 158, 96}));
  EXPECT_EQ(frame[5 * 13], (Tile{5, 150, 128}));
  EXPECT_EQ(frame[5 * 13 + 1], (Tile{1, 158, 128}));
  EXPECT_EQ(frame.back(), (Tile{7, 150 + 12 * 8, 128}));

  // AddHint appends; the box goes left of a window at the right edge and
  // above one at the bottom.
  w->AddHint("yy");
  EXPECT_EQ(w->GetHintLines().size(), 4u);
  // SetHint replaces the four lines, where AddHint kept the old ones.
  w->SetHint("abc");
  w->SetPosM(740, 590);
  canvas_->ResetFrame();
  w->RenderHintM(canvas_.get());
  // To the right the box would end at 790 + 22 = 812, past 800, so it goes to 740 - 22 = 718.
  // Centred, it would end at 592 + 17 = 609, so it is pushed up to end at 600, starting at 583.
  EXPECT_EQ(texts(), (std::vector<Tile>{{3, 740 - 22 + 3, 600 - 17 + 3}}));

  // Without the frame image, only the text.
  canvas_->imageSizes.clear();
  canvas_->ResetFrame();
  w->RenderHintM(canvas_.get());
  EXPECT_TRUE(tiles().empty());
  EXPECT_EQ(texts().size(), 1u);
}

TEST_F(Wnd2D, AHintCharacterWiderThanTheBoxTakesALineOfItsOwn) {
  const char* wide = "\xA1\xF6"; // one GB2312 character
  // At 130 pixels the character exceeds the 100 of a line. The wrapping must still take it, or it
  // would never advance, and it must keep the two bytes together.
  TestFont::Widths()[0xA1F6] = 130;
  auto* w = new Probe("w", Desktop(), 0, 0, 10, 10);
  w->SetHint(std::string("ab") + wide + wide + "cd");
  EXPECT_EQ(w->GetHintLines(), (std::vector<std::string>{"ab", wide, wide, "cd"}));
}

// The toolkit never looks inside a tooltip; stand-ins tell them apart by
// address.
struct TooltipProbe {
  // The lists are static and outlive a test, so a test clears them before it counts.
  static std::vector<std::shared_ptr<int>>& Made() {
    static std::vector<std::shared_ptr<int>> made;
    return made;
  }
  static std::vector<const void*>& Drawn() {
    static std::vector<const void*> drawn;
    return drawn;
  }
  // The returned pointer shares ownership with the token but points at the int's address under
  // another type. It is valid for comparing and must never be dereferenced as a tooltip.
  static std::shared_ptr<GUITip> Make(RDWnd2DBaseCL& owner, ICanvas* canvas) {
    auto token = std::make_shared<int>(static_cast<int>(Made().size()));
    // Keeping a reference here stops the address from being reused after the window drops its
    // tooltip, so distinct tooltips keep distinct addresses.
    Made().push_back(token);
    return std::shared_ptr<GUITip>(token, reinterpret_cast<GUITip*>(token.get()));
  }
  static void Draw(GUITip& tip, ICanvas* canvas) { Drawn().push_back(&tip); }
};

// The function and the text exclude each other: setting one clears the other, even when the new
// value is empty. The tooltip is enabled when the value set last is not empty.
TEST_F(Wnd2D, TooltipFieldsAndTheirCallSites) {
  struct Case {
    const char* what;
    std::function<void(RDWnd2DBaseCL&)> set;
    bool enabled;
    std::string function, info;
  };
  const std::vector<Case> cases = {
      {"a function", [](RDWnd2DBaseCL& w) { w.SetTipFunction("ItemTip"); }, true, "ItemTip", ""},
      {"a text", [](RDWnd2DBaseCL& w) { w.SetTipInfo("hello"); }, true, "", "hello"},
      {"a text after a function",
       [](RDWnd2DBaseCL& w) {
         w.SetTipFunction("ItemTip");
         w.SetTipInfo("hello");
       },
       true, "", "hello"},
      {"a function after a text",
       [](RDWnd2DBaseCL& w) {
         w.SetTipInfo("hello");
         w.SetTipFunction("ItemTip");
       },
       true, "ItemTip", ""},
      {"no function",
       [](RDWnd2DBaseCL& w) {
         w.SetTipInfo("hello");
         w.SetTipFunction("");
       },
       false, "", ""},
      {"no text",
       [](RDWnd2DBaseCL& w) {
         w.SetTipFunction("ItemTip");
         w.SetTipInfo("");
       },
       false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe w("w", nullptr, 0, 0, 10, 10);
    c.set(w);
    EXPECT_EQ(w.IsTipEnabled(), c.enabled);
    EXPECT_EQ(w.GetTipFunction(), c.function);
    EXPECT_EQ(w.GetTipInfo(), c.info);
  }

  // Without tooltip support no tooltip is made: the hint shows.
  SetTooltipSupport({});
  auto* w = new Probe("w", Desktop(), 100, 100, 50, 20);
  w->SetTipInfo("hello");
  w->SetHint("abc");
  Step();
  Mouse(Wnd::kMsgMouseMove, 110, 110);
  EXPECT_TRUE(w->GetTooltips().empty());
  // Takes the mouse out again. The tooltip is made on entering, so the next move onto the window
  // has to be a new entry.
  Mouse(Wnd::kMsgMouseMove, 10, 10);

  SetTooltipSupport({&TooltipProbe::Make, &TooltipProbe::Draw});
  TooltipProbe::Made().clear();
  TooltipProbe::Drawn().clear();
  Mouse(Wnd::kMsgMouseMove, 110, 110);
  Mouse(Wnd::kMsgMouseMove, 111, 110);
  ASSERT_EQ(w->GetTooltips().size(), 1u) << "one while the mouse stays in";
  canvas_->ResetFrame();
  w->RenderHintM(canvas_.get());
  EXPECT_EQ(TooltipProbe::Drawn(), std::vector<const void*>{TooltipProbe::Made()[0].get()});
  EXPECT_TRUE(canvas_->FrameRecords(kOpDrawText).empty()) << "the tooltip replaces the hint";

  // Leaving drops it unless it stays.
  w->SetTipAutoRemove(false);
  // With automatic removal off, leaving keeps the tooltip. The next entry finds it still there and
  // makes no second one, which is why one is counted as made at the end.
  Mouse(Wnd::kMsgMouseMove, 10, 10);
  EXPECT_EQ(w->GetTooltips().size(), 1u);
  w->SetTipAutoRemove(true);
  Mouse(Wnd::kMsgMouseMove, 110, 110);
  Mouse(Wnd::kMsgMouseMove, 10, 10);
  EXPECT_TRUE(w->GetTooltips().empty());
  EXPECT_EQ(TooltipProbe::Made().size(), 1u);
  // The support is shared by the whole toolkit, so the real one is put back for the tests that
  // follow.
  SetTooltipSupport(GUITip::Support());
}

} // namespace
