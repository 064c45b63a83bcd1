/*
 * Checks the lookup from a result code to its text and the table behind it. One test asks the
 * function for codes with and without text, including negative ones; the other reads the array
 * directly and compares each index with the code stored there.
 */
#include "Game/GameToServer/ResultCodeText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Read by a static initialiser of this test program: the table is complete
// before any of them runs.
const std::string kReadAtStart = GetResultCodeText(3541);

} // namespace

TEST(ResultCodeText, LooksUpCodes) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {57, ""},
      {3528, ""},
      {3542, ""},
      {-1, ""},
      {-2147483647 - 1, ""},
      {999, ""},
      {1000, "物品不足"},
      {1, "系统错误"},
      {56, "服务器停止"},
      {3541, "怪物没有模板信息"},
      {1116, "烈火生效"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(GetResultCodeText(c.code), c.text);
  }
  // Two codes may carry the same text, which must not be the empty fallback.
  EXPECT_STREQ(GetResultCodeText(1633), GetResultCodeText(1634));
  EXPECT_STRNE(GetResultCodeText(1633), "");
  EXPECT_EQ(kReadAtStart, "怪物没有模板信息");
}

TEST(ResultCodeText, EntriesCarryTheirCode) {
  int withText = 0, nonEmpty = 0;
  for (int code = 1; code < kResultCodeCount; ++code) {
    const ResultCodeEntry& entry = ResultCodeText[size_t(code)];
    // A null text marks an unused slot, whose code stays 0. An entry with an empty text still
    // counts, hence 356 against 355.
    if (entry.text == nullptr) {
      EXPECT_EQ(entry.code, 0) << code;
      continue;
    }
    ++withText;
    nonEmpty += entry.text[0] != '\0';
    EXPECT_EQ(entry.code, code);
  }
  EXPECT_EQ(withText, 356);
  EXPECT_EQ(nonEmpty, 355); // 3528's text is empty
  EXPECT_STREQ(ResultCodeText[0].text, "");
  EXPECT_EQ(ResultCodeText[0].code, 0);
}
