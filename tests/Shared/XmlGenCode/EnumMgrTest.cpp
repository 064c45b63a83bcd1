// Enum files: item values, flag names, the cache by file name and the order
// in which loaded files answer.
#include "Shared/XmlGenCode/EnumMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestProgramFolder.h"

namespace {

// Each test works on its own CEnumMgr and not on the shared instance, so a file loaded by one test
// cannot answer in another.
class EnumMgrTest : public testing::Test {
protected:
  // Writes the file below the game folder; returns its program path.
  std::string Write(const std::string& relative, const std::string& text) {
    // Lets a test name subfolders such as "a/" and "b/" that do not exist yet.
    std::filesystem::create_directories(folder.System(relative).parent_path());
    std::ofstream(folder.System(relative), std::ios::binary) << text;
    std::string path = folder.Path() + "\\" + relative;
    // Tests write relative paths with '/', while the returned program path uses backslashes.
    for (char& c : path)
      if (c == '/')
        c = '\\';
    return path;
  }

  TestProgramFolder folder;
  CEnumMgr enums; // a fresh cache per test
};

// A blank value counts on from the item before, a given one restarts the count: Zero 0, One 1, Ten
// 10, Eleven 11. Items of the "cmob" type take one bit each: A 1, B 2, C 4.
const char* const kEnumFile = R"(<?xml version="1.0" encoding="GB2312"?>
<enums enumfile="MagicEnumHelp" desc="魔法枚举">
  <enum type="enum" name="eCounted" desc="计数">
    <data name="Zero" desc="零" value=""/>
    <data name="One" desc="一" value=""/>
    <data name="Ten" desc="十" value="10"/>
    <data name="Eleven" desc="十一" value=""/>
  </enum>
  <enum type="enum" name="eOdd" desc="">
    <data name="Letters" desc="" value="abc"/>
    <data name="Blank" desc="" value=" 7"/>
    <data name="Negative" desc="" value="-3"/>
    <data name="Twice" desc="" value="20"/>
    <data name="Twice" desc="" value="15"/>
    <data name="Replaced" desc="" value="30"/>
    <data name="Replacing" desc="" value="30"/>
    <data/>
  </enum>
  <enum type="cmob" name="eFlags" desc="">
    <data name="A" desc="甲"/>
    <data name="B" desc="乙"/>
    <data name="C" desc="丙"/>
  </enum>
  <enum type="list" name="eOther" desc="">
    <data name="X" desc="" value="1"/>
  </enum>
  <other type="enum" name="eIgnored"><data name="Y" value="1"/></other>
</enums>
)";

TEST_F(EnumMgrTest, ItemValuesCountOnFromTheItemBeforeOrTakeTheirLeadingNumber) {
  EnumFileInfo* file = enums.LoadXML(Write("MagicEnumHelp.xml", kEnumFile), false);
  ASSERT_NE(file, nullptr);
  // The cache key is the file name in lower case, without its folder.
  EXPECT_EQ(file->strKey, "magicenumhelp.xml");
  EXPECT_EQ(file->strEnumFile, "MagicEnumHelp");
  EXPECT_EQ(file->strDesc, "魔法枚举");
  ASSERT_EQ(file->vecTypes.size(), 4u); // "other" elements are no types
  // A type of an unknown kind is kept in the list, but its items are not read, so look-ups in
  // eOther fail below.
  EXPECT_EQ(file->vecTypes[3].strType, "list");
  EXPECT_TRUE(file->vecTypes[3].mapItems.empty());

  struct Case {
    const char* type;
    const char* name;
    int32_t value;
  };
  // Items are stored by value. The second 30 therefore overwrites Replaced, and the name Twice,
  // present at 20 and 15, is met at 15 first. The item without attributes counts on from 30 to 31.
  // A failed look-up gives -1, whether the item or the whole type is missing.
  const Case cases[] = {
      {"eCounted", "Zero", 0},    {"eCounted", "One", 1},    {"eCounted", "Ten", 10},
      {"eCounted", "Eleven", 11}, {"eOdd", "Letters", 0},    {"eOdd", "Blank", 7},
      {"eOdd", "Negative", -3},   {"eOdd", "Twice", 15},     // the lower value of a repeated name
      {"eOdd", "Replaced", -1},   {"eOdd", "Replacing", 30}, // a later item of one value replaces the earlier
      {"eOdd", "", 31},                                      // an item without attributes: empty name, after 30
      {"eOdd", "Missing", -1},    {"eMissing", "Zero", -1},  {"eOther", "X", -1},
      {"eFlags", "B", 2},         {"eFlags", "C", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(enums.GetEnumValueFromNameOrDesc(c.type, c.name, false), c.value) << c.type << " " << c.name;
  // The last argument switches from names to descriptions, in both directions.
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eCounted", "十", true), 10);
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eCounted", 11, false), "Eleven");
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eCounted", 11, true), "十一");
  // 2 lies in the gap between One and Ten; gaps have no name.
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eCounted", 2, false), "Enum_Not_Found");
  // A negative value is found by name but never named.
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eOdd", -3, false), "Enum_Not_Found");
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eOther", 1, false), "Enum_Not_Found");
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eMissing", 0, false), "Enum_Not_Found");
}

TEST_F(EnumMgrTest, TextsAreBytesWhateverTheDeclarationSays) {
  // "测" is B2 E2: read as UTF-8, E2 would begin a character that swallows
  // the closing quote.
  const std::string path = Write("bare.xml",
                                 "<?xml version=\"1.0\"?>\n<enums enumfile=\"Bare\" desc=\"测\">"
                                 "<enum type=\"enum\" name=\"eBare\" desc=\"\"><data name=\"A\" desc=\"测\" "
                                 "value=\"\"/></enum></enums>");
  const EnumFileInfo* info = enums.LoadXML(path, true);
  ASSERT_NE(info, nullptr);
  // Both descriptions, on the root and on the item, have to come through with their bytes
  // unchanged.
  EXPECT_EQ(info->strDesc, "测");
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eBare", 0, true), "测");
}

TEST_F(EnumMgrTest, FlagsAreNamedAndReadAsBarSeparatedLists) {
  ASSERT_NE(enums.LoadXML(Write("flags.xml", kEnumFile), false), nullptr);
  struct Named {
    int32_t value;
    const char* text;
  };
  // A value is split into its bits: 5 is 1 + 4, so "A|C". 8 is a bit no flag has, 0 sets no bit
  // and -1 sets bits beyond C; such values get no name at all, not a partial one.
  for (const Named& c : {Named{1, "A"}, Named{2, "B"}, Named{4, "C"}, Named{5, "A|C"}, Named{7, "A|B|C"},
                         Named{0, "Enum_Not_Found"}, Named{8, "Enum_Not_Found"}, Named{-1, "Enum_Not_Found"}})
    EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eFlags", c.value, false), c.text) << c.value;
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eFlags", 6, true), "乙|丙");

  struct Read {
    const char* text;
    int32_t value;
  };
  // Blanks around a name and the order of names do not matter. One unknown or empty part fails the
  // whole list, so "A||B" and "A|" give -1. Enum_Not_Found is also -1 here; reading it as 0 for
  // flag members is done by CClassInfo.
  for (const Read& c : {Read{"A | C", 5}, Read{" C|A ", 5}, Read{"A|B|C", 7}, Read{"A|Nope", -1}, Read{"", -1},
                        Read{"A||B", -1}, Read{"A|", -1}, Read{"Enum_Not_Found", -1}})
    EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eFlags", c.text, false), c.value) << c.text;
}

TEST_F(EnumMgrTest, TheThirtyThirdFlagWrapsToTheFirstBit) {
  std::string items;
  // F0 to F31 take the 32 bits, F31 being the sign bit, INT32_MIN. F32 starts again at value 1 and
  // overwrites F0, which leaves 32 entries.
  for (int i = 0; i < 33; ++i)
    items += "<data name=\"F" + std::to_string(i) + "\" desc=\"\"/>";
  EnumFileInfo* file =
      enums.LoadXML(Write("many.xml", "<r><enum type=\"cmob\" name=\"eMany\">" + items + "</enum></r>"), false);
  ASSERT_NE(file, nullptr);
  const auto& flags = file->vecTypes.at(0).mapItems;
  EXPECT_EQ(flags.size(), 32u);
  EXPECT_EQ(flags.at(1).strName, "F32");
  EXPECT_EQ(flags.at(INT32_MIN).strName, "F31");
  // INT32_MAX has bits 0 to 30 set, so the list begins with F32, now the owner of the first bit,
  // and goes on with F1 and F2.
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eMany", INT32_MAX, false).substr(0, 11), "F32|F1|F2|F");
  // The sign bit and bit 0 together: INT32_MIN + 1.
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eMany", "F31|F32", false), INT32_MIN + 1);
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eMany", "F0", false), -1); // replaced by F32
}

TEST_F(EnumMgrTest, FilesAreCachedByTheirLowerCasedNameWhateverTheirFolder) {
  const std::string first = Write("a/MagicEnumHelp.xml", kEnumFile);
  // Differs from the first file in folder and letter case, but gives the same cache key; Zero is 5
  // here and 0 there.
  const std::string second = Write("b/MAGICENUMHELP.XML", R"(<r><enum type="enum" name="eCounted">
      <data name="Zero" value="5"/></enum></r>)");
  EnumFileInfo* loaded = enums.LoadXML(first, false);
  ASSERT_NE(loaded, nullptr);
  // Without reload the cached entry answers and the second file is not read, so Zero stays 0.
  EXPECT_EQ(enums.LoadXML(second, false), loaded);
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eCounted", "Zero", false), 0);
  EXPECT_EQ(enums.LoadXML("MagicEnumHelp.xml", false), loaded); // a bare name finds it too

  // Reload replaces the entry under the same key, so the pointer in loaded must not be used from
  // here on.
  ASSERT_NE(enums.LoadXML(second, true), nullptr);
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eCounted", "Zero", false), 5);
  EXPECT_EQ(enums.Files().size(), 1u);

  // What does not load leaves no entry; with reload the old one is gone too.
  EXPECT_EQ(enums.LoadXML("", false), nullptr);
  EXPECT_EQ(enums.LoadXML(Write("broken.xml", "<r><enum>"), false), nullptr);
  EXPECT_EQ(enums.LoadXML(Write("empty.xml", "<!-- nothing -->"), false), nullptr);
  std::string deep = "<r>";
  // Opens a hundred thousand elements and closes none; this has to be refused like the other
  // damaged files, without parsing its way down.
  for (int i = 0; i < 100000; ++i)
    deep += "<enum>";
  EXPECT_EQ(enums.LoadXML(Write("deep.xml", deep), false), nullptr);
  EXPECT_EQ(enums.LoadXML(folder.Path() + "\\absent.xml", false), nullptr);
  EXPECT_EQ(enums.Files().size(), 1u);
  // Same key as the loaded file, with reload: the old entry goes although the new text cannot be
  // read, so the cache ends up empty.
  EXPECT_EQ(enums.LoadXML(Write("c/magicenumhelp.xml", "not xml"), true), nullptr);
  EXPECT_TRUE(enums.Files().empty());
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eCounted", "Zero", false), -1);
}

TEST_F(EnumMgrTest, ATypeInTwoFilesIsAnsweredByTheFileWhoseKeySortsFirst) {
  // Loaded first, yet its key "b.xml" sorts after "a.xml", so its eShared comes second. The two
  // types of one name inside this file also show that a repeated name is allowed.
  ASSERT_NE(enums.LoadXML(Write("b.xml", R"(<r><enum type="enum" name="eShared"><data name="N" value="2"/></enum>
      <enum type="enum" name="eShared"><data name="N" value="3"/></enum></r>)"),
                          false),
            nullptr);
  ASSERT_NE(enums.LoadXML(Write("A.xml", R"(<r><enum type="enum" name="eShared"><data name="N" value="1"/></enum>
      <enum type="enum" name="eNamed"><data name="M" value="1"/></enum></r>)"),
                          false),
            nullptr);
  // 1 comes from A.xml: the order of the keys decides, not the order of loading.
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eShared", "N", false), 1);
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eShared", 1, false), "N");
  // The first type of the name decides, also when it lacks the value.
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eShared", 2, false), "Enum_Not_Found");
}

TEST_F(EnumMgrTest, NegativeValuesPassOverAnEnumTypeToTheNextOfTheName) {
  // One file with two types named eNeg: an enum with Low at -4, then a flag type with P at 1.
  ASSERT_NE(enums.LoadXML(Write("neg.xml", R"(<r><enum type="enum" name="eNeg"><data name="Low" value="-4"/></enum>
      <enum type="cmob" name="eNeg"><data name="P"/></enum></r>)"),
                          false),
            nullptr);
  // An enum type skips a negative value, a flag type skips what it cannot
  // name; the walk ends without a name.
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eNeg", -4, false), "Enum_Not_Found");
  // Searching by name has no such rule for negative values and finds Low in the enum type.
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eNeg", "Low", false), -4);
  // A value the enum type lacks ends the walk there.
  EXPECT_EQ(enums.GetEnumNameOrDescFromValue("eNeg", 1, false), "Enum_Not_Found");
}

} // namespace
