// Textures: every format drawn and read back, the CPU copy behind Lock and
// Unlock (partial updates after the first draw), and the rules of locking.
#include <gtest/gtest.h>

#include <cstring>

#include "RenderFixture.h"

namespace {

// Draws `t` at (0, 0) with blending off and returns its pixels from the frame.
std::vector<uint32_t> DrawnPixels(RenderTest& test, Gfx::Device& d, const Gfx::TexturePtr& t) {
  d.Clear(Gfx::kClearTarget, 0xFF000000);
  Gfx::Sprite sprite(d);
  sprite.Begin(0);
  const Gfx::Vec3 at{0, 0, 0};
  sprite.Draw(t, nullptr, nullptr, &at, 0xFFFFFFFF);
  sprite.End();
  std::vector<uint32_t> out;
  d.ReadPixels({0, 0, int32_t(t->Width()), int32_t(t->Height())}, out);
  return out;
}

struct FormatCase {
  Gfx::Format format;
  std::vector<uint8_t> bytes;     // 2 x 1 pixels in the format's layout
  std::vector<uint32_t> expected; // as drawn
};

class TextureTest : public RenderTest {};

TEST_F(TextureTest, EveryFormatDrawsItsPixels) {
  const FormatCase cases[] = {
      {Gfx::Format::A8R8G8B8, {0x30, 0x20, 0x10, 0xFF, 0x01, 0x02, 0x03, 0x7F}, {0xFF102030, 0x7F030201}},
      {Gfx::Format::X8R8G8B8, {0x30, 0x20, 0x10, 0x00, 0x01, 0x02, 0x03, 0x7F}, {0xFF102030, 0xFF030201}},
      // 0xF800 red, 0x07E0 green
      {Gfx::Format::R5G6B5, {0x00, 0xF8, 0xE0, 0x07}, {0xFFFF0000, 0xFF00FF00}},
      // 0xF0F0: opaque red-less blue... A=F R=0 G=F B=0; 0x8F00: A=8 R=F
      {Gfx::Format::A4R4G4B4, {0xF0, 0xF0, 0x00, 0x8F}, {0xFF00FF00, 0x88FF0000}},
      {Gfx::Format::A8, {0x40, 0xFF}, {0x40000000, 0xFF000000}},
  };
  for (const FormatCase& c : cases) {
    Gfx::TexturePtr t;
    ASSERT_EQ(device_->CreateTexture(2, 1, 1, 0, c.format, Gfx::Pool::Managed, t), Gfx::kOk);
    ASSERT_EQ(t->Upload(c.bytes.data(), uint32_t(c.bytes.size())), Gfx::kOk);
    std::vector<uint32_t> cpu;
    ASSERT_TRUE(t->ReadPixels(cpu));
    EXPECT_EQ(cpu, c.expected) << "CPU copy of format " << uint32_t(c.format);
    EXPECT_EQ(DrawnPixels(*this, *device_, t), c.expected) << "drawn format " << uint32_t(c.format);
  }
}

TEST_F(TextureTest, Dxt5BlockDecodesAndDraws) {
  // One 4x4 block: alpha endpoints 255 / 0 with 8-alpha mode, colours red and
  // blue; texel indices chosen to hit endpoints and an interpolated value.
  uint8_t block[16] = {255, 0};
  // alpha indices: texel 0 -> 0 (255), texel 1 -> 1 (0), texel 2 -> 2 (6/7*255 = 218), rest 0
  const uint64_t alphaBits = (1ull << 3) | (2ull << 6);
  for (int i = 0; i < 6; ++i)
    block[2 + i] = uint8_t(alphaBits >> (8 * i));
  const uint16_t red = 0xF800, blue = 0x001F;
  block[8] = uint8_t(red), block[9] = uint8_t(red >> 8), block[10] = uint8_t(blue), block[11] = uint8_t(blue >> 8);
  // colour indices: texel 0 -> 0 (red), texel 1 -> 1 (blue), texel 2 -> 2 (2/3 red), texel 3 -> 3
  const uint32_t colourBits = 0u | (1u << 2) | (2u << 4) | (3u << 6);
  std::memcpy(block + 12, &colourBits, 4);
  uint32_t decoded[16];
  Gfx::DecodeDxt5Block(block, decoded);
  EXPECT_EQ(decoded[0], 0xFFFF0000u);
  EXPECT_EQ(decoded[1], 0x000000FFu);
  EXPECT_EQ(decoded[2], 0xDAAA0055u);
  EXPECT_EQ(decoded[3], 0xFF5500AAu);

  Gfx::TexturePtr t;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, Gfx::Format::DXT5, Gfx::Pool::Managed, t), Gfx::kOk);
  Gfx::LockedRect lr;
  ASSERT_EQ(t->Lock(0, lr, nullptr, 0), Gfx::kOk);
  EXPECT_EQ(lr.pitch, 16);
  std::memcpy(lr.bits, block, 16);
  ASSERT_EQ(t->Unlock(0), Gfx::kOk);
  const auto drawn = DrawnPixels(*this, *device_, t);
  EXPECT_EQ(drawn[0], 0xFFFF0000u);
  // Decoders may round interpolated colours either way.
  EXPECT_TRUE(NearColour(drawn[3], 0xFF5500AA));
}

TEST_F(TextureTest, LockedRectangleReachesTheScreenAfterTheFirstDraw) {
  const Gfx::TexturePtr t = Solid(8, 8, 0xFF000080);
  EXPECT_EQ(DrawnPixels(*this, *device_, t)[9], 0xFF000080u);
  const Gfx::Rect r{2, 3, 5, 4};
  Gfx::LockedRect lr;
  ASSERT_EQ(t->Lock(0, lr, &r, 0), Gfx::kOk);
  EXPECT_EQ(lr.pitch, 32);
  auto* row = static_cast<uint32_t*>(lr.bits);
  for (int x = 0; x < 3; ++x)
    row[x] = 0xFFFFFFFF;
  ASSERT_EQ(t->Unlock(0), Gfx::kOk);
  const auto drawn = DrawnPixels(*this, *device_, t);
  EXPECT_EQ(drawn[3 * 8 + 1], 0xFF000080u);
  EXPECT_EQ(drawn[3 * 8 + 2], 0xFFFFFFFFu);
  EXPECT_EQ(drawn[3 * 8 + 4], 0xFFFFFFFFu);
  EXPECT_EQ(drawn[3 * 8 + 5], 0xFF000080u);
  EXPECT_EQ(drawn[4 * 8 + 2], 0xFF000080u);
  // A read-only lock changes nothing on screen even when written through.
  const uint64_t uploads = device_->GetCounters().textureUploads;
  ASSERT_EQ(t->Lock(0, lr, nullptr, Gfx::kLockReadOnly), Gfx::kOk);
  static_cast<uint32_t*>(lr.bits)[0] = 0xFF00FF00;
  t->Unlock(0);
  DrawnPixels(*this, *device_, t);
  EXPECT_EQ(device_->GetCounters().textureUploads, uploads);
}

TEST_F(TextureTest, LockingRules) {
  Gfx::TexturePtr t;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, Gfx::Format::A4R4G4B4, Gfx::Pool::Managed, t), Gfx::kOk);
  Gfx::LockedRect lr;
  const Gfx::Rect outside{4, 4, 9, 8}, empty{2, 2, 2, 5};
  EXPECT_EQ(t->Lock(0, lr, &outside, 0), Gfx::kErrInvalidCall);
  EXPECT_EQ(t->Lock(0, lr, &empty, 0), Gfx::kErrInvalidCall);
  EXPECT_EQ(t->Lock(1, lr, nullptr, 0), Gfx::kErrInvalidCall);
  EXPECT_EQ(t->Unlock(0), Gfx::kErrInvalidCall);
  ASSERT_EQ(t->Lock(0, lr, nullptr, 0), Gfx::kOk);
  EXPECT_EQ(lr.pitch, 16);
  EXPECT_EQ(t->Lock(0, lr, nullptr, 0), Gfx::kErrInvalidCall); // already locked
  EXPECT_EQ(t->Unlock(0), Gfx::kOk);

  Gfx::TexturePtr dxt;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, Gfx::Format::DXT5, Gfx::Pool::Managed, dxt), Gfx::kOk);
  const Gfx::Rect unaligned{1, 0, 4, 4};
  EXPECT_EQ(dxt->Lock(0, lr, &unaligned, 0), Gfx::kErrInvalidCall);

  Gfx::TexturePtr target;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, Gfx::kUsageRenderTarget, Gfx::Format::A8R8G8B8, Gfx::Pool::Default, target),
            Gfx::kOk);
  EXPECT_EQ(target->Lock(0, lr, nullptr, 0), Gfx::kErrInvalidCall);
  // Render targets live in the default pool; bad sizes and formats are refused.
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, Gfx::kUsageRenderTarget, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, t),
            Gfx::kErrInvalidCall);
  EXPECT_EQ(device_->CreateTexture(0, 8, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, t), Gfx::kErrInvalidCall);
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, Gfx::Format::D16, Gfx::Pool::Managed, t), Gfx::kErrInvalidCall);
  EXPECT_FALSE(t);
}

// Where a picture can show: the boxes of texels with alpha and of texels
// not all zero, whether it is all opaque, and how writes move them.
TEST_F(TextureTest, ContentBoxesFollowWhatIsWritten) {
  std::vector<uint32_t> p(20 * 10, 0);
  p[3 * 20 + 4] = 0x80102030;  // alpha at (4, 3)
  p[7 * 20 + 12] = 0x00000001; // colour without alpha at (12, 7)
  const Gfx::TexturePtr t = MakeTexture(20, 10, p);
  Gfx::Texture::ContentBoxes b = t->GetContentBoxes();
  EXPECT_EQ(b.alpha, (Gfx::Rect{4, 3, 5, 4}));
  EXPECT_EQ(b.ink, (Gfx::Rect{4, 3, 13, 8}));
  EXPECT_FALSE(b.opaque);
  // A partial write only grows them.
  Gfx::LockedRect lr;
  const Gfx::Rect r{15, 1, 17, 2};
  ASSERT_EQ(t->Lock(0, lr, &r, 0), Gfx::kOk);
  static_cast<uint32_t*>(lr.bits)[1] = 0xFF000000;
  ASSERT_EQ(t->Unlock(0), Gfx::kOk);
  b = t->GetContentBoxes();
  EXPECT_EQ(b.alpha, (Gfx::Rect{4, 1, 17, 4}));
  // Written whole: exact again; all zero shows nothing.
  ASSERT_EQ(t->Upload(std::vector<uint32_t>(200, 0).data(), 80), Gfx::kOk);
  b = t->GetContentBoxes();
  EXPECT_EQ(b.alpha.Width() * b.alpha.Height(), 0);
  EXPECT_EQ(b.ink.Width() * b.ink.Height(), 0);
  EXPECT_TRUE(Solid(6, 5, 0xFF123456)->GetContentBoxes().opaque);
  // No alpha: all of it shows; a render target is never looked into.
  Gfx::TexturePtr plain, target;
  ASSERT_EQ(device_->CreateTexture(8, 4, 1, 0, Gfx::Format::R5G6B5, Gfx::Pool::Managed, plain), Gfx::kOk);
  EXPECT_EQ(plain->GetContentBoxes().alpha, (Gfx::Rect{0, 0, 8, 4}));
  EXPECT_TRUE(plain->GetContentBoxes().opaque);
  ASSERT_EQ(device_->CreateTexture(8, 4, 1, Gfx::kUsageRenderTarget, Gfx::Format::A8R8G8B8, Gfx::Pool::Default, target),
            Gfx::kOk);
  EXPECT_EQ(target->GetContentBoxes().ink, (Gfx::Rect{0, 0, 8, 4}));
  EXPECT_FALSE(target->GetContentBoxes().opaque);
  // DXT5 by blocks: the second block of the top row holds alpha.
  Gfx::TexturePtr dxt;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, Gfx::Format::DXT5, Gfx::Pool::Managed, dxt), Gfx::kOk);
  std::vector<uint8_t> blocks(4 * 16, 0);
  blocks[16] = 255; // alpha endpoint 0 of block 1, every index 0
  ASSERT_EQ(dxt->Upload(blocks.data(), 32), Gfx::kOk);
  EXPECT_EQ(dxt->GetContentBoxes().alpha, (Gfx::Rect{4, 0, 8, 4}));
}

TEST(OfflineDevice, MakesAndLocksTexturesButDrawsNothing) {
  auto d = Gfx::Device::CreateOffline({});
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->IsOffline());
  Gfx::TexturePtr t;
  ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, t), Gfx::kOk);
  Gfx::LockedRect lr;
  ASSERT_EQ(t->Lock(0, lr, nullptr, 0), Gfx::kOk);
  static_cast<uint32_t*>(lr.bits)[5] = 0x12345678;
  t->Unlock(0);
  std::vector<uint32_t> px;
  ASSERT_TRUE(t->ReadPixels(px));
  EXPECT_EQ(px[5], 0x12345678u);
  EXPECT_EQ(d->Clear(Gfx::kClearTarget, 0), Gfx::kErrInvalidCall);
  EXPECT_EQ(d->Present(), Gfx::kErrInvalidCall);
  EXPECT_EQ(d->ReadPixels({0, 0, 1, 1}, px), Gfx::kErrInvalidCall);
}

TEST_F(TextureTest, TextureOfAnOfflineDeviceDrawsOnTheRealOne) {
  auto offline = Gfx::Device::CreateOffline({});
  Gfx::TexturePtr t;
  ASSERT_EQ(offline->CreateTexture(2, 2, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, t), Gfx::kOk);
  const uint32_t px[4] = {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C};
  t->Upload(px, 8);
  EXPECT_EQ(DrawnPixels(*this, *device_, t), std::vector<uint32_t>(px, px + 4));
}

TEST_F(TextureTest, TexturesMayOutliveTheirDevice) {
  const Gfx::TexturePtr t = Solid(4, 4, 0xFF00FF00);
  DrawnPixels(*this, *device_, t); // has GL names now
  device_.reset();
  std::vector<uint32_t> px;
  EXPECT_TRUE(t->ReadPixels(px));
  EXPECT_EQ(px[0], 0xFF00FF00u);
}

} // namespace
