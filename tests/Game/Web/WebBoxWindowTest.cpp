// A web box's window over the real game window: its callback's events on
// the game thread, the browser rectangle, placement and auto-sizing kept
// between the minimum and the canvas, drags asked of the window manager by
// the frame only, and resizes that leave the game window alone.
#include "WebBoxFixture.h"

#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Web/GWebBox.h"
#include "Platform/Browser/ScrollBarSize.h"
#include "Platform/Browser/WebView.h"
#include "Platform/Dialog/SkinWindow.h"

#include <atomic>
#include <climits>
#include <mutex>

namespace {

using namespace WebBoxTest;

// One call of the callback as it arrived. The tests compare lists of these with lists written out
// in braces, and check the thread in a loop of its own.
struct BoxEvent {
  int event = 0, result = 0;
  std::string name, address;
  std::thread::id thread;
  // The thread is left out of the comparison: an expected value such as {0, 1, "ev", ""} holds a
  // default thread id, which would not equal the recorded one.
  bool operator==(const BoxEvent& o) const {
    return event == o.event && result == o.result && name == o.name && address == o.address;
  }
};
// A global because the callback is a plain function that can capture nothing. It outlives a test,
// so a test that uses it clears it before it registers the callback. It has no lock: the events
// are expected on the thread that runs the test.
std::vector<BoxEvent> g_boxEvents;
void RecordBoxEvent(int event, int result, const std::string& name, const std::string& address) {
  g_boxEvents.push_back({event, result, name, address, std::this_thread::get_id()});
}

class WebBoxWindow : public WebBoxFixture {
protected:
  // A return from the base SetUp, after a skip or a fatal failure, does not stop this override, so
  // both are asked about before the boxes are touched.
  void SetUp() override {
    WebBoxFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // The observer fills drags_ under the lock that Drags() and ClearDrags() take, so it may be
    // called from another thread than the test's. Requests other than drags are dropped.
    Boxes().SetWindowRequestObserver([this](int id, Dialog::WindowRequest request) {
      std::lock_guard<std::mutex> guard(requestLock_);
      if (request == Dialog::WindowRequest::Drag)
        drags_.push_back(id);
    });
  }
  // The observer holds a pointer to this fixture, so it is taken out before the fixture goes.
  // After a skipped SetUp there may be no boxes to take it from.
  void TearDown() override {
    if (World::Get().boxes)
      Boxes().SetWindowRequestObserver(nullptr);
    WebBoxFixture::TearDown();
  }

  // Runs `work` with the box on the web thread and waits for it.
  void WithBox(int id, const std::function<void(GWebBox&)>& work) {
    // Atomic because the web thread sets it while the test's thread polls it. It is stored last,
    // so `found` and whatever `work` wrote through its captures can be read once it is seen true.
    std::atomic<bool> done{false};
    bool found = false;
    // A failing ASSERT leaves only this helper and the test goes on. Callers therefore start their
    // results at values the test does not expect, such as -1.
    ASSERT_TRUE(Boxes().OnWeb([&] {
      if (GWebBox* box = Boxes().GetWebBox(id)) {
        found = true;
        work(*box);
      }
      // Set even when there is no box, so that a missing box fails at once on `found` instead of
      // after the whole wait.
      done = true;
    }));
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    ASSERT_TRUE(found) << "no box " << id;
  }

  std::vector<int> Drags() {
    std::lock_guard<std::mutex> guard(requestLock_);
    return drags_;
  }
  void ClearDrags() {
    std::lock_guard<std::mutex> guard(requestLock_);
    drags_.clear();
  }

  // Waits until the display shows the box where the snapshot says.
  bool Settled(int id) {
    // The box's x and y count from the origin and the screen edges from the display. A box of 320
    // x 240 at (10, 20) is settled when its left edge is at ox + 10 and its right edge 320
    // further. The origin is read once, so the game window must stay put during the wait.
    int ox = 0, oy = 0;
    Origin(ox, oy);
    return PumpUntil([&] {
      const auto b = Find(Snap(), id);
      return b && b->shown && b->screenLeft == ox + b->x && b->screenTop == oy + b->y &&
             b->screenRight - b->screenLeft == b->width && b->screenBottom - b->screenTop == b->height;
    });
  }

  std::mutex requestLock_;
  std::vector<int> drags_;
};

// In the event lists 0 is the making, 2 a navigation and 1 a close; the second number is the
// result, 1 for done and 0 for not done.
TEST_F(WebBoxWindow, TheCallbackHearsMadeNavigatedAndClosedOnTheGameThread) {
  const std::string page = Page("e.html", "<html><body>e</body></html>");
  g_boxEvents.clear();
  const std::string options = "NoCtxMenu|EventCallBack=" + WebBoxCallbacks::Register(&RecordBoxEvent);
  ASSERT_EQ(NewBox("ev", 0, 0, 300, 200, page, options), 1);
  const int id = WaitShown("ev");
  ASSERT_NE(id, 0);
  // The first two events are awaited before anything else is asked, so the order checked below
  // does not depend on how fast the page loads.
  ASSERT_TRUE(PumpUntil([&] { return g_boxEvents.size() >= 2; }));
  EXPECT_EQ(g_boxEvents, (std::vector<BoxEvent>{{0, 1, "ev", ""}, {2, 1, "ev", page}}));
  int navigated = -1;
  WithBox(id, [&](GWebBox& box) { navigated = box.Navigate(""); });
  EXPECT_EQ(navigated, 1);
  // The blank page must be in before the view is closed; its event would otherwise race with the
  // close.
  EXPECT_TRUE(PumpUntil([&] { return Info(id).address == "about:blank"; }));
  // The view gone (as when its window is destroyed first): navigations
  // report 0 with the address as asked.
  WithBox(id, [&](GWebBox& box) {
    // Closing the view reports a close with 1. The two navigations after it have no view to go to,
    // and the empty address is reported empty, not as about:blank.
    box.CloseWebBrowser();
    box.Navigate("");
    box.Navigate(page);
  });
  // The view is already gone, so this second close is reported with 0.
  ASSERT_EQ(Boxes().CloseWebBox("ev"), 1);
  ASSERT_TRUE(WaitGone(id));
  // Seven events: two from the making, one from the blank page, three from the work without a view
  // and one from the final close.
  ASSERT_TRUE(PumpUntil([&] { return g_boxEvents.size() >= 7; }));
  EXPECT_EQ(g_boxEvents, (std::vector<BoxEvent>{{0, 1, "ev", ""},
                                                {2, 1, "ev", page},
                                                {2, 1, "ev", "about:blank"},
                                                {1, 1, "ev", ""},
                                                {2, 0, "ev", ""},
                                                {2, 0, "ev", page},
                                                {1, 0, "ev", ""}}));
  for (const BoxEvent& e : g_boxEvents)
    EXPECT_EQ(e.thread, std::this_thread::get_id());
}

TEST_F(WebBoxWindow, ABoxWhoseViewCannotBeMadeStaysOpenWithoutAPage) {
  const std::string page = Page("nv.html", "<html><body>nv</body></html>");
  g_boxEvents.clear();
  // One refusal is enough for the box "nv"; the box "nv2" further down has to get its view.
  Browser::WebView::RefuseNextViews(1);
  struct Unrefuse {
    // Runs on every way out of the test, so a failing ASSERT leaves no refusal behind for the next
    // test.
    ~Unrefuse() { Browser::WebView::RefuseNextViews(0); }
  } unrefuse;
  const int asked = NewBox("nv", 0, 0, 300, 200, page, "EventCallBack=" + WebBoxCallbacks::Register(&RecordBoxEvent));
  ASSERT_EQ(asked, 1);
  // Shown at once at its size, centred: no page will load to show it.
  const int id = WaitShown("nv");
  ASSERT_NE(id, 0);
  GWebBoxMgr::BoxInfo info = Info(id);
  // Centred in 800 x 600: (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200. The (0, 0) that was
  // asked for is not kept.
  EXPECT_EQ(info.x, 250);
  EXPECT_EQ(info.y, 200);
  EXPECT_EQ(info.width, 300);
  EXPECT_EQ(info.height, 200);
  EXPECT_EQ(info.address, "");
  ASSERT_TRUE(PumpUntil([&] { return g_boxEvents.size() >= 2; }));
  // The making itself reports 0 without a view, and the page address is still reported, as a
  // navigation that did not happen.
  EXPECT_EQ(g_boxEvents, (std::vector<BoxEvent>{{0, 0, "nv", ""}, {2, 0, "nv", page}}));
  // Asked for again by name: moved, and its navigation reports 0.
  ASSERT_EQ(NewBox("nv", 10, 20, 320, 240, ""), 1);
  ASSERT_TRUE(PumpUntil([&] { return g_boxEvents.size() >= 3; }));
  // The empty address of this request comes back as about:blank, unlike an empty address given
  // straight to Navigate.
  EXPECT_EQ(g_boxEvents.back(), (BoxEvent{2, 0, "nv", "about:blank"}));
  ASSERT_TRUE(Settled(id));
  info = Info(id);
  EXPECT_EQ(info.x, 10);
  EXPECT_EQ(info.y, 20);
  EXPECT_EQ(info.width, 320);
  EXPECT_EQ(info.height, 240);
  bool hasBrowser = true;
  WithBox(id, [&](GWebBox& box) { hasBrowser = box.HasBrowser(); });
  EXPECT_FALSE(hasBrowser);
  // The next box has its view again.
  ASSERT_EQ(NewBox("nv2", 0, 0, 300, 200, page), 1);
  const int next = WaitShown("nv2");
  ASSERT_NE(next, 0);
  EXPECT_TRUE(PumpUntil([&] { return Info(next).address == page; }));
  ASSERT_EQ(Boxes().CloseWebBox("nv"), 1);
  ASSERT_TRUE(WaitGone(id));
  ASSERT_TRUE(PumpUntil([&] { return g_boxEvents.size() >= 4; }));
  EXPECT_EQ(g_boxEvents.back(), (BoxEvent{1, 0, "nv", ""}));
  // The second box was asked for without a callback, so its events do not count here.
  EXPECT_EQ(g_boxEvents.size(), 4u);
  for (const BoxEvent& e : g_boxEvents)
    EXPECT_EQ(e.thread, std::this_thread::get_id());
}

// The refusal shows twice, in what Navigate returns and in the event, and the page shown before
// keeps its place.
TEST_F(WebBoxWindow, APageAddressNoBoxMayShowIsReportedAsNotNavigated) {
  const std::string page = Page("r.html", "<html><body>r</body></html>");
  g_boxEvents.clear();
  ASSERT_EQ(NewBox("rf", 0, 0, 300, 200, page, "EventCallBack=" + WebBoxCallbacks::Register(&RecordBoxEvent)), 1);
  const int id = WaitShown("rf");
  ASSERT_NE(id, 0);
  int result = -1;
  WithBox(id, [&](GWebBox& box) { result = box.Navigate("file:///etc/passwd"); });
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(PumpUntil([&] { return g_boxEvents.size() >= 3; }));
  EXPECT_EQ(g_boxEvents.back(), (BoxEvent{2, 0, "rf", "file:///etc/passwd"}));
  EXPECT_EQ(Info(id).address, page);
}

TEST_F(WebBoxWindow, PlacementKeepsSizesBetweenTheMinimumAndTheCanvas) {
  // The frame takes 8 pixels on the left, right and bottom and 44 on top, so a page of 384 x 248
  // needs 400 x 300. Sizing the box to its page thus leaves the size asked for.
  const std::string page = SizedPage("p.html", 384, 248);
  ASSERT_EQ(NewBox("p", 0, 0, 400, 300, page), 1);
  const int id = WaitShown("p");
  ASSERT_NE(id, 0);
  Dialog::SkinRect rect;
  WithBox(id, [&](GWebBox& box) { rect = box.BrowserRect(); });
  EXPECT_EQ(rect, (Dialog::SkinRect{8, 44, 392, 292}));
  // A size change to nothing changes nothing.
  WithBox(id, [&](GWebBox& box) {
    box.OnSize(0, 300);
    box.OnSize(400, 0);
    rect = box.BrowserRect();
  });
  EXPECT_EQ(rect, (Dialog::SkinRect{8, 44, 392, 292}));
  // The smallest sizes come from the manager, and a side is at least 1 even when the manager gives
  // less.
  const int32_t minW = std::max(Boxes().MinWidth(), 1), minH = std::max(Boxes().MinHeight(), 1);
  struct Case {
    int32_t x, y, width, height;
    int32_t keptX, keptY, keptWidth, keptHeight;
  };
  // No canvas in this suite: the game window's client area (800 x 600) is
  // the limit, of the size and of the place.
  const std::vector<Case> cases = {
      {7, 9, 50, 50, 7, 9, std::max(50, minW), std::max(50, minH)},
      {7, 9, 5000, 5000, 0, 0, 800, 600},
      {7, 9, -20, -1, 7, 9, minW, minH},
      {7, 9, INT_MAX, INT_MIN, 0, 9, 800, minH},
      {7, 9, 301, 201, 7, 9, 301, 201},
      {INT_MAX, INT_MAX, 300, 200, 500, 400, 300, 200},
      {INT_MIN, -1, 300, 200, 0, 0, 300, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ": " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    ASSERT_EQ(Boxes().MoveWebBox("p", c.x, c.y, c.width, c.height), 1);
    // The move is carried out on the web thread, so the snapshot is polled until all four values
    // fit together.
    ASSERT_TRUE(PumpUntil([&] {
      const auto b = Info(id);
      return b.x == c.keptX && b.y == c.keptY && b.width == c.keptWidth && b.height == c.keptHeight;
    }));
    EXPECT_TRUE(Settled(id));
  }
  // Centred on the game window's client area (halves truncated each).
  int centred = 0;
  int32_t x = 0, y = 0;
  // The last case left the box at (0, 0) with 300 x 200, and the expected centre depends on that
  // size.
  WithBox(id, [&](GWebBox& box) {
    centred = box.CenterWindow();
    x = box.X();
    y = box.Y();
  });
  EXPECT_EQ(centred, 1);
  EXPECT_EQ(x, 400 - 150);
  EXPECT_EQ(y, 300 - 100);
  EXPECT_TRUE(Settled(id));
}

TEST_F(WebBoxWindow, AutoSizingAddsScrollBarsAndFrameAndCentres) {
  const int32_t bar = Browser::ScrollBarWidth();
  EXPECT_GT(bar, 0) << "the suite asks for classic scroll bars";
  const std::string page = Page("s.html", "<html><body>s</body></html>");
  ASSERT_EQ(NewBox("as", 0, 0, 200, 100, page), 1);
  const int id = WaitShown("as");
  ASSERT_NE(id, 0);
  const int32_t minW = std::max(Boxes().MinWidth(), 1), minH = std::max(Boxes().MinHeight(), 1);
  struct Case {
    int32_t width, height;
    bool overflowX, overflowY;
    int32_t outerWidth, outerHeight;
  };
  // Content of 300 x 200 gains 16 and 52 for the frame, so 316 x 252. The first flag adds a bar's
  // width to the width, the second to the height. Frame and bars must be added to INT_MAX without
  // wrapping, or the limit of 800 x 600 would not be reached; negative content falls to the
  // smallest size.
  const std::vector<Case> cases = {
      {300, 200, false, false, 316, 252},           {300, 200, true, false, 316 + bar, 252},
      {300, 200, true, true, 316 + bar, 252 + bar}, {5000, 400, false, false, 800, 452},
      {INT_MAX, INT_MAX, true, true, 800, 600},     {-100, -300, false, false, minW, minH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    int result = -1;
    int32_t x = 0, y = 0, width = 0, height = 0;
    WithBox(id, [&](GWebBox& box) {
      // The flags are set in the same piece of work as the sizing, so no event of the page can
      // change them in between.
      box.SetPageOverflow(c.overflowX, c.overflowY);
      result = box.AutoSizeWindow(c.width, c.height);
      x = box.X();
      y = box.Y();
      width = box.Width();
      height = box.Height();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(width, c.outerWidth);
    EXPECT_EQ(height, c.outerHeight);
    // Each half is truncated by itself. With a bar of 15 the width is 331, its half 165 and x =
    // 235, where (800 - 331) / 2 would give 234.
    EXPECT_EQ(x, 400 - c.outerWidth / 2);
    EXPECT_EQ(y, 300 - c.outerHeight / 2);
    EXPECT_TRUE(Settled(id));
  }
  // The manager's resize is the same sizing (the page overflows nowhere now).
  ASSERT_EQ(Boxes().ResizeWebBox("as", 300, 200), 1);
  EXPECT_TRUE(PumpUntil([&] { return Info(id).width == 316 && Info(id).height == 252; }));
  // No view: nothing is sized.
  int result = -1;
  WithBox(id, [&](GWebBox& box) {
    box.CloseWebBrowser();
    result = box.AutoSizeWindow(300, 200);
  });
  EXPECT_EQ(result, 0);
}

// The option outweighs the page's overflow: both flags are set, yet only the frame is added, 300 +
// 16 and 200 + 52.
TEST_F(WebBoxWindow, NoScrollBarReservesNoRoom) {
  const std::string page = Page("n.html", "<html><body>n</body></html>");
  ASSERT_EQ(NewBox("ns", 0, 0, 200, 100, page, "NoScrollBar"), 1);
  const int id = WaitShown("ns");
  ASSERT_NE(id, 0);
  int32_t width = 0, height = 0;
  WithBox(id, [&](GWebBox& box) {
    box.SetPageOverflow(true, true);
    box.AutoSizeWindow(300, 200);
    width = box.Width();
    height = box.Height();
  });
  EXPECT_EQ(width, 316);
  EXPECT_EQ(height, 252);
}

TEST_F(WebBoxWindow, TheFrameDragsTheBoxAndThePageDoesNot) {
  // With the frame added this is 300 x 250, the size asked for, so the press points below keep
  // their meaning after the page has sized the box.
  const std::string page = SizedPage("g.html", 284, 198);
  struct Case {
    std::string options;
    int x, y; // a press, in box pixels
    bool drags;
  };
  // The title bar is the top 44 pixels and the left frame the first 8, so (150, 20) and (3, 150)
  // lie on the frame and (150, 150) on the page.
  const std::vector<Case> cases = {
      {"", 150, 20, true},              // title bar
      {"", 3, 150, true},               // left frame
      {"", 150, 150, false},            // the page
      {"WebBoxNoMove", 150, 20, false}, // nowhere a drag
      {"WebBoxNoMove", 3, 150, false},
      {"webboxnomove|NoCtxMenu", 150, 150, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.options + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    const std::string name = "drag" + std::to_string(i);
    ASSERT_EQ(NewBox(name, 0, 0, 300, 250, page, c.options), 1);
    const int id = WaitShown(name);
    ASSERT_NE(id, 0);
    // The press is sent to screen coordinates, so the display must already show the box where the
    // snapshot puts it.
    ASSERT_TRUE(Settled(id));
    ClearDrags();
    const auto b = Info(id);
    Click(b.screenLeft + c.x, b.screenTop + c.y);
    if (c.drags) {
      // The list must hold this box's id once; a second request from the same press would fail it.
      EXPECT_TRUE(PumpUntil([&] { return Drags() == std::vector<int>{id}; }));
    } else {
      // The press arrived (the box took it as activation), and asked nothing.
      PumpFor(500);
      EXPECT_TRUE(Drags().empty());
    }
    ASSERT_EQ(Boxes().CloseWebBox(name), 1);
    ASSERT_TRUE(WaitGone(id));
  }
}

TEST_F(WebBoxWindow, AResizeLeavesTheGameWindowAlone) {
  const std::string page = SizedPage("z.html", 284, 148);
  ASSERT_EQ(NewBox("z", 0, 0, 300, 200, page), 1);
  const int id = WaitShown("z");
  ASSERT_NE(id, 0);
  ASSERT_TRUE(Settled(id));
  // Lets messages from the making of the box arrive, so that the count after the clear starts from
  // a quiet window.
  PumpFor(100);
  World& w = World::Get();
  w.window->Messages().Clear();
  // The game thread takes no message from here on: the web thread resizes
  // on its own and posts nothing to the game window.
  ASSERT_EQ(Boxes().MoveWebBox("z", 10, 20, 500, 400), 1);
  // The content of 200 x 100 gives 216 x 152. That differs from the 500 x 400 of the move before
  // it, so seeing it means both requests were carried out.
  ASSERT_EQ(Boxes().ResizeWebBox("z", 200, 100), 1);
  // A loop with its own deadline instead of PumpUntil, which would take the very messages this
  // test counts. When time runs out, the checks below print the size that was reached.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(Info(id).width == 216 && Info(id).height == 152) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Info(id).width, 216);
  EXPECT_EQ(Info(id).height, 152);
  EXPECT_EQ(w.window->Messages().Size(), 0u);
}

} // namespace
