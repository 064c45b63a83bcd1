#pragma once
// The item store's suites: Item and Skill rows written by the table writer
// into a game folder of the suite's own and loaded once into the process's
// tables, a fake logic clock, a recording host (local player and mouse), a
// recording item-window seam (the observer hub) and a recording socket
// manager under the real session manager and router.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace ItemStoreFixture {

// Item templates (names as JSON escapes: the test's own literals are
// already the program's bytes): 5 casts skill 30 and comes in bundles (7) that need 2
// free cells; 6 casts nothing; 7 the bundle; 8 ages (TimeLimit).
inline const char* kItemRows = R"([
  {"Id": 5, "Name": "\u836f\u6c34", "Desc": "desc five", "Brief": "brief five", "SkillId": 30, "Icon": 1001,
   "Bundle": 2, "BundleDstId": 7},
  {"Id": 6, "Name": "\u94c1\u5251", "Desc": "desc six", "Brief": "brief six", "Icon": 1002, "SubType": 14},
  {"Id": 7, "Name": "\u836f\u6c34\u5305", "Icon": 1003},
  {"Id": 8, "Name": "\u9650\u65f6", "TimeLimit": 1, "Icon": 1004}])";
// Skills 30 and 31 share chain 7; 32 is in chain 7 without a chain
// cool-down; 33 has no cool-down.
inline const char* kSkillRows = R"([
  {"Id": 30, "CD": 5000, "Chain": 7, "ChainCD": 2000, "Icon": 2030},
  {"Id": 31, "CD": 4000, "Chain": 7, "ChainCD": 1500, "Icon": 2031},
  {"Id": 32, "CD": 3000, "Chain": 7, "ChainCD": 0, "Icon": 2032},
  {"Id": 33, "CD": 0, "Chain": 9, "ChainCD": 0, "Icon": 2033}])";

inline void LoadTablesOnce() {
  static const bool loaded = [] {
    const std::filesystem::path folder =
        std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "game-item-store" / "db";
    std::filesystem::create_directories(folder);
    for (TableId id : {TableId::Item, TableId::Skill}) {
      const TableSpec& tableSpec = GetTableSpec(id);
      const auto rows = GameTools::ParseTableRows(tableSpec, id == TableId::Item ? kItemRows : kSkillRows);
      std::ofstream(folder / (std::string(tableSpec.xmlBase) + ".xml"), std::ios::binary)
          << GameTools::TableXmlText(tableSpec, rows);
    }
    // The other tables are missing: their boxes are not this suite's.
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    CDBManager::Instance()->SetDBDir(Os::ExecutableDirectory() + "\\game-item-store\\db");
    CDBManager::Instance()->LoadAll();
    Wnd::ClearMessageBoxSink();
    return CDBManager::Instance()->FindItem(5) != nullptr && CDBManager::Instance()->FindSkill(30) != nullptr;
  }();
  ASSERT_TRUE(loaded);
}

} // namespace ItemStoreFixture

// The local player and the mouse as the shell would answer them.
class RecordingItemHost : public ItemStoreHost {
public:
  bool HasLocalPlayer() override { return hasPlayer; }
  uint64_t GetLocalPlayerId() override { return hasPlayer ? playerId : 0; }
  bool IsSettingUpOwnStall() override { return settingUpStall; }
  ItemGUIDataCL* GetMouseItemData() override { return &carried; }
  void UseItem(uint64_t itemId) override { calls.push_back("UseItem " + std::to_string(itemId)); }
  void UseSkill(uint16_t skillId, int32_t arg) override {
    calls.push_back("UseSkill " + std::to_string(skillId) + " " + std::to_string(arg));
  }
  int32_t GetCursorBaseType() override { return cursorBaseType; }
  int32_t GetBagSize() override { return bagSize; }
  void PlayItemSound(int32_t kind, uint16_t templateId) override {
    calls.push_back("PlayItemSound " + std::to_string(kind) + " " + std::to_string(templateId));
  }
  bool IsImageAvailable(uint32_t imageId) override { return imageId != 1004; }

  bool hasPlayer = true;
  uint64_t playerId = 1000;
  bool settingUpStall = false;
  int32_t cursorBaseType = 0;
  int32_t bagSize = 40;
  ItemGUIDataCL carried;
  std::vector<std::string> calls;
};

// The observer hub: which records are registered now.
class RecordingItemWindows : public ItemWindowForm {
public:
  void ObserverMgr_AddItemUseObserver(GameItemUseObserver* observer) override { observers.push_back(observer); }
  void ObserverMgr_RemoveItemUseObserver(GameItemUseObserver* observer) override {
    auto it = std::find(observers.begin(), observers.end(), observer);
    if (it != observers.end())
      observers.erase(it);
    ++removals;
  }
  bool Has(const GameItemUseObserver* observer) const {
    return std::find(observers.begin(), observers.end(), observer) != observers.end();
  }
  std::vector<GameItemUseObserver*> observers;
  int removals = 0;
};

class ItemStoreTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ItemStoreFixture::LoadTablesOnce(); }
  void SetUp() override {
    SetLogicClock(50000);
    ItemStoreHost::Install(&host);
    Seams::InstallItemWindows(&windows);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
  }
  void TearDown() override {
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    Seams::InstallItemWindows(nullptr);
    ItemStoreHost::Install(nullptr);
  }

  RecordingItemHost host;
  RecordingItemWindows windows;
  RecordingNetManager net;
};
