// Skin pictures in memory: decoding PNGs, filling, stretching, keyed and
// blended copies, text in a face found by the system's rules; no display.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Dialog/SkinFont.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Os/SystemPath.h"

namespace {

using Dialog::SkinImage;
using Dialog::SkinRect;
using Dialog::SkinSurface;

// PNG bytes of a picture drawn by a callback on a cairo surface.
template <class Draw>
std::vector<uint8_t> Png(int w, int h, bool alpha, Draw draw) {
  // The format decides the kind of PNG: cairo writes ARGB32 with an alpha channel and RGB24
  // without one, which is what HasAlpha() is tested against.
  cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  draw(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> bytes;
  cairo_surface_write_to_png_stream(
      s,
      [](void* out, const unsigned char* data, unsigned int n) {
        // cairo may hand the file over in pieces, so each is appended. The vector travels through
        // the closure pointer because a capturing lambda cannot become a C callback.
        auto* v = static_cast<std::vector<uint8_t>*>(out);
        v->insert(v->end(), data, data + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

// An alpha below 1.0 makes an RGBA file, the default an RGB one. A picture that does not decode
// comes back as null.
std::unique_ptr<SkinImage> Solid(int w, int h, double r, double g, double b, double a = 1.0) {
  const auto bytes = Png(w, h, a < 1.0, [&](cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
  });
  return SkinImage::FromPng(bytes.data(), bytes.size());
}

// Eight digits with leading zeros, alpha first, so a failed comparison can be read by channel:
// 0xFF0000 gives "00FF0000".
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

} // namespace

TEST(SkinImage, DecodesRgbAndRgbaAndRefusesEverythingElse) {
  const auto rgb = Solid(24, 23, 1, 0, 0);
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->Width(), 24);
  EXPECT_EQ(rgb->Height(), 23);
  EXPECT_FALSE(rgb->HasAlpha());
  // With 24 by 23 pixels, (23, 22) is the last one. One step outside gives 0, which no opaque
  // colour equals.
  EXPECT_EQ(Hex(rgb->Pixel(23, 22)), "FFFF0000");
  EXPECT_EQ(rgb->Pixel(24, 0), 0u);
  EXPECT_EQ(rgb->Pixel(-1, 0), 0u);

  const auto rgba = Solid(28, 27, 0, 0, 1, 0.5);
  ASSERT_TRUE(rgba);
  EXPECT_TRUE(rgba->HasAlpha());
  const uint32_t p = rgba->Pixel(0, 0);
  // 0.5 of 255 is 127.5, so rounding either way passes. The colour must be full blue, not the
  // value already multiplied by alpha that cairo keeps in memory.
  EXPECT_NEAR(double(p >> 24), 128, 1);
  EXPECT_EQ(p & 0xFFFFFFu, 0x0000FFu);

  auto bytes = Png(10, 10, false, [](cairo_t*) {});
  // The cuts follow the PNG layout: nothing, one byte short of the 8-byte signature, the signature
  // alone, signature plus the 25-byte header chunk (33), half the file, and all but the last byte.
  for (size_t cut : {size_t(0), size_t(7), size_t(8), size_t(33), bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(SkinImage::FromPng(bytes.data(), cut)) << cut;
  EXPECT_FALSE(SkinImage::FromPng(nullptr, 0));
  const std::string text = "not a picture at all";
  EXPECT_FALSE(SkinImage::FromPng(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // Offset 40 lies behind those 33 bytes, so the header is intact and the length complete; the
  // refusal has to come from a later chunk.
  bytes[40] ^= 0x55; // a damaged chunk
  EXPECT_FALSE(SkinImage::FromPng(bytes.data(), bytes.size()));
}

TEST(SkinSurface, FillsDrawsAndCopiesOnlyInsideThePicture) {
  SkinSurface s(40, 30);
  ASSERT_TRUE(s.IsValid());
  EXPECT_EQ(Hex(s.Pixel(0, 0)), "FF000000"); // new: black
  // Rectangles are left, top, right, bottom, with right and bottom exclusive: at a width of 40 the
  // last column is 39.
  s.Fill({-10, -10, 100, 100}, 0xFF8080C8);  // clipped, whole picture
  EXPECT_EQ(Hex(s.Pixel(39, 29)), "FF8080C8");
  EXPECT_EQ(s.Pixel(40, 0), 0u);

  // An image stretched over a rectangle: its colour up to the edges.
  const auto red = Solid(2, 2, 1, 0, 0);
  // Two by two pixels grow to twenty by twenty. Smoothing must not mix the background into the
  // border, hence exact colours at both corners.
  s.DrawImage(*red, {10, 5, 30, 25});
  EXPECT_EQ(Hex(s.Pixel(10, 5)), "FFFF0000");
  EXPECT_EQ(Hex(s.Pixel(29, 24)), "FFFF0000");
  EXPECT_EQ(Hex(s.Pixel(9, 5)), "FF8080C8");
  EXPECT_EQ(Hex(s.Pixel(30, 24)), "FF8080C8");
  // Half transparent blue over the red.
  const auto blue = Solid(4, 4, 0, 0, 1, 0.5);
  s.DrawImage(*blue, {10, 5, 14, 9});
  const uint32_t mixed = s.Pixel(11, 6);
  // Red keeps 255 * (1 - 128/255) = 127 and blue gains 128; the tolerance covers rounding.
  EXPECT_NEAR(double((mixed >> 16) & 0xFF), 127, 2);
  EXPECT_NEAR(double(mixed & 0xFF), 128, 2);

  // Plain copy, keyed copy (key colour left out, stretched), constant blend.
  SkinSurface other(10, 10);
  other.Fill({0, 0, 10, 10}, 0xFF00FF00);
  other.Fill({0, 0, 5, 10}, 0xFF123456); // the key colour
  SkinSurface t(20, 20);
  t.Fill({0, 0, 20, 20}, 0xFFFFFFFF);
  // Source column is 3 + x: x = 0 reads column 3 in the left half, x = 3 reads column 6, green. A
  // plain copy takes the key colour like any other.
  t.CopyFrom(other, 3, 0, {0, 0, 4, 4});
  EXPECT_EQ(Hex(t.Pixel(0, 0)), "FF123456");
  EXPECT_EQ(Hex(t.Pixel(3, 3)), "FF00FF00");
  EXPECT_EQ(Hex(t.Pixel(4, 0)), "FFFFFFFF");
  t.CopyFrom(other, 8, 8, {10, 10, 20, 20}); // source runs out after 2 pixels
  EXPECT_EQ(Hex(t.Pixel(11, 11)), "FF00FF00");
  EXPECT_EQ(Hex(t.Pixel(12, 12)), "FFFFFFFF");

  SkinSurface k(20, 10);
  k.Fill({0, 0, 20, 10}, 0xFFFFFFFF);
  // Each source column covers two target columns. The key has no alpha byte, yet must match
  // 0xFF123456. Exact colours at 9 and 10 show that neighbours are not mixed.
  k.CopyKeyed(other, {0, 0, 10, 10}, {0, 0, 20, 10}, 0x123456);
  EXPECT_EQ(Hex(k.Pixel(0, 0)), "FFFFFFFF");  // key: left out
  EXPECT_EQ(Hex(k.Pixel(9, 9)), "FFFFFFFF");  // source x 4: key
  EXPECT_EQ(Hex(k.Pixel(10, 0)), "FF00FF00"); // source x 5
  EXPECT_EQ(Hex(k.Pixel(19, 9)), "FF00FF00");

  SkinSurface b(4, 4);
  b.Fill({0, 0, 4, 4}, 0xFF000000);
  // Green becomes 255 * 128/255 = 128, or 0x80, over black. At 0xFF the source replaces what was
  // there, so the second call leaves no green behind.
  b.BlendConstant(other, 6, 0, {0, 0, 4, 4}, 0x80);
  EXPECT_EQ(Hex(b.Pixel(1, 1)), "FF008000");
  b.BlendConstant(other, 0, 0, {0, 0, 4, 4}, 0xFF);
  EXPECT_EQ(Hex(b.Pixel(1, 1)), "FF123456");

  // Empty pictures do nothing and answer nothing.
  SkinSurface none(0, 5);
  EXPECT_FALSE(none.IsValid());
  none.Fill({0, 0, 5, 5}, 0xFFFFFFFF);
  none.DrawImage(*red, {0, 0, 5, 5});
  EXPECT_EQ(none.Pixel(0, 0), 0u);
}

TEST(SkinSurface, TextInAChineseFaceColouredAndMeasured) {
  Dialog::SkinFont font("宋体", 12, true);
  // This needs a WenQuanYi face on the machine: the requested name is resolved to families, and
  // that one has to be among them.
  EXPECT_NE(font.Families().find("WenQuanYi"), std::string::npos) << font.Families();
  const int one = font.MeasureText("进");
  const int three = font.MeasureText("进度：");
  EXPECT_GE(one, 10);
  EXPECT_LE(one, 14);
  EXPECT_GT(three, 2 * one);
  EXPECT_EQ(font.MeasureText(""), 0);

  SkinSurface s(100, 20);
  s.Fill({0, 0, 100, 20}, 0xFFFFFFFF);
  // The returned width must equal the measured one, so text can be laid out before it is drawn.
  EXPECT_EQ(s.DrawText(font, "进度：", 2, 2, 0xFF9BC8FF), three);
  // Ink only where the text went, in its colour where the strokes are whole.
  int inked = 0, full = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint32_t p = s.Pixel(x, y);
      if (p != 0xFFFFFFFFu) {
        ++inked;
        EXPECT_GE(x, 2);
        EXPECT_LT(x, 2 + three + 1);
      }
      full += p == 0xFF9BC8FFu;
    }
  // Without these lower bounds a blank picture would pass the loop. Smoothed edges are mixes of
  // text colour and white, so fewer pixels have the exact colour.
  EXPECT_GT(inked, 20);
  EXPECT_GT(full, 5);
}

TEST(SkinSurface, SavedPngReadsBackWithItsChannels) {
  const std::string dir = Os::ToSystemPath(Os::ExecutableDirectory()) + "/scratch-SkinSurface";
  // A run stopped by a failed ASSERT leaves its files here; clearing first keeps an old picture
  // from being read as the new one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  SkinSurface rgb(3, 2);
  rgb.Fill({0, 0, 3, 2}, 0xFF20C020);
  SkinSurface rgba(3, 2, true);
  EXPECT_EQ(rgba.Pixel(0, 0), 0u); // transparent when new
  rgba.Fill({0, 0, 1, 1}, 0x80FF0000);
  ASSERT_TRUE(rgb.SavePng(Os::FromSystemPath(dir + "/rgb.png")));
  ASSERT_TRUE(rgba.SavePng(Os::FromSystemPath(dir + "/rgba.png")));
  const auto a = SkinImage::FromPngFile(Os::FromSystemPath(dir + "/rgb.png"));
  const auto b = SkinImage::FromPngFile(Os::FromSystemPath(dir + "/rgba.png"));
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->HasAlpha());
  EXPECT_EQ(Hex(a->Pixel(2, 1)), "FF20C020");
  EXPECT_TRUE(b->HasAlpha());
  EXPECT_NEAR(double(b->Pixel(0, 0) >> 24), 128, 1);
  // Only one pixel was filled, so the others must come back fully transparent.
  EXPECT_EQ(b->Pixel(1, 1), 0u);
  EXPECT_FALSE(SkinImage::FromPngFile(Os::FromSystemPath(dir + "/missing.png")));
  std::filesystem::remove_all(dir);
}
