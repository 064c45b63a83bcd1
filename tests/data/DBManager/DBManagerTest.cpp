// The data-table manager in a game folder of its own: where each table
// comes from, the boxes of what does not load, the indexes and look-ups,
// reloads that keep old records readable, and the table-file queries.
#include "data/DBManager/DBManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "FailingAllocations.h"
#include "Platform/Window/MessageBox.h"
#include "TestProgramFolder.h"
#include "data/Table/TableCatalogue.h"
#include "data/Table/TableHolders.h"
#include "tools/PackageWriter.h"
#include "tools/TableWriter.h"

// The sanitizers' count of live heap bytes (freed blocks waiting in a
// quarantine are not live); the C library's elsewhere.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

size_t LiveHeapBytes() {
  if (__sanitizer_get_current_allocated_bytes != nullptr)
    return __sanitizer_get_current_allocated_bytes();
  return size_t(mallinfo2().uordblks);
}

using GameTools::TableRow;
using GameTools::TableRows;

enum class Form { Dbe, Xml, Db };

// One row of the table: attribute name -> text (GB2312).
TableRow Row(TableId id, std::initializer_list<std::pair<const char*, std::string>> fields) {
  const RecordLayout& layout = *GetTableSpec(id).layout;
  TableRow row;
  for (const auto& [name, text] : fields) {
    const int field = layout.FieldIndex(name);
    EXPECT_GE(field, 0) << name;
    row.emplace_back(field, text);
  }
  std::sort(row.begin(), row.end());
  return row;
}

// Every record's bytes, in record-list order.
std::string Bytes(const DBTable* table) {
  std::string bytes;
  if (table)
    for (const void* record : table->Records())
      bytes.append(static_cast<const char*>(record), table->Layout().size);
  return bytes;
}

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

class DBManagerTest : public testing::Test {
protected:
  DBManagerTest() {
    Wnd::SetMessageBoxSink([this](std::string_view text, std::string_view caption) {
      EXPECT_EQ(caption, "错误");
      boxes.push_back(std::string(text));
    });
    // The game's usual set-up: the area's own table folder, and the
    // program's "DB" folder behind it.
    manager.SetDBDir(tableFolder);
  }
  ~DBManagerTest() override { Wnd::ClearMessageBoxSink(); }

  // Writes bytes below the game folder (a relative UTF-8 path).
  void WriteFile(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(folder.System(relative).parent_path());
    std::ofstream(folder.System(relative), std::ios::binary) << bytes;
  }
  // One table in one form, in the table folder or the program's "DB".
  void WriteTable(TableId id, const TableRows& rows, Form form, const std::string& dir = kTableDir) {
    const TableSpec& tableSpec = GetTableSpec(id);
    const std::string xml = GameTools::TableXmlText(tableSpec, rows);
    switch (form) {
    case Form::Xml: WriteFile(dir + "/" + tableSpec.xmlBase + ".xml", xml); break;
    case Form::Dbe: WriteFile(dir + "/" + tableSpec.xmlBase + ".dbe", Packed(xml)); break;
    case Form::Db: {
      const std::vector<uint8_t> bytes = GameTools::TableDbBytes(tableSpec, rows);
      WriteFile(dir + "/" + tableSpec.dbBase + ".db", std::string(bytes.begin(), bytes.end()));
      break;
    }
    }
  }
  static std::string Packed(const std::string& text) {
    const std::vector<uint8_t> bytes = GameTools::BuildSingleFilePackage(GameTools::AsBytes(text));
    return std::string(bytes.begin(), bytes.end());
  }
  // Every catalogue table as ".db" with one row.
  void WriteEveryTableAsDb(const std::string& dir = kTableDir) {
    for (const TableSpec& tableSpec : TableCatalogue()) {
      const FieldDesc& first = tableSpec.layout->fields[0];
      WriteTable(tableSpec.id, {TableRow{{0, first.IsText() ? std::string(tableSpec.name) : std::string("1")}}},
                 Form::Db, dir);
    }
  }
  std::vector<std::string> Sources() {
    std::vector<std::string> sources;
    for (const TableSpec& tableSpec : TableCatalogue())
      sources.push_back(manager.GetLoadSource(tableSpec.name));
    return sources;
  }

  static constexpr const char* kTableDir = "extra/0/db";
  TestProgramFolder folder;
  const std::string tableFolder = folder.Path() + "\\extra\\0\\db";
  std::vector<std::string> boxes;
  CDBManager manager;
};

// ---- where tables come from ----

TEST_F(DBManagerTest, WithoutFilesEveryTableShowsItsBoxAndStaysEmpty) {
  manager.LoadAll();
  ASSERT_EQ(boxes.size(), kCatalogueTableCount);
  EXPECT_EQ(boxes[0], "DB加载失败: saferegion");
  EXPECT_EQ(boxes[20], "DB加载失败: hair");
  EXPECT_EQ(boxes[29], "DB加载失败: Avatar");
  EXPECT_EQ(boxes[30], "DB加载失败: item_refine");
  for (size_t i = 0; i < kCatalogueTableCount; ++i)
    EXPECT_EQ(boxes[i], std::string("DB加载失败: ") + TableCatalogue()[i].dbBase);
  const DBTable* getters[] = {
      manager.GetSafeRegionTable(),   manager.GetStallRegionTable(),   manager.GetAthleticsRegionTable(),
      manager.GetReliveRegionTable(), manager.GetRedNameRegionTable(), manager.GetBornRegionTable(),
      manager.GetJumpTable(),         manager.GetMonsInfoTable(),      manager.GetNpcGenTable(),
      manager.GetWorldIconTable(),    manager.GetItemTable(),          manager.GetRoleTable(),
      manager.GetMonsterTable(),      manager.GetNpcTable(),           manager.GetSkillTable(),
      manager.GetAttTable(),          manager.GetBuffTable(),          manager.GetShopTable(),
      manager.GetMapTable(),          manager.GetSuitTable(),          manager.GetTitleTable(),
      manager.GetMallTable(),         manager.GetMapiconTable(),       manager.GetVipshopTable(),
      manager.GetAchievementTable(),  manager.GetAvatarTable(),        manager.GetItemRefineTable()};
  for (const DBTable* table : getters) {
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Empty()) << table->Spec().name;
  }
  ASSERT_NE(manager.GetLoadingWordsTable(), nullptr);
  EXPECT_TRUE(manager.GetLoadingWordsTable()->Empty());
  ASSERT_NE(GetPromptTable(), nullptr);
  EXPECT_TRUE(GetPromptTable()->Empty());
  EXPECT_EQ(Sources(), std::vector<std::string>(kCatalogueTableCount));
  EXPECT_EQ(manager.FindItem(1), nullptr);
  EXPECT_EQ(manager.GetQuestAcceptNpc(1), "");
  EXPECT_EQ(manager.GetSuitItems(1), nullptr);
  EXPECT_TRUE(manager.GetAchievementGroups()->empty());
  EXPECT_EQ(FindPrompt(1), nullptr);
}

TEST_F(DBManagerTest, OnlyDbFilesLoadEveryTableSilently) {
  WriteEveryTableAsDb();
  manager.LoadAll();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(Sources(), std::vector<std::string>(kCatalogueTableCount, "LoadFromBin"));
  for (const TableSpec& tableSpec : TableCatalogue()) {
    if (tableSpec.id != TableId::LoadingWords) {
      EXPECT_EQ(GetTable(tableSpec.id)->Size(), 1u) << tableSpec.name;
    }
  }
  EXPECT_EQ(manager.GetLoadingWordsTable()->Size(), 1u);
  EXPECT_STREQ(manager.GetLoadingWordsTable()->Texts()[0], "LoadingWords");
  EXPECT_TRUE(GetPromptTable()->Empty());
}

TEST_F(DBManagerTest, EachTableTakesTheFirstSourceThatFillsIt) {
  const auto item = [](const char* id, const char* name) {
    return TableRows{Row(TableId::Item, {{"Id", id}, {"Name", name}})};
  };
  // Item: ".dbe" in the table folder beats ".xml" in the program's "DB".
  WriteTable(TableId::Item, item("1", "packed"), Form::Dbe);
  WriteTable(TableId::Item, item("2", "plain"), Form::Xml, "DB");
  // Role: only ".db", in the program's "DB".
  WriteTable(TableId::Role, {Row(TableId::Role, {{"Level", "3"}})}, Form::Db, "DB");
  // Skill: a ".dbe" of an empty text ends the chain, empty and silent.
  WriteFile(std::string(kTableDir) + "/skill.dbe", Packed(""));
  WriteTable(TableId::Skill, {Row(TableId::Skill, {{"Id", "4"}})}, Form::Xml);
  WriteTable(TableId::Skill, {Row(TableId::Skill, {{"Id", "4"}})}, Form::Db);
  // Monster: a damaged ".dbe" is no source; the ".xml" is next.
  WriteFile(std::string(kTableDir) + "/monster.dbe", Packed("<root/>").substr(0, 70) + "damage");
  WriteTable(TableId::Monster, {Row(TableId::Monster, {{"Id", "5"}})}, Form::Xml);
  // Npc: an ".xml" that does not parse raises inside its step; the ".db" is next.
  WriteFile(std::string(kTableDir) + "/npc.xml", "<root><content Id=\"6\"");
  WriteTable(TableId::Npc, {Row(TableId::Npc, {{"Id", "7"}})}, Form::Db);
  // Buff: a ".db" of the wrong length: the reader's box, then the table's.
  WriteFile(std::string(kTableDir) + "/buff.db", std::string("\0\0\0\0\1\0\0\0abc", 11));
  // Att: a ".db" of no records loads, empty and silent.
  WriteFile(std::string(kTableDir) + "/att.db", std::string(8, '\0'));
  // The region file without "born_region": five tables from it, BornRegion
  // from its own ".db".
  std::string regions = "<regions>";
  for (const char* group : {"safe_region", "stall_region", "athletics_region", "relive_region", "redname_region"})
    regions += std::string("<") + group + "><region KeyName=\"" + group + "\"/></" + group + ">";
  WriteFile(std::string(kTableDir) + "/region_info.xml", regions + "</regions>");
  WriteTable(TableId::BornRegion, {Row(TableId::BornRegion, {{"KeyName", "born"}})}, Form::Db);
  // "prompt.xml" only counts in the table folder.
  WriteTable(TableId::Prompt, {Row(TableId::Prompt, {{"Content", "DB"}, {"Code", "1"}})}, Form::Xml, "DB");

  manager.LoadAll();

  EXPECT_EQ(manager.GetLoadSource("Item"), "LoadFromDbe");
  EXPECT_EQ(Text(manager.FindItem(1)->Name, sizeof(ItemRecord::Name)), "packed");
  EXPECT_EQ(manager.GetItemTable()->Size(), 1u);
  EXPECT_EQ(manager.GetLoadSource("Role"), "LoadFromBin");
  EXPECT_EQ(manager.GetRoleTable()->Size(), 1u);
  EXPECT_EQ(manager.GetLoadSource("Skill"), "LoadFromDbe");
  EXPECT_TRUE(manager.GetSkillTable()->Empty());
  EXPECT_EQ(manager.GetLoadSource("Monster"), "LoadFromXml");
  EXPECT_EQ(manager.GetMonsterTable()->Size(), 1u);
  EXPECT_EQ(manager.GetLoadSource("Npc"), "LoadFromBin");
  EXPECT_NE(manager.GetNpcTable()->FindByKey(7), nullptr);
  EXPECT_EQ(manager.GetLoadSource("Buff"), "");
  EXPECT_TRUE(manager.GetBuffTable()->Empty());
  EXPECT_EQ(manager.GetLoadSource("Att"), "LoadFromBin");
  EXPECT_TRUE(manager.GetAttTable()->Empty());
  for (const char* name : {"SafeRegion", "StallRegion", "AthleticsRegion", "ReliveRegion", "RedNameRegion"})
    EXPECT_EQ(manager.GetLoadSource(name), "LoadFromXml") << name;
  EXPECT_EQ(manager.GetRedNameRegionTable()->FindGroup("redname_region")->size(), 1u);
  EXPECT_EQ(manager.GetLoadSource("BornRegion"), "LoadFromBin");
  EXPECT_EQ(manager.GetBornRegionTable()->FindGroup("born")->size(), 1u);
  EXPECT_TRUE(GetPromptTable()->Empty());

  // The boxes of the tables nothing filled, in catalogue order; the ".db"
  // reader's own box comes right before the buff table's.
  std::vector<std::string> expected;
  for (const TableSpec& tableSpec : TableCatalogue()) {
    const std::string source = manager.GetLoadSource(tableSpec.name);
    if (tableSpec.id == TableId::Buff)
      expected.push_back("DB文件格式错误: " + tableFolder + "\\buff.db");
    if (source.empty())
      expected.push_back(std::string("DB加载失败: ") + tableSpec.dbBase);
  }
  EXPECT_EQ(boxes, expected);
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "DB加载失败: buff"), 1);
}

TEST_F(DBManagerTest, AFailedAllocationInsideADbStepFailsOnlyThatTable) {
  // 1237 roles: their record list asks for exactly 1237 pointers at once.
  TableRows roles;
  for (int i = 0; i < 1237; ++i)
    roles.push_back(Row(TableId::Role, {{"Level", std::to_string(i / 10)}, {"Job", std::to_string(i % 10)}}));
  WriteTable(TableId::Role, roles, Form::Db);
  WriteTable(TableId::Item, {Row(TableId::Item, {{"Id", "1"}})}, Form::Db);
  {
    const FailAllocationsOfSize fail(roles.size() * sizeof(void*));
    EXPECT_NO_THROW(manager.LoadAll());
  }
  EXPECT_EQ(manager.GetLoadSource("Role"), "");
  ASSERT_NE(manager.GetRoleTable(), nullptr);
  EXPECT_TRUE(manager.GetRoleTable()->Empty());
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "DB加载失败: role"), 1);
  EXPECT_EQ(manager.GetLoadSource("Item"), "LoadFromBin"); // the load went on
  EXPECT_NE(manager.FindItem(1), nullptr);
}

// ---- indexes and look-ups ----

TEST_F(DBManagerTest, SuitsAchievementsAndQuestBindingsAreIndexedInTableOrder) {
  WriteTable(TableId::Item,
             {Row(TableId::Item, {{"Id", "30"}, {"Suit", "9"}}), Row(TableId::Item, {{"Id", "10"}, {"Suit", "0"}}),
              Row(TableId::Item, {{"Id", "20"}, {"Suit", "9"}}), Row(TableId::Item, {{"Id", "40"}, {"Suit", "2"}}),
              Row(TableId::Item, {{"Id", "5"}, {"Suit", "9"}})},
             Form::Xml);
  WriteTable(TableId::Achievement,
             {Row(TableId::Achievement, {{"Id", "1"}, {"Type", "3"}, {"GloryOpen", "1"}}),
              Row(TableId::Achievement, {{"Id", "2"}, {"Type", "1"}, {"GloryOpen", "1"}}),
              Row(TableId::Achievement, {{"Id", "3"}, {"Type", "3"}, {"GloryOpen", "1"}}),
              Row(TableId::Achievement, {{"Id", "4"}, {"Type", "2"}, {"GloryOpen", "0"}})},
             Form::Db);
  WriteTable(TableId::NpcQuestBinding,
             {Row(TableId::NpcQuestBinding, {{"NpcKeyName", "late"}, {"QuestId", "7"}, {"Accomplish", "1"}}),
              Row(TableId::NpcQuestBinding, {{"NpcKeyName", "first"}, {"QuestId", "7"}, {"Accept", "1"}}),
              Row(TableId::NpcQuestBinding, {{"NpcKeyName", "second"}, {"QuestId", "7"}, {"Accept", "1"}}),
              Row(TableId::NpcQuestBinding, {{"NpcKeyName", "other"}, {"QuestId", "65543"}, {"Accept", "1"}})},
             Form::Dbe);
  WriteTable(TableId::NpcGen, {Row(TableId::NpcGen, {{"KeyName", "guard"}})}, Form::Xml);
  WriteTable(TableId::Skill, {Row(TableId::Skill, {{"Id", "12"}})}, Form::Db);
  WriteTable(TableId::Prompt, {Row(TableId::Prompt, {{"Content", "你好"}, {"Code", "3541"}})}, Form::Xml);
  manager.LoadAll();

  ASSERT_NE(manager.GetSuitItems(9), nullptr);
  EXPECT_EQ(*manager.GetSuitItems(9), (std::list<int>{30, 20, 5}));
  EXPECT_EQ(*manager.GetSuitItems(2), (std::list<int>{40}));
  EXPECT_EQ(manager.GetSuitItems(0), nullptr);
  EXPECT_EQ(manager.GetSuitItems(3), nullptr);

  const std::list<AchievementGroup>& groups = *manager.GetAchievementGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.front().type, 1);
  EXPECT_EQ(groups.back().type, 3);
  std::vector<int> three;
  for (const AchievementRecord* record : groups.back().records)
    three.push_back(record->Id);
  EXPECT_EQ(three, (std::vector<int>{1, 3}));
  EXPECT_EQ(manager.FindAchievementGroup(2), &groups.back().records);
  EXPECT_EQ(manager.FindAchievementGroup(3), &groups.back().records);
  EXPECT_EQ(manager.FindAchievementGroup(0), &groups.front().records);
  EXPECT_EQ(manager.FindAchievementGroup(4), nullptr);

  EXPECT_EQ(manager.GetQuestAcceptNpc(7), "first");
  EXPECT_EQ(manager.GetQuestAccomplishNpc(7), "late");
  EXPECT_EQ(manager.GetQuestAcceptNpc(8), "");
  EXPECT_EQ(manager.GetQuestAcceptNpc(65543), ""); // the field holds 16 bits: 7
  EXPECT_EQ(manager.GetQuestAcceptNpc(7), "first");

  ASSERT_NE(manager.FindItem(20), nullptr);
  EXPECT_EQ(manager.FindItem(20)->Id, 20);
  EXPECT_EQ(manager.FindItem(65536 + 20), manager.FindItem(20));
  EXPECT_EQ(manager.FindItem(21), nullptr);
  EXPECT_EQ(manager.FindSkill(12)->Id, 12);
  EXPECT_EQ(manager.FindSkill(65536 * 3 + 12), manager.FindSkill(12));
  ASSERT_NE(manager.FindNpcGen("guard"), nullptr);
  EXPECT_EQ(manager.FindNpcGen("Guard"), nullptr);
  ASSERT_NE(FindPrompt(3541), nullptr);
  EXPECT_EQ(Text(FindPrompt(3541)->Content, sizeof(PromptRecord::Content)), "你好");
}

// ---- unload and reload ----

TEST_F(DBManagerTest, AReloadKeepsWhatWasHandedOutReadableAndLoadsTheSameTables) {
  CDBManager fresh;
  CreateTable(TableId::Item);
  DBTable* before = GetTable(TableId::Item);
  fresh.UnloadTables(); // nothing loaded yet: nothing happens
  EXPECT_EQ(GetTable(TableId::Item), before);

  WriteEveryTableAsDb();
  WriteTable(TableId::Item, {Row(TableId::Item, {{"Id", "3"}, {"Name", "剑"}, {"Suit", "4"}})}, Form::Xml);
  WriteTable(TableId::LoadingWords, {Row(TableId::LoadingWords, {{"Content", "稍候"}})}, Form::Dbe);
  WriteTable(TableId::Prompt, {Row(TableId::Prompt, {{"Content", "提示"}, {"Code", "9"}})}, Form::Xml);
  manager.LoadAll();
  std::vector<std::string> once;
  for (const TableSpec& tableSpec : TableCatalogue())
    once.push_back(tableSpec.id == TableId::LoadingWords ? std::string(manager.GetLoadingWordsTable()->Texts().at(0))
                                                         : Bytes(GetTable(tableSpec.id)));
  const std::vector<std::string> sources = Sources();
  const ItemRecord* sword = manager.FindItem(3);
  const std::list<int>* suit = manager.GetSuitItems(4);
  const char* words = manager.GetLoadingWordsTable()->Texts().at(0);
  const PromptRecord* prompt = FindPrompt(9);
  ASSERT_TRUE(sword && suit && words && prompt);

  manager.ReloadAll();
  // Taken between the two reloads: readable after the next one too.
  const ItemRecord* second = manager.FindItem(3);
  ASSERT_NE(second, nullptr);
  // What was taken before a reload reads until the reload after it.
  EXPECT_EQ(Text(sword->Name, sizeof(ItemRecord::Name)), "剑");
  EXPECT_EQ(*suit, (std::list<int>{3}));
  EXPECT_STREQ(words, "稍候");
  EXPECT_EQ(Text(prompt->Content, sizeof(PromptRecord::Content)), "提示");
  sword = second;
  suit = manager.GetSuitItems(4);
  words = manager.GetLoadingWordsTable()->Texts().at(0);
  prompt = FindPrompt(9);
  manager.ReloadAll();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Sources(), sources);
  for (size_t i = 0; i < kCatalogueTableCount; ++i) {
    const TableSpec& tableSpec = TableCatalogue()[i];
    EXPECT_EQ(tableSpec.id == TableId::LoadingWords ? std::string(manager.GetLoadingWordsTable()->Texts().at(0))
                                                    : Bytes(GetTable(tableSpec.id)),
              once[i])
        << tableSpec.name;
  }
  // The getters give the new tables; what was taken before still reads.
  EXPECT_NE(manager.FindItem(3), sword);
  EXPECT_EQ(Text(sword->Name, sizeof(ItemRecord::Name)), "剑");
  EXPECT_EQ(*suit, (std::list<int>{3}));
  EXPECT_STREQ(words, "稍候");
  EXPECT_EQ(Text(prompt->Content, sizeof(PromptRecord::Content)), "提示");
  EXPECT_NE(FindPrompt(9), prompt);
  EXPECT_EQ(FindPrompt(9)->Code, 9);
  EXPECT_EQ(*manager.GetSuitItems(4), (std::list<int>{3}));

  // An unload retires all but the loading words; a second one does nothing.
  sword = manager.FindItem(3);
  manager.UnloadTables();
  EXPECT_EQ(manager.GetItemTable(), nullptr);
  EXPECT_NE(manager.GetLoadingWordsTable(), nullptr);
  manager.UnloadTables();
  EXPECT_EQ(Text(sword->Name, sizeof(ItemRecord::Name)), "剑");

  // A second load without an unload replaces the tables the same way.
  manager.LoadAll();
  EXPECT_EQ(GetPromptTable()->Size(), 1u);
  EXPECT_EQ(manager.GetItemTable()->Size(), 1u);
}

// Replaced tables are kept for one reload, not for the process's life: live
// heap after twenty reloads of 5,000 items stays under twice that of one.
TEST_F(DBManagerTest, ReloadsKeepOneEarlierGenerationOfTables) {
  WriteEveryTableAsDb();
  TableRows items;
  for (int id = 1; id <= 5000; ++id)
    items.push_back(Row(TableId::Item, {{"Id", std::to_string(id)}, {"Name", "物品" + std::to_string(id)}}));
  WriteTable(TableId::Item, items, Form::Xml);
  const size_t before = LiveHeapBytes();
  manager.LoadAll();
  const size_t oneLoad = LiveHeapBytes() - before;
  ASSERT_GT(oneLoad, 5000u * sizeof(ItemRecord));
  for (int i = 0; i < 20; ++i)
    manager.ReloadAll();
  const size_t twenty = LiveHeapBytes() - before;
  EXPECT_LT(twenty, 2 * oneLoad) << "one load " << oneLoad << " bytes, after twenty reloads " << twenty;
  EXPECT_EQ(manager.GetItemTable()->Size(), 5000u);
}

// ---- table files for scripts ----

TEST_F(DBManagerTest, FindInTableFileMatchesKeysExactlyAndCachesDocuments) {
  WriteFile(std::string(kTableDir) + "/quest.xml", R"(<?xml version="1.0" encoding="gb2312"?>
<!-- quests -->
<root>
  <a k="5" r="x"/><b k="05" r="y"/><c k=" 5" r="z"/><d k="5"/>
  <e r="no key"/>
</root>)");
  std::vector<std::string> out{"stale"};
  EXPECT_TRUE(manager.FindInTableFile("quest", "r", out, "k", "5"));
  EXPECT_EQ(out, (std::vector<std::string>{"x", ""}));
  EXPECT_TRUE(manager.FindInTableFile("quest", "r", out, "k", ""));
  EXPECT_EQ(out, (std::vector<std::string>{"no key"}));
  EXPECT_TRUE(manager.FindInTableFile("quest", "missing", out, "k", "05"));
  EXPECT_EQ(out, (std::vector<std::string>{""}));
  EXPECT_FALSE(manager.FindInTableFile("quest", "r", out, "k", "6"));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(manager.HasTableDocument("quest"));

  // A missing file is looked for again at the next query; a packed file in
  // the program's "DB" serves too.
  out = {"stale"};
  EXPECT_FALSE(manager.FindInTableFile("packed", "r", out, "k", "1"));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(manager.HasTableDocument("packed"));
  WriteFile("DB/packed.dbe", Packed("<root><row k=\"1\" r=\"one\"/></root>"));
  EXPECT_TRUE(manager.FindInTableFile("packed", "r", out, "k", "1"));
  EXPECT_EQ(out, (std::vector<std::string>{"one"}));

  // A ".dbe" that is there decides, even when it gives nothing.
  WriteFile(std::string(kTableDir) + "/broken.dbe", "not a package");
  WriteFile(std::string(kTableDir) + "/broken.xml", "<root><row k=\"1\" r=\"one\"/></root>");
  EXPECT_FALSE(manager.FindInTableFile("broken", "r", out, "k", "1"));
  WriteFile(std::string(kTableDir) + "/childless.xml", "<root/>");
  EXPECT_FALSE(manager.FindInTableFile("childless", "r", out, "k", ""));
  EXPECT_TRUE(manager.HasTableDocument("childless"));

  // Cached documents outlive a reload and their files.
  manager.ReloadAll();
  std::filesystem::remove(folder.System(std::string(kTableDir) + "/quest.xml"));
  EXPECT_TRUE(manager.FindInTableFile("quest", "r", out, "k", "5"));
  EXPECT_EQ(out.size(), 2u);
  // Another column pair of the same document answers from its own columns;
  // a document loaded again answers from its new rows.
  EXPECT_TRUE(manager.FindInTableFile("quest", "k", out, "r", "x"));
  EXPECT_EQ(out, (std::vector<std::string>{"5"}));
  WriteFile(std::string(kTableDir) + "/quest.xml", "<root><e k=\"5\" r=\"new\"/></root>");
  ASSERT_TRUE(manager.LoadTableDocument("quest"));
  EXPECT_TRUE(manager.FindInTableFile("quest", "r", out, "k", "5"));
  EXPECT_EQ(out, (std::vector<std::string>{"new"}));
  EXPECT_FALSE(manager.FindInTableFile("quest", "k", out, "r", "x"));
}

TEST_F(DBManagerTest, FindInTableFileTakesABareNameOnly) {
  WriteFile("outside.xml", "<root><row k=\"1\" r=\"secret\"/></root>");
  WriteFile("extra/0/inner.xml", "<root><row k=\"1\" r=\"secret\"/></root>");
  std::vector<std::string> out;
  for (const char* name :
       {"..\\..\\..\\outside", "../../../outside", "..\\inner", "\\outside", "C:outside", "x/../../inner", ".."}) {
    EXPECT_FALSE(manager.FindInTableFile(name, "r", out, "k", "1")) << name;
    EXPECT_FALSE(manager.LoadTableDocument(name)) << name;
    EXPECT_TRUE(out.empty()) << name;
  }
  const std::string withNul("outside\0x", 9);
  EXPECT_FALSE(manager.FindInTableFile(withNul, "r", out, "k", "1"));
}

TEST_F(DBManagerTest, ReadDbeTextGivesTheFirstPackedFileUpToItsFirstNul) {
  WriteFile("a.dbe", Packed(std::string("<root/>\0tail", 12)));
  WriteFile("empty.dbe", Packed(""));
  WriteFile("bad.dbe", Packed("<root/>").substr(0, 64));
  struct Case {
    const char* name;
    bool read;
    const char* text;
  };
  for (const Case& c : {Case{"a.dbe", true, "<root/>"}, Case{"empty.dbe", true, ""}, Case{"bad.dbe", false, "kept"},
                        Case{"absent.dbe", false, "kept"}}) {
    std::string text = "kept";
    EXPECT_EQ(manager.ReadDbeText(folder.Path() + "\\" + c.name, text), c.read) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

} // namespace
