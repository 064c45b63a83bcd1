// Render targets, reset and loss, pixel shaders, and frames saved as images.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <cstdio>
#include <filesystem>

#include "Platform/Os/SystemPath.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Render/PixelShader.h"
#include "Platform/Render/RenderToSurface.h"
#include "RenderFixture.h"

namespace {

using Gfx::Vec3;

// Rows can be turned over when a surface is written, read back or drawn as an image. The red band
// at the top is checked after both the read and the draw.
TEST_F(RenderTest, DrawingIntoASurfaceKeepsItsTopRowOnTop) {
  Gfx::Device& d = *device_;
  Gfx::TexturePtr surface;
  ASSERT_EQ(d.CreateTexture(16, 8, 1, Gfx::kUsageRenderTarget, Gfx::Format::A8R8G8B8, Gfx::Pool::Default, surface),
            Gfx::kOk);
  Gfx::HResult r = 0;
  auto rts = Gfx::RenderToSurface::Create(d, 16, 8, Gfx::Format::A8R8G8B8, true, Gfx::Format::D16, &r);
  ASSERT_TRUE(rts) << r;
  d.Clear(Gfx::kClearTarget, 0xFF000000);
  const Gfx::Viewport vp{0, 0, 16, 8, 0, 1};
  ASSERT_EQ(rts->BeginScene(surface, &vp), Gfx::kOk);
  // A scene is already open, so a second BeginScene is refused and leaves the first one in force,
  // as the target width below shows.
  EXPECT_EQ(rts->BeginScene(surface, &vp), Gfx::kErrInvalidCall);
  EXPECT_EQ(d.TargetWidth(), 16u);
  d.Clear(Gfx::kClearTarget | Gfx::kClearZBuffer, 0xFF0000FF);
  Gfx::Sprite sprite(d);
  sprite.Begin(Gfx::kSpriteAlphaBlend);
  const Vec3 top{0, 0, 0};
  sprite.Draw(Solid(16, 2, 0xFFFF0000), nullptr, nullptr, &top, 0xFFFFFFFF); // red band at the top
  sprite.End();
  // EndScene puts back the earlier target and its viewport, so the drawing that follows lands on
  // the back buffer.
  ASSERT_EQ(rts->EndScene(0), Gfx::kOk);
  EXPECT_EQ(d.TargetWidth(), kWidth); // back on the back buffer
  EXPECT_EQ(d.GetViewport().width, kWidth);

  std::vector<uint32_t> content;
  ASSERT_TRUE(surface->ReadPixels(content));
  EXPECT_EQ(content[0], 0xFFFF0000u);
  // Index 2 * 16 is the first pixel of the third row, just below the two red rows.
  EXPECT_EQ(content[2 * 16], 0xFF0000FFu);

  // The surface drawn as an image lands the same way up.
  sprite.Begin(Gfx::kSpriteAlphaBlend);
  const Vec3 at{10, 20, 0};
  sprite.Draw(surface, nullptr, nullptr, &at, 0xFFFFFFFF);
  sprite.End();
  // The 16 x 8 surface at (10, 20) covers columns 10 to 25 and rows 20 to 27. Rows 20 and 21 are
  // red, the rest blue, and column 26 still shows the black clear.
  EXPECT_EQ(Pixel(10, 20), 0xFFFF0000u);
  EXPECT_EQ(Pixel(25, 21), 0xFFFF0000u);
  EXPECT_EQ(Pixel(10, 22), 0xFF0000FFu);
  EXPECT_EQ(Pixel(25, 27), 0xFF0000FFu);
  EXPECT_EQ(Pixel(26, 27), 0xFF000000u);
}

TEST_F(RenderTest, ResetResizesTheBackBufferAndRestoresDefaults) {
  Gfx::Device& d = *device_;
  // Two values away from their defaults, so that the checks after Reset prove they were put back.
  d.SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha);
  d.SetViewport({1, 1, 5, 5, 0, 1});
  Gfx::PresentParams p = d.GetPresentParams();
  p.backBufferWidth = 100;
  p.backBufferHeight = 30;
  ASSERT_EQ(d.Reset(p), Gfx::kOk);
  EXPECT_EQ(d.GetRenderState(Gfx::kRsSrcBlend), uint32_t(Gfx::kBlendOne));
  EXPECT_EQ(d.GetViewport(), (Gfx::Viewport{0, 0, 100, 30, 0, 1}));
  d.Clear(Gfx::kClearTarget, 0xFF123456);
  EXPECT_EQ(Pixel(99, 29), 0xFF123456u);
  // A buffer kept from an earlier read, larger or smaller, comes back holding
  // exactly the part read; a refused read leaves it empty.
  std::vector<uint32_t> px(5000, 7);
  // The rectangle's right and bottom edges are exclusive: 10 x 10 gives 100 pixels, and the whole
  // buffer below gives 3000.
  ASSERT_EQ(d.ReadPixels({90, 20, 100, 30}, px), Gfx::kOk);
  EXPECT_EQ(px, std::vector<uint32_t>(100, 0xFF123456u));
  ASSERT_EQ(d.ReadPixels({0, 0, 100, 30}, px), Gfx::kOk);
  EXPECT_EQ(px, std::vector<uint32_t>(3000, 0xFF123456u));
  // One column past the right edge refuses the whole read; it is not cut down to the part that
  // fits.
  EXPECT_EQ(d.ReadPixels({0, 0, 101, 30}, px), Gfx::kErrInvalidCall);
  EXPECT_TRUE(px.empty());
  EXPECT_EQ(d.GetCounters().resets, 1u);
  // A zero size takes the window's.
  p.backBufferWidth = 0;
  ASSERT_EQ(d.Reset(p), Gfx::kOk);
  EXPECT_EQ(d.GetPresentParams().backBufferWidth, kWidth);
}

TEST_F(RenderTest, SixteenBitBackBufferQuantisesColours) {
  device_ = MakeDevice(8, 8, Gfx::Format::R5G6B5);
  ASSERT_TRUE(device_);
  // Blue 12 * 31 / 255 is 1.46, which rounds to step 1 and reads back as 255 / 31, about 8. The
  // clear's alpha 0x80 is lost and reads as 0xFF.
  device_->Clear(Gfx::kClearTarget, 0x80FF000C);
  // Blue 0x0C keeps 1 of 31 steps (0x08); there is no alpha.
  EXPECT_TRUE(NearColour(Pixel(0, 0), 0xFFFF0008));
}

// After a loss Present keeps failing until Reset, and the cooperative level reports that a reset
// is due. Resetting with unchanged parameters is enough to recover.
TEST_F(RenderTest, SimulatedLossFailsPresentUntilReset) {
  Gfx::Device& d = *device_;
  EXPECT_EQ(d.TestCooperativeLevel(), Gfx::kOk);
  d.SimulateDeviceLoss();
  EXPECT_EQ(d.Present(), Gfx::kErrDeviceLost);
  EXPECT_EQ(d.TestCooperativeLevel(), Gfx::kErrDeviceNotReset);
  ASSERT_EQ(d.Reset(d.GetPresentParams()), Gfx::kOk);
  EXPECT_EQ(d.Present(), Gfx::kOk);
}

TEST_F(RenderTest, PixelShaderReplacesTextureTimesColour) {
  Gfx::Device& d = *device_;
  std::string errors;
  // The source supplies only ps_main and its uniforms. GrayRate moves each channel towards the
  // mean of the three: 0 leaves the texel alone, 1 makes it fully grey.
  const char* grey = R"(
uniform sampler2D Texture0;
uniform float GrayRate;
vec4 ps_main(vec2 uv) {
  vec4 s = texture(Texture0, uv);
  float g = (s.r + s.g + s.b) / 3.0;
  return vec4(s.rgb - (s.rgb - g) * GrayRate, s.a);
}
)";
  auto shader = Gfx::PixelShader::Create(d, grey, &errors);
  ASSERT_TRUE(shader) << errors;
  EXPECT_TRUE(shader->HasConstant("GrayRate"));
  // A name the shader does not have is reported through the return value.
  EXPECT_FALSE(shader->SetFloat("NoSuch", 1.0f));
  // For pure red the mean is 1/3, so red becomes 1 - 2/3 * 0.5 = 2/3 (0xAA) and the other two
  // become 1/6 (42.5, within tolerance of 0x2A).
  ASSERT_TRUE(shader->SetFloat("GrayRate", 0.5f));
  d.Clear(Gfx::kClearTarget, 0xFF000000);
  Gfx::Sprite sprite(d);
  sprite.Begin(Gfx::kSpriteAlphaBlend);
  d.SetPixelShader(shader.get());
  const Vec3 at{0, 0, 0};
  // The colour argument is not applied by this shader.
  sprite.Draw(Solid(2, 2, 0xFFFF0000), nullptr, nullptr, &at, 0xFF000000);
  // The image must be drawn while the shader is still set. Its black colour argument would turn
  // the pixel black if it were applied.
  sprite.Flush();
  d.SetPixelShader(nullptr);
  const Vec3 next{4, 0, 0};
  sprite.Draw(Solid(2, 2, 0xFFFF0000), nullptr, nullptr, &next, 0xFF00FFFF);
  sprite.End();
  // (1, 0, 0) at rate 0.5: (2/3, 1/6, 1/6).
  EXPECT_TRUE(NearColour(Pixel(0, 0), 0xFFAA2A2A));
  EXPECT_EQ(Pixel(4, 0), 0xFF000000u); // red times cyan
  // Emptied first, so any text found afterwards comes from the shader that fails to compile.
  errors.clear();
  EXPECT_FALSE(Gfx::PixelShader::Create(d, "vec4 ps_main(vec2 uv) { return undefined_thing; }", &errors));
  EXPECT_FALSE(errors.empty());
}

TEST_F(RenderTest, SavedFrameReadsBackAsTheSamePixels) {
  device_->Clear(Gfx::kClearTarget, 0xFF336699);
  // Clear is confined to the viewport, which gives a translucent square over pixels 4 to 11 in
  // both directions. The full viewport is then set again.
  device_->SetViewport({4, 4, 8, 8, 0, 1});
  device_->Clear(Gfx::kClearTarget, 0x80FFFFFF);
  device_->SetViewport({0, 0, kWidth, kHeight, 0, 1});
  // The device takes paths in the program's own form with backslashes, while stb_image needs the
  // system's form, hence the conversion in each direction.
  const std::string dir = Os::FromSystemPath(std::filesystem::current_path().string());
  for (const char* name : {"\\saved_frame.png", "\\saved_frame.tga", "\\saved_frame.bmp"}) {
    const std::string path = dir + name;
    ASSERT_TRUE(device_->SaveTarget(path)) << name;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels gives RGBA bytes whatever the file format stores, and the lambda below
    // reorders them to ARGB.
    unsigned char* rgba = stbi_load(Os::ToSystemPath(path).c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(rgba) << name;
    EXPECT_EQ(w, int(kWidth));
    EXPECT_EQ(h, int(kHeight));
    auto at = [&](int x, int y) {
      const unsigned char* p = rgba + (size_t(y) * size_t(w) + size_t(x)) * 4;
      return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_EQ(at(0, 0), 0xFF336699u) << name;
    EXPECT_EQ(at(4, 4), 0x80FFFFFFu) << name;
    // (4, 4) is the square's first pixel and (12, 12) the first one past its far corner, so a
    // shifted or flipped image would show.
    EXPECT_EQ(at(12, 12), 0xFF336699u) << name;
    stbi_image_free(rgba);
  }
  // A missing directory and a zero width are both reported by the return value.
  EXPECT_FALSE(Gfx::SaveImageFile(dir + "\\no_such_dir\\x.png", 1, 1, std::vector<uint32_t>{0}.data()));
  EXPECT_FALSE(Gfx::SaveImageFile(dir + "\\empty.png", 0, 1, nullptr));
}

} // namespace

namespace {

TEST_F(RenderTest, PresentShowsTheBackBufferUprightAndOneToOne) {
  Gfx::Device& d = *device_;
  int w = 0, h = 0;
  d.WindowSize(w, h);
  // The one-to-one check only holds when window and back buffer have the same size, so this is
  // required first.
  ASSERT_EQ(w, int(kWidth));
  ASSERT_EQ(h, int(kHeight));
  d.Clear(Gfx::kClearTarget, 0xFF000000);
  Gfx::Sprite sprite(d);
  sprite.Begin(0);
  // Four different colours, red and green over blue and white, so a flip in either direction
  // changes the order read back.
  const auto pattern = std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const Gfx::Vec3 at{3, 2, 0};
  sprite.Draw(MakeTexture(2, 2, pattern), nullptr, nullptr, &at, 0xFFFFFFFF);
  sprite.End();
  ASSERT_EQ(d.Present(), Gfx::kOk);
  std::vector<uint32_t> shown;
  ASSERT_EQ(d.ReadPresentedPixels({3, 2, 5, 4}, shown), Gfx::kOk);
  EXPECT_EQ(shown, pattern);
  ASSERT_EQ(d.ReadPresentedPixels({0, 0, 1, 1}, shown), Gfx::kOk);
  EXPECT_EQ(shown.at(0), 0xFF000000u);
  // The limit here is the window's size, and one column beyond it refuses the read.
  EXPECT_EQ(d.ReadPresentedPixels({0, 0, w + 1, 1}, shown), Gfx::kErrInvalidCall);

  // A back buffer smaller than the window is stretched over all of it.
  Gfx::PresentParams p = d.GetPresentParams();
  p.backBufferWidth = kWidth / 2;
  p.backBufferHeight = kHeight / 2;
  ASSERT_EQ(d.Reset(p), Gfx::kOk);
  d.Clear(Gfx::kClearTarget, 0xFF00FF00);
  ASSERT_EQ(d.Present(), Gfx::kOk);
  // The window's last pixel, (63, 47), lies outside the 32 x 24 back buffer, so it is green only
  // if the picture was stretched.
  ASSERT_EQ(d.ReadPresentedPixels({w - 1, h - 1, w, h}, shown), Gfx::kOk);
  EXPECT_EQ(shown.at(0), 0xFF00FF00u);
}

} // namespace
