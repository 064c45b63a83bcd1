// A kept layer gives, frame after frame, the pixels of drawing its images
// straight onto the target, while it draws again only where the view moved
// or an image changed: on a 16-bit back buffer (the game's) and on a 32-bit
// render target written without its alpha (the game's scene image).
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Render/LayerCache.h"
#include "Platform/Render/RenderStates.h"
#include "RenderFixture.h"

namespace {

using Gfx::Vec3;

// Texels that differ from their neighbours, with alpha running through
// translucent values and 0 on a border.
std::vector<uint32_t> Tile(uint32_t w, uint32_t h, uint32_t salt, bool translucent) {
  std::vector<uint32_t> p(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t k = y * w + x + salt * 31;
      uint32_t alpha = translucent ? 0x40 + (k * 13) % 0xC0 : 0xFF;
      if (translucent && (x < 2 || y < 1))
        alpha = 0;
      p[size_t(y) * w + x] = alpha << 24 | ((k * 97) % 256) << 16 | ((x * 53 + salt) % 256) << 8 | ((y * 29) % 256);
    }
  return p;
}

struct Placed {
  size_t tile;
  int32_t x, y;       // in the world
  float fraction = 0; // off the pixel grid
};

class LayerCacheTest : public RenderTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (!device_)
      return;
    device_.reset();
    device_ = MakeDevice(kWidth, kHeight, Gfx::Format::R5G6B5);
    ASSERT_TRUE(device_);
    sprite_ = std::make_unique<Gfx::Sprite>(*device_);
    cache_ = std::make_unique<Gfx::LayerCache>(*device_, *sprite_);
    tiles_ = {MakeTexture(16, 16, Tile(16, 16, 1, false)), MakeTexture(20, 12, Tile(20, 12, 2, true)),
              MakeTexture(24, 24, Tile(24, 24, 3, true)), MakeTexture(16, 16, Tile(16, 16, 4, false))};
    // The ground: rows of opaque tiles, translucent ones over them (a
    // second segment), overlapping, one off the pixel grid.
    for (int32_t y = -16; y < 96; y += 16)
      for (int32_t x = -16; x < 128; x += 16)
        world_.push_back({size_t((x + y) / 16 & 1) * 3, x, y});
    groundEnd_ = world_.size();
    for (int32_t i = 0; i < 14; ++i)
      world_.push_back({1 + size_t(i % 2), (i * 23) % 110 - 8, (i * 17) % 70 - 6});
    world_.push_back({2, 30, 20, 0.5f});
    if (GetParam()) {
      // The scene image: 32-bit, drawn without touching its alpha.
      ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, Gfx::kUsageRenderTarget, Gfx::Format::A8R8G8B8,
                                       Gfx::Pool::Default, target_),
                Gfx::kOk);
      ASSERT_EQ(device_->SetRenderTarget(target_), Gfx::kOk);
      device_->SetRenderState(Gfx::kRsColorWriteEnable, 7);
    }
  }
  void TearDown() override {
    cache_.reset();
    sprite_.reset();
    target_.reset();
    RenderTest::TearDown();
  }

  // One frame with the view's origin at (ox, oy): the ground, kept or not,
  // then a translucent image over it.
  std::vector<uint32_t> DrawFrame(int32_t ox, int32_t oy, bool kept) {
    device_->Clear(Gfx::kClearTarget, clearColour_);
    EXPECT_EQ(sprite_->Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture), Gfx::kOk);
    if (kept)
      EXPECT_TRUE(cache_->Begin(ox, oy));
    for (size_t i = 0; i < world_.size(); ++i) {
      if (i == groundEnd_)
        sprite_->Barrier();
      const Placed& p = world_[i];
      const Vec3 at{float(p.x + ox) + p.fraction, float(p.y + oy), 0};
      sprite_->Draw(tiles_[p.tile], nullptr, nullptr, &at, 0xFFFFFFFF);
    }
    sprite_->Barrier();
    if (kept)
      cache_->End();
    else
      sprite_->Flush();
    const Vec3 over{10, 8, 0};
    sprite_->Draw(tiles_[2], nullptr, nullptr, &over, 0xC0FFFFFF);
    sprite_->End();
    return Frame();
  }

  // The kept frame equals the straight one; the area drawn again.
  uint64_t ExpectKeptFrame(int32_t ox, int32_t oy) {
    const std::vector<uint32_t> straight = DrawFrame(ox, oy, false);
    // The straight frame changed nothing the cache keeps.
    const std::vector<uint32_t> kept = DrawFrame(ox, oy, true);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < kept.size(); ++i)
      if (kept[i] != straight[i] && differing++ == 0)
        first = i;
    EXPECT_EQ(differing, 0u) << "first at (" << first % kWidth << ", " << first / kWidth << "): 0x" << std::hex
                             << kept[first] << " kept, 0x" << straight[first] << " straight";
    uint64_t area = 0;
    for (const Gfx::Rect& r : cache_->LastRedrawn())
      area += uint64_t(r.Width()) * uint64_t(r.Height());
    return area;
  }

  std::unique_ptr<Gfx::Sprite> sprite_;
  std::unique_ptr<Gfx::LayerCache> cache_;
  std::vector<Gfx::TexturePtr> tiles_;
  std::vector<Placed> world_;
  size_t groundEnd_ = 0;
  uint32_t clearColour_ = 0xFF203040;
  Gfx::TexturePtr target_;
};

constexpr uint64_t kScreen = 64 * 48; // the fixture's target

TEST_P(LayerCacheTest, StillViewIsNotDrawnAgainButTheOffGridImage) {
  EXPECT_EQ(ExpectKeptFrame(5, 3), kScreen);
  const uint64_t again = ExpectKeptFrame(5, 3);
  // Only around the image that is not texel for pixel (24 x 24, off by half
  // a pixel: 25 columns).
  EXPECT_GT(again, 0u);
  EXPECT_LE(again, 25u * 24u);
  EXPECT_EQ(cache_->GetStats().wholeRedraws, 1u);
}

TEST_P(LayerCacheTest, ScrolledViewDrawsOnlyWhatCameIntoView) {
  ExpectKeptFrame(0, 0);
  struct Step {
    int32_t ox, oy;
  };
  const Step steps[] = {{3, 0}, {3, -2}, {-7, -2}, {-7, 5}, {-20, 12}};
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "origin " << s.ox << ", " << s.oy);
    const uint64_t area = ExpectKeptFrame(s.ox, s.oy);
    EXPECT_LT(area, kScreen / 2);
  }
  // Farther than the view: all of it.
  EXPECT_EQ(ExpectKeptFrame(200, 0), kScreen);
}

TEST_P(LayerCacheTest, ChangedImagesAreDrawnAgainWhereTheyLie) {
  ExpectKeptFrame(0, 0);
  ExpectKeptFrame(0, 0);
  // Another picture at one place.
  world_[20].tile = world_[20].tile == 0 ? 3 : 0;
  const int32_t x = world_[20].x, y = world_[20].y;
  ExpectKeptFrame(0, 0);
  bool covered = false;
  for (const Gfx::Rect& r : cache_->LastRedrawn())
    covered = covered || (r.left <= std::max(x, 0) && r.top <= std::max(y, 0) && r.right >= std::min(x + 16, 64) &&
                          r.bottom >= std::min(y + 16, 48));
  EXPECT_TRUE(covered);
  // A picture written again, an image gone, another added.
  ASSERT_EQ(tiles_[1]->Upload(Tile(20, 12, 9, true).data(), 20 * 4), Gfx::kOk);
  EXPECT_LT(ExpectKeptFrame(0, 0), kScreen);
  world_.erase(world_.begin() + long(groundEnd_) + 2);
  world_.push_back({1, 40, 30});
  EXPECT_LT(ExpectKeptFrame(0, 0), kScreen);
  // Another clear colour, other states: the copy is not the picture.
  clearColour_ = 0xFF102030;
  EXPECT_EQ(ExpectKeptFrame(0, 0), kScreen);
  device_->SetRenderState(Gfx::kRsColorWriteEnable, GetParam() ? 15 : 7);
  EXPECT_EQ(ExpectKeptFrame(0, 0), kScreen);
}

TEST_P(LayerCacheTest, NoLayerOverDrawingOrWithTheCopyAbandoned) {
  device_->Clear(Gfx::kClearTarget, 0xFF000000);
  ASSERT_EQ(sprite_->Begin(Gfx::kSpriteAlphaBlend), Gfx::kOk);
  const Vec3 at{1, 1, 0};
  sprite_->Draw(tiles_[0], nullptr, nullptr, &at, 0xFFFFFFFF);
  sprite_->Flush();
  // The target holds more than its clear colour.
  EXPECT_FALSE(cache_->Begin(0, 0));
  sprite_->End();
  ExpectKeptFrame(0, 0);
  cache_->Abandon();
  EXPECT_EQ(ExpectKeptFrame(0, 0), kScreen);
}

INSTANTIATE_TEST_SUITE_P(Targets, LayerCacheTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "SceneImage" : "BackBuffer"; });

} // namespace
