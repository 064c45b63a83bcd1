#pragma once
// The canvas as the game makes it: on a hidden window under the offscreen
// video driver, with its draw thread and a real GL device. Every buffer the
// draw thread replays is read back from the back buffer on the draw thread
// right after it ran, so tests look at the pixels a frame really produced.
//
// Frames can be written as PNG files for a person to look at (SavePng, or
// the GAME_CANVAS_FRAME_DIR variable: every frame a test waits for is
// written there as <test name>-<n>.png).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Thread/WaitObject.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/MainWindow.h"
#include "TestTexture.h"

// The back buffer as the draw thread saw it after one replayed buffer.
struct CapturedFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> argb; // top row first

  uint32_t Pixel(int x, int y) const {
    if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height)
      return 0xDEADBEEFu;
    return argb[size_t(y) * width + size_t(x)];
  }
  // Program path (GB2312, backslashes).
  bool SavePng(const std::string& programPath) const {
    return !argb.empty() && Gfx::SaveImageFile(programPath, Gfx::ImageFileFormat::Png, width, height, argb.data());
  }
};

class CapturingCanvas : public DXCanvas {
public:
  CapturingCanvas(Wnd::MainWindow* window, int32_t width, int32_t height) : DXCanvas(window, 0, width, height, 0, 1) {}
  // The draw thread calls back into this object: stop it while it is whole.
  ~CapturingCanvas() override {
    if (DrawThread* thread = GetDrawThread())
      thread->Stop(kWaitInfinite);
  }

  // Draw thread.
  void ExecuteBuffer(CommandBuffer* buffer) override {
    // The device is lost while the next buffer runs (a test asks from the
    // game thread; the device belongs to the draw thread).
    if (loseDeviceBeforeNext.exchange(false))
      if (Gfx::Device* device = Device().GetDevice())
        device->SimulateDeviceLoss();
    DXCanvas::ExecuteBuffer(buffer);
    CapturedFrame frame;
    if (Gfx::Device* device = Device().GetDevice()) {
      // The back buffer stays readable after a present: it is a framebuffer
      // of its own that present only copies to the window.
      frame.width = device->TargetWidth();
      frame.height = device->TargetHeight();
      if (Gfx::Failed(device->ReadPixels({0, 0, int32_t(frame.width), int32_t(frame.height)}, frame.argb)))
        frame.argb.clear();
    }
    std::lock_guard lock(mutex_);
    frames_.push_back(std::move(frame));
    changed_.notify_all();
  }

  // Game thread: waits until `count` buffers ran in total and returns the
  // last of them. The limit only keeps a broken build from hanging.
  CapturedFrame WaitForFrames(size_t count) {
    std::unique_lock lock(mutex_);
    const bool done = changed_.wait_for(lock, std::chrono::seconds(60), [&] { return frames_.size() >= count; });
    EXPECT_TRUE(done) << "the draw thread replayed " << frames_.size() << " of " << count << " buffers";
    if (frames_.size() < count)
      return {};
    CapturedFrame frame = frames_[count - 1];
    lock.unlock();
    if (const char* dir = std::getenv("GAME_CANVAS_FRAME_DIR"); dir && *dir) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string name = std::string(info ? info->name() : "frame") + "-" + std::to_string(count) + ".png";
      frame.SavePng(std::string(dir) + "\\" + name);
    }
    return frame;
  }

  size_t FramesSoFar() {
    std::lock_guard lock(mutex_);
    return frames_.size();
  }

  std::atomic<bool> loseDeviceBeforeNext{false};

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CapturedFrame> frames_;
};

// A game-side image that records its draws as image records of the
// canvas's current buffer, as the game's proxy images do.
class RecordingImage : public TestTexture {
public:
  RecordingImage(DXCanvas& canvas, uint32_t id) : TestTexture(id), canvas_(canvas), id_(id) {}
  bool Draw(int32_t x, int32_t y, uint32_t colour, int32_t) override {
    DrawRecords::DrawImage(canvas_.GetCommandBufferManager()->CurrentBuffer(), id_, float(x), float(y), colour);
    return true;
  }

private:
  DXCanvas& canvas_;
  uint32_t id_;
};

class CanvasOnWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ClientStateCL::Instance().windowActive = 1;
    ClientStateCL::Instance().fullScreen = 0;
    std::string error;
    window_ = Wnd::MainWindow::Create({"canvas", kWidth, kHeight, false, true}, &error);
    ASSERT_TRUE(window_) << error;
  }
  void TearDown() override {
    canvas_.reset();
    window_.reset();
    ClientStateCL::Instance().logicWidth = 1024;
    ClientStateCL::Instance().logicHeight = 768;
  }

  // Makes and starts the canvas. The reset's pauses are skipped (they wait
  // for a real display to settle).
  void StartCanvas() {
    canvas_ = std::make_unique<CapturingCanvas>(window_.get(), kWidth, kHeight);
    canvas_->Device().SetSleep([](uint32_t) {});
    ASSERT_EQ(canvas_->Init(0), 1);
  }

  static constexpr int32_t kWidth = 160;
  static constexpr int32_t kHeight = 120;
  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<CapturingCanvas> canvas_;
};

// The back buffer keeps 16-bit colour (R5G6B5). Expected colours are exact
// values; a pixel matches when each stored channel is the exact value
// rounded one way or the other (blending rounds as the driver likes).
struct Rgb {
  double r = 0, g = 0, b = 0;
};
inline Rgb RgbOf(uint32_t argb) {
  return {double((argb >> 16) & 0xFF), double((argb >> 8) & 0xFF), double(argb & 0xFF)};
}
// The value a channel reads back as once stored.
inline double Stored(double v, int levels) {
  v = v < 0 ? 0 : v > 255 ? 255 : v;
  return std::round(std::round(v / 255.0 * levels) * 255.0 / levels);
}
inline Rgb Stored565(const Rgb& c) { return {Stored(c.r, 31), Stored(c.g, 63), Stored(c.b, 31)}; }

inline ::testing::AssertionResult Matches565(uint32_t actual, const Rgb& expected) {
  auto near = [](uint32_t channel, double want, int levels) {
    const double got = std::round(double(channel) / 255.0 * levels);
    want = (want < 0 ? 0 : want > 255 ? 255 : want) / 255.0 * levels;
    return std::fabs(got - want) <= 0.75;
  };
  if ((actual >> 24) == 0xFF && near((actual >> 16) & 0xFF, expected.r, 31) &&
      near((actual >> 8) & 0xFF, expected.g, 63) && near(actual & 0xFF, expected.b, 31))
    return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "0x%08X, expected (%.1f, %.1f, %.1f)", actual, expected.r, expected.g, expected.b);
  return ::testing::AssertionFailure() << text;
}
