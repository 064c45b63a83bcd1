#pragma once
// What the skill bar's suite shares: the heads-up display on the game's own
// start-up (HudTest), Item and Skill rows written by the table writer, an
// item store host that notes each item use, a local player that notes each
// skill cast and whose learned skills a test sets, a recording socket
// manager under the real session manager, and the real slot store, item
// store and mouse manager emptied before and after each test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Hud/SkillBar.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/SystemPath.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace skillbar {

// Item templates: 5 the red potion (its bundle is 6), 6 the potion bundle,
// 7 a weapon. Skills: 30 and 31 of family 7, 40 of family 9.
inline const char* kItemRows = R"([
  {"Id": 5, "Icon": 1001, "Stack": 20, "BundleDstId": 6, "Bundle": 1},
  {"Id": 6, "Icon": 1002, "Stack": 1},
  {"Id": 7, "Icon": 1003, "Type": 1, "SubType": 3, "Stack": 1}])";
inline const char* kSkillRows = R"([
  {"Id": 30, "Linkage": 7, "Icon": 2030},
  {"Id": 31, "Linkage": 7, "Icon": 2031},
  {"Id": 40, "Linkage": 9, "Icon": 2040}])";

inline std::string BarTableFolder() { return Os::ExecutableDirectory() + "\\game-skill-bar\\db"; }

inline bool LoadBarTables() {
  static const bool written = [] {
    const std::filesystem::path folder(Os::ToSystemPath(BarTableFolder()));
    for (const auto& [id, json] : {std::pair{TableId::Item, kItemRows}, std::pair{TableId::Skill, kSkillRows}})
      GameTools::WriteTableXmlFile(folder, GetTableSpec(id), json);
    return true;
  }();
  // The other tables are missing: their complaints are not this suite's.
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->LoadTables(BarTableFolder());
  Wnd::ClearMessageBoxSink();
  return written && CDBManager::Instance()->FindItem(5) != nullptr && CDBManager::Instance()->FindSkill(30) != nullptr;
}

// The item store's host: a local player 1000 with a 40-cell bag, each item
// use noted.
class BarItemHost : public ItemStoreHost {
public:
  bool HasLocalPlayer() override { return true; }
  uint64_t GetLocalPlayerId() override { return 1000; }
  void UseItem(uint64_t itemId) override { used.push_back(itemId); }
  void UseSkill(uint16_t, int32_t) override {}
  int32_t GetBagSize() override { return 40; }
  void PlayItemSound(int32_t, uint16_t) override {}
  bool IsImageAvailable(uint32_t) override { return true; }
  int32_t GetCursorBaseType() override { return 0; }
  bool IsSettingUpOwnStall() override { return false; }
  ItemGUIDataCL* GetMouseItemData() override { return &MouseManagerCL::GetInstance()->GetMouseItemData(); }
  std::vector<uint64_t> used;
};

// The local player: each cast noted, nothing else done.
class BarSelf : public CPlayerSelf {
public:
  explicit BarSelf(ICanvas* canvas) : CPlayerSelf(canvas) {}
  int CastSkill(int32_t skill, int32_t atOwnCell) override {
    casts.push_back({skill, atOwnCell});
    return 1;
  }
  void Learn(uint16_t skill, uint16_t family) {
    LearnedSkill learned;
    learned.skillId = skill;
    learned.linkage = family;
    GetSkillList()->push_back(learned);
  }
  std::vector<std::pair<int32_t, int32_t>> casts;
};

// One 3:135 record the client sent.
struct Upload {
  uint8_t kind = 0;
  uint8_t slot = 0;
  uint16_t id = 0;
  uint64_t item = 0;
  bool operator==(const Upload&) const = default;
};

class SkillBarTest : public hud::HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    ASSERT_TRUE(LoadBarTables());
    previousHost_ = ItemStoreHost::Get();
    ItemStoreHost::Install(&host_);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net_);
    previousSelf_ = GameSence::Instance()->GetPlayerSelf();
    self_ = new BarSelf(GameSence::Instance()->GetCanvas());
    GameSence::Instance()->SetPlayerSelf(self_);
    EmptyStores();
    SetLogicClock(100000);
  }
  void TearDown() override {
    EmptyStores();
    CloseHud();
    GameSence::Instance()->SetPlayerSelf(previousSelf_.get());
    previousSelf_ = nullptr;
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    ItemStoreHost::Install(previousHost_);
    HudTest::TearDown();
  }

  static void EmptyStores() {
    ItemGUIDataStore* store = ItemGUIDataStore::GetInstance();
    for (int i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i) {
      store->GetSkillBarSlots()[i].Clear();
      store->GetSkillBarSlots()[i].Kind = 1;
      store->GetSkillBarSlots()[i].UserFlag2 = 0;
    }
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      store->GetPackageSlots()[i].Clear();
    GameItemData::GetInstance()->ResetData();
    MouseManagerCL::GetInstance()->SetMouseGUIItemData(nullptr);
  }
  static ItemGUIDataCL& Slot(int i) { return ItemGUIDataStore::GetInstance()->GetSkillBarSlots()[i]; }
  static ItemGUIDataCL& BagCell(int k) { return ItemGUIDataStore::GetInstance()->GetPackageSlots()[k]; }
  static ItemGUIDataCL& Carried() { return MouseManagerCL::GetInstance()->GetMouseItemData(); }
  static void SetSlot(int i, uint32_t kind, uint16_t id, uint64_t item = 0) {
    Slot(i).Kind = kind;
    Slot(i).ObjID = id;
    Slot(i).ItemGUID = item;
    Slot(i).Count = 1;
  }
  // A stack in bag cell k, both in the item store and in the bag's record.
  void PutInBag(int k, uint64_t id, uint16_t templateId, uint32_t count) {
    ItemEntity e{};
    e.ItemGUID = id;
    e.TemplateID = templateId;
    e.OwnerID = 1000;
    e.Pos = uint16_t(22 + k);
    e.Count = count;
    e.ExtTextLen = sizeof(e.ExtText);
    GameItemData::GetInstance()->AddItem(e);
    ItemGUIDataCL& cell = BagCell(k);
    cell.Kind = 1;
    cell.ObjID = templateId;
    cell.ItemGUID = id;
    cell.Count = count;
    cell.Open = 1;
  }
  ::SkillBar* OpenBar() {
    GameMainInterface* hud = Open();
    return hud != nullptr ? hud->GetSkillBar() : nullptr;
  }
  static RDItemCtrlCL* Cell(::SkillBar* bar, int i) {
    return dynamic_cast<RDItemCtrlCL*>(Child(bar, "Skill" + std::to_string(i)));
  }
  static void Frame(uint32_t ms = 0) {
    SetLogicClock(GetLogicClock() + ms);
    RDGuiUpDatedataM();
  }
  // The 3:135 records sent since the last call.
  std::vector<Upload> Uploads() {
    std::vector<Upload> out;
    for (const std::vector<uint8_t>& f : net_.frames) {
      if (f.size() < 8 || f[4] != 3 || f[5] != 0 || f[6] != 135 || f[7] != 0)
        continue;
      EXPECT_EQ(f.size(), 8u + 12u);
      if (f.size() < 20)
        continue;
      Upload u;
      u.kind = f[8];
      u.slot = f[9];
      std::memcpy(&u.id, f.data() + 10, 2);
      std::memcpy(&u.item, f.data() + 12, 8);
      out.push_back(u);
    }
    net_.frames.clear();
    return out;
  }

  BarItemHost host_;
  BarSelf* self_ = nullptr;
  RecordingNetManager net_;

private:
  ItemStoreHost* previousHost_ = nullptr;
  RDSmartPtr<CPlayerSelf> previousSelf_;
};

} // namespace skillbar
