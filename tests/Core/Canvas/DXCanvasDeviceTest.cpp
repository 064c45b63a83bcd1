// The canvas's device on a real GL context under the offscreen video driver:
// the device test, creation, frame begin, logical size changes and the reset
// procedure with its order of notifications, window placement and message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/DXCanvasDevice.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MainWindow.h"

namespace {

// Records every hook and notification in order.
struct Recorder : IDXDeviceHost {
  std::vector<std::string> events;
  bool sceneImage = false;
  Gfx::Device* created = nullptr;
  void DeviceCreated(Gfx::Device& device, Gfx::Sprite&, Gfx::Line&) override { created = &device; }
  void DrawSideLost() override { events.push_back("draw lost"); }
  void GameFontsLost() override { events.push_back("fonts lost"); }
  bool SceneImageLost() override {
    events.push_back("scene lost");
    return sceneImage;
  }
  void GameFontsReset() override { events.push_back("fonts reset"); }
  void SceneImageReset(uint32_t w, uint32_t h) override {
    events.push_back("scene reset " + std::to_string(w) + "x" + std::to_string(h));
  }
  void DrawSideReset() override { events.push_back("draw reset"); }
  void RequestChangeAtFrameEnd() override { events.push_back("change"); }
};

struct Receiver : IRDLostDeviceReceiver {
  Receiver(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  bool LostDevice() override {
    log.push_back(name + " lost");
    return true;
  }
  bool ResetDevice() override {
    log.push_back(name + " reset");
    return true;
  }
  std::vector<std::string>& log;
  std::string name;
};

class DXCanvasDeviceTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ = Wnd::MainWindow::Create({"device", 160, 120, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    device_.SetHost(&host_);
    device_.SetSleep([this](uint32_t ms) { sleeps_.push_back(ms); });
    ClientStateCL::Instance().fullScreen = 0;
  }
  void TearDown() override {
    device_.Release();
    ClientStateCL::Instance().fullScreen = 0;
    ClientStateCL::Instance().logicWidth = 1024;
    ClientStateCL::Instance().logicHeight = 768;
  }
  // Test and creation as the canvas does them (here on one thread).
  void Create(uint16_t width, uint16_t height, uint32_t format = kBackBufferA8R8G8B8) {
    ASSERT_EQ(device_.TestDevice(window_.get()), 1);
    param_ = {height, width, format, 1, window_.get(), 0};
    ASSERT_EQ(device_.CreateDevice(&param_), 1);
  }
  std::vector<uint32_t> Drained() {
    std::vector<uint32_t> messages;
    Wnd::Message m;
    while (window_->Messages().Peek(m))
      messages.push_back(m.message);
    return messages;
  }

  std::unique_ptr<Wnd::MainWindow> window_;
  Recorder host_;
  DXCanvasDevice device_;
  DXDeviceParam param_;
  std::vector<uint32_t> sleeps_;
};

std::string ReadProcessLog() {
  std::string text;
  if (std::FILE* f = Os::OpenFile(Os::ExecutableDirectory() + "\\OALog.txt", "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

TEST_F(DXCanvasDeviceTest, CreationGivesTheHostADeviceAtTheRecordSize) {
  Create(160, 120);
  Gfx::Device* d = device_.GetDevice();
  ASSERT_TRUE(d);
  EXPECT_EQ(host_.created, d);
  EXPECT_TRUE(device_.GetSprite());
  EXPECT_TRUE(device_.GetLine());
  EXPECT_EQ(device_.BackBufferWidth(), 160u);
  EXPECT_EQ(device_.BackBufferHeight(), 120u);
  EXPECT_EQ(device_.GetLogicWidth(), 160);
  EXPECT_EQ(device_.GetLogicHeight(), 120);
  EXPECT_EQ(d->GetViewport(), (Gfx::Viewport{0, 0, 160, 120, 0, 1}));
  EXPECT_EQ(d->GetRenderState(Gfx::kRsSrcBlend), uint32_t(Gfx::kBlendSrcAlpha));
  EXPECT_EQ(d->GetRenderState(Gfx::kRsDestBlend), uint32_t(Gfx::kBlendInvSrcAlpha));
  EXPECT_EQ(d->GetPresentParams().backBufferFormat, Gfx::Format::A8R8G8B8);

  // A frame begins cleared (or not) with the identity sprite transform.
  device_.GetSprite()->SetTransform(Gfx::Matrix4::Scaling(2, 2, 1));
  EXPECT_EQ(device_.DeviceBegin(1, 0xFF112233), 1);
  EXPECT_TRUE(device_.GetSprite()->GetTransform().IsIdentity());
  std::vector<uint32_t> px;
  d->ReadPixels({159, 119, 160, 120}, px);
  EXPECT_EQ(px.at(0), 0xFF112233u);
  d->EndScene();
  EXPECT_EQ(device_.DeviceBegin(0, 0xFFFFFFFF), 1);
  d->ReadPixels({0, 0, 1, 1}, px);
  EXPECT_EQ(px.at(0), 0xFF112233u);
  d->EndScene();

  // The extra device makes textures without drawing.
  EXPECT_EQ(device_.CreateExtraDevice(&param_), 1);
  ASSERT_TRUE(device_.GetExtraDevice());
  EXPECT_TRUE(device_.GetExtraDevice()->IsOffline());
}

TEST_F(DXCanvasDeviceTest, TheSixteenBitRecordGivesASixteenBitBackBuffer) {
  Create(64, 32, kBackBufferR5G6B5);
  EXPECT_EQ(device_.GetDevice()->GetPresentParams().backBufferFormat, Gfx::Format::R5G6B5);
}

TEST_F(DXCanvasDeviceTest, DeviceTestWithoutAWindowFailsFourTimesAndLogsEach) {
  EXPECT_EQ(device_.TestDevice(nullptr), 0);
  const std::string log = ReadProcessLog();
  for (int i = 1; i <= 4; ++i)
    EXPECT_NE(log.find("TestDevice() " + std::to_string(i) + " Failed:"), std::string::npos) << log;
  EXPECT_EQ(device_.CreateDevice(nullptr), 0);
}

TEST_F(DXCanvasDeviceTest, TheTestedContextIsFreeForTheDrawThread) {
  ASSERT_EQ(device_.TestDevice(window_.get()), 1);
  param_ = {120, 160, kBackBufferA8R8G8B8, 1, window_.get(), 0};
  int32_t created = 0;
  uint32_t pixel = 0;
  std::thread drawThread([&] {
    created = device_.CreateDevice(&param_);
    if (!created)
      return;
    device_.DeviceBegin(1, 0xFF0000FF);
    std::vector<uint32_t> px;
    device_.GetDevice()->ReadPixels({5, 5, 6, 6}, px);
    pixel = px.empty() ? 0 : px[0];
    device_.Release();
    window_->Context()->Release();
  });
  drawThread.join();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(pixel, 0xFF0000FFu);
}

TEST_F(DXCanvasDeviceTest, LogicSizeChangesOnlyWhenDifferentAndClampsNegatives) {
  EXPECT_FALSE(device_.SetLogicSize(300, 200)); // no device yet
  Create(160, 120);
  EXPECT_FALSE(device_.SetLogicSize(160, 120));
  EXPECT_TRUE(device_.SetLogicSize(-5, 600));
  EXPECT_EQ(device_.BackBufferWidth(), 0u);
  EXPECT_EQ(device_.BackBufferHeight(), 600u);
  EXPECT_EQ(device_.GetLogicWidth(), 0);
  EXPECT_EQ(ClientStateCL::Instance().logicWidth.load(), 0);
  EXPECT_EQ(ClientStateCL::Instance().logicHeight.load(), 600);
  EXPECT_TRUE(Drained().empty()); // the message comes with the reset
}

TEST_F(DXCanvasDeviceTest, ResetTellsEveryoneOnceInOrderAndPostsTheSizeMessage) {
  Create(160, 120);
  std::vector<std::string>& log = host_.events;
  Receiver first(log, "first"), second(log, "second");
  device_.AddLostDeviceReceiver(&first);
  device_.AddLostDeviceReceiver(&second);
  device_.AddLostDeviceReceiver(&first); // moves to the end, no duplicate
  EXPECT_EQ(device_.LostDeviceReceiverCount(), 2u);
  ASSERT_TRUE(device_.SetLogicSize(200, 100));
  device_.GetSprite()->Begin(Gfx::kSpriteAlphaBlend);
  Drained();

  ASSERT_EQ(device_.Reset(), 1);

  const std::vector<std::string> expected = {
      "draw lost",   "fonts lost",   "second lost", "first lost",          "scene lost",
      "fonts reset", "second reset", "first reset", "scene reset 200x100", "draw reset",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(Drained(), std::vector<uint32_t>{Wnd::kMsgLogicSizeChanged});
  EXPECT_EQ(sleeps_, (std::vector<uint32_t>{500, 300, 100, 300}));
  EXPECT_FALSE(device_.IsResetting());
  EXPECT_EQ(device_.GetPendingReset(), nullptr);
  EXPECT_FALSE(device_.GetSprite()->IsBegun()); // the batch died with the reset
  EXPECT_EQ(device_.GetDevice()->GetPresentParams().backBufferWidth, 200u);
  EXPECT_EQ(device_.GetLogicWidth(), 200);
  EXPECT_EQ(device_.GetLogicHeight(), 100);
  std::vector<uint32_t> px;
  EXPECT_EQ(device_.GetDevice()->ReadPixels({199, 99, 200, 100}, px), Gfx::kOk);
  // The window takes the new client size when the game thread pumps.
  window_->PumpEvents();
  EXPECT_EQ(window_->Geometry().client.Width(), 200);
  EXPECT_EQ(window_->Geometry().client.Height(), 100);

  // A scene image adds a pause after the lost notifications.
  host_.sceneImage = true;
  sleeps_.clear();
  device_.RemoveLostDeviceReceiver(&first);
  device_.RemoveLostDeviceReceiver(&second);
  device_.Reset();
  EXPECT_EQ(sleeps_, (std::vector<uint32_t>{500, 300, 100, 100, 300}));
}

TEST_F(DXCanvasDeviceTest, WindowedResetShrinksALogicalSizeLargerThanTheWorkArea) {
  Create(160, 120);
  const Wnd::WindowGeometry g = window_->Geometry();
  const int32_t W = g.workArea.Width(), H = g.workArea.Height();
  ASSERT_TRUE(device_.SetLogicSize(W + 500, H + 10));
  device_.Reset();
  const int32_t w = W - g.frame.Horizontal(), h = H - g.frame.Vertical();
  EXPECT_EQ(device_.BackBufferWidth(), uint32_t(w));
  EXPECT_EQ(device_.BackBufferHeight(), uint32_t(h));
  EXPECT_EQ(device_.GetLogicWidth(), w);
  EXPECT_EQ(ClientStateCL::Instance().logicWidth.load(), w);
  EXPECT_EQ(ClientStateCL::Instance().logicHeight.load(), h);
  EXPECT_EQ(device_.GetDevice()->GetPresentParams().backBufferWidth, uint32_t(w));
  window_->PumpEvents();
  const Wnd::WindowGeometry after = window_->Geometry();
  EXPECT_EQ(after.window.left, g.workArea.left); // centred: nothing to spare
  EXPECT_EQ(after.client.Width(), w);
  EXPECT_EQ(after.style, Wnd::WindowStyle::Captioned);
}

TEST_F(DXCanvasDeviceTest, FullScreenResetMakesAScreenSizedPopup) {
  Create(160, 120);
  ClientStateCL::Instance().fullScreen = 1;
  ASSERT_TRUE(device_.SetLogicSize(320, 240));
  device_.Reset();
  const Wnd::WindowGeometry g = window_->Geometry();
  EXPECT_EQ(ClientStateCL::Instance().logicWidth.load(), g.screen.Width());
  EXPECT_EQ(ClientStateCL::Instance().logicHeight.load(), g.screen.Height());
  EXPECT_EQ(device_.BackBufferWidth(), 320u); // drawn at its size, scaled on present
  window_->PumpEvents();
  EXPECT_EQ(window_->Geometry().style, Wnd::WindowStyle::Popup);
  EXPECT_EQ(window_->Geometry().client.Width(), g.screen.Width());
  // Presentation stays windowed (a screen-sized pop-up), so the message comes.
  EXPECT_EQ(Drained(), std::vector<uint32_t>{Wnd::kMsgLogicSizeChanged});
}

TEST_F(DXCanvasDeviceTest, ASizeTheDeviceCanNeverTakeFallsBackInsteadOfRetryingForever) {
  Create(160, 120);
  ClientStateCL::Instance().fullScreen = 1; // no shrinking to the work area
  const uint16_t huge[2] = {60000, 60000};
  device_.ChangeDevice(huge);
  EXPECT_EQ(host_.events, std::vector<std::string>{"change"});
  device_.Reset();
  EXPECT_EQ(device_.BackBufferWidth(), 160u);
  EXPECT_EQ(device_.BackBufferHeight(), 120u);
  EXPECT_EQ(device_.GetDevice()->GetPresentParams().backBufferWidth, 160u);
  EXPECT_NE(ReadProcessLog().find("Reset Device Failed"), std::string::npos);
}

TEST_F(DXCanvasDeviceTest, GameThreadWaitsForAResetRunningOnTheDrawThread) {
  Create(160, 120);
  window_->Context()->Release();
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  // The draw thread's pauses hold the reset open until the game thread saw it.
  device_.SetSleep([&](uint32_t ms) {
    started = true;
    if (ms == 300)
      while (!release.load())
        std::this_thread::yield();
  });
  ASSERT_TRUE(device_.SetLogicSize(180, 90));
  std::thread drawThread([&] {
    window_->Context()->MakeCurrent();
    device_.Reset();
    window_->Context()->Release();
  });
  while (!started.load())
    std::this_thread::yield();
  EXPECT_TRUE(device_.IsResetting());
  release = true;
  // As the game's frame does: wait for the reset without time-out.
  while (device_.IsResetting()) {
    if (WaitObject* pending = device_.GetPendingReset())
      pending->Wait(kWaitInfinite);
  }
  drawThread.join();
  EXPECT_EQ(device_.BackBufferWidth(), 180u);
  window_->Context()->MakeCurrent();
}

// A frame that found a reset pending waits for it; the draw thread may be
// held up at the reset's end long enough for the game to finish that frame
// and find the same reset still named in the next one. Its event stays
// signalled after the end, however often a frame waits on it then.
TEST_F(DXCanvasDeviceTest, AResetThatHasEndedNeverHoldsAFrame) {
  Create(160, 120);
  WaitObject* seen = nullptr;
  device_.SetSleep([&](uint32_t) {
    if (WaitObject* pending = device_.GetPendingReset())
      seen = pending;
  });
  ASSERT_EQ(device_.Reset(), 1);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(device_.GetPendingReset(), nullptr);
  EXPECT_TRUE(seen->Wait(0));
  EXPECT_TRUE(seen->Wait(0));
}

// Every receiver registered when the reset began hears "lost" once and
// "reset" once, in order, unless it left before its turn: one that leaves
// while told "lost" does not make the next one miss it, and one taken out
// by another before its turn hears nothing.
TEST_F(DXCanvasDeviceTest, AReceiverMayLeaveWhileBeingTold) {
  Create(160, 120);
  struct Acting : Receiver {
    using Receiver::Receiver;
    std::function<void()> onLost;
    bool LostDevice() override {
      Receiver::LostDevice();
      if (onLost)
        onLost();
      return true;
    }
  };
  std::vector<std::string> log;
  Acting first(log, "first"), leaving(log, "leaving"), next(log, "next"), remover(log, "remover"),
      removed(log, "removed");
  leaving.onLost = [&] { device_.RemoveLostDeviceReceiver(&leaving); };
  remover.onLost = [&] { device_.RemoveLostDeviceReceiver(&removed); };
  for (Acting* r : {&first, &leaving, &next, &remover, &removed})
    device_.AddLostDeviceReceiver(r);
  device_.Reset();
  EXPECT_EQ(log, (std::vector<std::string>{"first lost", "leaving lost", "next lost", "remover lost", "first reset",
                                           "next reset", "remover reset"}));
  EXPECT_EQ(device_.LostDeviceReceiverCount(), 3u);
  // The next reset tells those that stayed, once each.
  log.clear();
  device_.Reset();
  EXPECT_EQ(log, (std::vector<std::string>{"first lost", "next lost", "remover lost", "first reset", "next reset",
                                           "remover reset"}));
  for (Acting* r : {&first, &next, &remover})
    device_.RemoveLostDeviceReceiver(r);
}

} // namespace

namespace {

TEST_F(DXCanvasDeviceTest, RenderLayerLinesReachTheProcessLog) {
  Create(64, 32);
  device_.GetDevice()->SetRenderState(141, 1); // kept without effect: reported once
  EXPECT_NE(ReadProcessLog().find("render state 141"), std::string::npos);
}

} // namespace
