/*
 * Checks the text helpers: number parsing, caseless comparison, trimming, replacing, splitting,
 * bounded formatting and number output. Most parsers are driven by tables of input and expected
 * result, with the output preset to a value that shows whether a failed call wrote to it. The
 * number readers treat bad input differently, giving zero, the end of the range, or a refusal, and
 * the tables pin down which does what. The formatting test runs one body over four functions that
 * differ in buffer size.
 */
#include "Core/Util/SPrintf.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Parts = std::vector<std::string>;

TEST(StrToNum, DecimalHexAndGarbage) {
  // Leading blanks and a sign are accepted, and reading stops at the first character that is no
  // digit. Hexadecimal may use all 32 bits, so 0xFFFFFFFF becomes -1, while decimal has to fit the
  // signed range: 4294967295, the same number, gives 0. An x later in the text selects hexadecimal
  // but does not skip garbage before it, so "zz0x10" gives 0.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"123", 123},
      {"  42", 42},
      {"-17", -17},
      {"12abc", 12},
      {"0x1F", 31},
      {"0X1f", 31},
      {"0x7fffffff", 0x7fffffff},
      {"1Fx", 31}, // an 'x' anywhere makes it hexadecimal
      // Hexadecimal text gives its bits: colours with the top bit set.
      {"0xFFFFFFFF", -1},
      {"0xff00ff00", int32_t(0xFF00FF00u)},
      {"0x80000000", INT32_MIN},
      {"FFFFFFFFx", -1},
      {" +0x10", 16},
      {"-0x1", -1},
      {"0x00000000FFFFFFFF", -1}, // leading zeros are no extra bits
      {"0x100000000", 0},         // 33 bits
      {"0x", 0},
      {"0xg", 0},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"x", 0},
      {"zz0x10", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0}, // decimal must fit the signed range
      {"-2147483649", 0},
      {"4294967295", 0},
      {"99999999999", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrToNum(c.text), c.value) << '"' << c.text << '"';
}

// Differs from StrToNum in two ways: a value out of range is held at the nearest end instead of
// becoming 0, and an x ends the number, so "0x10" reads as 0.
TEST(StrToNum, AtoiSaturatesAtTheEndsOfTheRange) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12", 12},
      {" -7|", -7},
      {"", 0},
      {"x5", 0},
      {"0x10", 0}, // decimal only
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AtoiSaturated(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(AtoiSaturated(static_cast<const char*>(nullptr)), 0);
}

TEST(ReadDecimal, DigitsOnlyWithinTheLimit) {
  const struct {
    const char* text;
    // The caller's limit on digits. A limit of 19 does not lift the fixed maximum of 18, which
    // keeps any accepted number within int64_t.
    size_t maxDigits;
    bool ok;
    int64_t value;
  } cases[] = {
      {"0", 18, true, 0},
      {"8080", 9, true, 8080},
      {"999999999", 9, true, 999999999},
      {"1000000000", 9, false, 0}, // ten digits
      {"999999999999999999", 18, true, 999999999999999999},
      {"9999999999999999999", 19, false, 0}, // 19 digits may not fit: 18 is the most
      {"", 18, false, 0},
      {" 1", 18, false, 0},
      {"1\t", 18, false, 0},
      {"-1", 18, false, 0},
      {"+1", 18, false, 0},
      {"1x", 18, false, 0},
  };
  for (const auto& c : cases) {
    // A refused text must leave the output alone, so -7 has to survive. Blanks, signs and trailing
    // characters are refusals here, not skipped or cut off.
    int64_t value = -7;
    EXPECT_EQ(ReadDecimal(c.text, &value, c.maxDigits), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : -7) << '"' << c.text << '"';
  }
}

TEST(ReadAmount64, LeadingDigitsUpToTheLargestAmount) {
  const struct {
    const char* text;
    bool ok;
    // Also checked on failure, since the output is written then too: 0 when there is no leading
    // digit, the largest value when the number is too big.
    uint64_t value;
  } cases[] = {
      {"007", true, 7},
      {"18446744073709551615", true, UINT64_MAX},
      {"18446744073709551616", false, UINT64_MAX}, // one more
      {"9999999999999999999999999", false, UINT64_MAX},
      {"12ab", true, 12},
      {"", false, 0},
      {"-5", false, 0},
      {" 5", false, 0},
  };
  for (const auto& c : cases) {
    // 3 is no expected result, so a call that left the output unwritten would be noticed.
    uint64_t value = 3;
    EXPECT_EQ(ReadAmount64(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(StringHelpers, NoCaseComparesAsciiLettersOnly) {
  EXPECT_TRUE(EqualsNoCase("Content-Length", "content-LENGTH"));
  EXPECT_FALSE(EqualsNoCase("gzip", "gzip "));
  // Bytes above 0x7F are no letters: the two halves of a GB2312 character
  // must match exactly ("\xC4\xE3" and "\xE4\xE3" differ only by 0x20).
  EXPECT_FALSE(EqualsNoCase("\xC4\xE3", "\xE4\xE3"));
  EXPECT_FALSE(EqualsNoCase("@", "`")); // 0x40 and 0x60 are no letters either
  EXPECT_TRUE(StartsWithNoCase("HTTP://host/", "http://"));
  // A text shorter than the prefix is no match, and the same goes for the suffix check below.
  EXPECT_FALSE(StartsWithNoCase("http:/", "http://"));
  EXPECT_TRUE(EndsWithNoCase("0001.MPK", ".mpk"));
  EXPECT_FALSE(EndsWithNoCase("mpk", ".mpk"));
  EXPECT_TRUE(LessNoCase("Accept", "b"));
  // Neither spelling sorts before the other, so an ordered container using this comparison treats
  // them as one key.
  EXPECT_FALSE(LessNoCase("ETag", "etag"));
  EXPECT_FALSE(LessNoCase("etag", "ETag"));
  // This needs the bytes compared as unsigned: 0xC4 is 196, above 'z' at 122, but would be
  // negative as a signed char.
  EXPECT_TRUE(LessNoCase("z", "\xC4")); // a GB2312 byte sorts after ASCII
  EXPECT_EQ(TrimBlanks(" \t max = 5\t "), "max = 5");
  EXPECT_EQ(TrimBlanks("\r\n"), "\r\n"); // only spaces and tabs
  EXPECT_EQ(TrimBlanks(" \t "), "");
}

TEST(StringHelpers, TrimRemoveAndLower) {
  const std::string blanks = " \t\r\n";
  // Nothing but blanks, so trimming has to stop at the start of the string instead of running past
  // it.
  std::string s = " \t\r\n\n ";
  EXPECT_EQ(TrimRight(s, blanks), "");
  s = "";
  EXPECT_EQ(TrimLeft(s, blanks), "");
  s = "\t a b \r\n";
  EXPECT_EQ(TrimLeft(s, blanks), "a b \r\n");
  s = "\t a b \r\n";
  EXPECT_EQ(TrimRight(s, blanks), "\t a b");
  s = "\t a b \r\n";
  EXPECT_EQ(Trim(s, blanks), "a b");
  s = "xxaxbxx";
  EXPECT_EQ(RemoveChar(s, 'x'), "ab");
  s = "MiXeD\\Path.XML";
  EXPECT_EQ(ToLowerInPlace(s), "mixed\\path.xml");
}

TEST(StringHelpers, ReplaceAllRestartsAndForwardDoesNot) {
  std::string s = "aab";
  // The search begins again after a replacement: "aab" becomes "ab", which is a new hit and
  // becomes "b".
  EXPECT_EQ(ReplaceAll(s, "ab", "b"), "b") << "a replacement that forms a new hit is replaced too";
  s = "c:\\\\dir\\\\\\file";
  // The run of three backslashes shrinks to two and then to one.
  EXPECT_EQ(ReplaceAll(s, "\\\\", "\\"), "c:\\dir\\file");
  s = "a\\b\\\\c";
  // Searching goes on behind the inserted text. Starting over would find the new backslashes and
  // double them without end.
  EXPECT_EQ(ReplaceAllForward(s, "\\", "\\\\"), "a\\\\b\\\\\\\\c") << "each backslash doubled once";
  s = "aab";
  EXPECT_EQ(ReplaceAllForward(s, "ab", "b"), "ab");
  // Misuse that would never end or never start.
  s = "a-b";
  // The replacement contains the search text, so restarting would loop forever; the hit is
  // replaced once instead. The string itself has changed, which is why the empty searches below,
  // which do nothing, still see "a--b".
  EXPECT_EQ(ReplaceAll(s, "-", "--"), "a--b");
  EXPECT_EQ(ReplaceAll(s, "", "x"), "a--b");
  EXPECT_EQ(ReplaceAllForward(s, "", "x"), "a--b");
}

TEST(StringHelpers, SplitAtFirstAndLast) {
  std::string left = "?", right = "?";
  EXPECT_TRUE(SplitAtFirst("a\\b\\c", '\\', &left, &right));
  EXPECT_EQ(left, "a");
  EXPECT_EQ(right, "b\\c");
  EXPECT_TRUE(SplitAtLast("a\\b\\c", '\\', &left, &right));
  EXPECT_EQ(left, "a\\b");
  EXPECT_EQ(right, "c");
  // Without a separator the whole text goes to the left part and the right part is emptied,
  // although the call returns false.
  EXPECT_FALSE(SplitAtLast("file.txt", '\\', &left, &right));
  EXPECT_EQ(left, "file.txt");
  EXPECT_EQ(right, "");
  right = "kept";
  // A null output is skipped, so a caller can ask for one half.
  SplitAtFirst("k=v", '=', nullptr, &right);
  EXPECT_EQ(right, "v");
  std::string self = "dir\\name";
  // The output may be the input string itself; writing the left part must not spoil the text still
  // being read.
  SplitAtLast(self, '\\', &self, nullptr);
  EXPECT_EQ(self, "dir");
}

TEST(StringHelpers, SplitStringAndSplitByChar) {
  // Old contents are discarded even when the text is empty and yields no parts.
  Parts parts{"old"};
  EXPECT_EQ(SplitString("", &parts, ',', false), 0);
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(SplitString("a, b,  c", &parts, ',', true), 3);
  EXPECT_EQ(parts, (Parts{"a", "b", "c"}));
  // An empty part between separators is kept, but a separator at the end opens no further part, so
  // this gives 3 and not 4.
  EXPECT_EQ(SplitString("a,,b,", &parts, ',', false), 3);
  EXPECT_EQ(parts, (Parts{"a", "", "b"}));
  // With blank skipping on, a text of spaces yields no part at all.
  EXPECT_EQ(SplitString("   ", &parts, ',', true), 0);
  EXPECT_EQ(SplitString(",", &parts, ',', false), 1);
  EXPECT_EQ(parts, (Parts{""}));
  EXPECT_EQ(SplitString("a", nullptr, ',', false), 0);

  Parts by{"kept"};
  // Unlike SplitString, this appends to the vector and keeps the empty part after the last
  // separator: one old entry plus four new ones make 5. Empty text adds nothing.
  SplitByChar("a,,b,", &by, ',');
  EXPECT_EQ(by, (Parts{"kept", "a", "", "b", ""}));
  SplitByChar("", &by, ',');
  EXPECT_EQ(by.size(), 5u);
  by.clear();
  SplitByChar("one", &by, ',');
  EXPECT_EQ(by, (Parts{"one"}));
}

TEST(SPrintf, EachSizeIsBoundedAndCutsWholeCharacters) {
  using Fn = int (*)(char*, const char*, ...);
  const struct {
    Fn fn;
    size_t size;
  } sizes[] = {{&SPrintf260, 260}, {&SPrintf128, 128}, {&SPrintf64, 64}, {&SPrintf10, 10}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.size);
    // The 16 extra bytes lie behind the size the function may use; they are checked afterwards to
    // catch a write past the end.
    std::vector<char> buffer(s.size + 16, '#');
    EXPECT_EQ(s.fn(buffer.data(), "%d-%s", 7, "ok"), 4);
    EXPECT_STREQ(buffer.data(), "7-ok");

    std::fill(buffer.begin(), buffer.end(), '#');
    const std::string big(1000, 'z');
    // The return value is the length actually stored, not the 1000 characters that snprintf would
    // report.
    EXPECT_EQ(s.fn(buffer.data(), "%s", big.c_str()), static_cast<int>(s.size - 1));
    EXPECT_EQ(buffer[s.size - 1], '\0');
    for (size_t i = s.size; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], '#') << "written past the buffer";

    // A double-byte character straddling the end is left out whole.
    std::fill(buffer.begin(), buffer.end(), '#');
    // For size 10, eight 'y' and the terminator leave one free byte, too few for the character. It
    // is dropped and the length is 8.
    const std::string odd = std::string(s.size - 2, 'y') + "汉";
    EXPECT_EQ(s.fn(buffer.data(), "%s", odd.c_str()), static_cast<int>(s.size - 2));
    EXPECT_EQ(std::string(buffer.data()), std::string(s.size - 2, 'y'));
  }
}

} // namespace

TEST(StringHelpers, IntToStringDecimalAndHex) {
  struct Case {
    int32_t value;
    bool hex;
    const char* text;
  };
  // Hexadecimal shows the bits as an unsigned value, so -1 gives eight f digits without a sign.
  // The smallest value is written as a subtraction because 2147483648 does not fit an int.
  const Case cases[] = {{0, false, "0"},
                        {-7, false, "-7"},
                        {2147483647, false, "2147483647"},
                        {-2147483647 - 1, false, "-2147483648"},
                        {255, true, "ff"},
                        {-1, true, "ffffffff"},
                        {16, true, "10"}};
  for (const auto& c : cases)
    EXPECT_EQ(IntToString(c.value, c.hex), c.text) << c.value;
}
