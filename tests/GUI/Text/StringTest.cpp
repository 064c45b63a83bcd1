// The toolkit string (characters of GB2312 text) and the link and control
// codes of display text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GUI/GUIStringParse.h"
#include "GUI/src/RDStringCL.h"
#include "TextSamples.h"

namespace {

using GUIStringParse::ControlCode;

// Turns a null GetStr() into the marker "<null>", because building a std::string from a null
// pointer is not allowed. The tables can then tell a string with no text from one whose text is
// empty.
std::string Str(const RDString& s) { return s.GetStr() != nullptr ? s.GetStr() : "<null>"; }

// Each row builds its own RDString inside a lambda and returns what it saw as text, so rows share
// no state and may run in any order. Where a row reports both, GetLength() counts characters and
// size() counts bytes.
TEST(RDStringTest, CharactersAndBytes) {
  struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"length and size of ab + one double-byte character",
       [] {
         // The sample character takes two bytes, so a, b and the character are 3 characters in 4
         // bytes.
         RDString s(("ab" + kZhong).c_str());
         return std::to_string(s.GetLength()) + "/" + std::to_string(s.size());
       },
       "3/4"},
      {"SubString(2, 3) is the character's two bytes",
       [] {
         // Positions count characters and the end is exclusive: 2 to 3 covers just the third
         // character, which comes back as both its bytes.
         RDString s(("ab" + kZhong).c_str());
         return std::string(s.SubString(2, 3));
       },
       kZhong},
      {"erase(0, 1) leaves two characters",
       [] {
         RDString s(("ab" + kZhong).c_str());
         s.erase(0, 1);
         return std::to_string(s.GetLength()) + " " + Str(s);
       },
       "2 b" + kZhong},
      {"SetStr(nullptr) keeps abc",
       [] {
         RDString s("abc");
         // SetStr also accepts uint16_t units, so the cast states that the byte-text form is
         // meant.
         s.SetStr(static_cast<const char*>(nullptr));
         return Str(s);
       },
       "abc"},
      {"Insert at 10 appends",
       [] {
         RDString s("ab");
         s.Insert("x", 10);
         return Str(s);
       },
       "abx"},
      {"Insert at 0 prepends",
       [] {
         RDString s("ab");
         s.Insert("x", 0);
         return Str(s);
       },
       "xab"},
      {"Insert of a double-byte character between two",
       [] {
         RDString s("ab");
         // Position 1 is a character position, between a and b. The two bytes go in together and
         // raise the length from 2 to 3.
         s.Insert(kZhong.c_str(), 1);
         return std::to_string(s.GetLength()) + " " + Str(s);
       },
       "3 a" + kZhong + "b"},
      {"Insert of a lone lead byte keeps the text after it",
       [] {
         RDString s("abc");
         s.Insert("\xFA", 1); // the lead joins b: one character less, nothing lost
         // The expected literal is split after \xFA because a hex escape swallows every hex digit
         // that follows it, and b and c are hex digits.
         return std::to_string(s.GetLength()) + " " + Str(s);
       },
       "3 a\xFA"
       "bc"},
      {"Insert at a negative position appends",
       [] {
         RDString s("ab");
         s.Insert("x", -3);
         return Str(s);
       },
       "abx"},
      {"Insert of null inserts nothing",
       [] {
         RDString s("ab");
         s.Insert(nullptr, 1);
         return Str(s);
       },
       "ab"},
      {"erase(1, 100) of abc",
       [] {
         RDString s("abc");
         // A count that runs past the end is cut to the text: from position 1 only b and c are
         // there to remove.
         s.erase(1, 100);
         return Str(s);
       },
       "a"},
      {"erase(5, 1) of abc changes nothing",
       [] {
         RDString s("abc");
         s.erase(5, 1);
         return Str(s);
       },
       "abc"},
      {"erase with a negative position or count changes nothing",
       [] {
         RDString s("abc");
         s.erase(-1, 2);
         s.erase(1, -2);
         return Str(s);
       },
       "abc"},
      {"[1] of abc", [] { return Str(RDString("abc")[1]); }, "bc"},
      {"[3] of abc is empty and not null", [] { return Str(RDString("abc")[3]); }, ""},
      {"[-2] of abc is the whole text", [] { return Str(RDString("abc")[-2]); }, "abc"},
      {"a fresh string has no text", [] { return Str(RDString()) + std::to_string(RDString().size()); }, "<null>0"},
      {"SetStr(\"\") gives an empty text",
       [] {
         // Unlike a fresh string, this one now has a text of length 0, so Str gives an empty
         // result and not "<null>".
         RDString s;
         s.SetStr("");
         return "[" + Str(s) + "]" + std::to_string(s.GetLength());
       },
       "[]0"},
      {"0x80 0x41 is one character", [] { return std::to_string(RDString("\x80\x41").GetLength()); }, "1"},
      {"0xFF 0xFF is one character", [] { return std::to_string(RDString("\xFF\xFF").GetLength()); }, "1"},
      {"a lead byte at the end stands alone",
       [] {
         // 0xD6 is a lead byte with no trail before the end. It still counts as one character,
         // giving 2 characters in 2 bytes, and the byte itself is kept.
         RDString s("a\xD6");
         return std::to_string(s.GetLength()) + " " + std::to_string(s.size()) + " " + Str(s);
       },
       "2 2 a\xD6"},
      {"SubString with start not below end, or beyond the text, is null",
       [] {
         // Both calls ask for an empty range: 2 to 2 has no width, and 3 is already the end of
         // abc. The answer is a null pointer, not an empty text, so callers must test for it.
         RDString s("abc");
         return std::string(s.SubString(2, 2) == nullptr ? "null" : "text") +
                (s.SubString(3, 9) == nullptr ? " null" : " text");
       },
       "null null"},
      {"SubString cuts the end to the text and a negative start to 0",
       [] {
         RDString s("abc");
         const std::string tail = s.SubString(1, 99); // the next call reuses the buffer
         return tail + "|" + s.SubString(-5, 2);
       },
       "bc|ab"},
      {"Append to an empty string, and to itself",
       [] {
         RDString s;
         s.Append("ab");
         // The argument points at the string's own text, so Append must not lose its source while
         // it changes what it stores.
         s.Append(s.GetStr());
         return Str(s);
       },
       "abab"},
      {"Clear leaves no text",
       [] {
         RDString s("abc");
         s.Clear();
         return Str(s) + std::to_string(s.GetLength());
       },
       "<null>0"},
      {"SetStr from units stops at a 0 unit",
       [] {
         // The unit 0xD0D6 holds the lead 0xD6 in its low byte and the trail 0xD0 in its high
         // byte. The count of 4 is only an upper limit: the 0 unit ends the text, and z is never
         // reached.
         const uint16_t units[] = {'a', 0xD0D6, 0, 'z'};
         RDString s;
         s.SetStr(units, 4);
         return Str(s);
       },
       "a" + kZhong},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.run(), c.expected) << c.what;
}

// Checks the unit layout directly. A single-byte character is its own value, a double-byte one is
// lead plus trail * 256, and a 0 unit closes the array.
TEST(RDStringTest, UnitsAreLeadLowTrailHigh) {
  RDString s(("a" + kZhong).c_str());
  const uint16_t* units = s.GetUnits();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units[0], 'a');
  EXPECT_EQ(units[1], 0xD0D6);
  EXPECT_EQ(units[2], 0);
  // Filled with ones so that the closing 0 checked below must have been written by Encode and
  // cannot be left over from the setup.
  uint16_t encoded[4] = {1, 1, 1, 1};
  RDString::Encode("\xD6", 1, encoded); // the trail would be the NUL
  EXPECT_EQ(encoded[0], 0x00D6);
  EXPECT_EQ(encoded[1], 0);
  char decoded[8];
  // With a limit of 2, Decode writes x and the double-byte character, three bytes and a
  // terminator, and leaves y out. ShortStrLength has no limit and counts up to the 0 unit, giving
  // 3.
  const uint16_t back[] = {'x', 0xD0D6, 'y', 0};
  RDString::Decode(back, 2, decoded); // at most two units
  EXPECT_STREQ(decoded, ("x" + kZhong).c_str());
  EXPECT_EQ(RDString::ShortStrLength(back), 3);
}

TEST(RDStringTest, BytesSurviveTheUnitsWhateverTheyAre) {
  // Every two-byte string (and some longer ones) goes to units and back to
  // the same bytes, and the character count agrees with the lead-byte rule.
  for (int a = 1; a < 256; ++a)
    for (int b = 1; b < 256; b += 7) {
      // Both loops start at 1 because a zero byte would end the text early. The z gives a lead
      // byte in second place something to join.
      const char text[] = {char(a), char(b), 'z', 0};
      RDString s(text);
      ASSERT_STREQ(s.GetStr(), text);
      // If a is a lead byte it takes b, leaving (ab) z. If only b is one it takes z, leaving a
      // (bz). Otherwise all three bytes stand alone.
      const int expected = a >= 0x80 ? 2 : (b >= 0x80 ? 2 : 3);
      ASSERT_EQ(s.GetLength(), expected) << a << " " << b;
      // The copy is built from the units alone, so equal bytes show that the units lose nothing.
      RDString copy;
      copy.SetStr(s.GetUnits(), s.GetLength());
      ASSERT_STREQ(copy.GetStr(), text);
    }
}

// ---- control codes -----------------------------------------------------------

std::string Pairs(const ControlCode& code) {
  std::string out;
  // The pairs come out sorted by key, not in tag order: STR:abc,ID:7 is listed as [ID=7][STR=abc].
  for (const auto& [key, value] : code.data)
    out += "[" + key + "=" + value + "]";
  return out;
}

// The returned length counts the bytes of the tag with both "#" signs, so a caller can step over
// it; text after the closing "#" is not counted. 0 means the text does not start with a tag.
TEST(ControlCodeTest, TagsParse) {
  struct Case {
    const char* text;
    int32_t length;
    std::string name;
    std::string pairs;
  };
  // Text outside the angle brackets builds the name and text inside builds the pairs. Only the
  // first colon of a pair separates, later ones vanish, so a:b:c gives a=bc. A value without a key
  // is carried into the next pair, so :x,k:v gives k=xv, and a repeated key keeps its last value.
  const std::vector<Case> cases = {
      {"#LINK<STR:abc,ID:7>#", 20, "LINK", "[ID=7][STR=abc]"},
      {"#LINK<STR:abc,ID:7>#tail", 20, "LINK", "[ID=7][STR=abc]"},
      {"#UILINK<WND:x,PARAM:>#", 22, "UILINK", "[PARAM=][WND=x]"},
      {"#X<a:b:c>#", 10, "X", "[a=bc]"},
      {"#X<,,:x,>#", 10, "X", ""},
      {"#X<:x,k:v>#", 11, "X", "[k=xv]"},
      {"#X<k>#", 6, "X", "[k=]"},
      {"#X<k:1,k:2>#", 12, "X", "[k=2]"},
      {"#X<a:1>Y<b:2>#", 14, "XY", "[a=1b2]"},    // the data of both groups, joined
      {"#X<a:1<b,c:3>#", 14, "X", "[a=1b][c=3]"}, // a "<" inside the data is dropped
      {"#LINK<STR:a>X#", 14, "LINKX", "[STR=a]"},
      {"#NAME", 5, "NAME", ""},               // not closed: the rest of the text
      {"#IMAGE<ID:5", 11, "IMAGE", "[ID=5]"}, // not closed inside the data
      {"##", 2, "", ""},
      {"#", 1, "", ""},
      {"abc", 0, "", ""},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    ControlCode code;
    // The old name and pair are planted so that a parse which failed to clear them would show up
    // in the comparison.
    code.name = "old";
    code.data["old"] = "1";
    const int32_t length = GUIStringParse::ParseControlCode(c.text, code);
    EXPECT_EQ(length, c.length) << c.text;
    // When there is no tag, the table makes no statement about the name or the pairs, so they are
    // not compared.
    if (c.length == 0)
      continue;
    EXPECT_EQ(code.name, c.name) << c.text;
    EXPECT_EQ(Pairs(code), c.pairs) << c.text;
  }
  ControlCode code;
  EXPECT_EQ(GUIStringParse::ParseControlCode(nullptr, code), 0);
  // The data reader adds to what is there.
  code.data["k"] = "old";
  // The earlier value of k is replaced and a is added. The empty text that follows must leave both
  // pairs alone.
  GUIStringParse::ParseControlDataCode("a:1,k:2", code);
  EXPECT_EQ(Pairs(code), "[a=1][k=2]");
  GUIStringParse::ParseControlDataCode("", code);
  EXPECT_EQ(Pairs(code), "[a=1][k=2]");
}

// The comparison starts right after the "#", so LINK is not found inside #NAMELINK, while NAME,
// with which that tag begins, matches. An empty name matches a bare "#", and a null text or name
// gives false.
TEST(ControlCodeTest, LinkControlsAreKnownByTheirWholeName) {
  struct Case {
    const char* text;
    const char* name;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"#NAMELINK<STR:x>#", "LINK", false},
      {"#NAMELINK<STR:x>#", "NAME", true},
      {"#LINK<STR:x>#", "LINK", true},
      {"#LI#NK", "LINK", false}, // the tag ends before the name does
      {"#LI", "LINK", false},
      {"LINK", "LINK", false},
      {"#", "", true},
      {nullptr, "LINK", false},
      {"#LINK", nullptr, false},
  };
  // Null pointers are swapped for the word null in the message, since streaming a null char
  // pointer is undefined.
  for (const Case& c : cases)
    EXPECT_EQ(GUIStringParse::IsLinkControl(c.text, c.name), c.expected)
        << (c.text ? c.text : "null") << " / " << (c.name ? c.name : "null");
}

// A transfer link takes MAP and MOVE from the parsed tag, replaces STR with a fixed caption and
// appends the quest id, which may be negative. The flag picks INDEX:1 for false and INDEX:2 for
// true.
TEST(ControlCodeTest, TransferLinks) {
  ControlCode npc;
  GUIStringParse::ParseControlCode("#NPCLINK<MOVE:1,MAP:3,STR:Bob>#", npc);
  EXPECT_EQ(GUIStringParse::MakeTransferLink(npc, 12, false), "<STR:传送,MAP:3,MOVE:1,QUESTID:12,INDEX:1,TRANSFER:1>");
  EXPECT_EQ(GUIStringParse::MakeTransferLink(npc, -4, true), "<STR:传送,MAP:3,MOVE:1,QUESTID:-4,INDEX:2,TRANSFER:1>");
  // MOVE must read as a nonzero number that fits 32 signed bits. Zero, empty, non-numeric and
  // oversized values each give an empty link.
  for (const char* move : {"0", "", "x", "99999999999"}) {
    ControlCode code = npc;
    code.data["MOVE"] = move;
    EXPECT_EQ(GUIStringParse::MakeTransferLink(code, 12, false), "") << move;
  }
  ControlCode without;
  // A tag with no MOVE at all is treated like one whose MOVE is unusable.
  GUIStringParse::ParseControlCode("#NPCLINK<MAP:3,STR:Bob>#", without);
  EXPECT_EQ(GUIStringParse::MakeTransferLink(without, 12, false), "");
}

// The whole text must be one number: an optional single sign, then digits, with no blanks or
// trailing letters. Both 32-bit limits are accepted, and one step beyond either is refused instead
// of wrapping.
TEST(ControlCodeTest, NumbersAreWholeDecimalTextsInRange) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const std::vector<Case> cases = {
      {"12", true, 12},
      {"-7", true, -7},
      {"+5", true, 5},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {" 1", false, 0},
      {"+", false, 0},
      {"+-1", false, 0},
      {"-", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(GUIStringParse::ReadNumber(c.text, &value), c.ok) << c.text;
    // The value is compared only on success; on failure the test leaves open what the output
    // holds.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

} // namespace
