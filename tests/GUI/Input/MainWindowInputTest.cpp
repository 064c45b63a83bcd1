// Real input from the main window: SDL events pushed into a hidden window
// under the offscreen driver, pumped into its queue and handed to the
// interface as the game's window procedure does.
#include "InputFixture.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "Platform/Window/MainWindow.h"

namespace {

using namespace GuiEvent;

// Closes SDL's video subsystem once every test has run.
class VideoEnvironment : public ::testing::Environment {
public:
  void TearDown() override { Wnd::ShutdownVideo(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

class MainWindowInput : public GuiInputTest {
protected:
  void SetUp() override {
    GuiInputTest::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ = Wnd::MainWindow::Create({"input", kDeskWidth, kDeskHeight, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    window_->PumpEvents();
    window_->Messages().Clear();
  }
  void TearDown() override {
    Manager()->SetMainWindowM(nullptr); // before the window goes
    window_.reset();
    GuiInputTest::TearDown();
  }

  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  SDL_Event Motion(int x, int y) const {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_->WindowId();
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  SDL_Event Button(bool down, int x, int y) const {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_->WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Pumps, and hands every queued message to the interface as the game's
  // window procedure does; the messages with the interface's answers.
  struct Handled {
    Wnd::Message message;
    bool forGame;
  };
  std::vector<Handled> PumpAndRoute() {
    window_->PumpEvents();
    std::vector<Handled> out;
    Wnd::Message m;
    while (window_->Messages().Peek(m))
      out.push_back({m, RDPostMessageGUI(window_.get(), m.message, m.wparam, m.lparam)});
    return out;
  }

  std::unique_ptr<Wnd::MainWindow> window_;
};

TEST_F(MainWindowInput, AClickOnAChildIsConsumedAndRaisesDownClickUp) {
  auto* parent = new Probe("parent", Desktop(), 100, 100, 300, 200);
  auto* child = new Probe("child", parent, 20, 30, 80, 40);
  Watch(child, {kLButtonDown, kLButtonUp, kLButtonClick});
  Watch(parent, {kLButtonDown, kLButtonUp, kLButtonClick});
  Step();
  Step();
  Push(Motion(130, 140));
  Push(Button(true, 130, 140));
  Push(Button(false, 131, 141));
  const std::vector<Handled> handled = PumpAndRoute();
  ASSERT_EQ(handled.size(), 3u);
  for (const Handled& h : handled)
    EXPECT_FALSE(h.forGame) << std::hex << h.message.message;
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"child 1001", "child 1003", "child 1002"}));
  EXPECT_EQ(Manager()->GetActiveWndM(), child);

  // On the bare desktop the game handles the click.
  Push(Motion(700, 500));
  Push(Button(true, 700, 500));
  Push(Button(false, 700, 500));
  for (const Handled& h : PumpAndRoute())
    EXPECT_TRUE(h.forGame) << std::hex << h.message.message;
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(MainWindowInput, WmSizeSizesTheDesktopFromTheClientArea) {
  // The message's own numbers do not count; the client area does.
  EXPECT_TRUE(RDPostMessageGUI(window_.get(), Wnd::kMsgSize, 0, Wnd::MakePointParam(1, 1)));
  EXPECT_EQ(Desktop()->GetSizeM(), (RDSize{kDeskWidth, kDeskHeight}));
  window_->RequestPlacement(Wnd::WindowStyle::Popup, {0, 0, 640, 480});
  window_->PumpEvents();
  EXPECT_TRUE(RDPostMessageGUI(window_.get(), Wnd::kMsgSize, 0, 0));
  EXPECT_EQ(Desktop()->GetSizeM(), (RDSize{640, 480}));
}

TEST_F(MainWindowInput, TheWheelRaisesItsEventAndPostsAMoveAtItsPoint) {
  auto* w = new Probe("w", Desktop(), 100, 100, 100, 100);
  Watch(w, {kMouseWheel, kMouseMove});
  Step();
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = window_->WindowId();
  wheel.wheel.y = -1;
  Push(Motion(150, 160));
  Push(wheel);
  // The window posts a move at the wheel's point, in client pixels, so that
  // hover states follow the scrolled content; the loop hands it on in turn.
  const std::vector<Handled> handled = PumpAndRoute();
  ASSERT_EQ(handled.size(), 3u);
  EXPECT_EQ(handled[1].message.message, Wnd::kMsgMouseWheel);
  EXPECT_EQ(Wnd::WheelDelta(handled[1].message.wparam), -120);
  EXPECT_FALSE(handled[1].forGame);
  EXPECT_EQ(handled[2].message, (Wnd::Message{Wnd::kMsgMouseMove, 0, Wnd::MakePointParam(150, 160)}));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"w 1009", "w 1010", "w 1009"}));
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"wheel -120 w"});
}

TEST_F(MainWindowInput, TypedTextReachesTheKeyFocusWindowAndNotTheGame) {
  class CharSink : public Probe {
  public:
    using Probe::Probe;
    bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override {
      if (msg == Wnd::kMsgChar)
        text.push_back(char(wparam));
      return Probe::PostMessageM(hwnd, msg, wparam, lparam);
    }
    std::string text;
  };
  auto* edit = new CharSink("edit", Desktop(), 0, 0, 100, 20);
  Step();
  edit->SetKeyFocusM(true);
  SDL_Event down{}, text{}, up{};
  down.type = SDL_KEYDOWN;
  down.key.windowID = window_->WindowId();
  down.key.keysym.sym = SDLK_RETURN;
  up = down;
  up.type = SDL_KEYUP;
  text.type = SDL_TEXTINPUT;
  text.text.windowID = window_->WindowId();
  std::strcpy(text.text.text, reinterpret_cast<const char*>(u8"中a"));
  Push(text);
  Push(down);
  Push(up);
  for (const Handled& h : PumpAndRoute())
    EXPECT_FALSE(h.forGame) << std::hex << h.message.message;
  EXPECT_EQ(edit->text, "中a\r");
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"key 13 edit", "keyup 13 edit"}));
}

TEST_F(MainWindowInput, TheCaretSetsTheTextInputRectangle) {
  auto* edit = new Probe("edit", Desktop(), 0, 0, 100, 20);
  edit->showCursor = true;
  Step();
  Manager()->SetActiveWndM(edit);
  Manager()->GetIMECtrlM()->SetPosM(40, 50, 12);
  RDGuiRender(canvas_.get());
  EXPECT_EQ(window_->TextInputRect(), Wnd::Rect{}) << "the manager has not met the window yet";
  RDPostMessageGUI(window_.get(), Wnd::kMsgSize, 0, 0);
  RDGuiRender(canvas_.get());
  EXPECT_EQ(window_->TextInputRect(), (Wnd::Rect{40, 50, 41, 62}));

  // A canvas of twice the window's size is shrunk onto it.
  TestCanvas big(kDeskWidth * 2, kDeskHeight * 2);
  Manager()->SetCanvas(&big);
  Manager()->GetIMECtrlM()->SetPosM(400, 300, 24);
  RDGuiRender(&big);
  EXPECT_EQ(window_->TextInputRect(), (Wnd::Rect{200, 150, 201, 162}));
  Manager()->SetCanvas(canvas_.get());

  // Not while no text window is active.
  Manager()->SetActiveWndM(nullptr);
  Manager()->GetIMECtrlM()->SetPosM(1, 2, 12);
  RDGuiRender(canvas_.get());
  EXPECT_EQ(window_->TextInputRect(), (Wnd::Rect{200, 150, 201, 162}));
}

} // namespace
