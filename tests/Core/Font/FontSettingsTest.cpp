// Reading "FontSetting.xml".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/Font/FontSettings.h"
#include "Platform/Os/SystemPath.h"

namespace {

// Holds one settings file on disk for as long as the object lives. The file name is fixed, so two
// live at once would overwrite each other; the tests keep each in its own scope.
struct TempFile {
  explicit TempFile(const std::string& text) {
    path = std::filesystem::current_path() / "font_settings_test.xml";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadFile opens it.
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TempFile() { std::filesystem::remove(path); }
  std::string Program() const { return Os::FromSystemPath(path.string()); }
  std::filesystem::path path;
};

} // namespace

// Of the five children of Root, three become entries: the element's own name does not matter, but
// a child lacking either FontUseName or FontName is dropped.
TEST(FontSettingsTest, EveryChildOfRootIsAnEntry) {
  // Written in GB2312, as the game's files are.
  TempFile f(std::string("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<Root>\n") +
             "<Font FontUseName=\"system\" FontName=\"宋体\" FontWidth=\"6\" FontHeight=\"12\"/>\n"
             "<Other FontUseName=\"SIMLI18\" FontName=\"simli.ttf\" FontType=\"1\" FontHeight=\"18\" FontGrow=\"1\""
             " UseMono=\"1\" FontWeight=\"700\"/>\n"
             "<Font FontUseName=\"odd\" FontName=\"x\" FontType=\"abc\" FontHeight=\"12px\"/>\n"
             "<Font FontName=\"no use name\"/>\n"
             "<Font FontUseName=\"no font name\"/>\n"
             "</Root>\n");
  FontSettings s;
  ASSERT_TRUE(s.LoadFile(f.Program()));
  ASSERT_EQ(s.Entries().size(), 3u);
  const FontSetting& a = s.Entries()[0];
  EXPECT_EQ(a.FontUseName, "system");
  EXPECT_EQ(a.FontName, "宋体");
  EXPECT_EQ(a.FontType, 0);
  EXPECT_EQ(a.FontWidth, 6);
  EXPECT_EQ(a.FontHeight, 12);
  EXPECT_EQ(a.FontGrow, 0);
  EXPECT_EQ(a.UseMono, 0);
  const FontSetting& b = s.Entries()[1];
  EXPECT_EQ(b.FontType, 1);
  EXPECT_EQ(b.FontHeight, 18);
  EXPECT_EQ(b.FontGrow, 1);
  EXPECT_EQ(b.UseMono, 1);
  EXPECT_EQ(b.FontWeight, 700);
  const FontSetting& c = s.Entries()[2];
  EXPECT_EQ(c.FontType, 0); // as atoi reads "abc"
  // "12px" gives 12: the leading digits count and the rest is ignored.
  EXPECT_EQ(c.FontHeight, 12);
  // A second load appends.
  ASSERT_TRUE(s.LoadFile(f.Program()));
  // Three entries plus the same three again make six, as duplicates are not merged. Loading afresh
  // therefore needs a Clear first.
  EXPECT_EQ(s.Entries().size(), 6u);
}

TEST(FontSettingsTest, MissingOrMalformedFilesAddNothing) {
  FontSettings s;
  EXPECT_FALSE(s.LoadFile("\\no\\such\\FontSetting.xml"));
  {
    // The Font element is never closed, so the document is malformed even though both names were
    // already readable.
    TempFile f("<Root><Font FontUseName=\"a\" FontName=\"b\"></Root>");
    EXPECT_FALSE(s.LoadFile(f.Program()));
  }
  {
    // Well-formed with a complete entry, but refused because the top element is not Root.
    TempFile f("<Fonts><Font FontUseName=\"a\" FontName=\"b\"/></Fonts>");
    EXPECT_FALSE(s.LoadFile(f.Program()));
  }
  {
    TempFile f("");
    EXPECT_FALSE(s.LoadFile(f.Program()));
  }
  // One settings object went through all four failed loads, so this single check covers each of
  // them.
  EXPECT_TRUE(s.Entries().empty());
}

TEST(FontSettingsTest, FontsFolderIsASystemFolder) {
  FontSettings s;
  const std::string folder = s.FontsFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::is_directory(Os::ToSystemPath(folder)));
  // The folder comes without a trailing backslash, so a caller adds the separator before a file
  // name.
  EXPECT_NE(folder.back(), '\\');
}
