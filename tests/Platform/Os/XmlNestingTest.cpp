#include "Platform/Os/XmlNesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// n nested elements, opened with `open` each and closed in order.
std::string Nested(int n, const std::string& open = "<a>") { return Repeat(open, n) + Repeat("</a>", n); }

TEST(XmlNesting, RefusesWhatTheParserWouldNestBeyondTheLimit) {
  constexpr int kLimit = Os::kXmlDepthLimit;
  struct Case {
    const char* what;
    std::string text;
    bool within;
  };
  const Case cases[] = {
      {"at the limit", Nested(kLimit), true},
      {"one past it", Nested(kLimit + 1), false},
      {"a hundred thousand levels", Nested(100000), false},
      {"unclosed levels count", Repeat("<a>", kLimit + 1), false},
      {"a flat table", "<?xml version=\"1.0\"?><T>" + Repeat("<R a=\"1\" b='2'/>\n", 100000) + "</T>", true},
      {"siblings close", Repeat("<a><b/></a>", 10000), true},
      {"names of high bytes", Nested(kLimit + 1, "<\xB1\xED>"), false},
      {"markup in comments, CDATA and unknowns", Repeat("<!-- <a> --><![CDATA[<a>]]><!DOCTYPE <a>", 1000), true},
      // Values hold what would close a tag; tags hide nothing.
      {"self-closing text inside values", Nested(kLimit + 1, "<a x=\"/>\" y='/>'>"), false},
      {"'>' inside values", Nested(kLimit + 1, "<a x=\">\">"), false},
      // A declaration's version value is quoted, an unknown attribute's not:
      // what follows the declaration is read as the parser reads it.
      {"comment opener in a version", "<?xml version=\"<!--\"?>" + Nested(kLimit + 1) + "-->", false},
      {"quote in another attribute", "<?xml other=\"a>\"" + Nested(kLimit + 1), false},
      {"byte-order mark before the version", "<?xml \xEF\xBB\xBFversion=\"<!--\"?>" + Nested(kLimit + 1) + "-->",
       false},
      {"not XML", "plain text < 3 > 2", true},
      {"empty", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Os::XmlNestingWithin(c.text), c.within);
  }
}

TEST(XmlNesting, RefusesACharacterThatRunsIntoTheEnd) {
  // The parser's UTF-8 mode steps over a whole character from its first
  // byte, NUL or not, and would read on beyond the buffer.
  using namespace std::string_literals;
  const std::string doc = "\xEF\xBB\xBF<a b=\"\xE4\xB8\xAD\">";
  struct Case {
    const char* what;
    std::string text;
    bool within;
  };
  const Case cases[] = {
      {"a whole character last", doc + "\xE4\xB8\xAD", true},
      {"two bytes of three last", doc + "\xE4\xB8", false},
      {"a first byte last", doc + "\xC3", false},
      {"one byte of four last", doc + "\xF0", false},
      {"three bytes of four last", doc + "\xF0\x9F\x98", false},
      {"a whole four-byte character last", doc + "\xF0\x9F\x98\x80", true},
      {"only an attribute's opening", "\xEF\xBB\xBF<a b=\"\xE4", false},
      {"a first byte before a NUL", doc + "\xE4\x00<b/>"s, false},
      {"a whole character before a NUL", doc + "\xE4\xB8\xAD\x00<b/>"s, true},
      {"a CR LF pair read as one byte", doc + "\xE4\r\n", false},
      {"a CR alone is one byte", doc + "\xE4\r\r", true},
      // Bytes the parser steps over one at a time.
      {"0xC1 last", doc + "\xC1", true},
      {"0xF5 last", doc + "\xF5", true},
      {"a continuation byte last", doc + "\xAD", true},
      {"GB2312 text ending whole", "<a>\xD6\xD0\xCE\xC4</a>\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Os::XmlNestingWithin(c.text), c.within);
  }
  // A file load is checked the same way.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string cut = doc + "\xE4\xB8";
  std::fwrite(cut.data(), 1, cut.size(), file);
  std::rewind(file);
  EXPECT_FALSE(Os::XmlFileNestingWithin(file));
  std::fclose(file);
}

TEST(XmlNesting, AFileIsScannedFromItsPositionWhichStays) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string deep = Nested(Os::kXmlDepthLimit + 1);
  std::fputs("<a/>", file);
  std::fputs(deep.c_str(), file);
  std::fseek(file, 4, SEEK_SET);
  EXPECT_FALSE(Os::XmlFileNestingWithin(file));
  EXPECT_EQ(std::ftell(file), 4);
  EXPECT_TRUE(Os::XmlFileNestingWithin(file, Os::kXmlDepthLimit + 1));
  char first[4] = {};
  ASSERT_EQ(std::fread(first, 1, 3, file), 3u);
  EXPECT_STREQ(first, "<a>");
  std::fclose(file);
  EXPECT_FALSE(Os::XmlFileNestingWithin(nullptr));
}

} // namespace
