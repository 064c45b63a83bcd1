// The main window's procedure and the input a program feeds it: the
// default handling of WM_CLOSE ending in WM_DESTROY, the messages a window
// with a procedure gains, and synthetic input arriving as a person's would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/SyntheticInput.h"
#include "Platform/Window/VirtualKey.h"

namespace {

// Gives each test a fresh 320 by 200 window with an empty message queue, so that tests can compare
// whole message sequences.
class WindowProcTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The final 0 keeps a driver already chosen in the environment; offscreen is only the default.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ = Wnd::MainWindow::Create({"proc", 320, 200, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    // Pumping first brings in what creating the window caused, and clearing then drops it. Without
    // the pump those messages would turn up in a test's first PumpAndDispatch.
    window_->PumpEvents();
    window_->Messages().Clear();
  }
  // Pumps once and dispatches what arrived; returns the messages seen.
  std::vector<Wnd::Message> PumpAndDispatch() {
    window_->PumpEvents();
    std::vector<Wnd::Message> seen;
    Wnd::Message m;
    // Peek takes the message off the queue and returns false once it is empty, which ends the
    // loop.
    while (window_->Messages().Peek(m)) {
      seen.push_back(m);
      window_->DispatchMessage(m);
    }
    return seen;
  }
  std::unique_ptr<Wnd::MainWindow> window_;
};

TEST_F(WindowProcTest, CloseLeftToTheDefaultDestroysTheWindowWithItsLastMessage) {
  std::vector<uint32_t> handled;
  window_->SetWindowProc([&](Wnd::MainWindow& w, uint32_t msg, uintptr_t wp, intptr_t lp) -> intptr_t {
    handled.push_back(msg);
    // Passing the close on is what destroys the window. The destroy message then comes back
    // through this same procedure, so one posted message leaves two entries in the list.
    return Wnd::DefWindowProc(w, msg, wp, lp);
  });
  window_->PostMessage(Wnd::kMsgClose, 0, 0);
  PumpAndDispatch();
  EXPECT_EQ(handled, (std::vector<uint32_t>{Wnd::kMsgClose, Wnd::kMsgDestroy}));
  EXPECT_TRUE(window_->IsDestroyed());
  // Nothing more reaches a destroyed window, and a second close is harmless.
  window_->Destroy();
  window_->PumpEvents();
  EXPECT_EQ(handled.size(), 2u);
}

TEST_F(WindowProcTest, AProcedureThatKeepsCloseKeepsTheWindow) {
  // Returning 0 without calling DefWindowProc swallows the close, so no destroy follows.
  window_->SetWindowProc([](Wnd::MainWindow&, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  window_->PostMessage(Wnd::kMsgClose, 0, 0);
  PumpAndDispatch();
  EXPECT_FALSE(window_->IsDestroyed());
}

TEST_F(WindowProcTest, SyntheticInputArrivesAsMessagesWithTheCursorAskedFirst) {
  window_->SetWindowProc([](Wnd::MainWindow&, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  ASSERT_TRUE(Wnd::InjectMouseMove(*window_, 40, 30));
  ASSERT_TRUE(Wnd::InjectMouseButton(*window_, Wnd::MouseButton::Left, true, 41, 31));
  ASSERT_TRUE(Wnd::InjectMouseButton(*window_, Wnd::MouseButton::Left, false, 41, 31));
  // The press names the key and the release gives its code; F3 is kVkF1 + 2, so both mean the same
  // key.
  ASSERT_TRUE(Wnd::InjectKey(*window_, Wnd::VirtualKeyFromName("f3"), true));
  ASSERT_TRUE(Wnd::InjectKey(*window_, (Wnd::kVkF1 + 2), false));
  std::vector<Wnd::Message> seen = PumpAndDispatch();
  std::vector<uint32_t> kinds;
  for (const Wnd::Message& m : seen)
    kinds.push_back(m.message);
  // Five inputs give seven messages: the move and the button press are each preceded by a cursor
  // query, while the release and the two key messages are not.
  const std::vector<uint32_t> expected{Wnd::kMsgSetCursor, Wnd::kMsgMouseMove, Wnd::kMsgSetCursor, Wnd::kMsgLButtonDown,
                                       Wnd::kMsgLButtonUp, Wnd::kMsgKeyDown,   Wnd::kMsgKeyUp};
  ASSERT_EQ(kinds, expected);
  // The low word holds the hit area and the high word the message that caused the query, here the
  // mouse move.
  EXPECT_EQ(seen[0].lparam, intptr_t(Wnd::kHitClient | (intptr_t(Wnd::kMsgMouseMove) << 16)));
  EXPECT_EQ(seen[1].lparam, Wnd::MakePointParam(40, 30));
  // Index 3 is the button press, since index 2 is its cursor query.
  EXPECT_EQ(seen[3].lparam, Wnd::MakePointParam(41, 31));
  EXPECT_EQ(seen[5].wparam, uintptr_t((Wnd::kVkF1 + 2)));
}

TEST_F(WindowProcTest, TypedTextLongerThanOneEventArrivesWholeAsProgramText) {
  // 40 characters of three bytes each need several events; none is split.
  std::string text;
  // The injected text is UTF-8: 40 times 3 bytes makes 120 bytes.
  for (int i = 0; i < 40; ++i)
    text += reinterpret_cast<const char*>(u8"中");
  ASSERT_TRUE(Wnd::InjectText(*window_, text));
  std::string bytes;
  // Each character message carries one byte of program text, so a two-byte character takes two
  // messages and the 40 characters take 80. Joining the bytes in arrival order also catches a
  // swapped or lost half.
  for (const Wnd::Message& m : PumpAndDispatch())
    if (m.message == Wnd::kMsgChar)
      bytes += static_cast<char>(m.wparam);
  std::string expected;
  for (int i = 0; i < 40; ++i)
    expected += "中"; // program text (GB2312)
  EXPECT_EQ(bytes, expected);
}

TEST(VirtualKeyNames, NamesAndTheirCodes) {
  // Letter case does not matter, and a single letter gives its upper-case code: "z" yields 'Z'.
  // Zero means no such key, as for a number past F12, a leading zero, an empty name or two letters
  // together.
  struct Case {
    const char* name;
    uint32_t vk;
  } cases[] = {{"A", 'A'},
               {"z", 'Z'},
               {"7", '7'},
               {"F1", Wnd::kVkF1},
               {"f12", Wnd::kVkF12},
               {"F13", 0},
               {"F01", 0},
               {"enter", Wnd::kVkReturn},
               {"ESC", Wnd::kVkEscape},
               {"ctrl", Wnd::kVkControl},
               {"Alt", Wnd::kVkMenu},
               {"NUMPAD5", Wnd::kVkNumpad0 + 5},
               {"pgdn", Wnd::kVkNext},
               {"", 0},
               {"AB", 0}};
  // The name is added to a failure message to tell which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(Wnd::VirtualKeyFromName(c.name), c.vk) << c.name;
}

} // namespace
