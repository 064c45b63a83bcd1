// NPC dialogue text: the tokens a page is cut into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/CNPCScript.h"

namespace {

// A token as "T:text" or "L:target|number|text".
std::vector<std::string> NpcTokens(std::string_view text) {
  CNPCScript script;
  script.Parse(text);
  std::vector<std::string> out;
  for (int32_t i = 0; i < script.GetTokenCount(); ++i) {
    const CNPCScript::Token* t = script.GetToken(i);
    if (t->kind == CNPCScript::kText) {
      // The "T:" form drops the link fields, so they are checked here: a text token must leave the
      // target empty and the number 0, unlike the -1 a link without a number carries.
      EXPECT_TRUE(t->target.empty());
      EXPECT_EQ(t->number, 0);
      out.push_back("T:" + t->text);
    } else {
      out.push_back("L:" + t->target + "|" + std::to_string(t->number) + "|" + t->text);
    }
  }
  return out;
}

TEST(NpcScript, CutsTextAndLinks) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string text;
    V tokens;
  };
  // In a link the target runs from the '@' to the next blank or the link's end, the label follows
  // the last star, and the number needs two stars. So "<@Talk 1*5>" gives label "5" and number -1,
  // while "<x @Go*3*Go on>" has no blank before the star and its target is "Go*3*Go". Bytes such
  // as \xB0 take the byte after them along, so a bracket there opens nothing.
  const Case cases[] = {
      {"plain text", "Hello there", {"T:Hello there"}},
      {"empty", "", {}},
      {"shop link", "Welcome <@Shop 1*12*Buy> bye", {"T:Welcome ", "L:Shop|12|Buy", "T: bye"}},
      {"no star", "<@Talk 1>", {"L:Talk|-1|"}},
      {"one star", "<@Talk 1*5>", {"L:Talk|-1|5"}},
      {"space before at", "<x @Go*3*Go on>", {"L:Go*3*Go on|3|Go on"}},
      {"no at", "<Shop 1*2*Buy>", {"L:|2|Buy"}},
      {"signed number with blanks", "<@A b* -7x*T>", {"L:A|-7|T"}},
      {"hash inside a link", "<@A b*1*#x>", {"L:A|1|#x"}},
      {"colour block keeps brackets", "#c<a>#<@A b*1*B>", {"T:#c<a>#", "L:A|1|B"}},
      {"lone closer", "abc>def", {"L:|-1|", "T:def"}},
      {"opener inside a link", "<@A b<@C d*2*E>", {"T:@A b", "L:C|2|E"}},
      {"unterminated link", "x<@Shop 1*12*Buy", {"T:x", "T:@Shop 1*12*Buy"}},
      {"trail byte is a bracket", std::string("\xB0<\xB1>\xB2#z"), {std::string("T:\xB0<\xB1>\xB2#z")}},
      {"lead byte at the end", std::string("ab\xB0"), {std::string("T:ab\xB0")}},
  };
  // The trace names the row, since the token lists alone would not tell which text failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NpcTokens(c.text), c.tokens);
  }
}

TEST(NpcScript, ParseAppendsUntilClearedAndIndexesAreChecked) {
  CNPCScript script;
  script.Parse("one");
  // Index 1 below is this link: the second Parse adds behind "one" instead of replacing it.
  script.Parse("<@A b*1*two>");
  ASSERT_EQ(script.GetTokenCount(), 2);
  EXPECT_EQ(script.GetToken(1)->text, "two");
  // 2 equals the count, the first index past the end; it and -1 both give null rather than a stray
  // token.
  EXPECT_EQ(script.GetToken(2), nullptr);
  EXPECT_EQ(script.GetToken(-1), nullptr);
  script.Clear();
  EXPECT_EQ(script.GetTokenCount(), 0);
  EXPECT_EQ(script.GetToken(0), nullptr);
}

} // namespace
