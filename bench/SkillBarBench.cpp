// The skill bar's frame: SkillBar::UpDatedataM with ten item shortcuts over
// 200 full bag cells (the counts, the bound-item check and the labels, then
// the bar's own controls), against a plain loop summing the same counts.
// Prints "ratio: X" (baseline time / bar time, higher is better) and the
// microseconds per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Hud/SkillBar.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/GameWindowLayouts.h"
#include "tools/TableWriter.h"

namespace {

// Both benchmarks read the same bag and shortcut cells of ItemGUIDataStore, so FillStores must run
// before either is timed. Before that, main writes and loads an item table and a layout, then
// hooks a canvas, a data bridge and an item window seam into global pointers. The bar is built
// last, from that layout, and is shared through g_bar. The reporter then turns the two median
// times into the ratio.
constexpr int kShortcuts = 10;
constexpr int kTemplates = 20;

class BarCanvas : public DXCanvasCL {
public:
  BarCanvas() : DXCanvasCL(nullptr, 0, 1024, 768, 0, 0) { Init(0); }
  int32_t IsImageAvailable(uint32_t) override { return 1; }
};

// Returns false if item 1 can't be found after the load or if the layout can't be written; main
// then stops before any timing.
bool Prepare() {
  const std::string folder = Os::ExecutableDirectory() + "\\skill-bar-bench";
  std::string items = "[";
  for (int i = 1; i <= kTemplates; ++i)
    items += (i > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(i) +
             ", \"Stack\": 20, \"Icon\": " + std::to_string(1000 + i) + "}";
  items += "]";
  GameTools::WriteTableXmlFile(std::filesystem::path(Os::ToSystemPath(folder)), GetTableSpec(TableId::Item), items);
  // Only the item table is written to this folder, so message boxes raised while LoadAll runs are
  // dropped instead of interrupting the run.
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(folder);
  CDBManager::Instance()->LoadAll();
  Wnd::ClearMessageBoxSink();
  if (CDBManager::Instance()->FindItem(1) == nullptr)
    return false;
  return GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"SkillBar"}, nullptr);
}

void FillStores() {
  ItemGUIDataStore* store = ItemGUIDataStore::GetInstance();
  ItemGUIDataCL* bag = store->GetPackageSlots();
  for (int k = 0; k < ItemGUIDataStore::kPackageCount; ++k) {
    bag[k].Kind = 1;
    bag[k].Open = 1;
    // Ids cycle through 1 to kTemplates: cells 0, 20, 40 and so on hold id 1. With 200 cells each
    // id fills 10 of them, so a shortcut's sum is 10 * 20 = 200.
    bag[k].ObjID = uint16_t(1 + k % kTemplates);
    bag[k].ItemGUID = 0x100000000ull + uint64_t(k);
    bag[k].Count = 20;
  }
  ItemGUIDataCL* slots = store->GetSkillBarSlots();
  for (int i = 0; i < kShortcuts; ++i) {
    slots[i].Kind = 1;
    slots[i].ObjID = uint16_t(1 + i);
    // Shortcut i points at bag cell i, whose ObjID is also 1 + i because kShortcuts is below
    // kTemplates, so id and GUID agree.
    slots[i].ItemGUID = bag[i].ItemGUID;
    slots[i].Count = 1;
  }
}

SkillBar* g_bar = nullptr;
uint32_t g_counts[kShortcuts];

void BM_PlainCountLoop(benchmark::State& state) {
  const ItemGUIDataCL* slots = ItemGUIDataStore::GetInstance()->GetSkillBarSlots();
  const ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  for (auto _ : state) {
    for (int i = 0; i < kShortcuts; ++i) {
      uint32_t sum = 0;
      for (int k = 0; k < ItemGUIDataStore::kPackageCount; ++k)
        if (bag[k].ObjID == slots[i].ObjID)
          sum += bag[k].Count;
      g_counts[i] = sum;
    }
    benchmark::DoNotOptimize(g_counts);
    // Makes the compiler treat memory as read and changed, so the sums are stored and the cells
    // read again in each iteration.
    benchmark::ClobberMemory();
  }
}

void BM_SkillBarFrame(benchmark::State& state) {
  for (auto _ : state) {
    g_bar->UpDatedataM();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PlainCountLoop)->Repetitions(5);
BENCHMARK(BM_SkillBarFrame)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  SetLogicClock(100000);
  if (!Prepare()) {
    std::fprintf(stderr, "could not write the tables or the layout\n");
    return 1;
  }
  auto canvas = std::make_unique<BarCanvas>();
  RDGetUIManager()->SetCanvas(canvas.get());
  GameGUIDataBridgeCL bridge;
  RDSetGUIDataBridge(&bridge);
  GameItemWindowSeam seam;
  Seams::InstallItemWindows(&seam);
  FillStores();
  g_bar = new SkillBar("SkillBar", RDGetDeskTop());
  // Cell names count from zero, so Skill9 is the tenth; finding it shows that the layout really
  // loaded.
  if (g_bar->GetSlotCount() != kShortcuts || g_bar->TryFindChildM("Skill9") == nullptr) {
    std::fprintf(stderr, "the bar has no ten cells\n");
    return 1;
  }
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_PlainCountLoop", "BM_SkillBarFrame"); ratio > 0) {
    std::printf("ratio: %.2f\n", ratio);
    std::printf("frame: %.2f us for %d item shortcuts over %d bag cells\n", reporter.Time("BM_SkillBarFrame") / 1000.0,
                kShortcuts, ItemGUIDataStore::kPackageCount);
  }
  // The canvas, bridge and seam are locals of main, so the global pointers to the seam and bridge
  // are cleared before these objects are destroyed.
  RDUIManagerCL::ResetForTest();
  Seams::InstallItemWindows(nullptr);
  RDSetGUIDataBridge(nullptr);
  return reporter.AnyFailed() ? 1 : 0;
}
