// Quest definition files read into the table: every element of the tree
// through the writer, the clock texts and time windows, and each fault with
// what stays after it.
#include "QuestTestSupport.h"

namespace {

using GameTools::QuestFileQuest;
using Ids = QuestTableIds;

// Adds nothing to the base fixture and only gives these tests their suite name. The table, the
// scratch folder and the helpers that write and load files come from QuestStoreTest.
class QuestFiles : public QuestStoreTest {};

// A quest with only its id and name set; the other fields keep the writer's defaults, so each test
// adds just the elements it checks. The id is a plain int so that a test can write one wider than
// 16 bits.
QuestFileQuest Plain(int id, const std::string& name) {
  QuestFileQuest q;
  q.id = id;
  q.name = name;
  return q;
}

TEST_F(QuestFiles, EveryElementOfTheTreeIsReadWithItsKeyNamesTurnedIntoIds) {
  QuestFileQuest q = Plain(70000, "全部"); // the id keeps its low 16 bits
  q.type = 1;
  q.suggest_level = 12;
  q.next_id = 9;
  // The characters that XML reserves are in the text on purpose: the description must come back
  // exactly as given, so escaping in the writer and unescaping in the reader have to match.
  q.description = "desc <&>";
  q.dialogue = {{"brief", "await", "finish"}};
  q.repeat = {{1, 3}};
  q.time = GameTools::QuestFileTime{4, 1, {{"08:00:00", "09:30:00", 2}, {"20:00:00", "21:00:00", 6}}};
  q.level = {{10, 40}};
  q.attributes = {{{7, 100, 1}}};
  q.prologues = {{1, 2}, {3}};
  q.items = {{"potion", 2, 1}};
  q.acquire_items = {{"herb", 4, 0}};
  q.jobs = {1, 3};
  q.gender = {{1, 2}};
  q.trophies = {{"boar", "herb", 1, 2, 10, 50}};
  q.tracker = {{"kill #MONSTER0#", "done"}};
  q.duration = 3600;
  q.group_huntings = {{3, 0, {"wolf", "boar"}}};
  q.huntings = {{"wolf", 5, 0}};
  q.huntlevels = {{{10, 20, 6}}};
  q.goal_items = {{"potion", 3, 1}};
  q.apply_items = {{"sword", 1, 0}};
  q.npcs = {"elder"};
  q.rewards = {{100, 1, 2, 3, 4, 5}};
  q.awards = {{"sword", 1, 1}};
  q.optionals = {{"potion", 2, 0}, {"herb", 1, 1}};
  q.buffs = {{"haste", 60}};
  ASSERT_TRUE(table().LoadFile(Write("all.q", {q})));
  // 70000 - 65536 = 4464. Contains has to be asked before Get, since Get inserts a default record
  // for an id it does not find and would hide a quest stored under another id.
  ASSERT_TRUE(table().Contains(4464));
  const QuestDefinition& d = table().Get(4464);
  EXPECT_EQ(d.id, 4464);
  EXPECT_EQ(d.name, "全部");
  EXPECT_EQ(std::tie(d.type, d.suggestLevel, d.nextId, d.visible), std::tuple(1, 12, uint16_t(9), true));
  EXPECT_EQ(d.description, "desc <&>");
  EXPECT_EQ(std::tie(d.brief, d.await, d.finish), std::tuple("brief", "await", "finish"));
  EXPECT_EQ(std::tie(d.repeatEnabled, d.repeatTimes), std::tuple(true, 3));
  EXPECT_EQ(std::tie(d.timeEnabled, d.timeType), std::tuple(true, 4));
  // The clock texts are kept as two parallel lists: entry i of the starts and entry i of the ends
  // come from the same section, in file order.
  EXPECT_EQ(d.timeStartTexts, (std::vector<std::string>{"08:00:00", "20:00:00"}));
  EXPECT_EQ(d.timeEndTexts, (std::vector<std::string>{"09:30:00", "21:00:00"}));
  ASSERT_EQ(d.timeWindows.size(), 2u);
  // The second section as seconds since midnight: 20 * 3600 = 72000 and 21 * 3600 = 75600. Its
  // week, 6, is kept for this time type.
  EXPECT_EQ(std::tie(d.timeWindows[1].week, d.timeWindows[1].start, d.timeWindows[1].end),
            std::tuple(6, 72000u, 75600u));
  EXPECT_EQ(std::tie(d.levelEnabled, d.levelMin, d.levelMax), std::tuple(true, 10, 40));
  ASSERT_EQ(d.attributeConditions.size(), 1u);
  EXPECT_EQ(d.attributeConditions[0].more_or_less, 1);
  EXPECT_EQ(d.prologueGroups, (std::vector<std::set<uint16_t>>{{1, 2}, {3}}));
  ASSERT_EQ(d.requiredItems.size(), 1u);
  EXPECT_EQ(std::tie(d.requiredItems[0].itemId, d.requiredItems[0].n, d.requiredItems[0].bind_require),
            std::tuple(Ids::kPotion, 2, 1));
  // Where the size is not asserted first, at(0) is used: an empty list then throws and fails the
  // test instead of reading past the end.
  EXPECT_EQ(d.acquireItems.at(0).itemId, Ids::kHerb);
  EXPECT_EQ(d.jobs, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(std::tie(d.genderEnabled, d.gender), std::tuple(true, uint8_t(2)));
  ASSERT_EQ(d.trophies.size(), 1u);
  EXPECT_EQ(std::tie(d.trophies[0].monsterId, d.trophies[0].itemId, d.trophies[0].chance),
            std::tuple(Ids::kBoar, Ids::kHerb, 50));
  EXPECT_EQ(std::tie(d.progressingText, d.accomplishingText), std::tuple("kill #MONSTER0#", "done"));
  EXPECT_EQ(d.duration, 3600);
  ASSERT_EQ(d.groupHuntings.size(), 1u);
  // The names of a group become a set of ids, so their order in the file does not count. Below,
  // the written 3 comes back as n, while bind_require is expected to be 2 for this group of two
  // names.
  EXPECT_EQ(d.groupHuntings[0].ids, (std::set<uint16_t>{Ids::kWolf, Ids::kBoar}));
  EXPECT_EQ(std::tie(d.groupHuntings[0].n, d.groupHuntings[0].bind_require), std::tuple(3, 2));
  EXPECT_EQ(std::tie(d.huntings.at(0).id, d.huntings.at(0).n), std::tuple(Ids::kWolf, 5));
  EXPECT_EQ(std::tie(d.huntLevels.at(0).min_num, d.huntLevels.at(0).n), std::tuple(10, 6));
  EXPECT_EQ(d.goalItems.at(0).itemId, Ids::kPotion);
  EXPECT_EQ(d.applyItems.at(0).id, Ids::kSword);
  EXPECT_EQ(d.goalNpcs, std::vector<std::string>{"elder"});
  ASSERT_EQ(d.rewards.size(), 6u);
  // The one rewards element becomes six records, one for each kind, and a record's place equals
  // its kind. Kind 0 carries the written 100, kinds 1 to 5 carry the values 1 to 5.
  for (int kind = 0; kind < 6; ++kind)
    EXPECT_EQ(std::tie(d.rewards[kind].kind, d.rewards[kind].value), std::tuple(kind, kind == 0 ? 100 : kind));
  EXPECT_EQ(d.awards.at(0).itemId, Ids::kSword);
  EXPECT_EQ(d.optionals.size(), 2u);
  EXPECT_EQ(std::tie(d.buffs.at(0).buffId, d.buffs.at(0).manual_time), std::tuple(Ids::kHaste, 60));
}

TEST_F(QuestFiles, AFaultStopsTheFileKeepingWhatWasReadBefore) {
  // The third quest names an item the Item table lacks, after one it has.
  QuestFileQuest third = Plain(3, "third");
  third.type = 2;
  // Reading goes in order: potion is found and kept, gem fails the file, and herb is not reached
  // although the table has it.
  third.items = {{"potion", 1, 0}, {"gem", 1, 0}, {"herb", 1, 0}};
  third.tracker = {{"never", "read"}};
  QuestFileQuest first = Plain(1, "first");
  first.huntings = {{"wolf", 2, 0}};
  ASSERT_FALSE(table().LoadFile(Write("a.q", {first, Plain(2, "second"), third, Plain(4, "fourth")})));
  EXPECT_EQ(table().Get(1).huntings.size(), 1u);
  EXPECT_EQ(table().Get(2).name, "second");
  // Quest 3 is in the table before its children are read, so the fault leaves it half filled. It
  // is fetched with at(), which throws if the quest is missing, where Get would insert a default
  // and blur the result.
  const QuestDefinition& cut = table().Quests().at(3);
  EXPECT_EQ(std::tie(cut.id, cut.name, cut.type), std::tuple(uint16_t(3), "third", 2));
  ASSERT_EQ(cut.requiredItems.size(), 1u);
  EXPECT_EQ(cut.requiredItems[0].itemId, Ids::kPotion);
  // The tracker is read after the required items, so the fault leaves its text empty.
  EXPECT_EQ(cut.progressingText, "");
  EXPECT_FALSE(table().Contains(4));

  // A failing file leaves the next loading; the later file wins an id, and
  // within a file the later element.
  QuestFileQuest again = Plain(2, "second again");
  // The table is not cleared between the two files, so quest 2 from the first one is there to be
  // replaced.
  ASSERT_TRUE(table().LoadFile(Write("b.q", {again, Plain(5, "five"), Plain(5, "five again")})));
  EXPECT_EQ(table().Get(2).name, "second again");
  EXPECT_EQ(table().Get(5).name, "five again");
}

TEST_F(QuestFiles, RepeatTimeAndKeyFaultsFailTheFile) {
  struct Case {
    const char* what;
    std::string quest;
    bool loads;
  };
  const std::string wolf = R"(<achievements><huntings><hunting keyname="wolf" n="1"/></huntings></achievements>)";
  // Some pairs mark a boundary: a repeat needs times of at least 1, and a missing value is not
  // taken as 1. The section with equal start and end has enable 0 and still fails, so sections are
  // checked even when the time condition is off.
  const Case cases[] = {
      {"times 0", R"(<quest id="1"><requirements><repeat enable="1" times="0"/></requirements></quest>)", false},
      {"times missing", R"(<quest id="1"><requirements><repeat enable="1"/></requirements></quest>)", false},
      {"times 1", R"(<quest id="1"><requirements><repeat enable="1" times="1"/></requirements></quest>)", true},
      {"type 5 reversed",
       R"(<quest id="1"><requirements><time type="5" enable="1"><section start="18:00:00" end="06:00:00"/></time></requirements></quest>)",
       false},
      {"equal start and end",
       R"(<quest id="1"><requirements><time type="5" enable="0"><section start="06:00:00" end="06:00:00"/></time></requirements></quest>)",
       false},
      {"a two-piece clock",
       R"(<quest id="1"><requirements><time type="5" enable="1"><section start="8:30" end="18:00:00"/></time></requirements></quest>)",
       false},
      {"no end",
       R"(<quest id="1"><requirements><time type="5" enable="1"><section start="06:00:00"/></time></requirements></quest>)",
       false},
      {"type 2 enabled",
       R"(<quest id="1"><requirements><time type="2" enable="1"><section start="06:00:00" end="07:00:00"/></time></requirements></quest>)",
       false},
      {"type 2 enabled without sections",
       R"(<quest id="1"><requirements><time type="2" enable="1"/></requirements></quest>)", false},
      {"group items beside goal items",
       R"(<quest id="1"><achievements><group_items><group n="1"><group_item keyname="herb"/></group></group_items>)"
       R"(<items><item keyname="potion" n="1"/></items></achievements></quest>)",
       false},
      {"a monster key in the item table",
       R"(<quest id="1"><achievements><items><item keyname="wolf" n="1"/></items></achievements></quest>)", false},
      {"no keyname", R"(<quest id="1"><achievements><huntings><hunting n="1"/></huntings></achievements></quest>)",
       false},
      {"an unknown npc", R"(<quest id="1"><achievements><npcs><npc keyname="stranger"/></npcs></achievements></quest>)",
       false},
      {"a trophy without its item",
       R"(<quest id="1"><process><trophies><trophy monster="wolf"/></trophies></process></quest>)", false},
      {"an unknown buff", R"(<quest id="1"><rewards><buffs><buff keyname="slow"/></buffs></rewards></quest>)", false},
      {"a known hunting", R"(<quest id="1">)" + wolf + "</quest>", true},
  };
  for (const Case& c : cases) {
    // Each case uses quest id 1, so without this the quest left by the case before would satisfy
    // the Contains check below.
    table().Clear();
    EXPECT_EQ(LoadQuests(c.quest), c.loads) << c.what;
    // This holds for the failing cases too: a fault inside a quest fails the load but leaves the
    // quest itself in the table.
    EXPECT_TRUE(table().Contains(1)) << c.what;
  }
}

TEST_F(QuestFiles, TimeSectionsGiveWindowsByType) {
  // One section, 06:00 to 18:00 with week 3, in which only the type and the enable flag vary;
  // differences in the results below therefore come from those two.
  const auto time = [](int type, int enable) {
    return std::string(R"(<quest id="1"><requirements><time type=")") + std::to_string(type) + R"(" enable=")" +
           std::to_string(enable) +
           R"("><section start="06:00:00" end="18:00:00" week="3"/></time></requirements></quest>)";
  };
  ASSERT_TRUE(LoadQuests(time(5, 1)));
  // This reference is read only before the next load replaces quest 1; the later checks look the
  // quest up again.
  const QuestDefinition& daily = table().Get(1);
  ASSERT_EQ(daily.timeWindows.size(), 1u);
  // Type 5 drops the written week 3 and stores -1, while type 4 below keeps it. The bounds are 6 *
  // 3600 = 21600 and 18 * 3600 = 64800.
  EXPECT_EQ(std::tie(daily.timeWindows[0].week, daily.timeWindows[0].start, daily.timeWindows[0].end),
            std::tuple(-1, 21600u, 64800u));
  ASSERT_TRUE(LoadQuests(time(4, 1)));
  EXPECT_EQ(table().Get(1).timeWindows.at(0).week, 3);
  // Type 0 enabled: checked, then emptied.
  ASSERT_TRUE(LoadQuests(time(0, 1)));
  // The load before this one left a start and an end text in quest 1, so empty lists also show
  // that a reload replaces the record and does not add to it.
  EXPECT_TRUE(table().Get(1).timeStartTexts.empty());
  EXPECT_TRUE(table().Get(1).timeEndTexts.empty());
  // Type 2 not enabled: the texts stay, no windows.
  ASSERT_TRUE(LoadQuests(time(2, 0)));
  EXPECT_EQ(table().Get(1).timeStartTexts, std::vector<std::string>{"06:00:00"});
  EXPECT_TRUE(table().Get(1).timeWindows.empty());

  struct Clock {
    const char* text;
    bool valid;
    uint32_t seconds;
  };
  // Empty pieces between colons are skipped, and exactly three must remain: ":8:30:0:" gives 8 *
  // 3600 + 30 * 60 = 30600, while "1:2:3:4" has four and fails. A piece that is no number counts
  // as 0, so "x:1:2" is 62. Pieces are not range checked: -1 hour wraps around in the unsigned
  // result.
  const Clock clocks[] = {{"08:30:00", true, 30600}, {"08::30:00", true, 30600},
                          {":8:30:0:", true, 30600}, {"8:30", false, 0},
                          {"1:2:3:4", false, 0},     {"", false, 0},
                          {"x:1:2", true, 62},       {"-1:0:0", true, uint32_t(-3600)}};
  for (const Clock& c : clocks) {
    uint32_t seconds = 0;
    EXPECT_EQ(::QuestDefinitionTable::ParseClockTime(c.text, seconds), c.valid) << c.text;
    // The seconds are compared only for accepted texts; what a refused text leaves in them is not
    // part of the check.
    if (c.valid) {
      EXPECT_EQ(seconds, c.seconds) << c.text;
    }
  }
}

TEST_F(QuestFiles, MissingElementsKeepTheirDefaults) {
  ASSERT_TRUE(
      LoadQuests(R"(<quest id="1" name="bare"/><quest id="2"><rewards/><dialogue><brief/></dialogue></quest>)"));
  const QuestDefinition& bare = table().Get(1);
  // A quest read from a file without the attribute is hidden, unlike the default record that Get
  // inserts for an unknown id, which is visible.
  EXPECT_FALSE(bare.visible); // "visible" missing
  EXPECT_EQ(bare.repeatTimes, 1);
  EXPECT_EQ(std::tie(bare.timeEnabled, bare.timeType), std::tuple(false, 0));
  EXPECT_TRUE(bare.timeWindows.empty());
  EXPECT_TRUE(bare.rewards.empty());
  const QuestDefinition& zero = table().Get(2);
  EXPECT_EQ(zero.name, "");
  EXPECT_EQ(zero.brief, "");
  // A rewards element without values still gives all six records, each zero, whereas quest 1
  // without the element has none. The size is asserted first because the loop would pass on an
  // empty list.
  ASSERT_EQ(zero.rewards.size(), 6u);
  for (const QuestReward& r : zero.rewards)
    EXPECT_EQ(r.value, 0);
}

TEST_F(QuestFiles, DocumentsWithoutQuestsAndBrokenOnes) {
  struct Case {
    const char* text;
    bool loads;
  };
  // An empty list of quests loads in both spellings, but another root element fails. The unclosed
  // quest leaves nothing in the table, unlike a fault in a well-formed file, which keeps the
  // quests read so far.
  const Case cases[] = {
      {"<quests></quests>", true},
      {"<quests/>", true},
      {"<other><quest id=\"1\"/></other>", false},
      {"<quests><quest id=\"1\"></quests>", false},
      {"", false},
  };
  for (const Case& c : cases) {
    table().Clear();
    EXPECT_EQ(table().LoadFile(WriteText("doc.q", c.text)), c.loads) << c.text;
    EXPECT_TRUE(table().Empty()) << c.text;
  }
  EXPECT_FALSE(table().LoadFile(Os::FromSystemPath((folder_ / "absent.q").string())));
}

TEST_F(QuestFiles, TheGametoolSetLoadsWhole) {
  GameTools::WriteQuestSet(folder_.string());
  EXPECT_TRUE(table().LoadFile(Os::FromSystemPath((folder_ / "main.q").string())));
  EXPECT_TRUE(table().LoadFile(Os::FromSystemPath((folder_ / "other.q").string())));
  // Both files load into one table, so 5 is their sum. The size comes before the Get calls, which
  // would add records for missing ids and change it.
  ASSERT_EQ(table().Size(), 5u);
  EXPECT_EQ(std::tie(table().Get(1).nextId, table().Get(2).nextId, table().Get(3).nextId),
            std::tuple(uint16_t(2), uint16_t(3), uint16_t(0)));
  EXPECT_EQ(table().Get(1).huntings.at(0).id, Ids::kWolf);
  EXPECT_EQ(table().Get(2).goalItems.at(0).itemId, Ids::kPotion);
  EXPECT_EQ(table().Get(3).goalNpcs, std::vector<std::string>{"elder"});
  ASSERT_EQ(table().Get(10).timeWindows.size(), 1u);
  EXPECT_EQ(table().Get(10).timeWindows[0].week, -1);
  // A default record inserted for a missing id would be visible, so this also shows that quest 11
  // really came from the files.
  EXPECT_FALSE(table().Get(11).visible);
}

} // namespace
