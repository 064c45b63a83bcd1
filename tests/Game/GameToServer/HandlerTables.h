#pragma once
// The data tables the handler tests look things up in, written into a
// fresh game folder and loaded for one test (unloaded after it):
//   Skill  100 and 101 of family 56 (switch kind 2), 102 without a family,
//          103 of family 58 (switch kind 4);
//   Item   template 5;
//   Npc    77 "giver", the accepting NPC of quest 9.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Platform/Window/MessageBox.h"
#include "TestProgramFolder.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

class HandlerTables {
public:
  static constexpr uint16_t kFamilySkill = 100, kFamilySkillNext = 101, kLoneSkill = 102, kSwitch4Skill = 103;
  static constexpr uint16_t kItem = 5;
  static constexpr int32_t kGiverNpc = 77;
  static constexpr uint16_t kGivenQuest = 9;

  HandlerTables() {
    Write(TableId::Skill, R"([
      {"Id": 100, "Linkage": 56, "Switch": 1, "NormalAttackType": 2},
      {"Id": 101, "Linkage": 56, "Switch": 1, "NormalAttackType": 2},
      {"Id": 102, "Linkage": 0},
      {"Id": 103, "Linkage": 58, "Switch": 1, "NormalAttackType": 4}])");
    Write(TableId::Item, R"([{"Id": 5}])");
    Write(TableId::Npc, R"([{"Id": 77, "KeyName": "giver"}])");
    Write(TableId::NpcQuestBinding, R"([{"NpcKeyName": "giver", "QuestId": 9, "Accept": 1}])");
    // The other tables are missing: their boxes are not these suites'.
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    CDBManager::Instance()->SetDBDir(folder_.Path() + "\\db");
    CDBManager::Instance()->LoadAll();
    Wnd::ClearMessageBoxSink();
  }
  ~HandlerTables() { CDBManager::Instance()->UnloadTables(); }
  // The game folder holding the tables (below it, "db").
  const TestProgramFolder& Folder() const { return folder_; }
  HandlerTables(const HandlerTables&) = delete;
  HandlerTables& operator=(const HandlerTables&) = delete;

private:
  void Write(TableId id, std::string_view json) {
    const TableSpec& tableSpec = GetTableSpec(id);
    GameTools::WriteTableXmlFile(folder_.System("db"), tableSpec, json);
  }
  TestProgramFolder folder_;
};
