// A quest's texts for the quest panels: the dialogue text of each mode, the
// NPC links of the quest's binding rows, the goal lines of the tracker text
// with counts, completion marks and teleport links, the rewards, and
// hostile tracker texts that must stay plain.
#include <gtest/gtest.h>

#include <filesystem>

#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinition.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/GUI/Quest/QuestDisplay.h"
#include "LinkQuestSupport.h"
#include "Platform/Os/SystemPath.h"
#include "tools/QuestFileWriter.h"

namespace {

class QuestPanel : public QuestDisplay {
public:
  using QuestDisplay::cursorX_;
  using QuestDisplay::cursorY_;

protected:
  void LayoutDescription() override {}
  void LayoutGoals() override {}
  void LayoutRewards() override {}
  void LayoutOptionalRewards() override {}
};

const std::string kGreen = "#COLORCOLOR_GREENG#";
const std::string kEnd = "#COLOREND#";
const std::string kDone = "#COLORCOLOR_DARK# (完成)#COLOREND#";

std::string Count(const char* count) { return kGreen + count + kEnd + " "; }

class QuestText : public LinkQuestTest {
protected:
  void SetUp() override {
    LinkQuestTest::SetUp();
    QuestData::GetInstance()->ResetForTest();
    // The elder's quest as its ".q" file gives it, read by the table.
    GameTools::QuestFileQuest q;
    q.id = LinkRows::kElderQuest;
    q.next_id = LinkRows::kNextQuest;
    q.name = "Wolves";
    q.description = "Go east";
    q.dialogue = {{"brief", "await", "finish"}};
    q.group_huntings = {{4, 0, {"wolf", "boss"}}};
    q.huntings = {{"wolf", 10, 0}};
    q.huntlevels = {{1, 9, 6}};
    q.goal_items = {{"scroll", 3, 0}};
    q.rewards = {{1200, 99, 0, 0, 250, 0}};
    q.awards = {{"apple", 3, 0}};
    q.optionals = {{"逍遥游(7天)", 1, 0}, {"scroll", 2, 0}};
    const std::filesystem::path file =
        std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "link-quest-text" / "elder.q";
    GameTools::WriteQuestFile(file.string(), {q});
    QuestDefinitionTable::Create();
    QuestDefinitionTable::Instance()->Clear();
    ASSERT_TRUE(QuestDefinitionTable::Instance()->LoadFile(Os::FromSystemPath(file.string())));
    quest = QuestDefinitionTable::Instance()->Get(LinkRows::kElderQuest);
    ASSERT_EQ(quest.huntings.size(), 1u);
  }
  void TearDown() override {
    QuestDefinitionTable::Instance()->Clear();
    QuestData::GetInstance()->ResetForTest();
    LinkQuestTest::TearDown();
  }

  // The quest traced with its hunting at `current` of 10.
  void Trace(uint16_t current) {
    auto message = std::make_unique<CClientGS::QuestAddNtf>();
    message->questId = quest.id;
    message->block2Count = 1;
    message->block2Entries[0] = {5, current, 10};
    QuestData::GetInstance()->AddQuestTrace(*message);
  }
  std::vector<std::string> Goals(const std::string& tracker) {
    quest.progressingText = tracker;
    QuestDisplayData data;
    panel.BuildGoalLines(quest, data);
    return data.goalLines;
  }

  QuestDefinition quest;
  QuestPanel panel;
};

using Lines = std::vector<std::string>;

TEST_F(QuestText, DialogueTextsLinksAndRewards) {
  struct Case {
    int32_t mode;
    const char* description;
    std::string text;
  };
  const Case cases[] = {
      {0, "Go east", "#COLORCOLOR_BROWN2#Go east#COLOREND#\n"},
      {0, "\nGo east", "\n#COLORCOLOR_BROWN2#Go east#COLOREND#\n"},
      {1, "", "#COLORCOLOR_BROWN2#brief#COLOREND#\n"},
      {2, "", "#COLORCOLOR_BROWN2#await#COLOREND#\n"},
      {3, "", "#COLORCOLOR_BROWN2#finish#COLOREND#\n"},
      {7, "", "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    quest.description = c.description;
    QuestDisplayData data;
    data.mode = c.mode;
    data.text = "untouched";
    panel.BuildDisplayData(quest, data);
    EXPECT_EQ(data.text, c.text);
    EXPECT_EQ(data.questId, LinkRows::kElderQuest);
    EXPECT_EQ(data.nextQuestId, LinkRows::kNextQuest);
    EXPECT_EQ(data.name, "Wolves");
  }

  QuestDisplayData data;
  data.nextAcceptNpcLink = "kept"; // the hermit has no placement
  panel.BuildDisplayData(quest, data);
  EXPECT_EQ(data.acceptNpcLink, "#NPCLINK<MAP:town,POSX:8,POSY:11,STR:Elder,NPCKEYNAME:elder>#");
  // Of two placements of one key the later row is the one found.
  EXPECT_EQ(data.finishNpcLink, "#NPCLINK<MAP:far,POSX:4,POSY:4,STR:Smith,NPCKEYNAME:smith>#");
  EXPECT_EQ(data.nextAcceptNpcLink, "kept");
  std::string ghost = "kept";
  panel.FormatNpcLink("ghost", ghost); // placed, but no Npc row: its key name shows
  EXPECT_EQ(ghost, "#NPCLINK<MAP:town,POSX:3,POSY:4,STR:ghost,NPCKEYNAME:ghost>#");
  EXPECT_EQ(data.gold, "250");
  EXPECT_EQ(data.experience, "1200");
  ASSERT_EQ(data.rewardItems.size(), 1u);
  ASSERT_EQ(data.optionalItems.size(), 2u);
  struct Slot {
    uint32_t kind, open;
    uint16_t id;
    uint32_t count;
    bool operator==(const Slot&) const = default;
  };
  const auto slot = [](const ItemGUIDataCL& s) { return Slot{s.Kind, s.Open, s.ObjID, s.Count}; };
  EXPECT_EQ(slot(data.rewardItems[0]), (Slot{1, 1, LinkRows::kPlainItem, 3}));
  EXPECT_EQ(slot(data.optionalItems[1]), (Slot{1, 1, LinkRows::kTypedScroll, 2}));
  EXPECT_EQ(data.goalLines, Lines{"\n"});

  // Copy, then clear: texts and lists go, ids and mode stay.
  QuestDisplayData copy;
  copy.CopyFrom(data);
  EXPECT_EQ(copy.finishNpcLink, data.finishNpcLink);
  EXPECT_EQ(copy.optionalItems.size(), 2u);
  copy.mode = 2;
  copy.Clear();
  EXPECT_TRUE(copy.name.empty() && copy.acceptNpcLink.empty() && copy.gold.empty() && copy.goalLines.empty() &&
              copy.rewardItems.empty() && copy.optionalItems.empty());
  EXPECT_EQ(copy.questId, LinkRows::kElderQuest);
  EXPECT_EQ(copy.mode, 2);

  // Amounts of 0 leave the texts empty.
  quest.rewards = {{4, 0}, {0, 0}};
  QuestDisplayData none;
  panel.BuildDisplayData(quest, none);
  EXPECT_TRUE(none.gold.empty());
  EXPECT_TRUE(none.experience.empty());
}

TEST_F(QuestText, GoalLinesOfAnUntracedQuest) {
  const std::string longTag = "#" + std::string(300, 'a') + "#";
  struct Case {
    std::string tracker;
    Lines lines;
  };
  const Case cases[] = {
      {"Kill #MONSTER0#wolves", {"Kill " + Count("(0/10)") + "wolves\n"}},
      {"#MONSTERGROUP0#", {Count("(0/4)") + "\n"}},
      // A quest has goal items or item groups, never both: the group token
      // is not read as the item one.
      {"#ITEMGROUP0##ITEM0##HUNTLEVEL0#", {Count("(0/3)") + Count("(0/6)") + "\n"}},
      {"#MONSTER3#x#MONSTER-1#", {"x\n"}}, // outside the list: nothing
      {"A\\nB", {"A\n", "B\n"}},
      {"A\\n\\nB", {"A\n", "\\nB\n"}},
      {"\\nA", {"\\nA\n"}}, // on an empty line the two characters stay
      {"", {"\n"}},
      {"#LINK<MAP:meadow,POSX:20,POSY:12,STR:east,MOVE:1>#",
       {" #COLORCOLOR_GOLD2##LINK<MAP:meadow,POSX:20,POSY:12,STR:east,MOVE:1>#" + kEnd + "\n"}},
      {"#COLORRED#x#COLOREND#", {"#COLORRED#x#COLOREND#\n"}},
      // Hostile texts stay plain and inside the text.
      {"#NPCLINK<MAP:x", {"#NPCLINK<MAP:x\n"}},
      {longTag, {longTag + "\n"}},
      {"end#", {"end#\n"}},
      {"#MONSTER0", {"#MONSTER0\n"}},
      {"#NPCLINK<MAP:town,POSX:99999999999>#", {" " + kGreen + "#NPCLINK<MAP:town,POSX:99999999999>#" + kEnd + "\n"}},
      {std::string("a\0#MONSTER0#", 12), {std::string("a\0", 2) + Count("(0/10)") + "\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tracker);
    EXPECT_EQ(Goals(c.tracker), c.lines);
  }
}

TEST_F(QuestText, GoalLinesOfATracedQuestCountAndMarkCompletion) {
  const std::string npcLink = "#NPCLINK<MAP:town,POSX:8,POSY:11,STR:Elder,NPCKEYNAME:elder,MOVE:1>#";
  const auto transfer = [](int index) {
    return " " + kGreen + "#NPCLINK<STR:传送,MAP:town,MOVE:1,NPCKEYNAME:elder,POSX:8,POSY:11,QUESTID:301,INDEX:" +
           std::to_string(index) + ",TRANSFER:1>#" + kEnd;
  };
  Trace(3);
  EXPECT_EQ(Goals("Kill #MONSTER0#"), Lines{"Kill " + Count("(3/10)") + "\n"});
  // A group token never reads as the plain one: this quest's progress has
  // no group hunting, so nothing is shown.
  EXPECT_EQ(Goals("#MONSTERGROUP0#"), Lines{"\n"});
  // An NPC link that allows moving gets its teleport twin.
  EXPECT_EQ(Goals(npcLink), Lines{" " + kGreen + npcLink + kEnd + transfer(1) + "\n"});
  EXPECT_EQ(Goals("#NPCLINK<MAP:town,POSX:8,POSY:11,STR:Elder,MOVE:0>#"),
            Lines{" " + kGreen + "#NPCLINK<MAP:town,POSX:8,POSY:11,STR:Elder,MOVE:0>#" + kEnd + "\n"});

  // Done: the mark follows the count, and the next line keeps it.
  QuestData::GetInstance()->ResetForTest();
  Trace(10);
  EXPECT_EQ(Goals("Kill #MONSTER0#\\nreturn"),
            (Lines{"Kill " + Count("(10/10)") + kDone + "\n", "return" + kDone + "\n"}));

  // Ready: every line is marked, before a line feed inside the line, and
  // the teleport link asks for the second step.
  QuestData::GetInstance()->AddReadyQuest(quest.id);
  EXPECT_EQ(Goals(""), Lines{kDone + "\n"});
  EXPECT_EQ(Goals("a\nb"), Lines{"a" + kDone + "\nb\n"});
  EXPECT_EQ(Goals(npcLink), Lines{" " + kGreen + npcLink + kEnd + transfer(2) + kDone + "\n"});
}

TEST_F(QuestText, PlaceAtCursorMovesAndShows) {
  EXPECT_EQ(panel.GetBackFrame().pieces[0], 1903700005u);
  EXPECT_EQ(panel.GetBackFrame().pieces[8], 1903700009u);
  EXPECT_EQ(panel.GetBackFrame().tenth, -1);
  RDWnd2DBaseCL control("control", nullptr, 0);
  control.SetVisibleM(false);
  panel.SetCursor(12, 40);
  panel.PlaceAtCursor(&control);
  EXPECT_EQ(control.GetPosM().x, 12);
  EXPECT_EQ(control.GetPosM().y, 40);
  EXPECT_TRUE(control.IsVisibleM());
  panel.PlaceAtCursor(nullptr);
}

} // namespace
