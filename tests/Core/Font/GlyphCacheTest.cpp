// The glyph table and page placement of the glyph-cache font, its widths,
// and cutting text to a width.
#include <gtest/gtest.h>

#include <string>

#include "Core/Font/RDCutString.h"
#include "FontTestSupport.h"

TEST(GlyphPlacementTest, RowWrapsAtThePageEdge) {
  BoxFont font(12, 10);
  ASSERT_TRUE(font.EnsureGlyph('a'));
  font.SetCursor(0, 250, 20);
  ASSERT_TRUE(font.EnsureGlyph('b'));
  const auto& b = font.Glyph('b');
  EXPECT_EQ(b.page, 0);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 20 + 16); // height + 4
  EXPECT_EQ(font.CursorX(), 10);
  // A glyph that still fits stays on the row.
  font.SetCursor(0, 246, 40);
  ASSERT_TRUE(font.EnsureGlyph('c'));
  EXPECT_EQ(font.Glyph('c').x, 246);
  EXPECT_EQ(font.Glyph('c').y, 40);
}

TEST(GlyphPlacementTest, FullPageStartsANewOne) {
  BoxFont font(12, 10);
  ASSERT_TRUE(font.EnsureGlyph('a'));
  font.SetCursor(0, 250, 220);
  ASSERT_TRUE(font.EnsureGlyph('b')); // 220 + 16 = 236, 236 + 30 > 256
  EXPECT_EQ(font.Glyph('b').page, 1);
  EXPECT_EQ(font.Glyph('b').y, 0);
  EXPECT_EQ(font.Glyph('b').x, 0);
  ASSERT_TRUE(font.Page(1));
  EXPECT_EQ(font.Page(1)->GetWidth(), 256);
  // Page 0 keeps its glyph.
  EXPECT_EQ(font.Glyph('a').page, 0);
}

TEST(GlyphPlacementTest, NoPageLeftFailsWithoutWritingOverTheLastPage) {
  BoxFont font(12, 10);
  ASSERT_TRUE(font.EnsureGlyph('a'));
  font.SetCursor(RDFontCL::kPageCount - 1, 250, 230);
  EXPECT_FALSE(font.EnsureGlyph('b'));
  EXPECT_FALSE(font.IsMade('b'));
  EXPECT_EQ(font.GetTextWidth("b"), 0);
  EXPECT_EQ(font.CurrentPage(), RDFontCL::kPageCount - 1);
  // Every later glyph fails the same way; none lands on a used cell.
  EXPECT_FALSE(font.EnsureGlyph('c'));
  EXPECT_EQ(font.Glyph('a').advance, 10);
}

TEST(GlyphPlacementTest, GlyphsAreMadeOnceAndPagesAreA4R4G4B4) {
  BoxFont font(12, 8);
  EXPECT_EQ(font.GetTextWidth("abab"), 32);
  EXPECT_EQ(font.made, 2);
  ASSERT_TRUE(font.Page(0));
  EXPECT_EQ(font.Page(0)->GetFormat(), 26u);
  EXPECT_EQ(font.Page(1).get(), nullptr);
}

TEST(GlyphWidthTest, SpacingCountsAfterEveryCharacterAndScaleApplies) {
  BoxFont font(12, 8);
  font.SetSpacing(1);
  EXPECT_EQ(font.GetTextWidth("abc"), 27);
  font.SetScale(1.5f, 1.0f);
  EXPECT_EQ(font.GetTextWidth("abc"), 40); // 27 * 1.5 truncated
  EXPECT_EQ(font.GetTextWidth(nullptr), 0);
  const uint16_t units[] = {'a', 0xD6D0, 'c', 0, 'x'};
  font.SetScale(1.0f, 1.0f);
  EXPECT_EQ(font.GetTextWidthW(units), 27); // stops at the 0 unit
  EXPECT_EQ(font.GetTextWidthW(nullptr), 0);
}

TEST(GlyphWidthTest, TwoByteCharactersAreOneGlyph) {
  BoxFont font(12, 8);
  font.widths[0xD6D0] = 12; // 中
  EXPECT_EQ(font.GetTextWidth("中a"), 20);
  EXPECT_TRUE(font.IsMade(0xD6D0));
  EXPECT_FALSE(font.IsMade(0xD6));
  // A lead byte whose trail is missing is not read past the text's end.
  EXPECT_EQ(font.GetTextWidth("a\xD6"), 8);
}

TEST(GlyphWidthTest, HeightAndCharWidthFollowTheScale) {
  BoxFont font(12, 0);
  EXPECT_EQ(font.GetCharWidth(), 12); // no width: the height
  font.SetScale(2.0f, 0.5f);
  EXPECT_EQ(font.GetHeight(), 6);
  EXPECT_EQ(font.GetCharWidth(), 24);
  EXPECT_TRUE(font.IsName("box"));
  EXPECT_FALSE(font.IsName("BOX")); // letter case counts here
}

TEST(GlyphDrawTest, ZeroLengthDrawsNothing) {
  BoxFont font(12, 8);
  EXPECT_TRUE(font.DrawTextEx(nullptr, "abc", 0, 0, 0xFFFFFFFFu, nullptr, 0, 0));
  EXPECT_EQ(font.made, 0);
}

// RDCutString with characters 10 pixels wide.
TEST(CutStringTest, SplitsAtTheWidth) {
  struct Case {
    const char* text;
    int32_t width;
    const char* head;
    const char* rest;
  };
  const Case cases[] = {
      {"abcdef", 35, "abc", "def"},
      {"abcdef", 60, "abcdef", ""},
      {"abcdef", 5, "", "abcdef"},
      {"abcdef", 30, "abc", "def"},
      {"", 30, "", ""},
      // Two-byte characters (20 pixels here) stay whole.
      {"中文字", 45, "中文", "字"},
      {"a中b", 25, "a", "中b"},
      {"a中b", 30, "a中", "b"},
  };
  BoxFont font(12, 10);
  font.widths[0xD6D0] = 20;
  font.widths[0xCEC4] = 20;
  font.widths[0xD7D6] = 20;
  for (const Case& c : cases) {
    std::string head = "x", rest = "y";
    RDCutString(&font, c.text, c.width, head, rest);
    EXPECT_EQ(head, c.head) << c.text << " at " << c.width;
    EXPECT_EQ(rest, c.rest) << c.text << " at " << c.width;
  }
}

TEST(CutStringTest, NullFontLeavesTheOutputs) {
  std::string head = "h", rest = "r";
  RDCutString(nullptr, "abc", 100, head, rest);
  EXPECT_EQ(head, "h");
  EXPECT_EQ(rest, "r");
}

TEST(CutStringTest, WrappingAlwaysMovesOnPastAWideCharacter) {
  BoxFont font(12, 10);
  font.widths['W'] = 50;
  const auto lines = RDWrapText(&font, "abWcd", 25);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ab");
  EXPECT_EQ(lines[1], "W");
  EXPECT_EQ(lines[2], "cd");
  EXPECT_EQ(RDWrapText(&font, "WW", 0).size(), 2u);
}
