// The device's cheaper ways of drawing (no blending for opaque images,
// nearest sampling of images placed texel for pixel, no alpha test where it
// cannot discard, texture pages, leaving out what cannot show) give exactly
// the pixels of the plain way: each scene is drawn both ways and the frames
// are compared pixel for pixel.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Render/RenderStates.h"
#include "RenderFixture.h"

namespace {

using Gfx::Vec3;

// A busy picture: neighbouring texels differ a lot, alpha runs through
// every value including 0 and 1 (or stays 0xFF when `opaque`).
std::vector<uint32_t> Busy(uint32_t w, uint32_t h, bool opaque, uint32_t salt = 0) {
  std::vector<uint32_t> p(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t k = y * w + x + salt;
      const uint32_t alpha = opaque ? 0xFF : (k * 7) % 256;
      p[size_t(y) * w + x] =
          alpha << 24 | ((k * 97 + 13) % 256) << 16 | ((x * 181) % 256) << 8 | ((y * 29 + salt) % 256);
    }
  return p;
}

class DrawShortcutTest : public RenderTest {
protected:
  // The frame `scene` draws over a busy background, with the shortcuts and
  // savings on or off.
  std::vector<uint32_t> DrawFrame(bool shortcuts, const std::function<void(Gfx::Sprite&)>& scene) {
    device_->SetDrawShortcuts(shortcuts);
    device_->SetFrameSavings(shortcuts);
    device_->Clear(Gfx::kClearTarget | Gfx::kClearZBuffer, 0);
    Gfx::Sprite sprite(*device_);
    // The background keeps its own alpha (no blending), so that blending
    // differences show in the alpha channel too.
    EXPECT_EQ(sprite.Begin(0), Gfx::kOk);
    const Vec3 origin{0, 0, 0};
    sprite.Draw(background_, nullptr, nullptr, &origin, 0xFFFFFFFF);
    sprite.End();
    scene(sprite);
    return Frame();
  }

  void ExpectSamePixels(const std::function<void(Gfx::Sprite&)>& scene, bool drawsSomething = true) {
    const std::vector<uint32_t> plain = DrawFrame(false, scene);
    const std::vector<uint32_t> cheap = DrawFrame(true, scene);
    ASSERT_EQ(plain.size(), cheap.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < plain.size(); ++i)
      if (plain[i] != cheap[i] && differing++ == 0)
        first = i;
    EXPECT_EQ(differing, 0u) << "first at (" << first % kWidth << ", " << first / kWidth << "): 0x" << std::hex
                             << plain[first] << " drawn plainly, 0x" << cheap[first] << " with the shortcuts";
    std::vector<uint32_t> back;
    ASSERT_TRUE(background_->ReadPixels(back));
    EXPECT_EQ(plain != back, drawsSomething) << "the scene changed the background, or failed to";
  }

  void SetUp() override {
    RenderTest::SetUp();
    if (!device_)
      return;
    background_ = MakeTexture(kWidth, kHeight, Busy(kWidth, kHeight, false, 5));
    atlasOpaque_ = MakeTexture(32, 32, Busy(32, 32, true));
    atlasAlpha_ = MakeTexture(32, 32, Busy(32, 32, false));
  }

  Gfx::TexturePtr background_, atlasOpaque_, atlasAlpha_;
};

// Images of an atlas placed texel for pixel and otherwise, opaque and
// translucent, with opaque and translucent colours, as the game's sprites
// draw them (alpha blending with the alpha test of alpha > 0).
TEST_F(DrawShortcutTest, SpritesDrawTheSamePixels) {
  struct Case {
    const char* name;
    float x, y;
    float scale; // of the sprite transform
    uint32_t colour;
  };
  const Case cases[] = {
      {"placed texel for pixel", 3, 2, 1, 0xFFFFFFFF},
      {"partly off the target", -5, -3, 1, 0xFFFFFFFF},
      {"translucent colour", 20, 4, 1, 0x80FFFFFF},
      {"faint colour: products round to alpha 0", 30, 10, 1, 0x01FFFFFF},
      {"tinted", 40, 20, 1, 0xFF80C040},
      {"half-pixel position", 10.5f, 20.5f, 1, 0xFFFFFFFF},
      {"quarter-pixel position", 11.25f, 30.75f, 1, 0xFFFFFFFF},
      {"scaled up", 2, 25, 1.5f, 0xFFFFFFFF},
      {"scaled down", 50, 30, 0.7f, 0xC0FFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Gfx::TexturePtr* atlas : {&atlasOpaque_, &atlasAlpha_}) {
      ExpectSamePixels([&](Gfx::Sprite& sprite) {
        ASSERT_EQ(sprite.Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture), Gfx::kOk);
        Gfx::Matrix4 scale;
        scale(0, 0) = scale(1, 1) = c.scale;
        sprite.SetTransform(scale);
        // Sub-rectangles next to very different texels: a sample that
        // strays over the edge shows.
        const Gfx::Rect parts[] = {{0, 0, 8, 8}, {8, 0, 24, 12}, {5, 13, 32, 32}};
        float dx = 0;
        for (const Gfx::Rect& part : parts) {
          const Vec3 at{(c.x + dx) / c.scale, c.y / c.scale, 0};
          sprite.Draw(*atlas, &part, nullptr, &at, c.colour);
          dx += 9;
        }
        sprite.End();
      });
    }
  }
}

// Mirrored and rotated placements, a centre, and sprites without blending.
TEST_F(DrawShortcutTest, TransformsAndFlagsDrawTheSamePixels) {
  ExpectSamePixels([&](Gfx::Sprite& sprite) {
    ASSERT_EQ(sprite.Begin(Gfx::kSpriteAlphaBlend), Gfx::kOk);
    Gfx::Matrix4 mirror;
    mirror(0, 0) = -1;
    mirror(3, 0) = 40;
    sprite.SetTransform(mirror);
    const Vec3 at{2, 3, 0};
    sprite.Draw(atlasOpaque_, nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite.Draw(atlasAlpha_, nullptr, nullptr, &at, 0xFFFFFFFF);
    Gfx::Matrix4 turn; // a quarter turn, then moved on screen
    turn(0, 0) = 0, turn(0, 1) = 1, turn(1, 0) = -1, turn(1, 1) = 0, turn(3, 0) = 60;
    sprite.SetTransform(turn);
    sprite.Draw(atlasAlpha_, nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite.End();
  });
  ExpectSamePixels([&](Gfx::Sprite& sprite) {
    ASSERT_EQ(sprite.Begin(0), Gfx::kOk); // no blending, no alpha test
    const Vec3 centre{4, 4, 0}, at{20, 20, 0};
    sprite.Draw(atlasAlpha_, nullptr, &centre, &at, 0x80FFFFFF);
    sprite.Draw(atlasOpaque_, nullptr, nullptr, &centre, 0xFFFFFFFF);
    sprite.End();
  });
}

// The device's own states under a sprite that leaves them alone: other
// alpha tests and other blending keep their meaning.
TEST_F(DrawShortcutTest, OtherAlphaTestsAndBlendingDrawTheSamePixels) {
  struct Case {
    const char* name;
    uint32_t blend, src, dst, test, func, ref;
    uint32_t depth = 0; // depth test and writes
    bool drawsSomething = true;
  };
  const Case cases[] = {
      {"test alpha > 0x80 with source-alpha blending", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha, 1,
       Gfx::kCmpGreater, 0x80},
      {"test alpha > 0 with additive blending", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendOne, 1, Gfx::kCmpGreater, 0},
      {"test alpha > 0 without blending", 0, Gfx::kBlendOne, Gfx::kBlendZero, 1, Gfx::kCmpGreater, 0},
      {"test alpha < 0x40", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha, 1, Gfx::kCmpLess, 0x40},
      {"test alpha >= 0", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha, 1, Gfx::kCmpGreaterEqual, 0},
      {"test never passes", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha, 1, Gfx::kCmpNever, 0, 0, false},
      // Discarded texels write no depth: a sprite behind shows through them.
      {"test alpha > 0 with depth writes", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha, 1, Gfx::kCmpGreater, 0, 1},
      {"destination-colour blending", 1, Gfx::kBlendDestColor, Gfx::kBlendZero, 0, Gfx::kCmpAlways, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSamePixels(
        [&](Gfx::Sprite& sprite) {
          device_->SetRenderState(Gfx::kRsAlphaBlendEnable, c.blend);
          device_->SetRenderState(Gfx::kRsSrcBlend, c.src);
          device_->SetRenderState(Gfx::kRsDestBlend, c.dst);
          device_->SetRenderState(Gfx::kRsAlphaTestEnable, c.test);
          device_->SetRenderState(Gfx::kRsAlphaFunc, c.func);
          device_->SetRenderState(Gfx::kRsAlphaRef, c.ref);
          device_->SetRenderState(Gfx::kRsZEnable, c.depth);
          device_->SetRenderState(Gfx::kRsZWriteEnable, c.depth);
          device_->SetRenderState(Gfx::kRsZFunc, Gfx::kCmpLess);
          device_->SetSamplerState(0, Gfx::kSampMagFilter, Gfx::kFilterLinear);
          device_->SetSamplerState(0, Gfx::kSampMinFilter, Gfx::kFilterLinear);
          ASSERT_EQ(sprite.Begin(Gfx::kSpriteDoNotModifyRenderState), Gfx::kOk);
          const Vec3 front{4, 4, 0.1f}, a{14, 10, 0.2f}, b{24.5f, 8, 0.3f};
          sprite.Draw(atlasAlpha_, nullptr, nullptr, &front, 0xFFFFFFFF);
          sprite.Draw(atlasOpaque_, nullptr, nullptr, &a, 0xFFFFFFFF);
          sprite.Draw(atlasOpaque_, nullptr, nullptr, &b, 0x90FFFFFF);
          sprite.End();
        },
        c.drawsSomething);
  }
}

// An opaque picture that gets transparent texels by a later lock draws
// them blended; formats without alpha and with 4-bit alpha likewise.
TEST_F(DrawShortcutTest, TexturesChangedAndOtherFormatsDrawTheSamePixels) {
  const Vec3 at{6, 6, 0};
  auto draw = [&](const Gfx::TexturePtr& t) {
    return [&, t](Gfx::Sprite& sprite) {
      ASSERT_EQ(sprite.Begin(Gfx::kSpriteAlphaBlend), Gfx::kOk);
      sprite.Draw(t, nullptr, nullptr, &at, 0xFFFFFFFF);
      sprite.End();
    };
  };
  ExpectSamePixels(draw(atlasOpaque_));
  Gfx::LockedRect locked;
  const Gfx::Rect hole{4, 4, 12, 10};
  ASSERT_EQ(atlasOpaque_->Lock(0, locked, &hole, 0), Gfx::kOk);
  for (int y = 0; y < hole.Height(); ++y)
    for (int x = 0; x < hole.Width(); ++x)
      static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch))[x] =
          uint32_t(x * 40) << 24 | 0x00FF00FFu;
  ASSERT_EQ(atlasOpaque_->Unlock(0), Gfx::kOk);
  ExpectSamePixels(draw(atlasOpaque_));
  // A hole seen through: the background shows in it.
  std::vector<uint32_t> frame = DrawFrame(true, draw(atlasOpaque_));
  std::vector<uint32_t> back;
  background_->ReadPixels(back);
  const size_t inHole = size_t(at.y + hole.top) * kWidth + size_t(at.x + hole.left);
  EXPECT_EQ(frame[inHole], back[inHole]);

  for (Gfx::Format format : {Gfx::Format::R5G6B5, Gfx::Format::A4R4G4B4}) {
    Gfx::TexturePtr t;
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, format, Gfx::Pool::Managed, t), Gfx::kOk);
    std::vector<uint16_t> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i)
      texels[i] = uint16_t(i * 2654435761u >> 7);
    ASSERT_EQ(t->Upload(texels.data(), 16 * 2), Gfx::kOk);
    ExpectSamePixels(draw(t));
  }
}

} // namespace

namespace {

// A `w` x `h` picture holding `inner` (busy, translucent) inside a border
// of texels that are fully transparent, and, where `inked`, not all zero
// (colour kept under alpha 0, which additive blending would show).
std::vector<uint32_t> Framed(uint32_t w, uint32_t h, const Gfx::Rect& inner, bool inked, uint32_t salt) {
  std::vector<uint32_t> p = Busy(w, h, false, salt);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t& t = p[size_t(y) * w + x];
      const bool inside =
          int32_t(x) >= inner.left && int32_t(x) < inner.right && int32_t(y) >= inner.top && int32_t(y) < inner.bottom;
      if (!inside)
        t = inked ? t & 0x00FFFFFFu : 0;
      else if ((t >> 24) == 0)
        t |= 0x01000000u; // the inner part shows everywhere
    }
  return p;
}

class FrameSavingsTest : public DrawShortcutTest {
protected:
  void SetUp() override {
    DrawShortcutTest::SetUp();
    if (!device_)
      return;
    for (uint32_t i = 0; i < 6; ++i)
      small_.push_back(
          MakeTexture(12 + i * 3, 10 + i, Framed(12 + i * 3, 10 + i, {3, 2, 9 + int32_t(i), 8}, false, i)));
    inked_ = MakeTexture(40, 30, Framed(40, 30, {10, 8, 25, 20}, true, 9));
    empty_ = MakeTexture(16, 16, std::vector<uint32_t>(16 * 16, 0));
    // 4-bit alpha and alpha-only formats go on pages of their own.
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, Gfx::Format::A4R4G4B4, Gfx::Pool::Managed, fourBit_), Gfx::kOk);
    std::vector<uint16_t> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i)
      texels[i] = (i % 16 < 4 || i / 16 > 12) ? 0 : uint16_t(i * 2654435761u >> 7);
    ASSERT_EQ(fourBit_->Upload(texels.data(), 16 * 2), Gfx::kOk);
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, Gfx::Format::A8, Gfx::Pool::Managed, alphaOnly_), Gfx::kOk);
    std::vector<uint8_t> alphas(64);
    for (size_t i = 0; i < alphas.size(); ++i)
      alphas[i] = uint8_t(i % 3 ? i * 4 : 0);
    ASSERT_EQ(alphaOnly_->Upload(alphas.data(), 8), Gfx::kOk);
  }

  // Many small images placed texel for pixel (and a few not), overlapping,
  // in two segments.
  void Crowd(Gfx::Sprite& sprite) {
    const Gfx::TexturePtr* all[] = {&small_[0], &small_[1], &inked_,    &small_[2],  &empty_, &small_[3],
                                    &fourBit_,  &small_[4], &small_[5], &alphaOnly_, &inked_};
    for (int i = 0; i < 22; ++i) {
      const Vec3 at{float(i * 5 % 57) - 4, float(i * 7 % 43) - 3, 0};
      const uint32_t colour = i % 5 == 4 ? 0x00FFFFFFu : i % 3 == 1 ? 0x90FFC0FFu : 0xFFFFFFFFu;
      sprite.Draw(*all[size_t(i) % std::size(all)], nullptr, nullptr, &at, colour);
      if (i == 11)
        sprite.Barrier();
    }
    const Gfx::Rect part{2, 1, 11, 9};
    const Vec3 half{20.5f, 30.25f, 0};
    sprite.Draw(small_[5], &part, nullptr, &half, 0xFFFFFFFF);
  }

  std::vector<Gfx::TexturePtr> small_;
  Gfx::TexturePtr inked_, empty_, fourBit_, alphaOnly_;
};

// Under every blending that hides some texels and under states that hide
// none, the images drawn from pages and trimmed to what can show give the
// plain pixels.
TEST_F(FrameSavingsTest, TrimmedImagesFromPagesDrawTheSamePixels) {
  struct Case {
    const char* name;
    uint32_t blend, src, dst, test, func;
  };
  const Case cases[] = {
      {"source-alpha blending, alpha > 0", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha, 1, Gfx::kCmpGreater},
      {"source-alpha blending alone", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha, 0, Gfx::kCmpAlways},
      {"additive blending alone: zero texels add nothing", 1, Gfx::kBlendOne, Gfx::kBlendOne, 0, Gfx::kCmpAlways},
      {"additive by alpha", 1, Gfx::kBlendSrcAlpha, Gfx::kBlendOne, 0, Gfx::kCmpAlways},
      {"no blending: transparent texels are written", 0, Gfx::kBlendOne, Gfx::kBlendZero, 0, Gfx::kCmpAlways},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSamePixels([&](Gfx::Sprite& sprite) {
      device_->SetRenderState(Gfx::kRsAlphaBlendEnable, c.blend);
      device_->SetRenderState(Gfx::kRsSrcBlend, c.src);
      device_->SetRenderState(Gfx::kRsDestBlend, c.dst);
      device_->SetRenderState(Gfx::kRsAlphaTestEnable, c.test);
      device_->SetRenderState(Gfx::kRsAlphaFunc, c.func);
      device_->SetRenderState(Gfx::kRsAlphaRef, 0);
      ASSERT_EQ(sprite.Begin(Gfx::kSpriteDoNotModifyRenderState), Gfx::kOk);
      Crowd(sprite);
      sprite.End();
    });
  }
}

// The same crowd costs fewer draws and pixels with the savings, and a
// reset (the lost-device path) drops the pages, which the next frame makes
// again with the same pixels.
TEST_F(FrameSavingsTest, FewerDrawsAndPixelsAndPagesMadeAgainAfterAReset) {
  auto crowd = [&](Gfx::Sprite& sprite) {
    ASSERT_EQ(sprite.Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture), Gfx::kOk);
    Crowd(sprite);
    sprite.End();
  };
  auto counted = [&](bool savings) {
    device_->SetFillCounting(true);
    const Gfx::Device::Counters before = device_->GetCounters();
    std::vector<uint32_t> frame = DrawFrame(savings, crowd);
    const Gfx::Device::Counters after = device_->GetCounters();
    device_->SetFillCounting(false);
    return std::make_tuple(frame, after.drawCalls - before.drawCalls, after.pixelsFilled - before.pixelsFilled);
  };
  const auto [plain, plainDraws, plainPixels] = counted(false);
  const auto [saved, savedDraws, savedPixels] = counted(true);
  EXPECT_EQ(plain, saved);
  EXPECT_LT(savedDraws, plainDraws);
  EXPECT_LT(savedPixels, plainPixels - 4000);
  EXPECT_GE(device_->TexturePageCount(), 3u);

  ASSERT_EQ(device_->Reset(device_->GetPresentParams()), Gfx::kOk);
  EXPECT_EQ(device_->TexturePageCount(), 0u);
  const auto [again, againDraws, againPixels] = counted(true);
  EXPECT_EQ(again, plain);
  EXPECT_EQ(againDraws, savedDraws);
  EXPECT_GE(device_->TexturePageCount(), 3u);
}

// Images wholly under an opaque one drawn after them are not drawn, in the
// same segment or across segments; under blending that lets the target
// through, or a translucent cover, they are.
TEST_F(FrameSavingsTest, ImagesUnderAnOpaqueOneAreLeftOut) {
  struct Case {
    const char* name;
    uint32_t coverColour;
    bool additive;
    uint64_t extraPixels; // beyond the cover's
  };
  const Case cases[] = {
      {"opaque cover", 0xFFFFFFFF, false, 0},
      {"translucent cover", 0x80FFFFFF, false, 12 * 10},
      {"additive blending", 0xFFFFFFFF, true, 12 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene = [&](Gfx::Sprite& sprite) {
      ASSERT_EQ(sprite.Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture), Gfx::kOk);
      if (c.additive)
        device_->SetRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
      const Vec3 under{10, 10, 0}, over{6, 6, 0};
      sprite.Draw(MakeTexture(12, 10, Busy(12, 10, false, 3)), nullptr, nullptr, &under, 0xFFFFFFFF);
      sprite.Barrier();
      sprite.Draw(atlasOpaque_, nullptr, nullptr, &over, c.coverColour);
      sprite.End();
    };
    ExpectSamePixels(scene);
    device_->SetFillCounting(true);
    const uint64_t before = device_->GetCounters().pixelsFilled;
    DrawFrame(true, scene);
    device_->SetFillCounting(false);
    // The background's whole target and the 32 x 32 cover.
    EXPECT_EQ(device_->GetCounters().pixelsFilled - before, uint64_t(kWidth * kHeight) + 32 * 32 + c.extraPixels);
  }
}

// A texture written again after it went on a page draws its new texels.
TEST_F(FrameSavingsTest, ATextureWrittenAgainIsCopiedToItsPageAgain) {
  const Vec3 at{5, 5, 0};
  auto draw = [&](Gfx::Sprite& sprite) {
    ASSERT_EQ(sprite.Begin(Gfx::kSpriteAlphaBlend), Gfx::kOk);
    sprite.Draw(small_[2], nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite.End();
  };
  ExpectSamePixels(draw);
  ASSERT_EQ(small_[2]->Upload(Busy(small_[2]->Width(), small_[2]->Height(), true, 77).data(), small_[2]->Width() * 4),
            Gfx::kOk);
  ExpectSamePixels(draw);
  const std::vector<uint32_t> frame = DrawFrame(true, draw);
  EXPECT_EQ(frame[size_t(5) * kWidth + 5], Busy(small_[2]->Width(), small_[2]->Height(), true, 77)[0]);
}

} // namespace
