// The six pixel shader kinds, selected and fed through the draw records (24,
// 25, 26 and 28) and drawn into a 32-bit render target, against each kind's
// formula computed here; the factory's cache and its device-loss rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "CanvasFixture.h"
#include "Core/Shader/IShader.h"
#include "Core/Shader/RenderTargetImage.h"
#include "Platform/Render/PixelShader.h"

namespace {

// Surfaces get fixed ids here, so these tests take none of the automatic, process-wide ones.
constexpr uint32_t kTarget = 2000000500u;
constexpr uint32_t kMask = 2000000501u;
constexpr uint32_t kImage = 100000001u;
// Image, mask and target share this side, so a pixel and the texel it samples have the same
// coordinates. The side also keeps x * 4 within a byte: 63 * 4 = 252.
constexpr int32_t kSide = 64;

Rgba Clamp(Rgba c) {
  auto f = [](float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); };
  return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

// The shader's output blended onto the opaque black target as sprites do
// (source alpha, inverse source alpha).
uint32_t OntoBlack(Rgba s) {
  // Clamping must precede the multiplication by alpha: red 1.6 at alpha 0.5 ends as 0.5, not 0.8.
  // The black adds nothing to the colours, but its alpha of 1 counts: 0.5 * 0.5 + 0.5 = 0.75.
  s = Clamp(s);
  return ToArgb({s.r * s.a, s.g * s.a, s.b * s.a, s.a * s.a + (1.0f - s.a)});
}

struct Vector {
  const char* name;
  float v[4];
};

// One drawing and its expected result. The constants in `vectors` and `floats` go to the shader,
// while `formula` repeats them in its own code, so a change to one needs the same change in the
// other.
struct Case {
  const char* what;
  int32_t kind;
  uint32_t image;
  uint32_t mask; // colour of Texture1, 0: none
  std::vector<Vector> vectors;
  std::vector<std::pair<const char*, float>> floats;
  // Output for the image colour s, the mask colour m at (u, v).
  std::function<Rgba(Rgba s, Rgba m, float u, float v)> formula;
};

// Frames a test's drawing: FillMask if a mask is wanted, then Begin, the draw records, and End,
// which runs everything recorded so far and fills pixels_ for At.
class PixelShaderTest : public CanvasFixture {
protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    // After a failed base SetUp canvas_ may be null, and the images below need it.
    if (HasFatalFailure())
      return;
    target_ = std::make_unique<RenderTargetImage>();
    // Format 1 makes a 32-bit surface; the 16-bit one of format 0 would round colours too coarsely
    // for Near's default tolerance of 2.
    target_->Create(canvas_.get(), kSide, kSide, 1, kTarget);
    mask_ = std::make_unique<RenderTargetImage>();
    mask_->Create(canvas_.get(), kSide, kSide, 1, kMask);
  }
  void TearDown() override {
    // The images were created on the canvas, so they go before the base class destroys it.
    target_.reset();
    mask_.reset();
    CanvasFixture::TearDown();
  }

  void FillMask(uint32_t colour) {
    // The clear alone makes the plain mask. It is only recorded, so it must come before Begin to
    // be executed ahead of the drawing that samples it.
    mask_->BeginRender(nullptr, colour);
    mask_->EndRender();
  }
  // Opaque black is the background that OntoBlack assumes.
  void Begin() { target_->BeginRender(nullptr, 0xFF000000); }
  void End() {
    // Sprites still batched have to be drawn before the target ends, and the records have to be
    // executed before the pixels are read.
    SpriteFlushRecord();
    target_->EndRender();
    canvas_->CommandBufferFlush();
    pixels_ = SurfacePixels(kTarget);
  }
  uint32_t At(int x, int y) const { return pixels_.at(size_t(y) * kSide + size_t(x)); }

  std::unique_ptr<RenderTargetImage> target_, mask_;
  std::vector<uint32_t> pixels_;
};

TEST_F(PixelShaderTest, EachKindComputesItsFormula) {
  // Multiplies by the light, then applies levels to each colour channel: subtract the first
  // number, scale by the second, add the third. Alpha passes through, and the fourth number is not
  // used.
  auto modify = [](Rgba c, Rgba light, const float* mr, const float* mg, const float* mb) {
    c.r *= light.r, c.g *= light.g, c.b *= light.b;
    c.r = (c.r - mr[0]) * mr[1] + mr[2];
    c.g = (c.g - mg[0]) * mg[1] + mg[2];
    c.b = (c.b - mb[0]) * mb[1] + mb[2];
    return c;
  };
  // Neutral levels: (c - 0) * 1 + 0 = c.
  static const float kKeep[4] = {0, 1, 0, 0};
  static const float kR[4] = {0.1f, 2.0f, 0.05f, 0}, kB[4] = {0, 0.5f, 0.25f, 0};
  const std::vector<Case> cases = {
      {"light, neutral constants",
       0,
       0xFF336699,
       0,
       {{"_Light", {1, 1, 1, 1}}, {"ModifyR", {0, 1, 0, 0}}, {"ModifyG", {0, 1, 0, 0}}, {"ModifyB", {0, 1, 0, 0}}},
       {},
       [](Rgba s, Rgba, float, float) { return s; }},
      {"light with levels",
       0,
       0xFFCC6633,
       0,
       {{"_Light", {0.5f, 1, 2, 1}},
        {"ModifyR", {0.1f, 2, 0.05f, 0}},
        {"ModifyG", {0, 1, 0, 0}},
        {"ModifyB", {0, 0.5f, 0.25f, 0}}},
       {},
       [&](Rgba s, Rgba, float, float) {
         // For 0xFFCC6633, red is 0.8 * 0.5 = 0.4, then (0.4 - 0.1) * 2 + 0.05 = 0.65. Blue is 0.2
         // * 2 = 0.4, then 0.4 * 0.5 + 0.25 = 0.45. Green stays 0.4.
         return modify(s, {0.5f, 1, 2, 1}, kR, kKeep, kB);
       }},
      {"light with mask",
       1,
       0xFFFFFF80,
       0xFF336699,
       {{"_Light", {0.3f, 0.1f, 0, 0}},
        {"ModifyR", {0, 1, 0, 0}},
        {"ModifyG", {0, 1, 0, 0}},
        {"ModifyB", {0, 1, 0, 0}}},
       {},
       [&](Rgba s, Rgba m, float, float) {
         // The mask is added to the light before the multiplication: red 0.2 + 0.3 and green 0.4 +
         // 0.1 both give 0.5, and blue stays at the mask's 0.6.
         return modify(s, {m.r + 0.3f, m.g + 0.1f, m.b, m.a}, kKeep, kKeep, kKeep);
       }},
      {"light mask making",
       2,
       0xFF000000,
       0,
       {{"Light", {1, 0.5f, 0.25f, 1}}, {"Centern", {0.5f, 0.5f, 0, 0}}},
       {},
       [](Rgba, Rgba, float u, float v) {
         // Distance from the centre as a fraction of the radius 0.55. At pixel (32, 32) d is about
         // 0.02, nearly full light; at the corner (0, 0) it is about 1.27, so nothing is drawn
         // there.
         const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) / 0.55f;
         return d < 1.0f ? Rgba{1 - d, 0.5f * (1 - d), 0.25f * (1 - d), 1 - d} : Rgba{0, 0, 0, 0};
       }},
      // A plain mask has no slope: the image is only multiplied by it.
      {"ground stretch",
       3,
       0xFFFFFF80,
       0xFF336699,
       {},
       {},
       [](Rgba s, Rgba m, float, float) {
         return Rgba{m.r * s.r, m.g * s.g, m.b * s.b, s.a};
       }},
      {"death, half grey",
       4,
       0xFFFF0000,
       0,
       {},
       {{"GrayRate", 0.5f}},
       [](Rgba, Rgba, float, float) {
         // Grey is the plain mean of the channels, 1/3 for pure red. A rate of 0.5 goes halfway to
         // it: red from 1 to 2/3, the others from 0 to 1/6.
         return Rgba{2.0f / 3, 1.0f / 6, 1.0f / 6, 1};
       }},
      {"death, default rate",
       4,
       0xFFFF0000,
       0,
       {},
       {},
       [](Rgba, Rgba, float, float) {
         // No constant is set, so this holds only if the 0.5 of the case before is gone and the
         // default rate 1 applies.
         return Rgba{1.0f / 3, 1.0f / 3, 1.0f / 3, 1};
       }},
      {"in water",
       5,
       0xFF333333,
       0,
       {{"ImageColor", {0.5f, 0.25f, 0, 0}}, {"ImageColor1", {0, 0, 0, 0}}},
       {},
       [](Rgba s, Rgba, float, float v) {
         // The tint fades from the top down: a is about 0.99 in the first row, 0.41 at y = 32 and
         // close to 0 in the last. At y = 32 red becomes 0.2 + 0.5 * 0.41 = 0.4.
         const float a = std::exp2(1.0f - v) - 1.0f;
         return Rgba{s.r + 0.5f * a, s.g + 0.25f * a, s.b, s.a};
       }},
      {"in water, darkened",
       5,
       0xFFCCCCCC,
       0,
       {{"ImageColor", {0.2f, 0.4f, 0.6f, 1}}, {"ImageColor1", {0.5f, 0.1f, 0.2f, 0.25f}}},
       {},
       [](Rgba s, Rgba, float, float v) {
         const float a = std::exp2(1.0f - v) - 1.0f;
         // ImageColor1 is taken away first, and what it leaves room for scales the added
         // ImageColor. With a at 1, red is 0.8 - 0.5 + 0.2 * (1 - 0.5) = 0.4. Alpha is only
         // lowered, to 0.75, so OntoBlack's blending shows in this case.
         const float c1[4] = {0.5f * a, 0.1f * a, 0.2f * a, 0.25f * a};
         return Rgba{s.r - c1[0] + 0.2f * a * (1 - c1[0]), s.g - c1[1] + 0.4f * a * (1 - c1[1]),
                     s.b - c1[2] + 0.6f * a * (1 - c1[2]), s.a - c1[3]};
       }},
  };
  ShaderCodeFactory* factory = ShaderCodeFactory::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddSolid(kImage, kSide, kSide, c.image);
    if (c.mask)
      FillMask(c.mask);
    Begin();
    if (c.mask)
      SetTextureStage(1, kMask);
    // The shader has to be selected before its constants are recorded, since they go to whichever
    // shader is current when the records run.
    canvas_->SetPixelShader(factory->GetPixelShader(c.kind));
    for (const Vector& v : c.vectors)
      canvas_->SetShaderVector(v.name, v.v);
    for (const auto& [name, value] : c.floats)
      canvas_->SetShaderFloat(name, value);
    DrawImage(kImage, 0, 0);
    End();
    ASSERT_EQ(pixels_.size(), size_t(kSide * kSide));
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {63, 0}, {32, 32}, {0, 63}, {63, 63}, {20, 45}}) {
      // Coordinates are those of pixel centres: x = 0 gives 0.0078 and x = 63 gives 0.9922, never
      // exactly 0 or 1.
      const float u = (float(x) + 0.5f) / kSide, v = (float(y) + 0.5f) / kSide;
      // Without a mask ToRgba(0) passes zeros, which the formulas of those cases ignore.
      const uint32_t expected = OntoBlack(c.formula(ToRgba(c.image), ToRgba(c.mask), u, v));
      EXPECT_TRUE(Near(At(x, y), expected)) << "at " << x << "," << y;
    }
    // Constants live with the compiled shader: start each case afresh.
    factory->LostDevice();
  }
}

TEST_F(PixelShaderTest, GroundStretchShiftsTheImageByTheMaskSlope) {
  // Mask: two halves; the image: a colour per column and row.
  std::vector<uint32_t> mask(kSide * kSide), image(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Only red differs between the halves, 0.2 on the left and 1 on the right, so the slope can
      // shift the image sideways but not up or down.
      mask[size_t(y * kSide + x)] = x < kSide / 2 ? 0xFF333300 : 0xFFFF3300;
      image[size_t(y * kSide + x)] = 0xFF008000 | uint32_t(x * 4) << 16 | uint32_t(y * 4);
    }
  constexpr uint32_t kMaskImage = 100000002u;
  AddImage(kMaskImage, kSide, kSide, mask);
  AddImage(kImage, kSide, kSide, image);
  mask_->BeginRender(nullptr, 0);
  // A clear gives one colour only, so this mask is drawn as an image into its surface.
  DrawImage(kMaskImage, 0, 0);
  SpriteFlushRecord();
  mask_->EndRender();
  Begin();
  SetTextureStage(1, kMask);
  // Record 24 gives kind 3 its Centern (0.02, 0.2).
  canvas_->SetPixelShader(ShaderCodeFactory::Instance()->GetPixelShader(3));
  DrawImage(kImage, 0, 0);
  End();
  // Stage 1 as set by default: point sampling, wrapping. Stage 0 as the
  // sprite sets it: clamped (and linear, which moves these colours by less
  // than the tolerance).
  auto sample = [](const std::vector<uint32_t>& t, float u, float v) {
    // The added kSide brings negative remainders back into range. For x = 0, u - 0.02 falls in
    // column -1, which wraps to 63, in the mask's right half.
    auto wrap = [](float c) { return ((int(std::floor(c * kSide)) % kSide) + kSide) % kSide; };
    return ToRgba(t[size_t(wrap(v) * kSide + wrap(u))]);
  };
  auto sample0 = [](const std::vector<uint32_t>& t, float u, float v) {
    // At x = 0 the shift is (0.2 - 1) * 0.2 = -0.16, which points left of the image; clamping
    // keeps it at column 0.
    auto clamp = [](float c) { return std::clamp(int(std::floor(c * kSide)), 0, kSide - 1); };
    return ToRgba(t[size_t(clamp(v) * kSide + clamp(u))]);
  };
  // The first two points have a slope, at the step in the middle and across the wrapped edge. The
  // other two lie inside one half, where both mask samples agree and nothing shifts.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{32, 10}, {0, 20}, {10, 10}, {40, 50}}) {
    const float u = (float(x) + 0.5f) / kSide, v = (float(y) + 0.5f) / kSide;
    Rgba m = sample(mask, u, v);
    m.a = 1.0f;
    // The offset of 0.02 is 1.28 pixels, so at x = 32 this sample comes from column 31, across the
    // step. The shift is then (1 - 0.2) * 0.2 = 0.16, and the image is read at column 42 instead
    // of 32.
    const Rgba t = sample(mask, u - 0.02f, v - 0.02f);
    const float dr = (m.r - t.r) * 0.2f, dg = (m.g - t.g) * 0.2f;
    const Rgba b = sample0(image, u + dr, v + dg);
    EXPECT_TRUE(Near(At(x, y), ToArgb({m.r * b.r, m.g * b.g, m.b * b.b, b.a}))) << "at " << x << "," << y;
    // Where the mask steps, the image is taken from elsewhere.
    const Rgba here = sample(image, u, v);
    // Red is 42 * 4 = 168 there against 32 * 4 = 128 unshifted, far beyond the wider tolerance of
    // 8.
    if (x == 32) {
      EXPECT_FALSE(Near(At(x, y), ToArgb({m.r * here.r, m.g * here.g, m.b * here.b, here.a}), 8));
    }
  }
}

TEST_F(PixelShaderTest, KindSixOrAnUnknownKindRemovesTheShader) {
  ShaderCodeFactory* factory = ShaderCodeFactory::Instance();
  EXPECT_EQ(factory->GetPixelShader(6), nullptr);
  EXPECT_EQ(factory->GetPixelShader(-1), nullptr);
  AddSolid(kImage, 8, 8, 0xFFFF0000);
  Begin();
  canvas_->SetPixelShader(factory->GetPixelShader(4));
  DrawImage(kImage, 0, 0);
  // Each image is flushed before the next selection, so that it is drawn with the shader chosen
  // for it.
  SpriteFlushRecord();
  canvas_->SetPixelShader(nullptr); // records kind 6
  DrawImage(kImage, 8, 0);
  SpriteFlushRecord();
  canvas_->SetPixelShader(factory->GetPixelShader(4));
  DrawImage(kImage, 16, 0);
  SpriteFlushRecord();
  // Written as a raw record, because the factory returns null for an unknown kind and the number
  // would never reach the interpreter.
  DrawRecords::Word(Buffer(), kOpSetPixelShader, 9);
  DrawImage(kImage, 24, 0);
  End();
  EXPECT_TRUE(Near(At(0, 0), 0xFF555555));
  // Compared exactly: without a shader an opaque image arrives unchanged.
  EXPECT_EQ(At(8, 0), 0xFFFF0000u);
  EXPECT_TRUE(Near(At(16, 0), 0xFF555555));
  EXPECT_EQ(At(24, 0), 0xFFFF0000u);
  EXPECT_EQ(canvas_->GetCanvasDraw()->CurrentShader(), nullptr);
  EXPECT_EQ(Device().GetPixelShader(), nullptr);
}

TEST_F(PixelShaderTest, RecordsCarryTheKindAndTheConstants) {
  ShaderCodeFactory* factory = ShaderCodeFactory::Instance();
  // Both light shaders report kind 0 as their source, yet each is selected
  // by its own kind.
  EXPECT_EQ(IShader::ForKind(1)->GetKind(), 0);
  EXPECT_EQ(IShader::ForKind(5)->GetKind(), 5);
  EXPECT_EQ(IShader::ForKind(6), nullptr);
  CommandBuffer* b = Buffer();
  // Empties the buffer so that the reader's first record is the one made next. This test never
  // flushes; it reads the bytes only.
  b->Reset();
  canvas_->SetPixelShader(factory->GetPixelShader(1));
  canvas_->SetShaderFloat("GrayRate", 0.25f);
  const float v[4] = {1, 2, 3, 4};
  canvas_->SetShaderVector("Light", v);
  CommandReader reader(*b);
  uint32_t op = 0, n = 0;
  const uint8_t* p = nullptr;
  ASSERT_TRUE(reader.Next(&op, &p, &n));
  EXPECT_EQ(op, uint32_t(kOpSetPixelShader));
  EXPECT_EQ(ReadU32(p), 1u);
  ASSERT_TRUE(reader.Next(&op, &p, &n));
  EXPECT_EQ(op, uint32_t(kOpSetShaderFloat));
  // Four bytes of value, the eight letters of GrayRate and the closing zero: 13.
  EXPECT_EQ(n, 5u + 8u);
  EXPECT_EQ(ReadF32(p), 0.25f);
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 4), "GrayRate");
  ASSERT_TRUE(reader.Next(&op, &p, &n));
  EXPECT_EQ(op, uint32_t(kOpSetShaderVector));
  // The four floats fill bytes 0 to 15, so the last one starts at 12 and the name at 16.
  EXPECT_EQ(ReadF32(p + 12), 4.0f);
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 16), "Light");
  // Discards the records without executing them.
  b->Reset();
}

TEST_F(PixelShaderTest, ShadersAreKeptPerKindUntilTheDeviceIsLost) {
  ShaderCodeFactory* factory = ShaderCodeFactory::Instance();
  // The factory is shared by the whole process, so the count below needs an empty cache to start
  // from.
  factory->LostDevice();
  // Valid only until the factory drops its shaders; it must not be used after the size change
  // below.
  DXPixelShader* first = factory->GetPixelShader(4);
  ASSERT_TRUE(first && first->GetD3DShader());
  EXPECT_EQ(factory->GetPixelShader(4), first);
  EXPECT_EQ(factory->CachedCount(), 1u);
  EXPECT_EQ(first->SetFloat(0.5f, "GrayRate"), Gfx::kOk);
  // A name the shader does not have is reported as an error.
  EXPECT_NE(first->SetFloat(0.5f, "NoSuchConstant"), Gfx::kOk);

  // A size change resets the device: the factory, a receiver of the canvas,
  // drops its shaders and the surfaces come back empty.
  canvas_->SetLogicSize(200, 150);
  EXPECT_EQ(factory->CachedCount(), 0u);
  AddSolid(kImage, 8, 8, 0xFFFF0000);
  Begin();
  canvas_->SetPixelShader(factory->GetPixelShader(4));
  DrawImage(kImage, 0, 0);
  End();
  EXPECT_EQ(factory->CachedCount(), 1u);
  // The new shader starts from the default rate 1.0: full grey.
  EXPECT_TRUE(Near(At(0, 0), 0xFF555555));
  // Just outside the 8 x 8 image: the remade target holds the clear colour.
  EXPECT_EQ(At(8, 8), 0xFF000000u);

  // The interpreter's selected shader went with the device: constants
  // recorded before the next selection reach nothing.
  Begin();
  canvas_->SetPixelShader(factory->GetPixelShader(4));
  DrawImage(kImage, 0, 0);
  End();
  ASSERT_NE(canvas_->GetCanvasDraw()->CurrentShader(), nullptr);
  canvas_->SetLogicSize(160, 120);
  // The reset also clears the interpreter's selection, not just the factory's cache.
  EXPECT_EQ(canvas_->GetCanvasDraw()->CurrentShader(), nullptr);
  Begin();
  canvas_->SetShaderFloat("GrayRate", 0.0f);
  DrawImage(kImage, 0, 0);
  End();
  EXPECT_EQ(At(0, 0), 0xFFFF0000u);

  // The canvas goes: its shaders go with its device, and the factory makes
  // none until it is given a canvas again.
  target_.reset();
  // Target and mask go before the canvas, as in TearDown, which later finds these pointers null
  // and resets them without effect.
  mask_.reset();
  canvas_.reset();
  EXPECT_EQ(factory->CachedCount(), 0u);
  EXPECT_EQ(factory->GetPixelShader(4), nullptr);
}

} // namespace
