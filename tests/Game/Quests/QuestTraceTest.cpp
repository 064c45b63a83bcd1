// The quest trace kept from decoded 3:169 and 3:171 records, and the goal
// tokens of trace texts.
#include <cstring>
#include <memory>

#include "QuestTestSupport.h"

namespace {

using QuestAddNtf = CClientGS::QuestAddNtf;
using QuestTraceNtf = CClientGS::QuestTraceNtf;

class QuestTrace : public QuestStoreTest {
protected:
  // A decoded 3:169: `hunting` hunting entries {target, 0, required i+1},
  // one hunt-level entry and one NPC entry.
  static std::unique_ptr<QuestAddNtf> Added(uint16_t questId, const char* name, uint16_t hunting = 2) {
    auto m = std::make_unique<QuestAddNtf>();
    std::memset(m.get(), 0, sizeof(QuestAddNtf));
    m->questId = questId;
    std::strncpy(m->questName, name, sizeof m->questName - 1);
    m->block2Count = hunting;
    for (int i = 0; i < std::min<int>(hunting, 5); ++i)
      m->block2Entries[i] = {uint16_t(100 + i), 0, uint16_t(i + 1)};
    m->block3Count = 1;
    m->block3Entries[0] = {10, 20, 0, 4};
    m->block7Count = 1;
    m->block7Entries[0] = {1, 0};
    return m;
  }
  static QuestTraceNtf Progress(uint16_t questId, uint32_t kind, uint32_t index, uint32_t value) {
    QuestTraceNtf m{};
    m.questId = questId;
    m.kind = kind;
    m.index = index;
    m.value = value;
    return m;
  }
  const QuestTraceRecord& Record(size_t at) { return data().GetQuestTraceList().at(at); }
};

TEST_F(QuestTrace, RecordsKeepTheirCountsAndMainQuestsGoFirst) {
  table().Get(1).type = QuestDefinition::kMainQuestType;
  table().Get(2).type = QuestDefinition::kMainQuestType;
  data().AddQuestTrace(*Added(3, "side"));
  data().AddQuestTrace(*Added(1, "main one"));
  data().AddQuestTrace(*Added(2, "main two"));
  ASSERT_EQ(data().GetQuestTraceList().size(), 3u);
  EXPECT_EQ(Record(0).name, "main two");
  EXPECT_EQ(Record(1).name, "main one");
  EXPECT_EQ(Record(2).name, "side");
  EXPECT_TRUE(table().Contains(3)); // looked up with insert

  // A second 3:169 for a traced quest leaves the record and its counts.
  data().UpdataQuestTrace(Progress(3, 2, 0, 1));
  data().AddQuestTrace(*Added(3, "side again", 4));
  ASSERT_EQ(data().GetQuestTraceList().size(), 3u);
  EXPECT_EQ(Record(2).name, "side");
  ASSERT_EQ(Record(2).huntings.size(), 2u);
  EXPECT_EQ(Record(2).huntings[0].current, 1);

  // A block that says 7 gives its first five entries; a name filling its
  // whole field stays within it.
  auto crowded = Added(4, "");
  std::memset(crowded->questName, 'n', sizeof crowded->questName);
  crowded->block2Count = 7;
  crowded->block7Count = 0xFFFF;
  for (int i = 0; i < 5; ++i)
    crowded->block7Entries[i] = {uint16_t(i), 0};
  data().AddQuestTrace(*crowded);
  const QuestTraceRecord& last = data().GetQuestTraceList().back();
  EXPECT_EQ(last.huntings.size(), 5u);
  EXPECT_EQ(last.npcs.size(), 5u);
  EXPECT_EQ(last.name, std::string(sizeof crowded->questName, 'n'));

  data().RemoveQuestTrace(1);
  data().RemoveQuestTrace(99);
  EXPECT_EQ(data().GetQuestTraceList().size(), 3u);
  EXPECT_EQ(Record(1).name, "side");
}

TEST_F(QuestTrace, ProgressSetsOneGoalOfTheFirstRecord) {
  data().AddQuestTrace(*Added(5, "five"));
  struct Case {
    uint32_t kind, index, value;
    uint16_t hunting0, hunting1, level, npc;
  };
  const Case cases[] = {
      {2, 1, 7, 0, 7, 0, 0},        // the second hunting entry
      {2, 2, 9, 0, 7, 0, 0},        // beyond the list: nothing
      {8, 0, 9, 0, 7, 0, 0},        // no such kind: nothing
      {0, 0, 9, 0, 7, 0, 0},        //
      {2, 0, 70000, 4464, 7, 0, 0}, // the low 16 bits
      {2, 0xFFFFFFFF, 1, 4464, 7, 0, 0},
      {3, 0, 3, 4464, 7, 3, 0}, // the hunt level's third word
      {7, 0, 1, 4464, 7, 3, 1}, // the NPC's state
      {1, 0, 5, 4464, 7, 3, 1}, // an empty list: nothing
  };
  for (const Case& c : cases) {
    data().UpdataQuestTrace(Progress(5, c.kind, c.index, c.value));
    const QuestTraceRecord& r = Record(0);
    EXPECT_EQ(std::tie(r.huntings[0].current, r.huntings[1].current, r.huntLevels[0].current, r.npcs[0].state),
              std::tie(c.hunting0, c.hunting1, c.level, c.npc))
        << c.kind << " " << c.index << " " << c.value;
  }
  // The words the client does not read stay as sent.
  EXPECT_EQ(std::tie(Record(0).huntLevels[0].first, Record(0).huntLevels[0].second, Record(0).huntLevels[0].required),
            std::tuple(uint16_t(10), uint16_t(20), uint16_t(4)));
  data().UpdataQuestTrace(Progress(6, 2, 0, 1)); // not traced
}

TEST_F(QuestTrace, GoalTokensAreReadByKeywordAndBounded) {
  using Parser = int32_t (*)(const char*, int32_t&);
  const Parser parsers[] = {&::QuestData::IsMonsterGroup, &::QuestData::IsMonster, &::QuestData::IsItemGroup,
                            &::QuestData::IsItem, &::QuestData::IsHuntLevel};
  struct Case {
    std::string text;
    int32_t answers[5];
    int32_t indexes[5]; // -1: untouched
  };
  const std::string longToken = "#ITEM" + std::string(295, '1') + "#";
  const std::string longest = "#ITEM" + std::string(250, '0') + "7#"; // 255 between the marks
  const Case cases[] = {
      {"#ITEMGROUP2# more", {0, 0, 12, 12, 0}, {-1, -1, 2, 0, -1}},
      {"#MONSTER#", {0, 9, 0, 0, 0}, {-1, 0, -1, -1, -1}},
      {"MONSTER#", {0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}},
      {"#MONSTERGROUP0#", {15, 15, 0, 0, 0}, {0, 0, -1, -1, -1}},
      {"#HUNTLEVEL31#x", {0, 0, 0, 0, 13}, {-1, -1, -1, -1, 31}},
      {"#ITEM3", {0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}},
      {"#", {0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}},
      {"#item1#", {0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}},
      {longToken, {0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}},
      {longest, {0, 0, 0, 257, 0}, {-1, -1, -1, 7, -1}},
  };
  for (const Case& c : cases)
    for (int p = 0; p < 5; ++p) {
      int32_t index = -1;
      EXPECT_EQ(parsers[p](c.text.c_str(), index), c.answers[p]) << c.text.substr(0, 20) << " parser " << p;
      EXPECT_EQ(index, c.indexes[p]) << c.text.substr(0, 20) << " parser " << p;
    }
}

} // namespace
