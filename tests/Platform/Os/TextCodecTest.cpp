#include "Platform/Os/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// Literals are compiled to CP936, so "窗口" here is the program's own bytes.
TEST(TextCodec, RoundTripsGb2312ThroughUtf8AndUtf16) {
  const std::string gbk = "窗口初始化失败 abc";
  ASSERT_EQ(std::string("\xB4\xB0\xBF\xDA", 4), gbk.substr(0, 4));
  const std::string utf8 = Os::Utf8FromGbk(gbk);
  EXPECT_EQ(std::string("\xE7\xAA\x97\xE5\x8F\xA3", 6), utf8.substr(0, 6));
  EXPECT_EQ(gbk, Os::GbkFromUtf8(utf8));
  const std::u16string u16 = Os::Utf16FromGbk(gbk);
  EXPECT_EQ(u'\u7A97', u16[0]);
  EXPECT_EQ(gbk, Os::GbkFromUtf16(u16));
  EXPECT_EQ(utf8, Os::Utf8FromUtf16(Os::Utf16FromUtf8(utf8)));
}

TEST(TextCodec, BadInputIsReplacedNotFatal) {
  // A trailing lead byte, and bytes that are not UTF-8.
  EXPECT_EQ("a\xEF\xBF\xBD", Os::Utf8FromGbk("a\xB4"));
  EXPECT_EQ(u"a\uFFFD", Os::Utf16FromUtf8("a\xFF"));
  EXPECT_TRUE(Os::Utf8FromGbk("").empty());
}

// The program's text is ASCII and whole double-byte characters: a character
// without a double-byte form (the euro sign, which CP936 keeps as the lone
// byte 0x80) becomes "?", never a byte an edit would join with the next one.
TEST(TextCodec, TextForTheProgramHoldsOnlyAsciiAndWholePairs) {
  struct Case {
    const char* utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"x\xF0\x9F\x98\x80", "x?"}, // outside the code page
      {"\xE2\x82\xAC"
       "ab",
       "?ab"},                                           // euro sign
      {"a\xE2\x82\xAC", "a?"},                           // at the end
      {"\xE7\xAA\x97\xE2\x82\xAC\xE5\x8F\xA3", "窗?口"}, // between two characters
      {"\xE4\xB9\x97", std::string("\x81\x5C", 2)},      // a GBK character stays whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Os::GbkFromUtf8(c.utf8), c.gbk);
    EXPECT_EQ(Os::GbkFromUtf16(Os::Utf16FromUtf8(c.utf8)), c.gbk);
  }
}

} // namespace
