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
  // A trailing lead byte, and a character CP936 has no code for.
  EXPECT_EQ("a\xEF\xBF\xBD", Os::Utf8FromGbk("a\xB4"));
  EXPECT_EQ("x?", Os::GbkFromUtf8("x\xF0\x9F\x98\x80"));
  EXPECT_EQ(u"a\uFFFD", Os::Utf16FromUtf8("a\xFF"));
  EXPECT_TRUE(Os::Utf8FromGbk("").empty());
}

} // namespace
