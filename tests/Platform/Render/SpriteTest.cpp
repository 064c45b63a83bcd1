// The sprite's rules: 1:1 texel mapping, source rectangles, centre and
// transform, colour modulation, sorting by texture and the states that
// Begin sets and End puts back.
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace {

using Gfx::Vec3;

class SpriteTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (!device_)
      return;
    sprite_ = std::make_unique<Gfx::Sprite>(*device_);
    device_->Clear(Gfx::kClearTarget, 0xFF000000);
  }
  void TearDown() override {
    sprite_.reset();
    RenderTest::TearDown();
  }
  void DrawOne(const Gfx::TexturePtr& t, float x, float y, uint32_t colour = 0xFFFFFFFF, const Gfx::Rect* src = nullptr,
               const Vec3* centre = nullptr, uint32_t flags = Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture) {
    ASSERT_EQ(sprite_->Begin(flags), Gfx::kOk);
    const Vec3 at{x, y, 0};
    ASSERT_EQ(sprite_->Draw(t, src, centre, &at, colour), Gfx::kOk);
    ASSERT_EQ(sprite_->End(), Gfx::kOk);
  }
  std::unique_ptr<Gfx::Sprite> sprite_;
};

std::vector<uint32_t> Pattern(uint32_t w, uint32_t h) {
  std::vector<uint32_t> p(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      p[size_t(y) * w + x] = 0xFF000000u | (x * 37 % 256) << 16 | (y * 53 % 256) << 8 | ((x ^ y) * 11 % 256);
  return p;
}

TEST_F(SpriteTest, UnscaledImageMapsTexelsOneToOne) {
  const auto pattern = Pattern(16, 12);
  DrawOne(MakeTexture(16, 12, pattern), 5, 7);
  const auto frame = Frame();
  for (uint32_t y = 0; y < 12; ++y)
    for (uint32_t x = 0; x < 16; ++x)
      ASSERT_EQ(frame[size_t(y + 7) * kWidth + x + 5], pattern[size_t(y) * 16 + x]) << x << "," << y;
  EXPECT_EQ(frame[size_t(7) * kWidth + 4], 0xFF000000u);
  EXPECT_EQ(frame[size_t(19) * kWidth + 5], 0xFF000000u);
}

TEST_F(SpriteTest, SourceRectangleCentreAndColourModulation) {
  const auto pattern = Pattern(16, 16);
  const Gfx::Rect src{4, 2, 10, 7}; // 6 x 5 texels from (4, 2)
  const Vec3 centre{2, 1, 0};
  DrawOne(MakeTexture(16, 16, pattern), 20, 20, 0xFF808080, &src, &centre);
  // Top-left texel (4, 2) lands at position - centre = (18, 19), colour halved.
  auto modulated = [](uint32_t p) {
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8)
      out |= (((p >> s) & 0xFF) * 0x80 / 255) << s;
    return out;
  };
  EXPECT_TRUE(NearColour(Pixel(18, 19), modulated(pattern[2 * 16 + 4])));
  EXPECT_TRUE(NearColour(Pixel(23, 23), modulated(pattern[6 * 16 + 9])));
  EXPECT_EQ(Pixel(24, 23), 0xFF000000u);
  EXPECT_EQ(Pixel(23, 24), 0xFF000000u);
  EXPECT_EQ(Pixel(17, 19), 0xFF000000u);
}

TEST_F(SpriteTest, TransformScalesAboutTheScreenOrigin) {
  // The canvas compensates positions by the inverse transform, so drawing at
  // (5, 4) under a 2x scale puts the image at (10, 8), twice as large.
  sprite_->SetTransform(Gfx::Matrix4::Scaling(2, 2, 1));
  DrawOne(Solid(4, 3, 0xFFFFFF00), 5, 4);
  EXPECT_EQ(Pixel(10, 8), 0xFFFFFF00u);
  EXPECT_EQ(Pixel(17, 13), 0xFFFFFF00u);
  EXPECT_EQ(Pixel(18, 13), 0xFF000000u);
  EXPECT_EQ(Pixel(17, 14), 0xFF000000u);
  EXPECT_EQ(Pixel(9, 8), 0xFF000000u);
}

TEST_F(SpriteTest, SortingByTextureReordersOverlapsOnlyWhenAsked) {
  const Gfx::TexturePtr first = Solid(8, 8, 0xFFFF0000); // made first: sorts first
  const Gfx::TexturePtr second = Solid(8, 8, 0xFF00FF00);
  for (uint32_t flags :
       {uint32_t(Gfx::kSpriteAlphaBlend), uint32_t(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture)}) {
    device_->Clear(Gfx::kClearTarget, 0xFF000000);
    ASSERT_EQ(sprite_->Begin(flags), Gfx::kOk);
    const Vec3 a{10, 10, 0}, b{14, 10, 0}, c{18, 10, 0};
    sprite_->Draw(second, nullptr, nullptr, &a, 0xFFFFFFFF);
    sprite_->Draw(first, nullptr, nullptr, &b, 0xFFFFFFFF);
    sprite_->Draw(second, nullptr, nullptr, &c, 0xFFFFFFFF);
    sprite_->End();
    if (flags & Gfx::kSpriteSortTexture) {
      // first is drawn before both of second's images: green covers it.
      EXPECT_EQ(Pixel(15, 12), 0xFF00FF00u);
      EXPECT_EQ(Pixel(19, 12), 0xFF00FF00u);
    } else {
      EXPECT_EQ(Pixel(15, 12), 0xFFFF0000u); // submission order: red over the first green
      EXPECT_EQ(Pixel(19, 12), 0xFF00FF00u);
    }
  }
}

// Order marks give the pixels of a flush at every mark, in fewer draws:
// many short "texts" (quads of one glyph page) between images of two other
// textures, semi-transparent, over and under each other. What follows the
// last mark stays queued past FlushClosed and is drawn with the states of
// its own flush, as without marks.
TEST_F(SpriteTest, OrderMarksDrawAsFlushesWouldInFewerDraws) {
  std::vector<uint32_t> glyphs = Pattern(32, 8);
  for (size_t i = 0; i < glyphs.size(); i += 3)
    glyphs[i] &= 0x5FFFFFFFu; // some glyph texels partly transparent
  const Gfx::TexturePtr page = MakeTexture(32, 8, glyphs);
  const Gfx::TexturePtr red = Solid(10, 6, 0x80FF0000u), green = Solid(7, 9, 0xC000FF00u);
  auto scene = [&](bool marksFlush) {
    device_->Clear(Gfx::kClearTarget, 0xFF000000);
    sprite_->SetMarksFlush(marksFlush);
    const uint64_t before = device_->GetCounters().drawCalls;
    EXPECT_EQ(sprite_->Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture), Gfx::kOk);
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
      seed = seed * 1103515245u + 12345u;
      return float((seed >> 16) % range);
    };
    for (int text = 0; text < 40; ++text) {
      const Vec3 at{next(56), next(40), 0};
      sprite_->Draw(text % 3 ? red : green, nullptr, nullptr, &at, text % 2 ? 0xFFFFFFFFu : 0xA0FFFFFFu);
      const float x = next(40), y = next(40);
      for (int g = 0; g < 5; ++g) {
        const Gfx::Rect cell{g * 6, 0, g * 6 + 6, 8};
        const Vec3 glyph{x + float(g * 5), y, 0};
        sprite_->Draw(page, &cell, nullptr, &glyph, 0xFFFFFF80u | uint32_t(text * 40) << 8);
      }
      EXPECT_EQ(sprite_->Barrier(), Gfx::kOk);
    }
    const Vec3 tail{20, 20, 0};
    sprite_->Draw(green, nullptr, nullptr, &tail, 0xFFFFFFFFu);
    EXPECT_EQ(sprite_->FlushClosed(), Gfx::kOk);
    EXPECT_EQ(sprite_->Queued(), 1u);
    device_->SetRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne); // the tail adds
    sprite_->End();
    return std::make_pair(Frame(), device_->GetCounters().drawCalls - before);
  };
  const auto flushed = scene(true), batched = scene(false);
  EXPECT_EQ(batched.first, flushed.first);
  EXPECT_LT(batched.second, flushed.second);
  EXPECT_EQ(scene(false).first, flushed.first);
  sprite_->SetMarksFlush(false);

  // Texts alone, all of one page: one draw however many marks.
  const uint64_t before = device_->GetCounters().drawCalls;
  sprite_->Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture);
  for (int text = 0; text < 40; ++text) {
    const Gfx::Rect cell{0, 0, 6, 8};
    const Vec3 glyph{float(text), float(text % 30), 0};
    sprite_->Draw(page, &cell, nullptr, &glyph, 0xFFFFFFFFu);
    sprite_->Barrier();
  }
  sprite_->End();
  EXPECT_EQ(device_->GetCounters().drawCalls - before, 1u);
}

TEST_F(SpriteTest, AlphaBlendFlagBlendsAndSkipsTransparentTexels) {
  device_->Clear(Gfx::kClearTarget, 0xFF0000FF);
  std::vector<uint32_t> texels = {0x00FF0000, 0x80FF0000, 0xFFFF0000, 0x01FF0000};
  DrawOne(MakeTexture(4, 1, texels), 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
  // Alpha blends too: 0.5 * 0.5 + 1 * 0.5.
  EXPECT_TRUE(NearColour(Pixel(1, 0), 0xBF80007F));
  EXPECT_EQ(Pixel(2, 0), 0xFFFF0000u);
  // Without the flag the texture's colour replaces the target's.
  DrawOne(MakeTexture(4, 1, texels), 0, 2, 0xFFFFFFFF, nullptr, nullptr, 0);
  EXPECT_EQ(Pixel(0, 2), 0x00FF0000u);
  EXPECT_EQ(Pixel(1, 2), 0x80FF0000u);
}

TEST_F(SpriteTest, BeginSetsStatesAndEndPutsThemBack) {
  Gfx::Device& d = *device_;
  d.SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendDestColor);
  ASSERT_EQ(sprite_->Begin(Gfx::kSpriteAlphaBlend), Gfx::kOk);
  EXPECT_EQ(sprite_->Begin(Gfx::kSpriteAlphaBlend), Gfx::kErrInvalidCall);
  EXPECT_EQ(d.GetRenderState(Gfx::kRsAlphaBlendEnable), 1u);
  EXPECT_EQ(d.GetRenderState(Gfx::kRsSrcBlend), uint32_t(Gfx::kBlendSrcAlpha));
  EXPECT_EQ(d.GetRenderState(Gfx::kRsDestBlend), uint32_t(Gfx::kBlendInvSrcAlpha));
  sprite_->End();
  EXPECT_EQ(d.GetRenderState(Gfx::kRsAlphaBlendEnable), 0u);
  EXPECT_EQ(d.GetRenderState(Gfx::kRsSrcBlend), uint32_t(Gfx::kBlendDestColor));
  // Without saving, the sprite's states stay.
  sprite_->Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteDoNotSaveState);
  sprite_->End();
  EXPECT_EQ(d.GetRenderState(Gfx::kRsSrcBlend), uint32_t(Gfx::kBlendSrcAlpha));
  // Left alone entirely.
  d.SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendZero);
  sprite_->Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteDoNotModifyRenderState);
  EXPECT_EQ(d.GetRenderState(Gfx::kRsSrcBlend), uint32_t(Gfx::kBlendZero));
  sprite_->End();
  // Drawing outside a batch is refused.
  const Vec3 at{0, 0, 0};
  EXPECT_EQ(sprite_->Draw(Solid(1, 1, 0xFFFFFFFF), nullptr, nullptr, &at, 0xFFFFFFFF), Gfx::kErrInvalidCall);
  EXPECT_EQ(sprite_->End(), Gfx::kErrInvalidCall);
}

TEST_F(SpriteTest, QueuedImagesKeepTheirTexturesAliveUntilFlush) {
  ASSERT_EQ(sprite_->Begin(Gfx::kSpriteAlphaBlend), Gfx::kOk);
  {
    Gfx::TexturePtr temporary = Solid(2, 2, 0xFF00FFFF);
    const Vec3 at{3, 3, 0};
    sprite_->Draw(temporary, nullptr, nullptr, &at, 0xFFFFFFFF);
  } // the caller lets go before the batch is drawn
  sprite_->End();
  EXPECT_EQ(Pixel(4, 4), 0xFF00FFFFu);
}

} // namespace

namespace {

TEST_F(SpriteTest, DegenerateTransformDrawsNothing) {
  // A zero-width fill: position left / 0 under a scaling by 0.
  const Gfx::TexturePtr white = Solid(1, 1, 0xFFFFFFFF);
  ASSERT_EQ(sprite_->Begin(Gfx::kSpriteAlphaBlend), Gfx::kOk);
  sprite_->SetTransform(Gfx::Matrix4::Scaling(0.0f, 10.0f, 0.0f));
  const float zero = 0.0f;
  const Gfx::Vec3 at{5.0f / zero, 1.0f, 0};
  EXPECT_EQ(sprite_->Draw(white, nullptr, nullptr, &at, 0xFFFFFFFF), Gfx::kOk);
  EXPECT_EQ(sprite_->Queued(), 0u);
  sprite_->SetTransform(Gfx::Matrix4::Identity());
  const Gfx::Vec3 fine{1, 1, 0};
  sprite_->Draw(white, nullptr, nullptr, &fine, 0xFFFFFFFF);
  sprite_->End();
  EXPECT_EQ(Pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(5, 12), 0xFF000000u);
}

} // namespace
