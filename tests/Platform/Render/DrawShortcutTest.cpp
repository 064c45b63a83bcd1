// The device's cheaper ways of drawing (no blending for opaque images,
// nearest sampling of images placed texel for pixel, no alpha test where it
// cannot discard) give exactly the pixels of the plain way: each scene is
// drawn both ways and the frames are compared pixel for pixel.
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
  // The frame `scene` draws over a busy background, with the shortcuts on
  // or off.
  std::vector<uint32_t> DrawFrame(bool shortcuts, const std::function<void(Gfx::Sprite&)>& scene) {
    device_->SetDrawShortcuts(shortcuts);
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
