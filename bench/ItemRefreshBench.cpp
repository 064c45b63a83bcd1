// The item windows' refresh: GameItemData::UpdataItemToUI after one change
// with 300 own records (200 in the bag, 16 worn, 90 in the two warehouses)
// and 10 item cells on the skill bar, against a plain loop that copies the
// same fields (with the same template look-ups and icon checks, and the
// bag's open flags) into the same arrays.
// Prints "ratio: X" = plain time / refresh time (higher is better), the
// microseconds per refresh, its share of a 17 ms step and the memory the
// item lists hold.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace {

// Builds one fixed item store, then times two ways of writing it into the same slot arrays. The
// host and window objects go in first, then the Item table, then the records and the skill bar
// cells, because the refresh looks templates up by id and asks the host about the bag and the
// icons. Both sides work on the same singletons, so a change to the mix of records moves both
// times and not only the ratio.
constexpr uint64_t kSelf = 1000;
// FillStore computes a template id as 1 + id % 40, so it stays within 1 to 40 and finds a row in
// the table LoadItemTable writes. Record id 200001 gives template 2.
constexpr int kTemplates = 40;

// Answers with constants, so the host adds next to no work to either side. Its player id is the
// owner FillStore gives each record, and its icon answer keeps kMissingIcon out of the plain loop.
class BenchHost : public ItemStoreHost {
public:
  bool HasLocalPlayer() override { return true; }
  uint64_t GetLocalPlayerId() override { return kSelf; }
  void UseItem(uint64_t) override {}
  void UseSkill(uint16_t, int32_t) override {}
  // Equal to the number of bag slots, so PlainRefresh marks all 200 as open.
  int32_t GetBagSize() override { return 200; }
  void PlayItemSound(int32_t, uint16_t) override {}
  bool IsImageAvailable(uint32_t) override { return true; }
  int32_t GetCursorBaseType() override { return 0; }
  bool IsSettingUpOwnStall() override { return false; }
  ItemGUIDataCL* GetMouseItemData() override { return nullptr; }
};

// No item window is open.
class ClosedWindows : public WindowManagerForm {
public:
  Package* GUIFormManager_GetPackage() override { return nullptr; }
  RoleEquiment* GUIFormManager_GetRoleEquiment() override { return nullptr; }
  WareHouse* GUIFormManager_GetWareHouse() override { return nullptr; }
  AdvWareHouse* GUIFormManager_GetAdvWareHouse() override { return nullptr; }
  EquimentEnhance* GUIFormManager_GetEquimentEnhance() override { return nullptr; }
  EquimentEnhance2* GUIFormManager_GetEquimentEnhance2() override { return nullptr; }
  EquimentIdentify* GUIFormManager_GetEquimentIdentify() override { return nullptr; }
  EnhanceTransfer* GUIFormManager_GetEnhanceTransfer() override { return nullptr; }
};

BenchHost g_benchHost;
ClosedWindows g_closedWindows;

void LoadItemTable() {
  std::string rows = "[";
  for (int i = 1; i <= kTemplates; ++i)
    rows += (i > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(i) + ", \"Name\": \"item" +
            std::to_string(i) + "\", \"Icon\": " + std::to_string(1000 + i) + "}";
  rows += "]";
  // The same folder is named in two forms: the table writer takes the system path, SetDBDir the
  // program's own form with a backslash.
  const std::filesystem::path folder =
      std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "item-refresh-bench";
  GameTools::WriteTableXmlFile(folder, GetTableSpec(TableId::Item), rows);
  // Only the Item table is written to this folder, so whatever LoadAll reports goes to an empty
  // sink, which is removed again after the load.
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(Os::ExecutableDirectory() + "\\item-refresh-bench");
  CDBManager::Instance()->LoadAll();
  Wnd::ClearMessageBoxSink();
}

void FillStore() {
  GameItemData* store = GameItemData::GetInstance();
  // Allocated once and reset for each add, which relies on the store keeping its own copy of what
  // AddItem receives.
  auto record = std::make_unique<ItemEntity>();
  auto add = [&](uint64_t id, uint16_t pos, uint16_t count) {
    *record = ItemEntity{};
    record->ItemGUID = id;
    record->TemplateID = uint16_t(1 + id % kTemplates);
    record->OwnerID = kSelf;
    record->Pos = pos;
    record->Count = count;
    record->Dur = record->MaxDur = 5000;
    std::snprintf(record->ItemName, sizeof(record->ItemName), "item %u", unsigned(id));
    store->AddItem(*record);
  };
  // Ids run on through the groups: bag 200001 to 200200, worn 200201 to 200216, warehouses 200217
  // to 200306. The positions must stay inside the ranges PlainRefresh tests, or a record would
  // land in no slot.
  uint64_t id = 200001;
  for (int i = 0; i < 200; ++i)
    add(id++, uint16_t(22 + i), uint16_t(1 + i % 20));
  for (int i = 0; i < 16; ++i)
    add(id++, uint16_t(1 + i), 1);
  for (int i = 0; i < 40; ++i)
    add(id++, uint16_t(222 + i), 3);
  for (int i = 0; i < 50; ++i)
    add(id++, uint16_t(262 + i), 4);
  // The cells name templates from 1 upwards. The 200 consecutive bag ids contain each of the 40
  // templates five times, so a cell has five stacks to add up.
  ItemGUIDataCL* bar = ItemGUIDataStore::GetInstance()->GetSkillBarSlots();
  for (int i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i) {
    bar[i].Kind = 1;
    bar[i].ObjID = uint16_t(1 + i);
  }
  // One refresh ahead of the timing, so the measured passes do not include the first one after the
  // adds.
  store->UpdataItemToUI();
}

// The same copies written as one plain loop over the same list.
void PlainRefresh() {
  ItemGUIDataStore* slots = ItemGUIDataStore::GetInstance();
  ItemGUIDataCL* bag = slots->GetPackageSlots();
  ItemGUIDataCL* equip = slots->GetEquipSlots();
  ItemGUIDataCL* ware = slots->GetWareHouseSlots();
  ItemGUIDataCL* adv = slots->GetAdvWareHouseSlots();
  ItemGUIDataCL* bar = slots->GetSkillBarSlots();
  const int32_t bagSize = ItemStoreHost::Get()->GetBagSize();
  // Slots are emptied first, or one that no record lands on would keep the item of an earlier
  // pass. Open is written after Clear so that it has the last word.
  for (int i = 0; i < 200; ++i) {
    bag[i].Clear();
    bag[i].Open = i < bagSize ? 1 : 0;
  }
  for (int i = 0; i < 16; ++i)
    equip[i].Clear();
  for (int i = 0; i < 40; ++i)
    ware[i].Clear();
  for (int i = 0; i < 50; ++i)
    adv[i].Clear();
  // Only the count restarts here. The record loop matches on the cell's ObjID, so clearing the
  // whole cell would lose the item it stands for.
  for (int i = 0; i < 10; ++i)
    bar[i].Count = 0;
  CDBManager* db = CDBManager::Instance();
  for (const ItemEntity& r : GameItemData::GetInstance()->GetItemList()) {
    // Stays null for a position outside the four ranges, such as 17 to 21. Such a record costs no
    // template look-up and is skipped.
    ItemGUIDataCL* cell = nullptr;
    if (r.Pos >= 22 && r.Pos <= 221) {
      cell = &bag[r.Pos - 22];
      // Only bag records count towards the bar; worn and stored ones do not. Template 1 sits at
      // bag indexes 39, 79, 119, 159 and 199 with 20 pieces each, so its cell ends at 100.
      for (int i = 0; i < 10; ++i)
        if (bar[i].ObjID == r.TemplateID)
          bar[i].Count += r.Count;
    } else if (r.Pos >= 1 && r.Pos <= 16) {
      cell = &equip[r.Pos - 1];
    } else if (r.Pos >= 222 && r.Pos <= 261) {
      cell = &ware[r.Pos - 222];
    } else if (r.Pos >= 262 && r.Pos <= 311) {
      cell = &adv[r.Pos - 262];
    }
    const ItemRecord* row = cell ? db->FindItem(r.TemplateID) : nullptr;
    if (!row)
      continue;
    cell->Open = 1;
    cell->IconID =
        ItemStoreHost::Get()->IsImageAvailable(uint32_t(row->Icon)) ? uint32_t(row->Icon) : ItemGUIDataCL::kMissingIcon;
    cell->Count = r.Count;
    cell->ItemGUID = r.ItemGUID;
    cell->Pos = r.Pos;
    cell->ObjID = r.TemplateID;
  }
  // The icon comes from the cell's own template, not from a record, so it is set even when the bag
  // holds none of that item. A template without a row leaves the icon as it was.
  for (int i = 0; i < 10; ++i)
    if (const ItemRecord* row = db->FindItem(bar[i].ObjID))
      bar[i].IconID = uint32_t(row->Icon);
}

void BM_PlainCopy(benchmark::State& state) {
  for (auto _ : state) {
    PlainRefresh();
    // Makes the compiler treat the slot writes as observed, so it cannot drop them as overwritten
    // by the next pass.
    benchmark::ClobberMemory();
  }
}

void BM_UpdataItemToUI(benchmark::State& state) {
  GameItemData* store = GameItemData::GetInstance();
  for (auto _ : state) {
    store->SetNeedUpdate(); // what every change does
    store->UpdataItemToUI();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PlainCopy)->Repetitions(5);
BENCHMARK(BM_UpdataItemToUI)->Repetitions(5);

} // namespace

// The host must be installed before anything else runs, since PlainRefresh uses
// ItemStoreHost::Get() without a null check. The table must be loaded before FillStore, whose
// closing refresh already needs the templates.
int main(int argc, char** argv) {
  ItemStoreHost::Install(&g_benchHost);
  Seams::InstallWindowManager(&g_closedWindows);
  LoadItemTable();
  FillStore();
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_PlainCopy", "BM_UpdataItemToUI"); ratio > 0) {
    // No unit is set on these benchmarks, so times are in nanoseconds and are divided by 1000. A
    // step is 17000 us, so the percentage is us / 17000 * 100 = us / 170; 34 us would print as
    // 0.200%.
    const double us = reporter.Time("BM_UpdataItemToUI") / 1000.0;
    std::printf("ratio: %.2f\n", ratio);
    std::printf("refresh: %.2f us, %.3f%% of a 17 ms step\n", us, us / 170.0);
  }
  GameItemData* store = GameItemData::GetInstance();
  // Each record is a list node: the record and two links.
  const size_t node = sizeof(ItemEntity) + 2 * sizeof(void*);
  // An estimate from sizes alone: allocator overhead and memory that a record might own elsewhere
  // are not in it.
  const size_t bytes = (store->GetItemList().size() + store->GetTempItemList().size()) * node;
  std::printf("lists: %zu records, %zu bytes each, %.1f MiB\n", store->GetItemList().size(), node,
              double(bytes) / (1024.0 * 1024.0));
  Seams::InstallWindowManager(nullptr);
  ItemStoreHost::Install(nullptr);
  return reporter.AnyFailed() ? 1 : 0;
}
