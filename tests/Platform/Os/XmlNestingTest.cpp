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
