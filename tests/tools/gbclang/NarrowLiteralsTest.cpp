// The narrow-literal rewrite that lets clang compile the game's text as
// GB18030. Inputs are written with escapes only, so that this file means the
// same to every compiler: "\xe4\xb8\xad" is U+4E2D in UTF-8, which GB18030
// writes as D6 D0 ("\326\320" in the output).
#include "tools/gbclang/NarrowLiterals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each row holds the text given to the converter and the exact text expected back. A row whose two
// texts are equal also demands that the result reports no change.
struct Case {
  const char* what;
  std::string in;
  std::string out;
};

TEST(NarrowLiterals, RewritesNarrowLiteralsAndLeavesTheRest) {
  // Output bytes are three-digit octal escapes, which a following character cannot lengthen, as it
  // could a hex escape. The four-byte row shows why digits are escaped too: U+00B5 becomes 81 30
  // 85 38, so the bytes 30 and 38 come out as \060 and \070 and not as bare digits.
  const Case cases[] = {
      {"plain", "f(\"a\xe4\xb8\xad\");", "f(\"a\\326\\320\");"},
      {"character", "int c = '\xe4\xb8\xad';", "int c = '\\326\\320';"},
      {"escapes kept", "\"\\\"\xe4\xb8\xad\\\\\" \"\\x41\"", "\"\\\"\\326\\320\\\\\" \"\\x41\""},
      {"universal name", "\"\\u4e2d\\U00004E2D\\u0041\"", "\"\\326\\320\\326\\320\\u0041\""},
      {"other encodings",
       "u8\"\xe4\xb8\xad\" u\"\xe4\xb8\xad\" U'\xe4\xb8\xad' L\"\xe4\xb8\xad\" u8R\"(\xe4\xb8\xad)\"",
       "u8\"\xe4\xb8\xad\" u\"\xe4\xb8\xad\" U'\xe4\xb8\xad' L\"\xe4\xb8\xad\" u8R\"(\xe4\xb8\xad)\""},
      {"digit separators", "int n = 1'000'0; \"\xe4\xb8\xad\"", "int n = 1'000'0; \"\\326\\320\""},
      {"comments", "// \"\xe4\xb8\xad\n/* '\xe4\xb8\xad\" */ x", "// \"\xe4\xb8\xad\n/* '\xe4\xb8\xad\" */ x"},
      {"directives", "#include \"\xe4\xb8\xad.h\"\n# 3 \"\xe4\xb8\xad.cpp\" 1\n#define T \"\xe4\xb8\xad\"\n",
       "#include \"\xe4\xb8\xad.h\"\n# 3 \"\xe4\xb8\xad.cpp\" 1\n#define T \"\\326\\320\"\n"},
      {"apostrophe in skipped text", "#if 0\ndon't\n#endif\n\"\xe4\xb8\xad\"", "#if 0\ndon't\n#endif\n\"\\326\\320\""},
      {"suffix and identifiers", "x\"\xe4\xb8\xad\"_s Lx\"\xe4\xb8\xad\"", "x\"\\326\\320\"_s Lx\"\\326\\320\""},
      {"four-byte code", "\"\\u00b5\"", "\"\\201\\060\\205\\070\""},
  };
  for (const Case& c : cases) {
    const GbClang::NarrowLiteralsResult r = GbClang::ConvertNarrowLiterals(c.in, "unit.cpp");
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.text, c.out) << c.what;
    EXPECT_EQ(r.changed, c.in != c.out) << c.what;
  }
}

TEST(NarrowLiterals, ARawLiteralBecomesAnOrdinaryOneAndLaterLinesKeepTheirNumbers) {
  // The first raw literal holds a line break, quotes, a backslash, a tab and a ")" that does not
  // end it, since the delimiter is x. The second is plain ASCII and must come back raw.
  const std::string in = "a = R\"x(\xe4\xb8\x80\n\"b\"\\)\t)x\";\nnext();\nc = R\"(plain\n)\";";
  const GbClang::NarrowLiteralsResult r = GbClang::ConvertNarrowLiterals(in, "unit.cpp");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.text, "a = \"\\322\\273\\n\\\"b\\\"\\\\)\\011\"\n;\nnext();\nc = R\"(plain\n)\";");
  EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), std::count(in.begin(), in.end(), '\n'));
}

TEST(NarrowLiterals, TextThatIsNotUtf8IsAnErrorAtItsLine) {
  // A truncated sequence, a stray FF and the overlong C0 AF are refused. The marker "# 40" numbers
  // the line after it, so the blank line is 40 and the literal 41. The raw literal is reported at
  // the line where it opens, though its bad bytes are on the next.
  const struct {
    std::string in;
    std::string error;
  } cases[] = {
      {"\"\xe4\xb8\"", "unit.cpp:1: a string or character literal that is not UTF-8"},
      {"x\n# 40 \"Game/Text.cpp\" 2\n\ny = \"\xff\";",
       "Game/Text.cpp:41: a string or character literal that is not UTF-8"},
      {"R\"(\n\xc0\xaf)\"", "unit.cpp:1: a string or character literal that is not UTF-8"},
  };
  for (const auto& c : cases) {
    const GbClang::NarrowLiteralsResult r = GbClang::ConvertNarrowLiterals(c.in, "unit.cpp");
    EXPECT_FALSE(r.ok) << c.in;
    EXPECT_EQ(r.error, c.error);
  }
}

} // namespace
