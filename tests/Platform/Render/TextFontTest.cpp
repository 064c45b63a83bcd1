// The face font's text layout by DT_ flags, measured and drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Render/TextFont.h"
#include "RenderFixture.h"

namespace {

// A null `device` is enough for measuring, so the layout tests run without one. EXPECT_TRUE does
// not stop the caller, which has to assert the result before using it. The default height of 12 is
// what the literal 12, 24 and 36 below count in.
std::unique_ptr<Gfx::TextFont> MakeFont(Gfx::Device* device, int32_t height = 12) {
  auto font = Gfx::TextFont::Create(device, height, 0, "宋体");
  EXPECT_TRUE(font);
  return font;
}

// `box` is a by-value copy that DrawText rewrites under kDtCalcRect, so the caller's rectangle
// stays as it was; no sprite is needed because nothing is drawn.
Gfx::Rect Measure(Gfx::TextFont& font, const char* text, Gfx::Rect box, uint32_t format) {
  font.DrawText(nullptr, text, box, format | Gfx::kDtCalcRect, 0xFFFFFFFFu);
  return box;
}

} // namespace

// Fonts of one face at several sizes read its file once between them; a font
// outlives the others it shares it with, and a face read again after the last
// one went measures as before.
TEST(TextFontLayoutTest, FontsOfOneFaceShareItsFileAndOutliveEachOther) {
  auto small = MakeFont(nullptr, 12), large = MakeFont(nullptr, 24);
  ASSERT_TRUE(small && large);
  const int32_t smallWidth = small->MeasureLine("中文字"), largeWidth = large->MeasureLine("中文字");
  EXPECT_GT(largeWidth, smallWidth);
  small.reset();
  // Measured after `small` is gone. The sum holds because widths add up character by character.
  EXPECT_EQ(large->MeasureLine("中文字体"), largeWidth + large->MeasureLine("体"));
  // Releases the last font of the face, so the next MakeFont starts with none left to share with.
  large.reset();
  auto again = MakeFont(nullptr, 12);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->MeasureLine("中文字"), smallWidth);
}

TEST(TextFontLayoutTest, LinesAndWidths) {
  auto font = MakeFont(nullptr);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->LineHeight(), 12);
  const int32_t zhong = font->MeasureLine("中");
  // The cases with a box 3 wide rely on this: one character must be wider than the box.
  EXPECT_GT(zhong, 6);
  EXPECT_EQ(font->MeasureLine("中中中"), 3 * zhong);
  EXPECT_EQ(font->MeasureLine(""), 0);
  struct Case {
    const char* text;
    uint32_t format;
    int32_t boxWidth;
    int32_t lines;
  };
  // `lines` follows from the widths: six characters in a box two wide give 6 / 2 = 3 lines when
  // breaking is on, and 1 when it is off.
  const Case cases[] = {
      {"中文", 0, 100, 1},
      {"a\nb", 0, 100, 2},
      {"a\r\nb\nc", 0, 100, 3},
      {"a\nb", Gfx::kDtSingleLine, 100, 1},
      {"中中中中中中", Gfx::kDtWordBreak, 2 * zhong, 3},
      {"中中中中中中", 0, 2 * zhong, 1}, // no word breaking asked for
      // A character wider than the box stands on a line of its own.
      {"中中", Gfx::kDtWordBreak, 3, 2},
      {"中中", Gfx::kDtWordBreak | Gfx::kDtSingleLine, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The box starts at (10, 20) rather than the origin to show that only the far edges move:
    // three lines give a bottom of 20 + 36 = 56.
    const Gfx::Rect r = Measure(*font, c.text, {10, 20, 10 + c.boxWidth, 200}, c.format);
    EXPECT_EQ(r.bottom - r.top, c.lines * 12);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
  }
  const Gfx::Rect one = Measure(*font, "中文", {0, 0, 100, 100}, 0);
  EXPECT_EQ(one.right, 2 * zhong);
}

TEST(TextFontLayoutTest, WordsBreakAtSpacesAndSpacesAtABreakTakeNoRoom) {
  auto font = MakeFont(nullptr);
  ASSERT_TRUE(font);
  const int32_t word = font->MeasureLine("abc");
  const int32_t twoWords = font->MeasureLine("abc abc");
  // Two words fit with 2 pixels to spare, so the third goes to a second line; `right` equal to
  // `twoWords` shows the space at the break is not counted.
  const Gfx::Rect r = Measure(*font, "abc abc abc", {0, 0, twoWords + 2, 100}, Gfx::kDtWordBreak);
  EXPECT_EQ(r.bottom, 24);
  EXPECT_EQ(r.right, twoWords);
  // A word longer than the line breaks where it overflows.
  const Gfx::Rect longWord = Measure(*font, "abcabcabc", {0, 0, word + 1, 100}, Gfx::kDtWordBreak);
  // Nine letters in a box that holds three make 3 lines, 3 * 12 = 36.
  EXPECT_EQ(longWord.bottom, 36);
}

class TextFontDrawTest : public RenderTest {
protected:
  // Lit columns and rows of white text drawn on black in `box`.
  struct Extent {
    // The minimums start above and the maximums below any pixel, so the first lit one replaces
    // them. With nothing lit `maxX` stays -1 and would pass an upper bound, hence the checks on
    // `lit`.
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1, lit = 0;
  };
  Extent Draw(const char* text, Gfx::Rect box, uint32_t format) {
    device_->Clear(Gfx::kClearTarget, 0xFF000000u);
    device_->BeginScene();
    Gfx::Sprite sprite(*device_);
    sprite.Begin(Gfx::kSpriteAlphaBlend);
    font_->DrawText(&sprite, text, box, format, 0xFFFFFFFFu);
    // End draws what the sprite has queued, so it has to come before Frame reads the pixels.
    sprite.End();
    device_->EndScene();
    const std::vector<uint32_t> f = Frame();
    Extent e;
    // White on black has equal channels, so the low byte alone tells brightness; the threshold of
    // 40 leaves out faint edge pixels.
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x)
        if ((f[y * kWidth + x] & 0xFF) > 40) {
          ++e.lit;
          e.minX = std::min(e.minX, int(x));
          e.maxX = std::max(e.maxX, int(x));
          e.minY = std::min(e.minY, int(y));
          e.maxY = std::max(e.maxY, int(y));
        }
    return e;
  }
  void SetUp() override {
    // Has to run first, since the font is made from `device_`.
    RenderTest::SetUp();
    font_ = MakeFont(device_.get());
  }
  std::unique_ptr<Gfx::TextFont> font_;
};

TEST_F(TextFontDrawTest, AlignmentPlacesTheTextInTheBox) {
  ASSERT_TRUE(font_);
  const Gfx::Rect box{0, 0, 64, 48};
  const Extent left = Draw("中", box, 0);
  const Extent centre = Draw("中", box, Gfx::kDtCenter | Gfx::kDtVCenter);
  const Extent right = Draw("中", box, Gfx::kDtRight | Gfx::kDtBottom);
  ASSERT_GT(left.lit, 10);
  const int32_t w = font_->MeasureLine("中");
  EXPECT_LE(left.maxX, w);
  EXPECT_LE(left.maxY, 12);
  // Comparing with the left-aligned drawing cancels the blank margin inside the glyph. For a width
  // of 12 the shift would be (64 - 12) / 2 = 26, give or take a pixel of rounding.
  EXPECT_NEAR(centre.minX - left.minX, (64 - w) / 2, 1);
  EXPECT_NEAR(centre.minY - left.minY, (48 - 12) / 2, 1);
  EXPECT_NEAR(right.minX - left.minX, 64 - w, 1);
  EXPECT_NEAR(right.minY - left.minY, 48 - 12, 1);
  EXPECT_EQ(right.lit, left.lit);
}

TEST_F(TextFontDrawTest, TextIsClippedToTheBoxUnlessNoClip) {
  ASSERT_TRUE(font_);
  const Extent clipped = Draw("中文中文中文", {5, 5, 25, 12}, 0);
  EXPECT_GT(clipped.lit, 0);
  EXPECT_GE(clipped.minX, 5);
  EXPECT_LT(clipped.maxX, 25);
  EXPECT_LT(clipped.maxY, 12);
  const Extent free = Draw("中文中文中文", {5, 5, 25, 12}, Gfx::kDtNoClip);
  EXPECT_GT(free.maxX, 30);
  EXPECT_GE(free.maxY, 12);
}
