// The face font drawing on a canvas without a draw thread (everything on
// the test's thread): the scale goes to the sprite's transform only while
// the font draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Font/DXFontCL.h"
#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "Core/Texture/TextureSupport.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/Sprite.h"
#include "Platform/Window/MainWindow.h"

namespace {

class FaceFontDrawTest : public ::testing::Test {
protected:
  static constexpr int32_t kW = 200, kH = 60;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ClientStateCL::Instance().windowActive = 1;
    FontSettings::Instance().Clear();
    FontSetting s;
    s.FontUseName = "system";
    s.FontName = "宋体";
    s.FontHeight = 12;
    FontSettings::Instance().Add(s);
    InstallTextureSupport();
    InstallFontSupport();
    std::string error;
    window_ = Wnd::MainWindow::Create({"face font", kW, kH, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    canvas_ = std::make_unique<DXCanvas>(window_.get(), 0, kW, kH, 0, 0);
    canvas_->Device().SetSleep([](uint32_t) {});
    ASSERT_EQ(canvas_->Init(0), 1);
    ASSERT_EQ(canvas_->GetCanvasDraw()->Fonts().size(), 1u);
    font_ = dynamic_cast<DXFontCL*>(canvas_->GetCanvasDraw()->Fonts()[0].get());
    ASSERT_NE(font_, nullptr);
    font_->SetGrow(false);
  }
  void TearDown() override {
    canvas_.reset();
    window_.reset();
    FontSettings::Instance().Clear();
  }

  // Draws the text and returns the width of what lit up; `canvasScale`
  // leaves a transform of the canvas's own on the sprite first.
  int DrawWidth(float canvasScale) {
    canvas_->BeginFrame(1, 0xFF000000u);
    canvas_->SpriteBegin();
    if (canvasScale != 1.0f)
      canvas_->SetScale(canvasScale, canvasScale);
    canvas_->SetFontGrow(0);
    canvas_->SelectFont("system");
    canvas_->DrawText(4, 4, "中文中文", 0xFFFFFFFFu);
    canvas_->SpriteEnd();
    // Read before the frame ends: the back buffer as drawn.
    canvas_->CommandBufferFlush();
    transformAfter_ = canvas_->Device().GetSprite()->GetTransform();
    std::vector<uint32_t> px;
    canvas_->Device().GetDevice()->ReadPixels({0, 0, kW, kH}, px);
    canvas_->EndFrame();
    canvas_->CommandBufferFlush();
    int minX = kW, maxX = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if ((px[size_t(y) * kW + x] & 0xFF) > 60) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
        }
    return maxX >= minX ? maxX - minX + 1 : 0;
  }

  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<DXCanvas> canvas_;
  DXFontCL* font_ = nullptr;
  Gfx::Matrix4 transformAfter_;
};

} // namespace

TEST_F(FaceFontDrawTest, ScaleAppliesWhileDrawingAndIsTakenOffAfter) {
  const int plain = DrawWidth(1.0f);
  ASSERT_GT(plain, 20);
  font_->SetScale(2.0f, 1.0f);
  const int wide = DrawWidth(1.0f);
  EXPECT_NEAR(wide, 2 * plain, 3);
  EXPECT_TRUE(transformAfter_.IsIdentity());
  // Unscaled, the font leaves the sprite's transform as the canvas set it.
  font_->SetScale(1.0f, 1.0f);
  DrawWidth(1.5f);
  EXPECT_FLOAT_EQ(transformAfter_(0, 0), 1.5f);
  EXPECT_FLOAT_EQ(transformAfter_(1, 1), 1.5f);
}
