// The face font's own rules (names, sizes, widths), without a canvas.
#include <gtest/gtest.h>

#include "Core/Font/DXFontCL.h"
#include "Platform/Render/TextFont.h"

TEST(FaceFontTest, NamesSizesAndWidths) {
  DXFontCL font;
  ASSERT_TRUE(font.Create(nullptr, "system", "宋体", 0, 0, 12, 400, nullptr, false));
  EXPECT_TRUE(font.IsName("SYSTEM"));
  EXPECT_TRUE(font.IsName("system"));
  EXPECT_FALSE(font.IsName("system2"));
  EXPECT_FALSE(font.IsName(nullptr));
  EXPECT_EQ(font.GetHeight(), 12);
  EXPECT_EQ(font.GetCharWidth(), 12); // no width: the height
  EXPECT_EQ(font.GetWeight(), 400);
  EXPECT_TRUE(font.GetGrow()); // on until the settings say otherwise
  EXPECT_EQ(font.GetTextWidth(""), 0);
  const int32_t w = font.GetTextWidth("中文");
  EXPECT_EQ(w, font.GetTextFont()->MeasureLine("中文"));
  font.SetScale(2.0f, 0.5f);
  EXPECT_EQ(font.GetTextWidth("中文"), 2 * w);
  EXPECT_EQ(font.GetHeight(), 6);
  EXPECT_EQ(font.GetCharWidth(), 24);
  EXPECT_FALSE(font.DrawTextW(nullptr, nullptr, 0, 0, 0, 0)); // no unit text
  EXPECT_EQ(font.GetTextWidthW(nullptr), 0);
}

TEST(FaceFontTest, WidthAndNamesAreKeptAsGiven) {
  DXFontCL font;
  const std::string longName(300, 'n');
  ASSERT_TRUE(font.Create(nullptr, longName.c_str(), "宋体", 0, 6, 12, 0, nullptr, false));
  EXPECT_EQ(font.GetCharWidth(), 6);
  EXPECT_EQ(font.GetName().size(), 254u); // the name field holds 254 bytes
  EXPECT_STREQ(font.FaceName(), "宋体");
  // No height: the default size draws; the font still reports what it got.
  DXFontCL unsized;
  ASSERT_TRUE(unsized.Create(nullptr, "x", "宋体", 0, 0, 0, 0, nullptr, false));
  EXPECT_EQ(unsized.GetHeight(), 0);
  EXPECT_EQ(unsized.GetTextFont()->LineHeight(), 12);
  DXFontCL huge;
  EXPECT_FALSE(huge.Create(nullptr, "x", "宋体", 0, 0, 5000, 0, nullptr, false));
}
