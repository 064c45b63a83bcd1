#pragma once
// What the quest suites share: the Item, Monster, Npc and Buff rows the
// quest files name (written by the table writer into a game folder of the
// suite's own and loaded once into the process's tables), a scratch folder
// for ".q" files, and fresh quest stores for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/QuestFileWriter.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

// Ids of the rows: items potion 5, herb 6, sword 7; monsters wolf 1, boar
// 2; NPC elder 1; buff haste 3.
struct QuestTableIds {
  static constexpr uint16_t kPotion = 5, kHerb = 6, kSword = 7, kWolf = 1, kBoar = 2, kHaste = 3;
};

inline void LoadQuestTablesOnce() {
  static const bool loaded = [] {
    const std::filesystem::path folder =
        std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "game-quests" / "db";
    std::filesystem::create_directories(folder);
    const std::pair<TableId, const char*> tables[] = {
        {TableId::Item, R"([{"Id": 5, "KeyName": "potion"}, {"Id": 6, "KeyName": "herb"},
                            {"Id": 7, "KeyName": "sword"}])"},
        {TableId::Monster, R"([{"Id": 1, "KeyName": "wolf"}, {"Id": 2, "KeyName": "boar"}])"},
        {TableId::Npc, R"([{"Id": 1, "KeyName": "elder"}])"},
        {TableId::Buff, R"([{"Id": 3, "KeyName": "haste"}])"},
    };
    for (const auto& [id, json] : tables) {
      const TableSpec& tableSpec = GetTableSpec(id);
      GameTools::WriteTableXmlFile(folder, tableSpec, json);
    }
    // The other tables are missing: their boxes are not this suite's.
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    CDBManager::Instance()->SetDBDir(Os::ExecutableDirectory() + "\\game-quests\\db");
    CDBManager::Instance()->LoadAll();
    Wnd::ClearMessageBoxSink();
    return CDBManager::Instance()->GetBuffTable() && CDBManager::Instance()->GetBuffTable()->FindByKeyName("haste");
  }();
  ASSERT_TRUE(loaded);
}

class QuestStoreTest : public testing::Test {
protected:
  void SetUp() override {
    LoadQuestTablesOnce();
    ::QuestDefinitionTable::Create();
    table().Clear();
    ::QuestData::GetInstance()->ResetForTest();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "quest-files" /
              (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    table().Clear();
    ::QuestData::GetInstance()->ResetForTest();
  }

  static ::QuestDefinitionTable& table() { return *::QuestDefinitionTable::Instance(); }
  static ::QuestData& data() { return *::QuestData::GetInstance(); }

  // A file of the folder by its name, written as given; its program path.
  std::string WriteText(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return Os::FromSystemPath((folder_ / name).string());
  }
  std::string Write(const std::string& name, const std::vector<GameTools::QuestFileQuest>& quests) {
    return WriteText(name, GameTools::QuestFileText(quests));
  }
  // Loads one document given as the text inside "quests".
  bool LoadQuests(const std::string& inside) {
    return table().LoadFile(WriteText("one.q", "<quests>" + inside + "</quests>"));
  }

  std::filesystem::path folder_;
};
