// The talk bubble: the said text without its markup, its lines of 100
// pixels with emoticons, the bubble's pieces and its ten seconds.
#include "RoleTestSupport.h"

#include "GameBaseLib/Scene/RoleTalkFaceTable.h"

namespace {

constexpr uint16_t kWide = 0xB0A1; // a character of the test font's width table
constexpr uint32_t kSecondFace = 1990300002;

class TalkBubbleTest : public RoleLooksTest {
protected:
  void SetUp() override {
    RoleLooksTest::SetUp();
    role = RDSmartPtr<CMonster>(NewPooledRole<CMonster>(static_cast<ICanvas*>(&canvas)));
    SceneFont& font = canvas.UseFont();
    font.widths['W'] = 10;
    font.widths[kWide] = 120;
    canvas.Add(kSecondFace, 30, 16);
    RoleTalkFaceTable::Instance().Add("/a", FixtureIds::kEmoticon);
    RoleTalkFaceTable::Instance().Add("/ab", kSecondFace);
  }
  void TearDown() override {
    RoleTalkFaceTable::Instance().Clear();
    role.Reset();
    RoleLooksTest::TearDown();
  }

  // The layout as "text|image line x y width height" per item.
  std::vector<std::string> Layout(const std::string& text) {
    role->SetRoleTalkString(text);
    role->ParseTalkItem(role->GetTalkString());
    std::vector<std::string> out;
    for (const RoleTalkItem& item : role->GetTalkItems())
      out.push_back((item.imageId ? std::to_string(item.imageId) : item.text) + " " + std::to_string(item.line) + " " +
                    std::to_string(item.x) + " " + std::to_string(item.y) + " " + std::to_string(item.width) + " " +
                    std::to_string(item.height));
    return out;
  }

  RDSmartPtr<CMonster> role;
};

TEST_F(TalkBubbleTest, MarkupBetweenTwoHashesIsDroppedAndAnEmptyTextKeepsTheStamp) {
  struct Case {
    std::string said, kept;
  } cases[] = {
      {"Hello#c00ff00#world", "Helloworld"},
      {"x#y#z#w", "xz"},
      {"a\xB0\xA1"
       "b",
       "a\xB0\xA1"
       "b"},
      {"end\xB0", "end"}, // a lead byte without its second byte
      {"#no second hash", ""},
  };
  for (const Case& c : cases) {
    Advance(100);
    const uint32_t before = role->GetTalkStamp();
    role->SetRoleTalkString(c.said);
    EXPECT_EQ(role->GetTalkString(), c.kept) << c.said;
    EXPECT_EQ(role->GetTalkStamp(), c.kept.empty() ? before : GetLogicClock()) << c.said;
  }
}

TEST_F(TalkBubbleTest, TextRunsInLinesOfAHundredPixelsAroundEmoticons) {
  struct Case {
    std::string said;
    std::vector<std::string> items;
    int32_t height;
  };
  const std::string ten(10, 'W'), eight(8, 'W');
  const std::string face = std::to_string(FixtureIds::kEmoticon), second = std::to_string(kSecondFace);
  const Case cases[] = {
      // 110 pixels: a full first line and the rest on the second.
      {ten + "W", {ten + " 1 0 1 100 12", "W 2 0 14 10 12"}, 26},
      // An emoticon ending at 100: the text after it opens a new line.
      {eight + "/aab", {eight + " 1 0 9 80 12", face + " 1 80 1 20 20", "ab 2 0 22 12 12"}, 34},
      // "/a" is shorter than "/ab" and wins.
      {"/abc", {face + " 1 0 1 20 20", "bc 1 20 9 12 12"}, 21},
      // An emoticon that does not fit the line goes to the next.
      {std::string(15, 'a') + "/a", {std::string(15, 'a') + " 1 0 1 90 12", face + " 2 0 14 20 20"}, 34},
      // Three lines of 12 pixels.
      {std::string(25, 'W'), {ten + " 1 0 1 100 12", ten + " 2 0 14 100 12", "WWWWW 3 0 27 50 12"}, 39},
      // A character wider than a whole line is left out (it could never be
      // placed); what follows it still shows.
      {"a\xB0\xA1"
       "b",
       {"a 1 0 1 100 12", "b 2 0 14 6 12"},
       26},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Layout(c.said), c.items) << c.said;
    EXPECT_EQ(role->GetTalkHeight(), c.height) << c.said;
  }
  // Without a font no text is laid out; emoticons still are.
  canvas.font.Reset();
  EXPECT_EQ(Layout("ab/a"), std::vector<std::string>{face + " 1 0 1 20 20"});
}

TEST_F(TalkBubbleTest, TheBubbleStandsOverTheTextForTenSecondsAndIsLaidOutOnlyForANewText) {
  role->SetRoleTalkString(std::string(25, 'W')); // three lines: 39 pixels, four strips
  const int32_t x = 300, y = 200, base = y - 35;
  canvas.ops.clear();
  role->RenderTalkBubule(x, y);
  auto at = [](uint32_t id, int32_t px, int32_t py) {
    return "draw " + std::to_string(id) + " " + std::to_string(px) + " " + std::to_string(py) + " ffffffff";
  };
  const std::vector<std::string> pieces = {
      at(FixtureIds::kBubbleBottom, x - 33, base),      at(FixtureIds::kBubbleMiddle, x - 33, base - 9),
      at(FixtureIds::kBubbleMiddle, x - 33, base - 18), at(FixtureIds::kBubbleMiddle, x - 33, base - 27),
      at(FixtureIds::kBubbleMiddle, x - 33, base - 36), at(FixtureIds::kBubbleTop, x - 33, base - 46)};
  EXPECT_EQ(canvas.With("draw"), pieces);
  // The text block centred between the top and the bottom piece's middle.
  const int32_t top = base - 46, blockTop = top + ((base + 5 - top) - 39) / 2;
  EXPECT_EQ(canvas.With("text"),
            (std::vector<std::string>{
                "text " + std::to_string(x - 27) + " " + std::to_string(blockTop + 1) + " " + std::string(10, 'W'),
                "text " + std::to_string(x - 27) + " " + std::to_string(blockTop + 14) + " " + std::string(10, 'W'),
                "text " + std::to_string(x - 27) + " " + std::to_string(blockTop + 27) + " WWWWW"}));

  // The same text is not laid out again: a changed font does not change it.
  canvas.font->widths['W'] = 50;
  role->RenderTalkBubule(x, y);
  EXPECT_EQ(role->GetTalkItems().size(), 3u);
  role->SetRoleTalkString("WWW");
  role->RenderTalkBubule(x, y);
  EXPECT_EQ(role->GetTalkItems().size(), 2u); // 100 and 50 pixels

  // Ten seconds after the last text, and not before.
  Advance(10000);
  canvas.ops.clear();
  role->RenderTalkBubule(x, y);
  EXPECT_FALSE(canvas.With("draw").empty());
  Advance(1);
  canvas.ops.clear();
  role->RenderTalkBubule(x, y);
  EXPECT_TRUE(canvas.ops.empty());
  EXPECT_TRUE(role->GetTalkString().empty());
  EXPECT_TRUE(role->GetTalkItems().empty());
  role->SetRoleTalkString("again");
  Advance(9000);
  canvas.ops.clear();
  role->RenderTalkBubule(x, y);
  EXPECT_EQ(canvas.With("text").size(), 1u);

  // Without its pieces the text stands on the base line.
  canvas.available.erase(FixtureIds::kBubbleMiddle);
  canvas.ops.clear();
  role->RenderTalkBubule(x, y);
  EXPECT_TRUE(canvas.With("draw").empty());
  EXPECT_EQ(canvas.With("text"), std::vector<std::string>{"text " + std::to_string(x - 27) + " " +
                                                          std::to_string(base + (0 - 13) / 2 + 1) + " again"});
}

} // namespace
