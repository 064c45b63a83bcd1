// The loading screen as the draw thread draws it on a real GL device
// (offscreen driver, llvmpipe): pixels of the background and the bar read
// back, the game thread changing the progress meanwhile, and the game's
// frames once the logo has faded out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Util/LogicClock.h"
#include "Game/Shell/Canvas/LoadingArtTemplate.h"
#include "GameBaseLib/GameRandom.h"
#include "Platform/Render/Device.h"
#include "Platform/Window/MainWindow.h"
#include "TestProgramFolder.h"

namespace {

// Counts the loading frames and the game's; reads the back buffer of a
// loading frame only when a test waits for one (the draw thread runs free,
// and a read is a whole screen).
class WatchedCanvas : public DXCanvasCL {
public:
  using DXCanvasCL::DXCanvasCL;
  ~WatchedCanvas() override { StopDrawThread(); }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    if (buffer != GetLoadingBuffer()) {
      ++gameFrames;
      return;
    }
    std::lock_guard lock(mutex_);
    ++loadingFrames_;
    if (!wanted_ || loadingFrames_ < wantedFrame_)
      return;
    Gfx::Device* device = Device().GetDevice();
    if (!device || Gfx::Failed(device->ReadPixels({0, 0, 1024, 768}, last_)))
      last_.clear();
    wanted_ = false;
    changed_.notify_all();
  }
  // The pixels of a loading frame drawn after the next one (which may be
  // half drawn when this is called).
  std::vector<uint32_t> NextLoadingFrame() {
    std::unique_lock lock(mutex_);
    wanted_ = true;
    wantedFrame_ = loadingFrames_ + 2;
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return !wanted_; });
    if (wanted_) {
      wanted_ = false;
      return {};
    }
    return last_;
  }
  std::atomic<int> gameFrames{0};

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint32_t> last_; // kept between reads
  size_t loadingFrames_ = 0;
  size_t wantedFrame_ = 0;
  bool wanted_ = false;
};

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -12 || d > 12)
      return false;
  }
  return true;
}

TEST(LoadingFrame, TheDrawThreadShowsTheProgressUntilTheLogoHasFaded) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ClientStateCL::Instance().windowActive = 1;
  TestProgramFolder folder;
  ASSERT_TRUE(LoadingArtTemplate::CopyInto(folder.Path()));
  InstallCanvasSupport();
  std::string error;
  std::unique_ptr<Wnd::MainWindow> window = Wnd::MainWindow::Create({"loading", 1024, 768, false, true}, &error);
  ASSERT_TRUE(window) << error;
  {
    WatchedCanvas canvas(window.get(), 0, 1024, 768, 0, 1);
    auto random = std::make_shared<GameRandom>();
    canvas.SetLoadingSource({[] { return 300; }, [random](int32_t n) { return random->Next(n); }});
    canvas.SetPackCheckProgress(50);
    canvas.Init(0);
    std::vector<uint32_t> px = canvas.NextLoadingFrame();
    ASSERT_EQ(px.size(), 1024u * 768u);
    const int current = canvas.GetLoadingState().currentBackground;
    EXPECT_TRUE(Near(px[100 * 1024 + 100], GameTools::LoadingBackgroundColour(current)))
        << std::hex << px[100 * 1024 + 100];
    const size_t barRow = size_t(691 - 10) * 1024;
    EXPECT_TRUE(Near(px[barRow + 100], GameTools::kLoadingBarColour)) << std::hex << px[barRow + 100];
    EXPECT_TRUE(Near(px[barRow + 900], GameTools::kLoadingBarBackColour)) << std::hex << px[barRow + 900];
    // The game thread moves the progress while the draw thread draws.
    for (int p = 50; p <= 100; p += 10) {
      canvas.SetPackCheckProgress(p);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    px = canvas.NextLoadingFrame();
    ASSERT_EQ(px.size(), 1024u * 768u);
    EXPECT_TRUE(Near(px[barRow + 900], GameTools::kLoadingBarColour)) << std::hex << px[barRow + 900];
    EXPECT_EQ(canvas.gameFrames.load(), 0);
    // The gate opens: the logo fades in and out (128 frames of 17 ms), then
    // the game's frames are shown.
    // The deadline only ends a hang: under a sanitizer on a busy machine the
    // fade's frames come slowly.
    canvas.SetSceneReady(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (canvas.gameFrames.load() == 0 && std::chrono::steady_clock::now() < end) {
      canvas.BeginFrame(1, 0xFF000000u);
      canvas.EndFrame();
      canvas.CommandBufferFlush();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(canvas.gameFrames.load(), 0);
    EXPECT_EQ(canvas.GetLoadingState().logoAlpha, 0);
  }
  SetCanvasImageSupportFactory(nullptr);
}

// A background change with a tip on the screen: the next picture lies whole
// under the fading current one, so the screen stays between the two blues;
// the tip's additive blending takes only the tip.
TEST(LoadingFrame, ACrossFadeUnderATipStaysBetweenTheTwoBackgrounds) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ClientStateCL::Instance().windowActive = 1;
  TestProgramFolder folder;
  ASSERT_TRUE(LoadingArtTemplate::CopyInto(folder.Path()));
  std::filesystem::create_directories(folder.System("Font"));
  std::ofstream(folder.System("Font/FontSetting.xml"), std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<Root>\n"
         "<Font FontUseName=\"system\" FontName=\"system\" FontType=\"0\" FontHeight=\"12\"/>\n"
         "<Font FontUseName=\"SIMLI18\" FontName=\"SIMLI18\" FontType=\"0\" FontHeight=\"18\"/>\n</Root>\n";
  InstallCanvasSupport();
  SetLogicClock(100000); // more than 30 s after the last change: one starts at once
  std::string error;
  std::unique_ptr<Wnd::MainWindow> window = Wnd::MainWindow::Create({"fade", 1024, 768, false, true}, &error);
  ASSERT_TRUE(window) << error;
  {
    WatchedCanvas canvas(window.get(), 0, 1024, 768, 0, 1);
    auto random = std::make_shared<GameRandom>();
    canvas.SetLoadingSource({[] { return 300; }, [random](int32_t n) { return random->Next(n); }});
    canvas.SetLoadingTips({"first tip", "second tip", "third tip"});
    canvas.SetPackCheckProgress(50); // the download screen: tips are shown
    canvas.Init(0);
    // The draw thread runs free: on a fast machine a whole fade can pass
    // between two looks, so once one has ended the clock moves on to start
    // the next, until four frames were seen in the middle of one.
    int seen = 0;
    for (int i = 0; i < 200 && seen < 4; ++i) {
      const std::vector<uint32_t> px = canvas.NextLoadingFrame();
      ASSERT_EQ(px.size(), 1024u * 768u);
      const DXCanvasCL::LoadingState s = canvas.GetLoadingState();
      ASSERT_TRUE(s.showTips);
      if (s.crossFade == 255) {
        SetLogicClock(GetLogicClock() + 30001);
        continue;
      }
      ++seen;
      const uint32_t a = GameTools::LoadingBackgroundColour(s.currentBackground);
      const uint32_t b = GameTools::LoadingBackgroundColour(s.nextBackground);
      const uint32_t p = px[50 * 1024 + 950]; // beside the tips' box
      const int green = int(p >> 8 & 0xFF);
      EXPECT_LT(int(p >> 16 & 0xFF), 0x10) << std::hex << p;
      EXPECT_GE(green, int(std::min(a, b) >> 8 & 0xFF) - 8) << std::hex << p;
      EXPECT_LE(green, int(std::max(a, b) >> 8 & 0xFF) + 8) << std::hex << p;
    }
    EXPECT_EQ(seen, 4);
  }
  SetLogicClock(0);
  SetCanvasImageSupportFactory(nullptr);
}

} // namespace
