// The main window under SDL's offscreen driver: the message queue across
// threads, placement requested from another thread and carried out by the
// game thread, and the GL context handed from the game thread to another.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Platform/Window/MainWindow.h"

namespace {

TEST(MessageQueue, KeepsPostingOrderAcrossThreads) {
  Wnd::MessageQueue q;
  constexpr int kPerThread = 2000;
  std::vector<std::thread> posters;
  // The number t is captured by value because the loop goes on changing it while the threads run.
  // It becomes part of the message number, so each message tells who posted it, and wparam tells
  // its place in that poster's sequence.
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&q, t] {
      for (int i = 0; i < kPerThread; ++i)
        q.Post(Wnd::kMsgUser + uint32_t(t), uintptr_t(i), 0);
    });
  for (auto& p : posters)
    p.join();
  // Holds the next wparam expected from each poster. Posters may interleave freely: 0 from the
  // first, 0 from the second, then 1 from the first passes, but 1 before 0 from the same poster
  // fails.
  std::vector<int> next(4, 0);
  Wnd::Message m;
  size_t taken = 0;
  while (q.Peek(m)) {
    const size_t t = m.message - Wnd::kMsgUser;
    // Guards the index into next. A message number below kMsgUser wraps round to a huge value in
    // the unsigned subtraction and is caught too.
    ASSERT_LT(t, 4u);
    EXPECT_EQ(m.wparam, uintptr_t(next[t])); // each poster's messages in its order
    ++next[t];
    ++taken;
  }
  EXPECT_EQ(taken, size_t(4 * kPerThread));
  // With a timeout of 0, Wait on the drained queue reports that nothing came instead of blocking.
  EXPECT_FALSE(q.Wait(m, 0));
}

TEST(MessageQueue, WaitWakesOnPost) {
  Wnd::MessageQueue q;
  std::thread poster([&q] { q.Post(Wnd::kMsgLogicSizeChanged, 0, 0); });
  Wnd::Message m;
  // The post may land before or during the wait, and both must succeed. The long timeout only
  // limits how long a failing run hangs.
  ASSERT_TRUE(q.Wait(m, 60000));
  // Written as a number so that renumbering the constant fails the test.
  EXPECT_EQ(m.message, 0x405u);
  poster.join();
}

TEST(WindowGeometry, AdjustingAddsTheFrameOfTheCaptionedStyleOnly) {
  const Wnd::FrameExtents frame{3, 25, 4, 5};
  const Wnd::Rect client{100, 50, 900, 650};
  // The frame's values are left, top, right and bottom, and the rectangle grows outwards: 100 - 3
  // = 97, 50 - 25 = 25, 900 + 4 = 904 and 650 + 5 = 655.
  EXPECT_EQ(Wnd::AdjustRectForStyle(client, Wnd::WindowStyle::Captioned, frame), (Wnd::Rect{97, 25, 904, 655}));
  EXPECT_EQ(Wnd::AdjustRectForStyle(client, Wnd::WindowStyle::Popup, frame), client);
}

// Gives each test a fresh captioned window. The queue is not emptied after creation, so tests that
// read it look for their message among others.
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ = Wnd::MainWindow::Create({"窗口", 320, 200, false, true}, &error);
    ASSERT_TRUE(window_) << error;
  }
  std::unique_ptr<Wnd::MainWindow> window_;
};

TEST_F(MainWindowTest, GeometryDescribesDisplayAndClientArea) {
  const Wnd::WindowGeometry g = window_->Geometry();
  EXPECT_GT(g.screen.Width(), 0);
  EXPECT_GT(g.workArea.Width(), 0);
  EXPECT_LE(g.workArea.Width(), g.screen.Width());
  EXPECT_EQ(g.client.Width(), 320);
  EXPECT_EQ(g.client.Height(), 200);
  EXPECT_EQ(g.style, Wnd::WindowStyle::Captioned);
}

TEST_F(MainWindowTest, PlacementRequestedElsewhereIsCarriedOutByThePump) {
  std::thread drawThread([this] {
    window_->RequestPlacement(Wnd::WindowStyle::Captioned, {10, 10, 100, 100});
    // A later request replaces the earlier one.
    window_->RequestPlacement(Wnd::WindowStyle::Popup, {0, 0, 400, 300});
  });
  // Joined before the checks, so both requests are known to be in.
  drawThread.join();
  EXPECT_TRUE(window_->HasPendingPlacement());
  // Still the created width: a request only waits until PumpEvents runs.
  EXPECT_EQ(window_->Geometry().client.Width(), 320);
  window_->PumpEvents();
  EXPECT_FALSE(window_->HasPendingPlacement());
  const Wnd::WindowGeometry g = window_->Geometry();
  EXPECT_EQ(g.style, Wnd::WindowStyle::Popup);
  EXPECT_EQ(g.client.Width(), 400);
  EXPECT_EQ(g.client.Height(), 300);
}

TEST_F(MainWindowTest, ShowingAtItsOwnSizeStillTellsTheClientSize) {
  // As Win32's WM_SIZE on showing: SDL reports no change here.
  window_->RequestPlacement(Wnd::WindowStyle::Popup, {0, 0, 320, 200});
  window_->PumpEvents();
  Wnd::Message m;
  // Stays -1 if no size message comes, which cannot equal the packed size expected below.
  intptr_t size = -1;
  while (window_->Messages().Peek(m))
    if (m.message == Wnd::kMsgSize)
      size = m.lparam;
  // Width in the low word, height in the high word: 320 + 200 * 65536 = 13107520.
  EXPECT_EQ(size, intptr_t(320 | (200 << 16)));
}

TEST_F(MainWindowTest, ContextMadeHereIsTakenByAnotherThread) {
  std::string error;
  Wnd::GlContext* context = window_->CreateGlContext(&error);
  ASSERT_TRUE(context) << error;
  // A second call hands back the window's existing context, not another one.
  EXPECT_EQ(window_->CreateGlContext(), context);
  EXPECT_FALSE(context->IsCurrent()); // let go for the draw thread
  EXPECT_FALSE(context->Description().empty());
  // The thread only records its results; they are checked after the join, on the test's own
  // thread.
  std::atomic<bool> current{false}, released{false};
  std::thread drawThread([&] {
    current = context->MakeCurrent() && context->IsCurrent();
    int w = 0, h = 0;
    context->DrawableSize(w, h);
    context->Swap();
    // A GL context can be current on only one thread at a time, so the drawing thread must let go
    // itself before it ends.
    context->Release();
    released = !context->IsCurrent();
  });
  drawThread.join();
  EXPECT_TRUE(current);
  EXPECT_TRUE(released);
  EXPECT_FALSE(context->IsCurrent());
}

TEST_F(MainWindowTest, PostedMessagesArriveInTheWindowQueue) {
  std::thread other([this] { window_->PostMessage(Wnd::kMsgLogicSizeChanged, 0, 0); });
  other.join();
  // Pumped before reading, so that the message is found whether posting or pumping puts it in the
  // queue.
  window_->PumpEvents();
  Wnd::Message m;
  bool found = false;
  while (window_->Messages().Peek(m))
    if (m.message == Wnd::kMsgLogicSizeChanged)
      found = m.wparam == 0 && m.lparam == 0;
  EXPECT_TRUE(found);
}

} // namespace

namespace {

TEST(MainWindowFullScreen, StartsAsAScreenSizedPopup) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  // The first flag asks for full screen, and the 320 by 200 given beside it then has no effect on
  // the client area.
  auto window = Wnd::MainWindow::Create({"full", 320, 200, true, true}, &error);
  ASSERT_TRUE(window) << error;
  const Wnd::WindowGeometry g = window->Geometry();
  EXPECT_EQ(g.style, Wnd::WindowStyle::Popup);
  EXPECT_EQ(g.client, g.screen);
  EXPECT_EQ(g.window, g.client); // no frame
}

} // namespace

namespace {

// The offscreen display takes the size the environment gives it (a bad
// value leaves its own); a window then switches between a framed window
// and a full-screen pop-up of that display at run time.
TEST(MainWindowOffscreenDisplay, TakesTheGivenSizeAndSwitchesToFullScreenAndBack) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  // One value lacks the height, one has a hexadecimal prefix, one has trailing text and one is
  // negative.
  for (const char* bad : {"1920", "0x1080", "1920x1080x", "-5x5"}) {
    setenv("GAME_OFFSCREEN_SCREEN", bad, 1);
    // The window lives for one pass only, so each value is tried with a newly created window.
    auto window = Wnd::MainWindow::Create({"bad", 320, 200, false, true}, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_NE(window->Geometry().screen, (Wnd::Rect{0, 0, 1920, 1080})) << bad;
  }
  setenv("GAME_OFFSCREEN_SCREEN", "1920x1080", 1);
  auto window = Wnd::MainWindow::Create({"sized", 320, 200, false, true}, &error);
  ASSERT_TRUE(window) << error;
  const Wnd::Rect screen{0, 0, 1920, 1080};
  EXPECT_EQ(window->Geometry().screen, screen);
  // The offscreen display reserves no space, so the work area is the whole screen.
  EXPECT_EQ(window->Geometry().workArea, screen);
  window->RequestPlacement(Wnd::WindowStyle::Popup, screen);
  window->PumpEvents();
  EXPECT_EQ(window->Geometry().style, Wnd::WindowStyle::Popup);
  EXPECT_EQ(window->Geometry().client, screen);
  // Right minus left is 1380 - 100 = 1280, and bottom minus top is 820 - 100 = 720, the client
  // size checked below.
  window->RequestPlacement(Wnd::WindowStyle::Captioned, {100, 100, 1380, 820});
  window->PumpEvents();
  EXPECT_EQ(window->Geometry().style, Wnd::WindowStyle::Captioned);
  EXPECT_EQ(window->Geometry().client.Width(), 1280);
  EXPECT_EQ(window->Geometry().client.Height(), 720);
  // The variable belongs to the whole process, and left in place it would size the display for
  // windows created by later tests.
  unsetenv("GAME_OFFSCREEN_SCREEN");
}

} // namespace
