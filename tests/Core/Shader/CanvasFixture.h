/*
 * Gives tests a canvas whose drawing they can read back as pixels. Draw helpers only append
 * records to the current command buffer; nothing is drawn until the test calls CommandBufferFlush,
 * after which SurfacePixels returns what a surface holds. Images must be added before that flush,
 * because the texture maker looks their ids up in images_. The colour helpers turn packed ARGB
 * into floats for computing an expected colour and back again for Near.
 */
#pragma once
// A canvas with a real device on the test's thread (no draw thread), with
// off-screen surfaces and the shader factory installed, and test images
// that the interpreter draws by id from memory pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/TestTexture.h"
#include "Core/Shader/OffScreenSurface.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Shader/SurfaceSupport.h"
#include "Platform/Render/Device.h"
#include "Platform/Window/MainWindow.h"

struct Rgba {
  float r, g, b, a;
};

// The shift picks the channel: 24 alpha, 16 red, 8 green, 0 blue. Red of 0xFF336699 is 0x33, 51 /
// 255 = 0.2.
inline float Unit(uint32_t argb, int shift) { return float((argb >> shift) & 0xFF) / 255.0f; }
inline Rgba ToRgba(uint32_t argb) { return {Unit(argb, 16), Unit(argb, 8), Unit(argb, 0), Unit(argb, 24)}; }
inline uint32_t ToArgb(Rgba c) {
  // Clamping comes first, so that a value above 1 cannot spill into the next channel's bits. The
  // rest rounds to nearest: 1/3 gives 85, or 0x55.
  auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Channel-wise comparison with a tolerance for rounding on the way.
inline ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    // A difference equal to the tolerance still passes.
    if (a - e > tolerance || e - a > tolerance) {
      char text[80];
      std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

class CanvasFixture : public ::testing::Test {
protected:
  static constexpr int32_t kWidth = 160;
  static constexpr int32_t kHeight = 120;

  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment. It has to be set
    // before the window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InstallSurfaceSupport();
    std::string error;
    window_ = Wnd::MainWindow::Create({"shader test", kWidth, kHeight, false, true}, &error);
    // A failed ASSERT leaves only this function, so a derived SetUp must check HasFatalFailure
    // before it uses canvas_.
    ASSERT_TRUE(window_) << error;
    canvas_ = std::make_unique<DXCanvas>(window_.get(), 0, kWidth, kHeight, 0, 0);
    canvas_->Init(0);
    ASSERT_TRUE(canvas_->Device().GetDevice());
    canvas_->Device().SetSleep([](uint32_t) {});
    ShaderCodeFactory::Instance()->Init(canvas_.get());
    canvas_->GetCanvasDraw()->SetTextureMaker([this](uint32_t id, bool) -> RDSmartPtr<ITexture> {
      auto it = images_.find(id);
      // An id without an image yields an empty pointer.
      if (it == images_.end())
        return {};
      return RDSmartPtr<ITexture>(new TestTexture(id, it->second, canvas_->Device().GetSprite()));
    });
  }

  void TearDown() override {
    // The shaders are dropped while the canvas and its device still exist; the window goes last,
    // since the canvas was made on it.
    ShaderCodeFactory::Instance()->LostDevice();
    canvas_.reset();
    window_.reset();
  }

  // An image of the id drawn from these pixels (row-major, top row first).
  void AddImage(uint32_t id, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    Gfx::TexturePtr t;
    ASSERT_EQ(Device().CreateTexture(w, h, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, t), Gfx::kOk);
    ASSERT_EQ(t->Upload(argb.data(), w * 4), Gfx::kOk);
    // Adding an id again replaces its image.
    images_[id] = t;
  }
  void AddSolid(uint32_t id, uint32_t w, uint32_t h, uint32_t argb) {
    AddImage(id, w, h, std::vector<uint32_t>(size_t(w) * h, argb));
  }

  Gfx::Device& Device() { return *canvas_->Device().GetDevice(); }
  // Asked for at every use, because the manager's current buffer changes, for instance in target
  // mode.
  CommandBuffer* Buffer() { return canvas_->GetCommandBufferManager()->CurrentBuffer(); }
  void DrawImage(uint32_t id, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF) {
    DrawRecords::DrawImage(Buffer(), id, float(x), float(y), colour);
  }
  void SpriteFlushRecord() { DrawRecords::Empty(Buffer(), kOpSpriteFlush); }
  void SetTextureStage(uint32_t stage, uint32_t surfaceId) {
    const uint32_t words[2] = {stage, surfaceId};
    DrawRecords::Words(Buffer(), kOpSetTextureStage, words, 2);
  }

  // Level 0 of a surface, top row first (read back from GL).
  std::vector<uint32_t> SurfacePixels(uint32_t id) {
    std::vector<uint32_t> pixels;
    OffScreenSurface* s = canvas_->FindOffScreenSurface(id);
    EXPECT_TRUE(s && s->GetTexture() && s->GetTexture()->GetD3DTexture());
    // EXPECT does not stop the function, hence the second check. A missing surface returns an
    // empty vector.
    if (s && s->GetTexture() && s->GetTexture()->GetD3DTexture()) {
      EXPECT_TRUE(s->GetTexture()->GetD3DTexture()->ReadPixels(pixels));
    }
    return pixels;
  }

  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<DXCanvas> canvas_;
  std::map<uint32_t, Gfx::TexturePtr> images_;
};
