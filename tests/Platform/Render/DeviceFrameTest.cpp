// A frame drawn the way the canvas's interpreter draws, read back pixel by
// pixel: clear, filled rectangle, line, additive blending pushed and popped,
// and an image at half alpha.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Line.h"
#include "RenderFixture.h"

namespace {

using Gfx::Matrix4;
using Gfx::Vec3;

// src * srcFactor + dst * (1 - srcAlpha), channel by channel, as 8-bit.
uint32_t AlphaBlend(uint32_t src, uint32_t dst) {
  const double a = double(src >> 24) / 255.0;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double s = double((src >> shift) & 0xFF), d = double((dst >> shift) & 0xFF);
    out |= uint32_t(s * a + d * (1.0 - a) + 0.5) << shift;
  }
  const double da = double(dst >> 24) / 255.0;
  out |= uint32_t((a * a + da * (1.0 - a)) * 255.0 + 0.5) << 24;
  return out;
}

// The interpreter's filled rectangle: a 1x1 white texture scaled by the
// sprite transform.
void FillRect(Gfx::Sprite& sprite, const Gfx::TexturePtr& white, int l, int t, int r, int b, uint32_t colour) {
  const float w = float(r - l), h = float(b - t);
  const Matrix4 saved = sprite.GetTransform();
  sprite.SetTransform(Gfx::Multiply(Matrix4::Scaling(w, h, 0.0f), saved));
  const Vec3 pos{float(l) / w, float(t) / h, 0.0f};
  sprite.Draw(white, nullptr, nullptr, &pos, colour);
  sprite.Flush();
  sprite.SetTransform(saved);
}

TEST_F(RenderTest, FrameOfClearRectangleLineBlendAndHalfAlphaReadsBackExactly) {
  constexpr uint32_t kBackground = 0xFF203040;
  Gfx::Device& d = *device_;
  Gfx::Sprite sprite(d);
  Gfx::Line line(d);
  const Gfx::TexturePtr white = Solid(1, 1, 0xFFFFFFFF);
  const Gfx::TexturePtr red = Solid(4, 4, 0xFF400000);
  const Gfx::TexturePtr blue = Solid(8, 8, 0xFF0000FF);

  ASSERT_EQ(d.Clear(Gfx::kClearTarget | Gfx::kClearZBuffer, kBackground, 1.0f), Gfx::kOk);
  ASSERT_EQ(d.BeginScene(), Gfx::kOk);
  ASSERT_EQ(sprite.Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture), Gfx::kOk);

  FillRect(sprite, white, 10, 8, 30, 20, 0xFF00FF00);

  const Gfx::Vec2 points[2] = {{2, 40}, {40, 40}};
  ASSERT_EQ(line.Begin(), Gfx::kOk);
  ASSERT_EQ(line.Draw(points, 2, 0xFFFF0000), Gfx::kOk);
  ASSERT_EQ(line.End(), Gfx::kOk);

  // Additive blending for one image, then back to what it was.
  const uint32_t src = d.GetRenderState(Gfx::kRsSrcBlend), dst = d.GetRenderState(Gfx::kRsDestBlend);
  d.SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
  d.SetRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
  const Vec3 at{50, 5, 0};
  sprite.Draw(red, nullptr, nullptr, &at, 0xFFFFFFFF);
  sprite.Flush();
  d.SetRenderState(Gfx::kRsSrcBlend, src);
  d.SetRenderState(Gfx::kRsDestBlend, dst);

  const Vec3 half{40, 24, 0};
  sprite.Draw(blue, nullptr, nullptr, &half, 0x7FFFFFFF);
  ASSERT_EQ(sprite.End(), Gfx::kOk);
  ASSERT_EQ(d.EndScene(), Gfx::kOk);

  struct Probe {
    int x, y;
    uint32_t expected;
    const char* what;
  };
  const uint32_t halfBlue = AlphaBlend(0x7F0000FF, kBackground);
  const Probe probes[] = {
      {0, 0, kBackground, "cleared corner"},
      {63, 47, kBackground, "cleared far corner"},
      {10, 8, 0xFF00FF00, "rectangle top left"},
      {29, 19, 0xFF00FF00, "rectangle bottom right"},
      {30, 19, kBackground, "right of the rectangle"},
      {29, 20, kBackground, "below the rectangle"},
      {9, 8, kBackground, "left of the rectangle"},
      {10, 7, kBackground, "above the rectangle"},
      {2, 40, 0xFFFF0000, "line start"},
      {21, 40, 0xFFFF0000, "line middle"},
      {40, 40, 0xFFFF0000, "line end (drawn, as D3D does)"},
      {1, 40, kBackground, "before the line"},
      {41, 40, kBackground, "after the line"},
      {21, 39, kBackground, "above the line"},
      {21, 41, kBackground, "below the line"},
      {50, 5, 0xFF603040, "additive image"},
      {53, 8, 0xFF603040, "additive image far corner"},
      {54, 5, kBackground, "right of the additive image"},
      {40, 24, halfBlue, "half-alpha image"},
      {47, 31, halfBlue, "half-alpha image far corner"},
      {48, 31, kBackground, "right of the half-alpha image"},
  };
  const std::vector<uint32_t> frame = Frame();
  for (const Probe& p : probes)
    EXPECT_TRUE(NearColour(frame[size_t(p.y) * kWidth + size_t(p.x)], p.expected))
        << p.what << " at " << p.x << "," << p.y;
  // After the frame the blend states are what the sprite found at Begin.
  EXPECT_EQ(d.GetRenderState(Gfx::kRsSrcBlend), uint32_t(Gfx::kBlendOne));
  EXPECT_EQ(d.GetRenderState(Gfx::kRsDestBlend), uint32_t(Gfx::kBlendZero));
  // Kept beside the test for a person to look at.
  EXPECT_TRUE(d.SaveTarget(Os::FromSystemPath(std::filesystem::current_path().string()) + "\\device_frame.png"));
  EXPECT_EQ(d.Present(), Gfx::kOk);
}

// The window's rows come back top row first, also for a part of the window
// of an odd height (its middle row stays where it is).
TEST_F(RenderTest, PresentedPixelsOfAPartComeBackTopRowFirst) {
  constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlack = 0xFF000000;
  device_->Clear(Gfx::kClearTarget, kBlack);
  device_->SetViewport({0, 2, kWidth, 1, 0.0f, 1.0f});
  device_->Clear(Gfx::kClearTarget, kRed);
  device_->SetViewport({0, 22, kWidth, 1, 0.0f, 1.0f});
  device_->Clear(Gfx::kClearTarget, kGreen);
  device_->SetViewport({0, 40, kWidth, 1, 0.0f, 1.0f});
  device_->Clear(Gfx::kClearTarget, kRed);
  ASSERT_EQ(device_->Present(), Gfx::kOk);
  std::vector<uint32_t> px{1, 2, 3};
  ASSERT_EQ(device_->ReadPresentedPixels({4, 1, 12, 44}, px), Gfx::kOk);
  ASSERT_EQ(px.size(), size_t(8 * 43));
  const auto row = [&](int y) { return px[size_t(y - 1) * 8 + 3]; };
  for (const auto& [y, colour] : {std::pair{1, kBlack},
                                  {2, kRed},
                                  {3, kBlack},
                                  {21, kBlack},
                                  {22, kGreen},
                                  {23, kBlack},
                                  {39, kBlack},
                                  {40, kRed},
                                  {41, kBlack},
                                  {43, kBlack}})
    EXPECT_EQ(row(y), colour) << "row " << y;
  EXPECT_EQ(device_->ReadPresentedPixels({0, 0, kWidth + 1, 1}, px), Gfx::kErrInvalidCall);
  EXPECT_TRUE(px.empty());
}

TEST_F(RenderTest, ClearCoversOnlyTheViewport) {
  device_->Clear(Gfx::kClearTarget, 0xFF000000);
  device_->SetViewport({8, 4, 16, 10, 0.0f, 1.0f});
  device_->Clear(Gfx::kClearTarget, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(8, 4), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(23, 13), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(7, 4), 0xFF000000u);
  EXPECT_EQ(Pixel(24, 13), 0xFF000000u);
  EXPECT_EQ(Pixel(8, 14), 0xFF000000u);
}

} // namespace

namespace {

TEST_F(RenderTest, UserPrimitivesUseStageZeroAndTheStates) {
  Gfx::Device& d = *device_;
  d.Clear(Gfx::kClearTarget, 0xFF000000);
  // A plain-colour triangle strip covering (2, 2) - (6, 5).
  const Gfx::ColourVertex quad[4] = {{2, 2, 0, 0xFF00FF00, 0, 0},
                                     {6, 2, 0, 0xFF00FF00, 1, 0},
                                     {2, 5, 0, 0xFF00FF00, 0, 1},
                                     {6, 5, 0, 0xFF00FF00, 1, 1}};
  ASSERT_EQ(d.DrawPrimitiveUP(Gfx::PrimitiveType::TriangleStrip, 2, quad), Gfx::kOk);
  EXPECT_EQ(Pixel(2, 2), 0xFF00FF00u);
  EXPECT_EQ(Pixel(5, 4), 0xFF00FF00u);
  EXPECT_EQ(Pixel(6, 4), 0xFF000000u);
  // Textured and modulated, additive over what is there.
  d.SetTexture(0, Solid(1, 1, 0xFF800000));
  d.SetRenderState(Gfx::kRsAlphaBlendEnable, 1);
  d.SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
  d.SetRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
  Gfx::ColourVertex tri[3] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {20, 0, 0, 0xFFFFFFFF, 1, 0}, {0, 20, 0, 0xFFFFFFFF, 0, 1}};
  ASSERT_EQ(d.DrawPrimitiveUP(Gfx::PrimitiveType::TriangleList, 1, tri), Gfx::kOk);
  EXPECT_EQ(Pixel(3, 3), 0xFF80FF00u);
  EXPECT_EQ(Pixel(1, 12), 0xFF800000u);
  EXPECT_EQ(d.DrawPrimitiveUP(Gfx::PrimitiveType::TriangleList, 0, tri), Gfx::kErrInvalidCall);
  EXPECT_EQ(d.DrawPrimitiveUP(Gfx::PrimitiveType(9), 1, tri), Gfx::kErrInvalidCall);
}

} // namespace

// What a frame cost, as the device counts it and gives it out at the
// present: draws, texture binds, the pixels filled inside the target.
TEST_F(RenderTest, FrameCountersOfThePresentedFrame) {
  const Gfx::TexturePtr a = Solid(10, 20, 0xFF102030), b = Solid(8, 8, 0xFF405060);
  device_->SetFrameSavings(false); // each image from its own texture, whole
  device_->SetFillCounting(true);
  ASSERT_EQ(device_->BeginScene(), Gfx::kOk);
  Gfx::Sprite sprite(*device_);
  ASSERT_EQ(sprite.Begin(Gfx::kSpriteAlphaBlend), Gfx::kOk);
  const Gfx::Vec3 inside{2, 2, 0}, halfOut{-5, 40, 0}, next{20, 2, 0};
  sprite.Draw(a, nullptr, nullptr, &inside, 0xFFFFFFFF);  // 200 pixels
  sprite.Draw(a, nullptr, nullptr, &halfOut, 0xFFFFFFFF); // 5 x 8 of it inside
  sprite.Flush();
  sprite.Draw(b, nullptr, nullptr, &next, 0xFFFFFFFF); // 64
  sprite.End();
  ASSERT_EQ(device_->EndScene(), Gfx::kOk);
  ASSERT_EQ(device_->Present(), Gfx::kOk);
  const Gfx::Device::FrameCounters frame = device_->LastFrameCounters();
  EXPECT_EQ(frame.drawCalls, 2u);
  EXPECT_EQ(frame.textureBinds, 2u);
  EXPECT_EQ(frame.pixelsFilled, 200u + 40u + 64u);
  EXPECT_EQ(frame.primitives, 6u);
  EXPECT_GT(frame.stateChanges, 0u);
  // The next frame starts from nothing.
  ASSERT_EQ(device_->Present(), Gfx::kOk);
  EXPECT_EQ(device_->LastFrameCounters().drawCalls, 0u);
}
