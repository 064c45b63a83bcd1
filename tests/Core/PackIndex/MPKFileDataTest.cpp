/*
 * Checks how an XML pack list is read into a table keyed by the number of the pack. The first
 * tests parse text in memory into a local table and look at filled, replaced and untouched
 * entries; refused text must leave the table as it was. The last test reads a file from a folder
 * and looks the result up through FindMPKInfo, which takes no table.
 */
#include "Core/PackIndex/MPKFileData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "PackFixture.h"

using namespace packfixture;

namespace {

// strnlen stops at the size of the field, so the digits are read correctly even if no terminator
// follows them.
std::string Md5Of(const MPKInfo& info) { return std::string(info.md5, strnlen(info.md5, sizeof info.md5)); }

TEST(MPKFileData, ParsesEntriesAndKeepsTheFirst16Md5Digits) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<MPKFiles>\n"
      "  <File ID=\"012345\" Size=\"300\" MD5=\"0123456789abcdef0123456789ABCDEF\"/>\n"
      "  <File ID=\"512345\" MD5=\"ABC\"/>\n" // no size: 0; short MD5 kept as it is
      "  <Pack ID=\"55005\" Size=\"7\"/>\n"   // no MD5
      "</MPKFiles>\n";
  MPKInfoTable table;
  table[99] = MPKInfo{"99", 1, {}};
  ASSERT_TRUE(ParseMPKFileData(xml.data(), xml.size(), table));
  // The size is checked before the lookups below, because operator[] would add an entry that is
  // missing. Entry 99 and the three parsed ones make 4.
  ASSERT_EQ(table.size(), 4u); // reading never removes an entry
  // The key is the number, so "012345" is found under 12345 while the id keeps its leading zero.
  // The second list writes "12345" and meets the same entry.
  EXPECT_EQ(table[12345].id, "012345");
  EXPECT_EQ(table[12345].size, 300);
  EXPECT_EQ(Md5Of(table[12345]), "0123456789abcdef");
  EXPECT_EQ(table[512345].size, 0);
  EXPECT_EQ(Md5Of(table[512345]), "ABC");
  EXPECT_EQ(Md5Of(table[55005]), "");
  EXPECT_EQ(table[99].size, 1);

  const std::string again = "<MPKFiles><F ID=\"12345\" Size=\"5\" MD5=\"ff\"/></MPKFiles>";
  ASSERT_TRUE(ParseMPKFileData(again.data(), again.size(), table));
  EXPECT_EQ(table[12345].id, "12345"); // replaced
  EXPECT_EQ(table[12345].size, 5);

  // The list is found among other top-level elements.
  const std::string later = "<Note/><MPKFiles><F ID=\"60005\" Size=\"3\"/></MPKFiles>";
  ASSERT_TRUE(ParseMPKFileData(later.data(), later.size(), table));
  EXPECT_EQ(table[60005].size, 3);
}

TEST(MPKFileData, BytesAreTakenAsTheyStandEvenWhereTheDeclarationSaysNothing) {
  // B2 E2 ("测" in GB2312) read as UTF-8 would swallow the closing quote, as
  // a text ending in a lead byte swallowed its terminator.
  const std::string xml = "<?xml version=\"1.0\"?><MPKFiles><File ID=\"7\" MD5=\"\xB2\xE2\"/></MPKFiles>";
  MPKInfoTable table;
  ASSERT_TRUE(ParseMPKFileData(xml.data(), xml.size(), table));
  EXPECT_EQ(Md5Of(table[7]), "\xB2\xE2");
}

TEST(MPKFileData, RefusesWhatIsNotAPackList) {
  const char* bad[] = {"", "<MPKFiles><F ID=\"1\"></MPKFiles>", "<Other><F ID=\"1\"/></Other>", "not xml at all"};
  for (const char* text : bad) {
    MPKInfoTable table;
    // The second and third texts also name pack 1, without a size. Had their entry been applied
    // before the refusal, the 9 would be lost.
    table[1] = MPKInfo{"1", 9, {}};
    EXPECT_FALSE(ParseMPKFileData(text, std::strlen(text), table)) << text;
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table[1].size, 9);
  }
}

TEST(MPKFileData, ReadsTheFolderFileIntoTheProcessTable) {
  TempFolder tmp("mpkfiledata");
  // The folder is still empty here, so reading fails until the file has been written.
  EXPECT_FALSE(ReadMPKFileData(tmp.Path().c_str()));
  const std::string xml = "<MPKFiles><File ID=\"777001\" Size=\"12\" MD5=\"00112233445566778899\"/></MPKFiles>";
  WriteAll(tmp.System() / "MPKFileData.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
  ASSERT_TRUE(ReadMPKFileData(tmp.Path().c_str()));
  const MPKInfo* info = FindMPKInfo(777001);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->size, 12);
  // Of the 20 digits in the file the first 16 are kept.
  EXPECT_EQ(Md5Of(*info), "0011223344556677");
  EXPECT_EQ(FindMPKInfo(777002), nullptr);
}

} // namespace
