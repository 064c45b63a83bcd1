// The FreeType font: glyph cells from FreeType's measures, the pixels
// written into the pages, the outline companion and the measuring copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Font/FTFontCL.h"
#include "FontTestSupport.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Render/FreeTypeFace.h"
#include "Platform/Render/Texture.h"

namespace {

// Reads the system's 宋体 face into bytes_ before a test runs. Make and Reference open those same
// bytes, so the expected numbers come from FreeType itself and hold for whichever face is
// installed.
class FreeTypeFontTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string path = SystemFaceFile("宋体");
    ASSERT_FALSE(path.empty()) << "no CJK face installed";
    bytes_ = ReadFileBytes(path);
    ASSERT_FALSE(bytes_.empty());
  }

  std::unique_ptr<FTFontCL> Make(bool outline, bool metricsOnly, int32_t width, int32_t height, bool mono) {
    auto font = std::make_unique<FTFontCL>(nullptr, outline, metricsOnly);
    // A fatal assertion needs a function returning void, so a failed Create is recorded and the
    // font is returned all the same.
    EXPECT_TRUE(font->Create(nullptr, "ft", bytes_.data(), uint32_t(bytes_.size()), width, height, 0, nullptr, mono));
    return font;
  }

  // What FreeType itself makes of the character at the font's pixel size.
  Gfx::GlyphBitmap Reference(const char* gbk, int32_t width, int32_t height, bool mono) {
    auto face = Gfx::FreeTypeFace::FromMemory(bytes_.data(), bytes_.size(), 0);
    EXPECT_TRUE(face);
    face->SetPixelSizes(uint32_t(width), uint32_t(height));
    Gfx::GlyphBitmap bm;
    EXPECT_TRUE(face->RenderGlyph(Os::Utf16FromGbk(gbk)[0], mono, bm));
    return bm;
  }

  // The 16-bit pixels of a glyph's cell (rows of cell width).
  static std::vector<uint16_t> Cell(FTFontCL& font, uint16_t code, int32_t cellWidth) {
    // The glyph must have been made by EnsureGlyph first: its entry supplies the page and the
    // cell's corner.
    const auto& e = font.Glyph(code);
    std::vector<uint16_t> out;
    Gfx::TexturePtr t = font.Page(e.page)->GetD3DTexture();
    Gfx::LockedRect lr;
    const Gfx::Rect r{e.x, e.y, e.x + cellWidth, e.y + e.cellHeight};
    // A failed lock gives an empty vector, which no caller's expected cell equals. On success
    // lr.bits is the cell's top left pixel, so row and col count from there.
    if (Gfx::Failed(t->Lock(0, lr, &r, Gfx::kLockReadOnly)))
      return out;
    // The pitch counts bytes, not pixels, so the row offset is added to a byte pointer before the
    // cast to 16-bit pixels.
    for (int32_t row = 0; row < e.cellHeight; ++row)
      for (int32_t col = 0; col < cellWidth; ++col)
        out.push_back(reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(lr.bits) +
                                                        size_t(row) * size_t(lr.pitch))[col]);
    t->Unlock(0);
    return out;
  }

  std::vector<uint8_t> bytes_;
};

// A GBK lead byte becomes the high half of the code: 中 is D6 D0 and gives 0xD6D0, while 'A' is
// below 0x80 and stays 0x41. The literals must therefore reach the program as GBK.
uint16_t Code(const char* gbk) {
  const auto* p = reinterpret_cast<const uint8_t*>(gbk);
  return p[0] >= 0x80 ? uint16_t(p[0] * 256 + p[1]) : p[0];
}

} // namespace

TEST_F(FreeTypeFontTest, WidthIsAtLeastHalfTheHeightAndFreeTypeGetsTheGivenSizes) {
  auto font = Make(false, false, 6, 16, false);
  // The given 6 is under half of 16, so 8 is stored.
  EXPECT_EQ(font->GetCharWidth(), 8);
  EXPECT_EQ(font->GetHeight(), 16);
  EXPECT_EQ(font->GetWeight(), 1);
  EXPECT_EQ(font->GetName(), "ft");
  // Cells follow FreeType's measures at (6, 16), not at the stored width.
  for (const char* ch : {"A", "g", "中", "."}) {
    SCOPED_TRACE(ch);
    const Gfx::GlyphBitmap bm = Reference(ch, 6, 16, false);
    const uint16_t code = Code(ch);
    ASSERT_TRUE(font->EnsureGlyph(code));
    const auto& e = font->Glyph(code);
    EXPECT_EQ(e.advance, std::max(bm.width, bm.xMax) + 1);
    // The height is kept in a byte, hence the remainder. With 14 rows and yMax 11 it is 16 + 14 -
    // 11 + 2 = 21.
    EXPECT_EQ(e.cellHeight, (16 + bm.rows - bm.yMax + 2) % 256);
  }
}

TEST_F(FreeTypeFontTest, CellsFollowEachOtherWithAOnePixelGap) {
  auto font = Make(false, false, 0, 16, false);
  ASSERT_TRUE(font->EnsureGlyph('A'));
  const auto& a = font->Glyph('A');
  EXPECT_EQ(a.x, 1);
  const int32_t cellA = a.advance + 1;
  ASSERT_TRUE(font->EnsureGlyph('B'));
  // With an advance of 8 the cell of A is 9 wide and covers columns 1 to 9; column 10 stays empty
  // and B starts at 11.
  EXPECT_EQ(font->Glyph('B').x, 1 + cellA + 1);
}

TEST_F(FreeTypeFontTest, SpaceAdvancesHalfItsCell) {
  auto font = Make(false, false, 0, 16, false);
  ASSERT_TRUE(font->EnsureGlyph(' '));
  EXPECT_EQ(font->Glyph(' ').advance, 4); // width 8 / 2
  EXPECT_EQ(font->CursorX(), 8);
  EXPECT_EQ(font->Glyph(' ').cellHeight, 16);
}

TEST_F(FreeTypeFontTest, GreyGlyphIsWrittenWhiteWithItsCoverageAsAlpha) {
  auto font = Make(false, false, 0, 16, false);
  const char* ch = "中";
  const Gfx::GlyphBitmap bm = Reference(ch, 0, 16, false);
  ASSERT_FALSE(bm.mono);
  ASSERT_TRUE(font->EnsureGlyph(Code(ch)));
  const auto& e = font->Glyph(Code(ch));
  const int32_t cellWidth = e.advance + 1;
  const std::vector<uint16_t> cell = Cell(*font, Code(ch), cellWidth);
  ASSERT_EQ(cell.size(), size_t(cellWidth) * e.cellHeight);
  std::vector<uint16_t> expected(cell.size(), 0);
  for (int32_t i = 0; i < bm.rows; ++i)
    for (int32_t j = 0; j < bm.width; ++j) {
      // yMax is the height of the bitmap's top above the baseline, so a taller glyph starts
      // higher, with one pixel of margin added: yMax 14 puts bitmap row 0 in cell row 3.
      const int32_t row = 16 - bm.yMax + i + 1, col = bm.xMin + j + 1;
      // Coverage 0 leaves the pixel 0, not transparent white. The top four bits of the coverage
      // become the alpha: 0xC8 gives 0xC800 | 0x0FFF = 0xCFFF.
      if (bm.Grey(i, j) && row >= 0 && row < e.cellHeight && col >= 0 && col < cellWidth)
        expected[size_t(row) * cellWidth + col] = uint16_t((bm.Grey(i, j) << 8) | 0x0FFF);
    }
  EXPECT_EQ(cell, expected);
}

TEST_F(FreeTypeFontTest, OutlineCompanionHoldsTheGlyphDilatedByOnePixel) {
  auto font = Make(true, false, 0, 16, true);
  // Asking for an outline leaves this font plain and gives it a second font of the same name for
  // the outline.
  EXPECT_FALSE(font->GetOutlineMode());
  FTFontCL* outline = font->Companion();
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(outline->GetOutlineMode());
  EXPECT_EQ(outline->GetName(), "ft");
  const char* ch = "A";
  const Gfx::GlyphBitmap bm = Reference(ch, 0, 16, true);
  ASSERT_TRUE(bm.mono);
  ASSERT_TRUE(outline->EnsureGlyph(Code(ch)));
  const auto& e = outline->Glyph(Code(ch));
  const int32_t w = e.advance + 1, h = e.cellHeight;
  const std::vector<uint16_t> cell = Cell(*outline, Code(ch), w);
  std::vector<uint16_t> expected(size_t(w) * h, 0);
  int set = 0;
  for (int32_t i = 0; i < bm.rows; ++i)
    for (int32_t j = 0; j < bm.width; ++j) {
      if (!bm.Set(i, j))
        continue;
      ++set;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          // A set pixel whitens the 3 by 3 square around it. The + 1 is the margin that makes room
          // for this: the upper neighbours of bitmap row 0 land in cell row 16 - yMax.
          const int32_t row = 16 - bm.yMax + i + 1 + dr, col = bm.xMin + j + 1 + dc;
          if (row >= 0 && row < h && col >= 0 && col < w)
            expected[size_t(row) * w + col] = 0xFFFF;
        }
    }
  // An empty bitmap would make two blank cells compare equal and prove nothing.
  ASSERT_GT(set, 0);
  EXPECT_EQ(cell, expected);
  // The plain font's own copy of the glyph is not dilated.
  ASSERT_TRUE(font->EnsureGlyph(Code(ch)));
  EXPECT_NE(Cell(*font, Code(ch), w), expected);
}

TEST_F(FreeTypeFontTest, MeasuringCopyMatchesTheRenderingCopyWithoutPixels) {
  auto drawn = Make(true, false, 6, 14, false);
  auto measured = Make(true, true, 6, 14, false);
  const char* text = "测试文字 Text 中文！";
  drawn->SetSpacing(1);
  measured->SetSpacing(1);
  // GetTextWidth makes the glyphs it measures, which is why the loop below can read their entries
  // without calling EnsureGlyph.
  EXPECT_EQ(measured->GetTextWidth(text), drawn->GetTextWidth(text));
  EXPECT_GT(drawn->GetTextWidth(text), 0);
  for (const char* ch : {"测", "T", " ", "！"}) {
    const auto& a = drawn->Glyph(Code(ch));
    const auto& b = measured->Glyph(Code(ch));
    EXPECT_EQ(a.advance, b.advance) << ch;
    EXPECT_EQ(a.x, b.x) << ch;
    EXPECT_EQ(a.y, b.y) << ch;
    EXPECT_EQ(a.cellHeight, b.cellHeight) << ch;
  }
  ASSERT_TRUE(measured->Page(0));
  EXPECT_TRUE(measured->Page(0)->IsProxy());
  EXPECT_FALSE(measured->Page(0)->GetD3DTexture());
  ASSERT_TRUE(measured->Companion());
  EXPECT_TRUE(measured->Companion()->IsMetricsOnly());
  EXPECT_EQ(measured->Companion()->GetSpacing(), 1);
  ASSERT_TRUE(drawn->Page(0));
  EXPECT_FALSE(drawn->Page(0)->IsProxy());
}

TEST_F(FreeTypeFontTest, CreationFailsWithoutUsableBytes) {
  FTFontCL none(nullptr, false, false);
  EXPECT_FALSE(none.Create(nullptr, "x", nullptr, 0, 0, 12, 0, nullptr, false));
  const std::vector<uint8_t> junk(64, 0x5A);
  FTFontCL bad(nullptr, false, false);
  EXPECT_FALSE(bad.Create(nullptr, "x", junk.data(), uint32_t(junk.size()), 0, 12, 0, nullptr, false));
  // Measuring a font without a face gives 0 and makes nothing.
  EXPECT_EQ(bad.GetTextWidth("abc"), 0);
}

TEST_F(FreeTypeFontTest, HugeGlyphsStayInsideTheirPage) {
  auto font = Make(false, false, 0, 300, false);
  ASSERT_TRUE(font->EnsureGlyph(Code("中")));
  const auto& e = font->Glyph(Code("中"));
  // At 300 pixels the glyph is larger than the 256 pixel page, so its cell has to be cut to end at
  // the page edge at the latest.
  EXPECT_LE(e.x + e.advance + 1, 256);
  EXPECT_GT(font->GetTextWidth("中中中"), 0);
}
