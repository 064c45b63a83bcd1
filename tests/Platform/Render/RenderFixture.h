/*
 * Each test gets its own window, GL context and device, built in that order by SetUp and released
 * in reverse by TearDown, because the device is created from the window's context. Tests draw
 * through device_ and then read back the current target, so Frame and Pixel follow whichever
 * render target is bound. Textures are built from 32-bit ARGB arrays, and NearColour compares
 * results where blending may round.
 */
#pragma once
// A hidden window with a GL context and a device on the test's thread, and
// helpers to read pixels back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Render/Device.h"
#include "Platform/Render/Sprite.h"
#include "Platform/Window/MainWindow.h"

class RenderTest : public ::testing::Test {
protected:
  static constexpr uint32_t kWidth = 64;
  static constexpr uint32_t kHeight = 48;

  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment. The variable must be in
    // place before the window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ = Wnd::MainWindow::Create({"render test", int32_t(kWidth), int32_t(kHeight), false, true}, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(window_->CreateGlContext(&error)) << error;
    device_ = MakeDevice(kWidth, kHeight, Gfx::Format::A8R8G8B8);
    ASSERT_TRUE(device_);
  }

  void TearDown() override {
    device_.reset();
    window_.reset();
  }

  // A failed creation is recorded without ending the test and may return null, so callers assert
  // the result before using it.
  std::unique_ptr<Gfx::Device> MakeDevice(uint32_t w, uint32_t h, Gfx::Format format) {
    Gfx::PresentParams p;
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    p.backBufferFormat = format;
    p.presentationInterval = Gfx::kPresentIntervalImmediate;
    Gfx::HResult r = 0;
    auto device = Gfx::Device::Create(*window_->Context(), p, &r);
    EXPECT_EQ(r, Gfx::kOk);
    return device;
  }

  // Whole current target, top row first.
  std::vector<uint32_t> Frame() {
    std::vector<uint32_t> pixels;
    const Gfx::Rect all{0, 0, int32_t(device_->TargetWidth()), int32_t(device_->TargetHeight())};
    EXPECT_EQ(device_->ReadPixels(all, pixels), Gfx::kOk);
    return pixels;
  }

  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> pixels;
    EXPECT_EQ(device_->ReadPixels({x, y, x + 1, y + 1}, pixels), Gfx::kOk);
    // A read that gives nothing returns a marker value, so the caller sees a mismatch instead of
    // indexing an empty vector.
    return pixels.empty() ? 0xDEADBEEF : pixels[0];
  }

  // A texture of `w` x `h` A8R8G8B8 pixels from `argb` (row-major, top first).
  Gfx::TexturePtr MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb,
                              Gfx::Format format = Gfx::Format::A8R8G8B8) {
    Gfx::TexturePtr t;
    EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, format, Gfx::Pool::Managed, t), Gfx::kOk);
    if (t && !argb.empty()) {
      EXPECT_EQ(t->Upload(argb.data(), w * 4), Gfx::kOk);
    }
    return t;
  }

  Gfx::TexturePtr Solid(uint32_t w, uint32_t h, uint32_t argb) {
    return MakeTexture(w, h, std::vector<uint32_t>(size_t(w) * h, argb));
  }

  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<Gfx::Device> device_;
};

// Channel-wise comparison with a tolerance for rounding in blending.
inline ::testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance = 1) {
  // Each byte is compared alone, blue first and alpha last. With tolerance 1, 0x80 matches 0x81
  // but not 0x82.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    if (a - e > tolerance || e - a > tolerance) {
      char text[80];
      std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}
