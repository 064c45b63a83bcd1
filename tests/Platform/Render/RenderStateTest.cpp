// The render-state shadow: D3D defaults, blend factors mapped to GL blending
// (checked against the D3D formula), alpha test, colour write mask, and
// numbers the layer does not carry out.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Render/RenderLog.h"
#include "RenderFixture.h"

namespace {

// Reads the shadow directly, without a device or a GL context, so it does not need the fixture.
TEST(RenderStateShadow, DefaultsAreThoseOfAFreshDevice) {
  Gfx::RenderStateShadow s(true);
  struct Case {
    uint32_t state, value;
  };
  const Case cases[] = {
      {Gfx::kRsAlphaTestEnable, 0},      {Gfx::kRsSrcBlend, Gfx::kBlendOne},  {Gfx::kRsDestBlend, Gfx::kBlendZero},
      {Gfx::kRsAlphaBlendEnable, 0},     {Gfx::kRsColorWriteEnable, 0xF},     {Gfx::kRsZEnable, 1},
      {Gfx::kRsZWriteEnable, 1},         {Gfx::kRsZFunc, Gfx::kCmpLessEqual}, {Gfx::kRsAlphaFunc, Gfx::kCmpAlways},
      {Gfx::kRsCullMode, Gfx::kCullCcw}, {Gfx::kRsBlendOp, Gfx::kBlendOpAdd}, {Gfx::kRsAlphaRef, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.Get(c.state), c.value) << "state " << c.state;
  // The constructor's flag decides the ZEnable default: 1 with true above, 0 with false here.
  // Numbers past 255 are outside the table: Set refuses them and Get answers 0.
  EXPECT_EQ(Gfx::RenderStateShadow(false).Get(Gfx::kRsZEnable), 0u);
  EXPECT_FALSE(s.Set(256, 1));
  EXPECT_EQ(s.Get(300), 0u);
}

// D3D blend factor applied to one channel (0-1 values).
double Factor(uint32_t f, double sc, double sa, double dc, double da) {
  // sc and dc are the channel being computed, while sa and da stay the two alphas whichever
  // channel that is.
  switch (f) {
  case Gfx::kBlendZero: return 0;
  case Gfx::kBlendOne: return 1;
  case Gfx::kBlendSrcColor: return sc;
  case Gfx::kBlendInvSrcColor: return 1 - sc;
  case Gfx::kBlendSrcAlpha: return sa;
  case Gfx::kBlendInvSrcAlpha: return 1 - sa;
  case Gfx::kBlendDestAlpha: return da;
  case Gfx::kBlendInvDestAlpha: return 1 - da;
  case Gfx::kBlendDestColor: return dc;
  case Gfx::kBlendInvDestColor: return 1 - dc;
  case Gfx::kBlendSrcAlphaSat: return std::min(sa, 1 - da);
  }
  return -1;
}

// For each pair of factors the destination colour is laid down unblended, the source is blended
// over the same pixel, and the pixel read back is compared with source * fs + destination * fd.
TEST_F(RenderTest, BlendFactorsOneToElevenFollowTheD3DFormula) {
  const uint32_t dstColour = 0x80406080, srcColour = 0xC0A03010;
  Gfx::Device& d = *device_;
  Gfx::Sprite sprite(d);
  const Gfx::TexturePtr tex = Solid(1, 1, srcColour);
  struct Pair {
    uint32_t src, dst;
  };
  std::vector<Pair> pairs;
  // With a zero destination factor only the source term remains, so a wrong source mapping cannot
  // hide behind the other term.
  for (uint32_t f = 1; f <= 11; ++f)
    pairs.push_back({f, Gfx::kBlendZero});
  // Here the source counts fully and the destination factor varies. Factor 11 is tried only as a
  // source factor.
  for (uint32_t f = 1; f <= 10; ++f)
    pairs.push_back({Gfx::kBlendOne, f});
  pairs.push_back({Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha});
  pairs.push_back({Gfx::kBlendDestColor, Gfx::kBlendSrcColor});
  int x = 0;
  for (const Pair& p : pairs) {
    d.SetViewport({0, 0, kWidth, kHeight, 0, 1});
    // The flag leaves the render states to the test. Otherwise the sprite could replace the blend
    // factors set below.
    sprite.Begin(Gfx::kSpriteDoNotModifyRenderState);
    d.SetRenderState(Gfx::kRsAlphaBlendEnable, 0);
    const Gfx::Vec3 at{float(x), 0, 0};
    // Put the destination colour there first.
    sprite.Draw(Solid(1, 1, dstColour), nullptr, nullptr, &at, 0xFFFFFFFF);
    // The destination image has to reach the target while blending is still off, so it is flushed
    // before the states change.
    sprite.Flush();
    d.SetRenderState(Gfx::kRsAlphaBlendEnable, 1);
    d.SetRenderState(Gfx::kRsSrcBlend, p.src);
    d.SetRenderState(Gfx::kRsDestBlend, p.dst);
    sprite.Draw(tex, nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite.End();
    uint32_t expected = 0;
    const double sa = (srcColour >> 24) / 255.0, da = (dstColour >> 24) / 255.0;
    // Example for source alpha with inverse source alpha: red is 160 * 192/255 + 64 * 63/255 =
    // 136.3, so 136 (0x88) is expected.
    for (int shift = 0; shift < 32; shift += 8) {
      const double sc = ((srcColour >> shift) & 0xFF) / 255.0, dc = ((dstColour >> shift) & 0xFF) / 255.0;
      double fs = Factor(p.src, sc, sa, dc, da), fd = Factor(p.dst, sc, sa, dc, da);
      if (shift == 24 && p.src == Gfx::kBlendSrcAlphaSat)
        fs = 1; // alpha takes 1 with this factor
      // Sums can pass 1. With both factors one, alpha is 192 + 128 = 320 and is held at 255.
      const double v = std::clamp(sc * fs + dc * fd, 0.0, 1.0);
      expected |= uint32_t(std::lround(v * 255.0)) << shift;
    }
    EXPECT_TRUE(NearColour(Pixel(x, 0), expected)) << "src " << p.src << " dst " << p.dst;
    // The 23 pairs take every second pixel of row 0, up to x = 44, which stays inside the 64-pixel
    // target.
    x += 2;
  }
}

TEST_F(RenderTest, AlphaTestAndColourWriteMask) {
  Gfx::Device& d = *device_;
  Gfx::Sprite sprite(d);
  d.Clear(Gfx::kClearTarget, 0xFF000000);
  // The two alphas lie on either side of the limit: equal to the reference 0x80, and one above it.
  const Gfx::TexturePtr tex = MakeTexture(2, 1, {0x80FFFFFF, 0x81FFFFFF});
  sprite.Begin(Gfx::kSpriteDoNotModifyRenderState);
  d.SetRenderState(Gfx::kRsAlphaTestEnable, 1);
  d.SetRenderState(Gfx::kRsAlphaRef, 0x80);
  d.SetRenderState(Gfx::kRsAlphaFunc, Gfx::kCmpGreater);
  const Gfx::Vec3 at{0, 0, 0};
  sprite.Draw(tex, nullptr, nullptr, &at, 0xFFFFFFFF);
  // Draws with the alpha test on before the pixels are read and the states change again.
  sprite.Flush();
  EXPECT_EQ(Pixel(0, 0), 0xFF000000u); // alpha 0x80 is not greater than 0x80
  EXPECT_EQ(Pixel(1, 0), 0x81FFFFFFu);
  d.SetRenderState(Gfx::kRsAlphaTestEnable, 0);
  d.SetRenderState(Gfx::kRsColorWriteEnable, Gfx::kColorWriteRed | Gfx::kColorWriteAlpha);
  const Gfx::Vec3 below{0, 2, 0};
  sprite.Draw(tex, nullptr, nullptr, &below, 0xFFFFFFFF);
  sprite.End();
  // Red and alpha come from the texel, while green and blue keep the 0 of the clear. Blending is
  // off, so alpha 0x80 is stored as it is.
  EXPECT_EQ(Pixel(0, 2), 0x80FF0000u);
}

TEST_F(RenderTest, UnknownRenderStatesAreKeptAndReportedOnce) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it is removed again before the test ends.
  Gfx::SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(device_->SetRenderState(140, 7), Gfx::kOk);
  EXPECT_EQ(device_->SetRenderState(140, 8), Gfx::kOk);
  EXPECT_EQ(device_->SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha), Gfx::kOk);
  EXPECT_EQ(device_->SetRenderState(255, 1), Gfx::kOk);
  EXPECT_EQ(device_->SetRenderState(256, 1), Gfx::kErrInvalidCall);
  Gfx::SetLogSink(nullptr);
  EXPECT_EQ(device_->GetRenderState(140), 8u);
  // Five calls give two lines: 140 is reported on its first use only, 255 once, and neither the
  // known state nor the refused 256 adds one.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("140"), std::string::npos);
  EXPECT_NE(lines[1].find("255"), std::string::npos);
}

} // namespace
