// The main window: its size from the resolution table, the mouse scaling,
// the window procedure's rules (double clicks, system keys, the mouse
// manager's presses, activation) and the loop's pace, on a fake tick.
#include "Game/Shell/Start/ShellFixture.h"

#include "Core/Env/KeyStateSource.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Shell/MainWindowSizing.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/SyntheticInput.h"
#include "Platform/Window/VirtualKey.h"
#include "tools/testgate/TestGate.h"

namespace {

TEST(MainWindowSizingTest, TheTableFitsTheWorkArea) {
  const Wnd::Rect screen{0, 0, 1920, 1080};
  const Wnd::Rect work{0, 0, 1920, 1050}; // a panel of 30 pixels
  const Wnd::FrameExtents frame{4, 30, 4, 4};
  struct Case {
    const char* what;
    bool fullScreen;
    int32_t index;
    Wnd::Rect outer;
    int32_t clientWidth, clientHeight, startWidth, startHeight;
  } cases[] = {
      // 1024 x 768 fits: centred in the work area, the frame around it.
      {"row 0", false, 0, {444, 111, 1476, 913}, 1024, 768, 1024, 768},
      // 1920 x 1200 does not: both shrink by the frame, then pushed on screen.
      {"row 11", false, 11, {0, 0, 1920, 1050}, 1912, 1016, 1912, 1016},
      // The screen's size, shrunk the same way.
      {"row 13", false, 13, {0, 0, 1920, 1050}, 1912, 1016, 1912, 1016},
      // Outside the table: row 0.
      {"row 14", false, 14, {444, 111, 1476, 913}, 1024, 768, 1024, 768},
      {"row -1", false, -1, {444, 111, 1476, 913}, 1024, 768, 1024, 768},
      // Full screen: the screen, and the start-up gets the row as it stands.
      {"full screen row 13", true, 13, {0, 0, 1920, 1080}, 1920, 1080, 0, 0},
      {"full screen row 12", true, 12, {0, 0, 1920, 1080}, 1920, 1080, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MainWindowSizing s = ComputeMainWindowSizing(c.fullScreen, c.index, screen, work, frame);
    EXPECT_EQ(s.style, c.fullScreen ? Wnd::WindowStyle::Popup : Wnd::WindowStyle::Captioned);
    EXPECT_EQ(s.outer, c.outer);
    EXPECT_EQ(s.clientWidth, c.clientWidth);
    EXPECT_EQ(s.clientHeight, c.clientHeight);
    EXPECT_EQ(s.startWidth, c.startWidth);
    EXPECT_EQ(s.startHeight, c.startHeight);
  }
}

// A window of the interface over the whole desktop that notes the messages
// the interface routes to it.
class NotingWindow : public RDWnd2DBaseCL {
public:
  NotingWindow() : RDWnd2DBaseCL("Noting", nullptr, 0) {}
  bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override {
    if (msg != Wnd::kMsgTimer && msg != Wnd::kMsgSetCursor)
      seen.push_back({msg, wparam, lparam});
    return true;
  }
  std::vector<Wnd::Message> seen;
};

// A mouse manager that keeps every left press for itself.
class TakingMouse : public MouseManagerCL {
public:
  int OnLButtonDown(int32_t x, int32_t y) override {
    MouseManagerCL::OnLButtonDown(x, y);
    return 1;
  }
};

class WindowProcTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A sound system on a loopback output, so that muting has something to mute.
    Sound::OutputConfig loopback;
    loopback.kind = Sound::OutputConfig::Kind::Loopback;
    CSoundManagerCL::Instance()->SetOutput(loopback);
    Write();
    ASSERT_TRUE(StartClient());
    window = MainWindowGlobals().window.get();
    noting = new NotingWindow();
    RDGetDeskTop()->AddChildM(noting);
    RDGuiUpDatedataM();
    RDGetUIManager()->SetActiveWndM(noting);
    window->Messages().Clear();
  }
  intptr_t Send(uint32_t msg, uintptr_t wparam, intptr_t lparam) { return window->SendMessage(msg, wparam, lparam); }
  std::vector<uint32_t> Queued() {
    std::vector<uint32_t> out;
    Wnd::Message m;
    while (window->Messages().Peek(m))
      out.push_back(m.message);
    return out;
  }
  std::vector<uint32_t> Seen() {
    std::vector<uint32_t> out;
    for (const Wnd::Message& m : noting->seen)
      out.push_back(m.message);
    noting->seen.clear();
    return out;
  }
  Wnd::MainWindow* window = nullptr;
  NotingWindow* noting = nullptr;
};

TEST_F(WindowProcTest, PressesLessThan400MsApartMakeADoubleClick) {
  struct Case {
    uint32_t gap;
    bool doubleClick;
  } cases[] = {{399, true}, {400, false}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    g_shellTick += 5000;
    Send(Wnd::kMsgLButtonDown, 1, Wnd::MakePointParam(10, 20));
    Send(Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(10, 20));
    EXPECT_TRUE(Queued().empty());
    g_shellTick += c.gap;
    Send(Wnd::kMsgLButtonDown, 1, Wnd::MakePointParam(10, 20));
    Send(Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(10, 20));
    EXPECT_EQ(Queued(), c.doubleClick ? std::vector<uint32_t>{Wnd::kMsgLButtonDblClk} : std::vector<uint32_t>{});
  }
}

TEST_F(WindowProcTest, SystemKeysReachTheGameAsPlainKeys) {
  Send(Wnd::kMsgSysKeyDown, Wnd::kVkF1 + 9, 0);
  Send(Wnd::kMsgSysKeyUp, Wnd::kVkF1 + 9, 0);
  EXPECT_EQ(Seen(), (std::vector<uint32_t>{Wnd::kMsgKeyDown, Wnd::kMsgKeyUp}));
}

TEST_F(WindowProcTest, AReleaseWhosePressTheMouseManagerTookStaysWithIt) {
  noting->SetSizeM(1024, 768);
  Send(Wnd::kMsgLButtonDown, 1, Wnd::MakePointParam(10, 20));
  Send(Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(10, 20));
  EXPECT_EQ(Seen(), (std::vector<uint32_t>{Wnd::kMsgLButtonDown, Wnd::kMsgLButtonUp}));
  TakingMouse taking; // the program's mouse manager from now on
  g_shellTick += 1000;
  Send(Wnd::kMsgLButtonDown, 1, Wnd::MakePointParam(10, 20));
  Send(Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(10, 20));
  EXPECT_EQ(Seen(), std::vector<uint32_t>{});
  EXPECT_EQ(taking.GetLButton(), 1); // the release is handled by neither
}

TEST_F(WindowProcTest, ShiftIsAskedOfTheMainWindowsKeys) {
  EXPECT_FALSE(IsShiftDown());
  ASSERT_TRUE(Wnd::InjectKey(*window, Wnd::kVkShift, true));
  window->PumpEvents();
  EXPECT_TRUE(IsShiftDown());
  ASSERT_TRUE(Wnd::InjectKey(*window, Wnd::kVkShift, false));
  window->PumpEvents();
  EXPECT_FALSE(IsShiftDown());
}

TEST_F(WindowProcTest, LosingTheApplicationMutesAndMarksTheWindowInactive) {
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->m_bMiniMute = false;
  sound->m_bAllMute = false;
  Send(Wnd::kMsgActivateApp, 0, 0);
  EXPECT_EQ(ClientEnvCL::Instance().IsActive(), 0);
  EXPECT_EQ(ClientStateCL::Instance().windowActive.load(), 0);
  EXPECT_TRUE(sound->IsMuteApplied());
  Send(Wnd::kMsgActivateApp, 1, 0);
  EXPECT_EQ(ClientEnvCL::Instance().IsActive(), 1);
  EXPECT_EQ(ClientStateCL::Instance().windowActive.load(), 1);
  EXPECT_FALSE(sound->IsMuteApplied());
}

TEST_F(WindowProcTest, InFullScreenMousePointsAndTheWheelAreScaledToTheCanvas) {
  ClientStateCL& state = ClientStateCL::Instance();
  state.fullScreen = 1;
  state.SetWindowSize(1920, 1080);
  noting->SetSizeM(1024, 768);
  struct Case {
    int32_t x, y, sx, sy;
  } cases[] = {{960, 540, 512, 384}, {0, 0, 0, 0}, {1919, 1079, 1023, 767}};
  for (const Case& c : cases) {
    intptr_t p = Wnd::MakePointParam(c.x, c.y);
    ScaleMouseToCanvas(p);
    EXPECT_EQ(p, Wnd::MakePointParam(c.sx, c.sy)) << c.x << "," << c.y;
  }
  Send(Wnd::kMsgMouseMove, 0, Wnd::MakePointParam(960, 540));
  ASSERT_EQ(noting->seen.size(), 1u);
  EXPECT_EQ(noting->seen[0].lparam, Wnd::MakePointParam(512, 384));
  EXPECT_EQ(MouseManagerCL::GetInstance()->GetCursorX(), 512);
  // The wheel's point is in screen pixels: scaled like the others, handed
  // on in screen pixels.
  noting->seen.clear();
  RDGetUIManager()->SetCurMouseInWndM(noting);
  int32_t sx = 960, sy = 540;
  window->ClientToScreen(sx, sy);
  Send(Wnd::kMsgMouseWheel, Wnd::MakeWheelParam(120, 0), Wnd::MakePointParam(sx, sy));
  int32_t ex = 512, ey = 384;
  window->ClientToScreen(ex, ey);
  ASSERT_EQ(noting->seen.size(), 1u);
  EXPECT_EQ(noting->seen[0].lparam, Wnd::MakePointParam(ex, ey));
  // Windowed: nothing changes.
  state.fullScreen = 0;
  intptr_t p = Wnd::MakePointParam(960, 540);
  ScaleMouseToCanvas(p);
  EXPECT_EQ(p, Wnd::MakePointParam(960, 540));
}

class MainWindowStartTest : public ShellTest {};

TEST_F(MainWindowStartTest, TheStartUpAndTheRunStateGetTheSizeTheWindowWasGiven) {
  for (const int32_t index : {11, 13, 0}) {
    SCOPED_TRACE(index);
    TearDown();
    SetUp();
    options.sizeIndex = index;
    Write();
    int32_t givenWidth = -1, givenHeight = -1;
    GameMain::GetInstance()->SetCanvasFactoryForTest([&](Wnd::MainWindow*, int w, int h) {
      givenWidth = w;
      givenHeight = h;
      return std::unique_ptr<DXCanvasCL>(std::make_unique<ShellCanvas>(1024, 768));
    });
    MainWindowGlobals().endProcess = [](int) {};
    ASSERT_TRUE(StartGameClient());
    const Wnd::WindowGeometry g = MainWindowGlobals().window->Geometry();
    const MainWindowSizing expected = ComputeMainWindowSizing(false, index, g.screen, g.workArea, g.frame);
    EXPECT_EQ(givenWidth, expected.startWidth);
    EXPECT_EQ(givenHeight, expected.startHeight);
    EXPECT_EQ(ClientStateCL::Instance().windowWidth.load(), expected.clientWidth);
    EXPECT_EQ(ClientStateCL::Instance().windowHeight.load(), expected.clientHeight);
    EXPECT_EQ(ClientStateCL::Instance().fullScreen.load(), 0);
  }
}

TEST_F(WindowProcTest, EveryPassRunsTheSessionManager) {
  // A gate test only ends through the session manager's step: the loop's.
  GameTools::TestGate::Options gateOptions;
  gateOptions.handshake = false;
  GameTools::TestGate gate(gateOptions, GameTools::GateScript());
  ASSERT_TRUE(gate.Start());
  GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  list->m_ServerInfo = {"area|127.0.0.1|" + std::to_string(gate.Port()) + "|1"};
  CNetMgr* net = CNetMgr::GetInstance();
  net->TestInitialize("area");
  ASSERT_TRUE(net->IsTesting());
  EXPECT_TRUE(RunUntil([&] { return !net->IsTesting(); }, 20000));
  EXPECT_GE(slept, 5000u);
  gate.Stop();
}

TEST_F(WindowProcTest, TheLoopTicksEvery10MsAndSleepsOneMsWhenIdle) {
  // Closing the window out of game destroys it; the loop ends, the process
  // would end with 0.
  int timers = 0;
  noting->seen.clear();
  MainWindowGlobals().timerLast = g_shellTick;
  const uint32_t start = g_shellTick;
  slept = 0;
  uint32_t frames = GameMain::GetInstance()->GetFrameCount();
  for (int pass = 0; pass < 200; ++pass) {
    Wnd::Message m;
    ASSERT_TRUE(MessageLoopPass());
    (void)m;
  }
  (void)timers;
  // Every pass took a message or slept 1 ms; a timer message came every
  // 10 ms of sleeping, each running the frame.
  const uint32_t elapsed = g_shellTick - start;
  EXPECT_EQ(elapsed, slept);
  EXPECT_GE(elapsed, 170u);
  EXPECT_LE(elapsed, 200u);
  const uint32_t drawn = GameMain::GetInstance()->GetFrameCount() - frames;
  EXPECT_GE(drawn, elapsed / 17 - 1);
  EXPECT_LE(drawn, elapsed / 17 + 1);
  window->PostMessage(Wnd::kMsgClose, 0, 0);
  EXPECT_TRUE(RunUntil([&] { return endCode != -1; }, 100));
  EXPECT_EQ(endCode, 0);
  EXPECT_TRUE(window->IsDestroyed());
  EXPECT_FALSE(MessageLoopPass());
}

} // namespace
