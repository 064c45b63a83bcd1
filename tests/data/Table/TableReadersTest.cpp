// Reading tables from XML text, XML files and ".db" files; the indexes;
// releasing records; the process-wide holders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "data/Table/DBTable.h"
#include "data/Table/ItemRecords.h"
#include "data/Table/LoadingWordsTable.h"
#include "data/Table/PromptTable.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/ShopRecords.h"
#include "data/Table/SkillRecords.h"
#include "data/Table/TableHolders.h"
#include "data/Table/TableReaders.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

const TableSpec& Spec(TableId id) { return GetTableSpec(id); }

// Reads one numeric field from each record in the order given, so a single comparison checks which
// records are there and how they are ordered. Tests with repeated or missing ids pass another
// field, such as "Type" or "left", that differs from row to row.
std::vector<int64_t> Ids(const DBTable& table, const std::vector<void*>& records, const char* field = "Id") {
  std::vector<int64_t> ids;
  for (const void* record : records)
    ids.push_back(Number(table, record, field));
  return ids;
}

// ---- rows ----

TEST(TableRows, RowsAreTheFirstRowAndEveryFollowingElement) {
  // A root without rows is a successful load of nothing. That differs from the refusals further
  // down, where the result is false although the table is empty in both cases.
  DBTable empty(Spec(TableId::Item));
  EXPECT_TRUE(LoadFromDbe("<root/>", empty));
  EXPECT_TRUE(LoadFromDbe("<root><item Id=\"1\"/></root>", empty)); // no "content": no row
  EXPECT_TRUE(empty.Empty());

  DBTable items(Spec(TableId::Item));
  ASSERT_TRUE(
      LoadFromDbe("<?xml version=\"1.0\"?><!-- items --><other/><root>"
                  "<item Id=\"1\"/>" // before the first "content": not a row
                  "<content Id=\"2\" Unknown=\"x\"/> text <!-- note -->"
                  "<item Id=\"3\"/><content Id=\"4\"><child Id=\"9\"/></content><x/></root>",
                  items));
  // Rows start at the first "content", and from there the element name no longer matters: "item" 3
  // and "x" both count. "x" has no Id and therefore reads 0. The nested child with Id 9 belongs to
  // row 4 and gives no row of its own.
  EXPECT_EQ(Ids(items, items.Records()), (std::vector<int64_t>{2, 3, 4, 0}));

  // The first element named "root" holds the rows; names are case-sensitive.
  DBTable second(Spec(TableId::Item));
  EXPECT_FALSE(LoadFromDbe("<Root><content Id=\"1\"/></Root>", second));
  DBTable inner(Spec(TableId::Item));
  // The empty first root is the one used, so the row in the second root is never reached and the
  // load still succeeds.
  EXPECT_TRUE(LoadFromDbe("<root></root><root><content Id=\"1\"/></root>", inner));
  EXPECT_TRUE(inner.Empty());
}

TEST(TableRows, MonsterPlacementKeepsTheElementText) {
  DBTable table(Spec(TableId::MonsInfo));
  ASSERT_TRUE(LoadFromDbe(TableXml(table.Spec(),
                                   "<item KeyName=\"wolf\" x=\"3\">刷新 说明</item>"
                                   "<item KeyName=\"bear\"/>"
                                   "<item KeyName=\"boar\"><sub/>after</item>"),
                          table));
  ASSERT_EQ(table.Size(), 3u);
  const auto* wolf = table.RecordAt<MonsInfoRecord>(0);
  EXPECT_STREQ(wolf->Text, "刷新 说明");
  EXPECT_EQ(wolf->x, 3);
  EXPECT_STREQ(table.RecordAt<MonsInfoRecord>(1)->Text, "");
  EXPECT_STREQ(table.RecordAt<MonsInfoRecord>(2)->Text, ""); // first child is not text
  // 1500 bytes are more than the field takes: 999 are kept, followed by the terminator that lets
  // the field be read as a C string.
  const std::string longText(1500, 't');
  DBTable cut(Spec(TableId::MonsInfo));
  ASSERT_TRUE(LoadFromDbe(TableXml(cut.Spec(), "<item>" + longText + "</item>"), cut));
  EXPECT_EQ(std::string(cut.RecordAt<MonsInfoRecord>(0)->Text), longText.substr(0, 999));
}

TEST(TableRows, LoadingWordsKeepEveryRowWithContent) {
  const std::string twoByte(3000, 'x');
  std::string chinese;
  for (int i = 0; i < 3000; ++i)
    chinese += "中";
  LoadingWordsTable words;
  // Five rows go in and four texts come out: the second row has no Content attribute and is
  // skipped, so "third" moves up to index 1.
  ASSERT_TRUE(LoadFromDbe(TableXml(Spec(TableId::LoadingWords),
                                   "<content Content=\"第一\"/><content Other=\"x\"/><content Content=\"third\"/>"
                                   "<content Content=\"a" +
                                       chinese + "\"/><content Content=\"" + chinese + "\"/>"),
                          words));
  ASSERT_EQ(words.Size(), 4u);
  EXPECT_STREQ(words.Texts()[0], "第一");
  EXPECT_STREQ(words.Texts()[1], "third");
  // 4096 bytes or more are cut to at most 4095, never inside a character.
  EXPECT_EQ(std::string(words.Texts()[2]), "a" + chinese.substr(0, 4094));
  // The cut counts two bytes a character. After the leading "a", 4094 bytes are 2047 whole
  // characters, 4095 bytes in total. Without the "a", byte 4095 would be the first half of a
  // character, so the text ends at 4094.
  EXPECT_EQ(std::string(words.Texts()[3]), chinese.substr(0, 4094));
  // The rest of the buffer must be zero, which shows that no half character is left behind the end
  // of the text. The assertion stops at the first wrong byte instead of reporting each one.
  for (size_t i = 4094; i < LoadingWordsTable::kTextSize; ++i)
    ASSERT_EQ(words.Texts()[3][i], 0);
}

TEST(TableRows, EachRegionGroupFillsItsOwnTable) {
  // "town" stands in both groups with a different left, so a table that read the wrong group would
  // show 2 instead of 1. The third table finds no group of its own in this text, which is a
  // refusal and not an empty success.
  const std::string file =
      "<regions><safe_region><region KeyName=\"town\" left=\"1\"/></safe_region>"
      "<stall_region><region KeyName=\"town\" left=\"2\"/><region KeyName=\"port\" left=\"3\"/>"
      "</stall_region></regions>";
  DBTable safe(Spec(TableId::SafeRegion)), stall(Spec(TableId::StallRegion)), born(Spec(TableId::BornRegion));
  ASSERT_TRUE(LoadFromDbe(file, safe));
  ASSERT_TRUE(LoadFromDbe(file, stall));
  EXPECT_FALSE(LoadFromDbe(file, born));
  EXPECT_EQ(Ids(safe, safe.Records(), "left"), (std::vector<int64_t>{1}));
  EXPECT_EQ(Ids(stall, stall.Records(), "left"), (std::vector<int64_t>{2, 3}));
  EXPECT_TRUE(born.Empty());
}

// A hundred thousand nested elements: the parser's recursion would end the
// process on the stack.
std::string DeeplyNestedXml(const std::string& outer = "root") {
  // The elements are never closed, so the text is malformed as well as deep. What counts is that
  // the refusal comes back as an ordinary result and the test process lives on.
  std::string text = "<" + outer + ">";
  for (int i = 0; i < 100000; ++i)
    text += "<a>";
  return text;
}

TEST(TableRows, DbeTextThatIsEmptyBrokenOrWithoutItsElementsIsRefused) {
  struct Case {
    TableId table;
    std::string text;
  };
  // Besides empty and malformed texts, the list holds well-formed ones with the wrong outer
  // elements. A region table needs both "regions" and its own group inside it: "<regions/>" lacks
  // the group, and "<root>" around a correct group is refused too.
  const Case cases[] = {
      {TableId::Item, ""},
      {TableId::Item, "   \n"},
      {TableId::Item, "<root><content Id=\"1\"></root>"},
      {TableId::Item, "<root><content Id=\"1\" Id=\"2\"/></root>"},
      {TableId::Item, "<content Id=\"1\"/>"},
      {TableId::SafeRegion, "<regions/>"},
      {TableId::SafeRegion, "<root><safe_region><region/></safe_region></root>"},
      {TableId::Jump, "<regions><jump/></regions>"},
      {TableId::MonsInfo, "<root><item/></root>"},
      {TableId::Item, DeeplyNestedXml()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DBTable table(Spec(c.table));
    EXPECT_FALSE(LoadFromDbe(c.text, table));
    // Some refused texts contain a readable row before the error, such as the content with Id 1
    // whose end tag is missing. No such row may remain in the table.
    EXPECT_TRUE(table.Empty());
  }
  LoadingWordsTable words;
  EXPECT_FALSE(LoadFromDbe("", words));
  EXPECT_FALSE(LoadFromDbe("<root>", words));
}

TEST_F(TableFixture, BrokenXmlFilesAnswerFalseOrRaiseByTable) {
  const std::string broken = Write("broken.xml", "<root><content Id=\"1\"></root>");
  const std::string missing = folder.Path() + "\\missing.xml";
  const std::string deep = Write("deep.xml", DeeplyNestedXml());
  // These tables answer false for a malformed, a missing and a too deeply nested file alike. The
  // tables of the next loop throw TableLoadError for the same three files, so a caller has to know
  // which kind it loads.
  for (TableId quiet : {TableId::SafeRegion, TableId::BornRegion, TableId::Jump, TableId::MonsInfo, TableId::NpcGen}) {
    SCOPED_TRACE(Spec(quiet).name);
    DBTable table(Spec(quiet));
    EXPECT_FALSE(LoadFromXml(broken, table));
    EXPECT_FALSE(LoadFromXml(missing, table));
    EXPECT_FALSE(LoadFromXml(deep, table));
  }
  for (TableId loud : {TableId::Item, TableId::Role, TableId::Avatar, TableId::ItemRefine, TableId::Prompt}) {
    SCOPED_TRACE(Spec(loud).name);
    DBTable table(Spec(loud));
    for (const std::string& path : {broken, missing, deep}) {
      try {
        // Only the exception matters here. If the call returns at all, whatever its result, the
        // next line records a failure.
        LoadFromXml(path, table);
        ADD_FAILURE() << "no error for " << path;
      } catch (const TableLoadError& e) {
        const std::string what = e.what();
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test: the message opens with the path and three spaces. The size check after it demands
        // at least one more character, the reason itself.
        EXPECT_EQ(what.rfind(path + "   ", 0), 0u) << what;
        EXPECT_GT(what.size(), path.size() + 3);
      }
    }
  }
  LoadingWordsTable words;
  EXPECT_THROW(LoadFromXml(broken, words), TableLoadError);
  // A readable file without its root element is false, never an error.
  DBTable item(Spec(TableId::Item));
  EXPECT_FALSE(LoadFromXml(Write("other.xml", "<items><content Id=\"1\"/></items>"), item));
  // A good file, GB2312 names kept byte for byte.
  ASSERT_TRUE(LoadFromXml(Write("item.xml", TableXml(item.Spec(), "<content Id=\"7\" Name=\"木剑\"/>")), item));
  // The same table has just refused "other.xml", so this also shows that a refused load leaves it
  // usable for the next one.
  EXPECT_STREQ(item.FindByKey<ItemRecord>(7)->Name, "木剑");
  // Failures of XML files are reported by the result or by the exception; none of the loads above
  // may open a message box.
  EXPECT_TRUE(boxes.empty());
}

// ---- indexes ----

TEST(TableIndexes, RepeatedKeysKeepEveryRecordAndFileTheLater) {
  // Type numbers the rows from 1 to 5, since the ids and key names repeat or are missing.
  // Records() keeps the five rows, while each index leads only to the last row filed under a key.
  DBTable items(Spec(TableId::Item));
  ASSERT_TRUE(LoadFromDbe(TableXml(items.Spec(),
                                   "<content Id=\"1\" KeyName=\"a\" Type=\"1\"/>"
                                   "<content Id=\"1\" KeyName=\"b\" Type=\"2\"/>"
                                   "<content KeyName=\"a\" Type=\"3\"/>"
                                   "<content Type=\"4\"/>"
                                   "<content Id=\"300\" Type=\"5\"/>"),
                          items));
  EXPECT_EQ(Ids(items, items.Records(), "Type"), (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(items.FindByKey<ItemRecord>(1)->Type, 2);
  EXPECT_EQ(items.FindByKey<ItemRecord>(65537)->Type, 2); // only the low 16 bits count
  EXPECT_EQ(items.FindByKey<ItemRecord>(0)->Type, 4);     // rows without Id
  EXPECT_EQ(items.FindByKey<ItemRecord>(300)->Type, 5);
  EXPECT_EQ(items.FindByKey(2), nullptr);
  // 70000 keeps 70000 - 65536 = 4464 in its low 16 bits, and no row has that id. 65536 below
  // becomes 0 and is found, because the rows without an Id are filed under 0.
  EXPECT_EQ(items.FindByKey(70000), nullptr);
  EXPECT_TRUE(items.Contains(65536));
  EXPECT_FALSE(items.Contains(299));
  EXPECT_EQ(items.FindByKeyName<ItemRecord>("a")->Type, 3);
  EXPECT_EQ(static_cast<const ItemRecord*>(items.FindByNameConst("b"))->Type, 2);
  EXPECT_EQ(items.FindByKeyName(""), items.FindByKeyName<ItemRecord>("")); // Type 4 and 5 have no KeyName
  EXPECT_EQ(items.FindByKeyName<ItemRecord>("")->Type, 5);
  EXPECT_EQ(items.FindByKeyName("c"), nullptr);
  // One record for each distinct key, in ascending key order and not in file order: key 0 gives
  // Type 4, key 1 gives Type 2, key 300 gives Type 5.
  EXPECT_EQ(Ids(items, items.RecordsByKey(), "Type"), (std::vector<int64_t>{4, 2, 5}));
  // Look-ups of another key kind find nothing.
  EXPECT_EQ(items.FindGroup("a"), nullptr);
  EXPECT_EQ(items.FindByText("a"), nullptr);
  EXPECT_EQ(items.FindByKeys(1, 1), nullptr);
}

TEST(TableIndexes, ThirtyTwoBitIdsUseTheirWholeWidth) {
  // Unlike the 16-bit item ids, 65537 and 1 are separate keys here. Id -1 is filed as 4294967295,
  // so both spellings find the same record, and it comes last in RecordsByKey because the keys are
  // ordered as unsigned numbers.
  DBTable achievements(Spec(TableId::Achievement));
  ASSERT_TRUE(LoadFromDbe(TableXml(achievements.Spec(),
                                   "<content Id=\"1\" Job=\"1\"/><content Id=\"65537\" Job=\"2\"/>"
                                   "<content Id=\"-1\" Job=\"3\"/><content Id=\"1\" Job=\"4\"/>"),
                          achievements));
  EXPECT_EQ(achievements.FindByKey<AchievementRecord>(1)->Job, 4);
  EXPECT_EQ(achievements.FindByKey<AchievementRecord>(65537)->Job, 2);
  EXPECT_EQ(achievements.FindByKey<AchievementRecord>(4294967295)->Job, 3);
  EXPECT_EQ(achievements.FindByKey<AchievementRecord>(-1)->Job, 3);
  EXPECT_EQ(achievements.FindByKey(2), nullptr);
  EXPECT_EQ(Ids(achievements, achievements.RecordsByKey(), "Job"), (std::vector<int64_t>{4, 2, 3}));

  PromptTable prompts;
  ASSERT_TRUE(LoadFromDbe(TableXml(prompts.Spec(),
                                   "<content Code=\"1001\" Type=\"2\" Content=\"背包已满\"/>"
                                   "<content Code=\"1002\" Content=\"x\"/>"),
                          prompts));
  // Ends the test when the code isn't found, since the following lines read through the returned
  // pointer.
  ASSERT_NE(prompts.FindByCode(1001), nullptr);
  EXPECT_STREQ(prompts.FindByCode(1001)->Content, "背包已满");
  EXPECT_EQ(prompts.FindByCode(1001)->Type, 2);
  EXPECT_EQ(prompts.FindByCode(1003), nullptr);
}

TEST(TableIndexes, GroupsKeepEveryRecordOfAKeyInFileOrder) {
  // A group look-up returns each row of the key, where FindByKey would keep only the last. The key
  // has to match in full: "tow" doesn't find "town".
  DBTable regions(Spec(TableId::SafeRegion));
  ASSERT_TRUE(LoadFromDbe(TableXml(regions.Spec(),
                                   "<region KeyName=\"town\" left=\"1\"/>"
                                   "<region KeyName=\"port\" left=\"2\"/>"
                                   "<region KeyName=\"town\" left=\"3\"/>"),
                          regions));
  ASSERT_NE(regions.FindGroup("town"), nullptr);
  EXPECT_EQ(Ids(regions, *regions.FindGroup("town"), "left"), (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(Ids(regions, *regions.FindGroup("port"), "left"), (std::vector<int64_t>{2}));
  EXPECT_EQ(regions.FindGroup("cave"), nullptr);
  EXPECT_EQ(regions.FindGroup("tow"), nullptr);

  DBTable jumps(Spec(TableId::Jump));
  ASSERT_TRUE(LoadFromDbe(TableXml(jumps.Spec(),
                                   "<jump from_map=\"A\" to_map=\"B\" jump_pic=\"1\"/>"
                                   "<jump from_map=\"B\" to_map=\"A\" jump_pic=\"2\"/>"
                                   "<jump from_map=\"A\" to_map=\"B\" jump_pic=\"3\"/>"),
                          jumps));
  // The group key of a jump is from_map, an underscore and to_map. The direction is part of it, so
  // "A_B" and "B_A" are two groups, and "A" alone is none.
  ASSERT_NE(jumps.FindGroup("A_B"), nullptr);
  EXPECT_EQ(Ids(jumps, *jumps.FindGroup("A_B"), "jump_pic"), (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(Ids(jumps, *jumps.FindGroup("B_A"), "jump_pic"), (std::vector<int64_t>{2}));
  EXPECT_EQ(jumps.FindGroup("A"), nullptr);
}

TEST(TableIndexes, TwoLevelKeysResolveWithTheLaterRowWinning) {
  DBTable roles(Spec(TableId::Role));
  ASSERT_TRUE(LoadFromDbe(TableXml(roles.Spec(),
                                   "<content Level=\"10\" Job=\"1\" HP=\"100\"/>"
                                   "<content Level=\"10\" Job=\"2\" HP=\"200\"/>"
                                   "<content Level=\"10\" Job=\"1\" HP=\"300\"/>"
                                   "<content Level=\"70000\" Job=\"257\" HP=\"400\"/>"),
                          roles));
  EXPECT_EQ(roles.Size(), 4u);
  EXPECT_EQ(roles.FindByKeys<RoleRecord>(10, 1)->HP, 300);
  EXPECT_EQ(roles.FindByKeys<RoleRecord>(10, 2)->HP, 200);
  // Only the low 8 bits of the job are kept: 257 - 256 = 1, so the row is found under job 1.
  EXPECT_EQ(roles.FindByKeys<RoleRecord>(70000, 1)->HP, 400); // Job is 8 bits: 257 is 1
  EXPECT_EQ(roles.FindByKeys(10, 3), nullptr);
  EXPECT_EQ(roles.FindByKeys(11, 1), nullptr);
  // The table is indexed by the pair alone; a level without a job finds nothing through the
  // single-key look-up.
  EXPECT_EQ(roles.FindByKey(10), nullptr);

  DBTable shops(Spec(TableId::Shop));
  ASSERT_TRUE(LoadFromDbe(TableXml(shops.Spec(),
                                   "<content Id=\"3\" Index=\"1\" ItemNum=\"1\"/>"
                                   "<content Id=\"3\" Index=\"1\" ItemNum=\"2\"/>"
                                   "<content Id=\"3\" Index=\"2\" ItemNum=\"3\"/>"),
                          shops));
  EXPECT_EQ(shops.Size(), 3u);
  EXPECT_EQ(shops.FindByKeys<ShopRecord>(3, 1)->ItemNum, 2);
  // The shop id counts with its low 16 bits: 65539 - 65536 = 3, so this reaches the row with Id 3
  // and Index 2.
  EXPECT_EQ(shops.FindByKeys<ShopRecord>(65539, 2)->ItemNum, 3);
  // One record for each pair of keys: (3, 1) gives the later row with ItemNum 2, and (3, 2) gives
  // ItemNum 3.
  EXPECT_EQ(Ids(shops, shops.RecordsByKey(), "ItemNum"), (std::vector<int64_t>{2, 3}));

  // Here the first level is a text and the second a number. A row without NpcKeyName is filed
  // under the empty text. Both levels must belong to the same row: "npc1" and quest 6 each exist,
  // but not together.
  DBTable bindings(Spec(TableId::NpcQuestBinding));
  ASSERT_TRUE(LoadFromDbe(TableXml(bindings.Spec(),
                                   "<content NpcKeyName=\"npc1\" QuestId=\"5\" Accept=\"1\"/>"
                                   "<content NpcKeyName=\"npc1\" QuestId=\"5\" Accept=\"0\"/>"
                                   "<content QuestId=\"6\" Accomplish=\"1\"/>"),
                          bindings));
  EXPECT_EQ(bindings.FindByKeys<NpcQuestBindingRecord>("npc1", 5)->Accept, 0);
  EXPECT_EQ(bindings.FindByKeys<NpcQuestBindingRecord>("", 6)->Accomplish, 1);
  EXPECT_EQ(bindings.FindByKeys("npc1", 6), nullptr);
  EXPECT_EQ(bindings.FindByKeys("npc2", 5), nullptr);
}

TEST(TableIndexes, TextKeysAreTheRecordsOwnCutText) {
  // One character more than the field holds. The index is built from the stored text, so the full
  // name finds nothing and its first 99 characters do.
  const std::string longName(100, 'k');
  DBTable atts(Spec(TableId::Att));
  ASSERT_TRUE(LoadFromDbe(TableXml(atts.Spec(), "<content Id=\"1\" KeyName=\"" + longName + "\"/>"), atts));
  EXPECT_EQ(atts.FindByKeyName(longName), nullptr);
  ASSERT_NE(atts.FindByKeyName<AttRecord>(longName.substr(0, 99)), nullptr);

  DBTable placements(Spec(TableId::NpcGen));
  ASSERT_TRUE(LoadFromDbe(TableXml(placements.Spec(),
                                   "<item KeyName=\"guard\" x=\"1\"/><item KeyName=\"guard\" x=\"2\"/>"
                                   "<item KeyName=\"smith\" x=\"3\"/>"),
                          placements));
  // This table answers to both FindByText and FindByKeyName with the same KeyName, and in both the
  // later "guard" wins.
  EXPECT_EQ(placements.FindByText<NpcGenRecord>("guard")->x, 2);
  EXPECT_EQ(placements.FindByKeyName<NpcGenRecord>("guard")->x, 2);
  EXPECT_EQ(Ids(placements, placements.RecordsByKey(), "x"), (std::vector<int64_t>{2, 3}));

  // Castles are filed by Name. That makes them reachable through FindByText only, and the later of
  // two equal names wins again.
  DBTable castles(Spec(TableId::Castle));
  ASSERT_TRUE(LoadFromDbe(
      TableXml(castles.Spec(), "<content Name=\"北城\" ReliveX=\"1\"/><content Name=\"北城\" ReliveX=\"2\"/>"),
      castles));
  EXPECT_EQ(castles.FindByText<CastleRecord>("北城")->ReliveX, 2);
  EXPECT_EQ(castles.FindByKeyName("北城"), nullptr); // no name index
}

// ---- ".db" files ----

TEST_F(TableFixture, DbFilesOfRecordsLoadInFileOrder) {
  // Three records of 36 bytes each. The key name starts at byte 0 and left at byte 20, so the
  // records read as a/10, b/11 and a/12, and group "a" must return the first and the third.
  std::vector<uint8_t> body(3 * 36, 0);
  for (int i = 0; i < 3; ++i) {
    body[i * 36] = uint8_t(i == 1 ? 'b' : 'a'); // KeyName
    body[i * 36 + 20] = uint8_t(10 + i);        // left
  }
  DBTable regions(Spec(TableId::SafeRegion));
  ASSERT_TRUE(LoadFromBin(Write("saferegion.db", DbBytes(3, body)), regions, true));
  EXPECT_EQ(Ids(regions, regions.Records(), "left"), (std::vector<int64_t>{10, 11, 12}));
  EXPECT_EQ(Ids(regions, *regions.FindGroup("a"), "left"), (std::vector<int64_t>{10, 12}));
  // The first header word is not read.
  std::vector<uint8_t> bytes = DbBytes(3, body);
  bytes[0] = 0xFF;
  DBTable again(Spec(TableId::SafeRegion));
  ASSERT_TRUE(LoadFromBin(Write("again.db", bytes), again, true));
  EXPECT_EQ(again.Size(), 3u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TableFixture, DbTextsGetATerminatorInsideTheirField) {
  // Filled without a single zero byte, so neither text ends by itself. The last of its 100 bytes
  // has to become the terminator, which leaves 99 bytes of 0xFF, and the numbers behind the texts
  // must still read as -1.
  const std::vector<uint8_t> record(240, 0xFF); // a jump: two 100-byte texts
  DBTable jumps(Spec(TableId::Jump));
  ASSERT_TRUE(LoadFromBin(Write("jump.db", DbBytes(1, record)), jumps, true));
  const auto* jump = jumps.RecordAt<JumpRecord>(0);
  EXPECT_EQ(std::string(jump->from_map), std::string(99, '\xFF'));
  EXPECT_EQ(std::string(jump->to_map), std::string(99, '\xFF'));
  EXPECT_EQ(jump->from_left, -1);
  EXPECT_EQ(jump->ShowEffect, -1);
  // The group key consists of the two cut texts, which works only if the terminators are set
  // before the indexes are built.
  EXPECT_NE(jumps.FindGroup(std::string(99, '\xFF') + "_" + std::string(99, '\xFF')), nullptr);

  // Two text records that fill their whole buffers. Checking the second one shows that the cut
  // falls inside each record and doesn't run on into its neighbour.
  std::vector<uint8_t> texts(2 * LoadingWordsTable::kTextSize, 'w');
  LoadingWordsTable words;
  ASSERT_TRUE(LoadFromBin(Write("loadingup.db", DbBytes(2, texts)), words, true));
  ASSERT_EQ(words.Size(), 2u);
  EXPECT_EQ(std::string(words.Texts()[1]), std::string(4095, 'w'));
}

TEST_F(TableFixture, DbFileRefusalsAndTheirMessages) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes; // empty name: no file at all
    bool showMessages;
    bool loaded;
    const char* message; // prefix of the box's text, null for none
  };
  const std::vector<uint8_t> one(36, 'r');
  std::vector<uint8_t> tooLong = DbBytes(1, one);
  tooLong.push_back(0);
  std::vector<uint8_t> tooShort = DbBytes(1, one);
  tooShort.pop_back();
  // 0x40000000 records of 36 bytes wrap to exactly 8 bytes in 32 bits.
  const std::vector<uint8_t> wrapping = DbBytes(0x40000000u, {});
  // True doesn't mean that records were loaded. A count of 0 succeeds even with 77 bytes behind
  // the header. A file size that doesn't fit the count is refused only with messages on; with them
  // off the result is true. A file shorter than the 8-byte header, or an absent one, gives true in
  // both modes, and the message is the only difference.
  const Case cases[] = {
      {"empty.db", DbBytes(0, {}), true, true, nullptr},
      {"emptyjunk.db", DbBytes(0, std::vector<uint8_t>(77, 1)), true, true, nullptr},
      {"long.db", tooLong, true, false, "DB文件格式错误: "},
      {"short.db", tooShort, true, false, "DB文件格式错误: "},
      {"wrap.db", wrapping, true, false, "DB文件格式错误: "},
      {"long-quiet.db", tooLong, false, true, nullptr},
      {"seven.db", std::vector<uint8_t>(7, 0), true, true, "DB文件加载失败: "},
      {"nothing.db", {}, true, true, "DB文件加载失败: "},
      {"seven-quiet.db", std::vector<uint8_t>(7, 0), false, true, nullptr},
      {"", {}, true, true, "DB文件加载失败: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture collects boxes across loads, so the list is emptied for each case; otherwise the
    // count of 1 below would include earlier ones.
    boxes.clear();
    const std::string path = *c.name ? Write(c.name, c.bytes) : folder.Path() + "\\absent.db";
    DBTable table(Spec(TableId::SafeRegion));
    EXPECT_EQ(LoadFromBin(path, table, c.showMessages), c.loaded);
    // Holds for the cases that report true as well, so a caller has to look at the table and not
    // at the result to know whether there are records.
    EXPECT_TRUE(table.Empty());
    if (c.message) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], std::string("错误|") + c.message + path);
    } else {
      // The streamed boxes[0] is evaluated only when the expectation fails, which is when the list
      // has an element.
      EXPECT_TRUE(boxes.empty()) << boxes[0];
    }
  }
}

// ---- release and holders ----

TEST_F(TableFixture, ReleaseFreesEveryRecordOnceWhateverTheSource) {
  DBTable table(Spec(TableId::Item));
  ASSERT_TRUE(LoadFromDbe(TableXml(table.Spec(), "<content Id=\"1\" KeyName=\"a\"/><content Id=\"2\"/>"), table));
  // Release drops the indexes together with the records, and the same table can be filled again
  // afterwards, as the ".db" load below does.
  table.Release();
  EXPECT_TRUE(table.Empty());
  EXPECT_EQ(table.FindByKey(1), nullptr);
  EXPECT_EQ(table.FindByKeyName("a"), nullptr);

  // Two item records of 1996 bytes. Only the first byte of each is set, which gives them the ids 5
  // and 6.
  std::vector<uint8_t> body(2 * 1996, 0);
  body[0] = 5;
  body[1996] = 6;
  ASSERT_TRUE(LoadFromBin(Write("item.db", DbBytes(2, body)), table, true));
  // Records from a ".db" file lie side by side in shared memory, so Release can't free them one at
  // a time.
  EXPECT_EQ(table.Records()[1], static_cast<uint8_t*>(table.Records()[0]) + 1996); // one block
  EXPECT_NE(table.FindByKey(6), nullptr);
  // Takes away the look-ups only: the records stay owned by the table and can still be listed
  // until Release.
  table.ClearIndexes();
  EXPECT_EQ(table.FindByKey(6), nullptr);
  EXPECT_EQ(table.Size(), 2u);
  table.Release();
  EXPECT_TRUE(table.Empty());
  // Records of both shapes in one table, left to the destructor.
  ASSERT_TRUE(LoadFromBin(Write("item.db", DbBytes(2, body)), table, true));
  // A load adds to what the table already holds, so the record from XML comes after the two from
  // the file.
  ASSERT_TRUE(LoadFromDbe(TableXml(table.Spec(), "<content Id=\"7\"/>"), table));
  EXPECT_EQ(Ids(table, table.Records()), (std::vector<int64_t>{5, 6, 7}));

  LoadingWordsTable words;
  ASSERT_TRUE(LoadFromDbe(TableXml(Spec(TableId::LoadingWords), "<content Content=\"a\"/>"), words));
  // A ".db" record of zero bytes counts as a text, so the size becomes 2 and Clear has one text
  // from each source to drop.
  ASSERT_TRUE(LoadFromBin(Write("loadingup.db", DbBytes(1, std::vector<uint8_t>(LoadingWordsTable::kTextSize, 0))),
                          words, true));
  EXPECT_EQ(words.Size(), 2u);
  words.Clear();
  EXPECT_TRUE(words.Empty());
}

TEST(TableHolders, CreateMakesAnEmptyHolderOnceAndDestroyFreesIt) {
  for (const TableSpec& tableSpec : TableCatalogue()) {
    SCOPED_TRACE(tableSpec.name);
    // The holders belong to the whole process, so this also depends on earlier tests leaving none
    // behind.
    EXPECT_EQ(GetTable(tableSpec.id), nullptr);
    ASSERT_TRUE(CreateTable(tableSpec.id));
    // The loading words aren't a DBTable. Their holder exists after CreateTable, but GetTable
    // still answers null and only GetLoadingWordsTable finds it, so the DBTable checks below are
    // skipped.
    if (tableSpec.id == TableId::LoadingWords) {
      ASSERT_NE(GetLoadingWordsTable(), nullptr);
      EXPECT_EQ(GetTable(tableSpec.id), nullptr);
      continue;
    }
    DBTable* table = GetTable(tableSpec.id);
    ASSERT_NE(table, nullptr);
    // Compares addresses: the table must refer to the entry of the catalogue itself and not to an
    // equal copy.
    EXPECT_EQ(&table->Spec(), &tableSpec);
    EXPECT_TRUE(table->Empty());
  }
  DBTable* item = GetTable(TableId::Item);
  ASSERT_TRUE(LoadFromDbe(TableXml(item->Spec(), "<content Id=\"1\"/>"), *item));
  // Creating a table that exists reports success and changes nothing, so the pointer taken before
  // stays valid and the loaded row remains.
  ASSERT_TRUE(CreateTable(TableId::Item)); // exists: kept as it is
  EXPECT_EQ(GetTable(TableId::Item), item);
  EXPECT_EQ(item->Size(), 1u);

  // Still null after the loop over the catalogue, which shows that the prompt table isn't listed
  // there and has to be created by its own id. Once created, GetTable and GetPromptTable give the
  // same object.
  EXPECT_EQ(GetPromptTable(), nullptr);
  ASSERT_TRUE(CreateTable(TableId::Prompt));
  EXPECT_EQ(GetTable(TableId::Prompt), GetPromptTable());

  // Walks the ids by number instead of using the catalogue, because the catalogue would leave out
  // Prompt. The loop relies on the ids being consecutive, with SafeRegion first and Prompt last.
  for (TableId id = TableId::SafeRegion; id <= TableId::Prompt; id = TableId(size_t(id) + 1))
    DestroyTable(id); // frees what the holder still holds
  for (const TableSpec& tableSpec : TableCatalogue())
    EXPECT_EQ(GetTable(tableSpec.id), nullptr);
  EXPECT_EQ(GetLoadingWordsTable(), nullptr);
  EXPECT_EQ(GetPromptTable(), nullptr);
}

} // namespace
