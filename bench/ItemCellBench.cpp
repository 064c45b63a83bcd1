// The item cell's frame: 100 cells (40 bag cells with counts, 20 of them
// with a running cool-down sweep, 50 storage cells, 10 trade cells) drawn
// into a recording canvas, against the same image and text calls issued
// straight at the canvas. And the observer hub's skill notice over 600 slot
// records, against a plain loop that calls each record's OnSkillUsed after
// one table look-up.
// Prints "ratio: X" (baseline time / cell time, higher is better) and the
// microseconds per frame, then "notify ratio: Y".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/InfoTexture.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/TableWriter.h"

namespace {

constexpr int kCells = 100;
constexpr int kRecords = 600;
constexpr uint16_t kUsedSkill = 30;

// A canvas without a window whose textures are 64 x 64 icons and 32 x 32
// everything else.
class BenchCanvas : public DXCanvasCL {
public:
  BenchCanvas() : DXCanvasCL(nullptr, 0, 1024, 768, 0, 0) {
    Init(0);
    SetCullEnabled(0);
  }
  // Kept once made, as the canvas's texture library keeps them.
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    RDSmartPtr<ITexture>& kept = textures_[id];
    if (!kept) {
      auto* texture = new InfoTexture(PackRecord{}, this);
      texture->SetId(id);
      const int size = id >= 1000 && id < 1100 ? 64 : 32;
      texture->SetWidth(size);
      texture->SetHeight(size);
      kept = RDSmartPtr<ITexture>(texture);
    }
    return kept;
  }
  int32_t IsImageAvailable(uint32_t) override { return 1; }
  void Reset() { GetCommandBufferManager()->CurrentBuffer()->Reset(); }

private:
  std::unordered_map<uint32_t, RDSmartPtr<ITexture>> textures_;
};

void LoadTables() {
  const std::filesystem::path folder =
      std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "item-cell-bench";
  std::string items = "[";
  for (int i = 1; i <= 40; ++i)
    items += (i > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(i) +
             ", \"Stack\": 20, \"Icon\": " + std::to_string(1000 + i) + (i == 1 ? ", \"SkillId\": 30" : "") + "}";
  items += "]";
  GameTools::WriteTableXmlFile(folder, GetTableSpec(TableId::Item), items);
  GameTools::WriteTableXmlFile(folder, GetTableSpec(TableId::Skill),
                               R"([{"Id": 30, "CD": 1000, "Chain": 7, "ChainCD": 600, "Icon": 1090},
                                   {"Id": 31, "CD": 800, "Chain": 7, "ChainCD": 500, "Icon": 1091}])");
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(Os::ExecutableDirectory() + "\\item-cell-bench");
  CDBManager::Instance()->LoadAll();
  Wnd::ClearMessageBoxSink();
}

struct Grid {
  BenchCanvas canvas;
  GameItemWindowSeam seam;
  std::unique_ptr<ItemGUIDataCL[]> records{new ItemGUIDataCL[kCells]};
  std::vector<RDItemCtrlCL*> cells;
  RDWnd2DBaseCL* panel = nullptr;

  Grid() {
    RDGetUIManager()->SetCanvas(&canvas);
    panel = new RDWnd2DBaseCL("Grid", RDGetDeskTop(), 0);
    panel->SetSizeM(1024, 768);
    for (int i = 0; i < kCells; ++i) {
      ItemGUIDataCL& r = records[i];
      r.Kind = 1;
      r.Open = 1;
      r.ObjID = uint16_t(1 + i % 40);
      r.ItemGUID = 0x100000000ull + uint64_t(i);
      r.Count = i < 40 ? uint32_t(1 + i % 19) : 1;
      r.Pos = i < 40 ? 22 + i : i < 90 ? 222 + (i - 40) : 300100 + (i - 90);
      if (i < 20) {
        r.Cooling = 1;
        r.CoolTime = 0x7FFFFFFF; // runs for the whole benchmark
        r.CoolStart = GetLogicClock();
      }
      auto* cell = new RDItemCtrlCL("Item" + std::to_string(i), panel, 0, -1, (i % 10) * 36, (i / 10) * 36, 0);
      cell->SetSizeM(32, 32);
      cell->SetItem(&r);
      cells.push_back(cell);
    }
  }
};

Grid* g_grid = nullptr;

void BM_DirectCalls(benchmark::State& state) {
  BenchCanvas& canvas = g_grid->canvas;
  char digits[12];
  for (auto _ : state) {
    canvas.Reset();
    for (int i = 0; i < kCells; ++i) {
      const ItemGUIDataCL& r = g_grid->records[i];
      canvas.SetOrigin((i % 10) * 36, (i / 10) * 36);
      canvas.SetScale(0.5f, 0.5f);
      canvas.SetScaleEnabled(1);
      canvas.SetSpriteCenter(32.0f, 32.0f, 0.0f);
      canvas.DrawImageEx(16, 16, r.IconID, 0xFFFFFFFFu, 0);
      canvas.SpriteFlush();
      canvas.SetScale(1.0f, 1.0f);
      canvas.SetSpriteCenter(0.0f, 0.0f, 0.0f);
      canvas.SetScaleEnabled(0);
      if (i < 40) {
        const int n = std::snprintf(digits, sizeof digits, "%u", r.Count);
        canvas.DrawText(n == 1 ? 23 : 16, 20, digits, 0xFFFEE24Eu);
      }
      if (i < 20) {
        canvas.DrawImage(0, 0, RDItemCtrlCL::kSweepFirstImage, 0);
        canvas.SpriteFlush();
      }
    }
    benchmark::ClobberMemory();
  }
}

void BM_ItemCells(benchmark::State& state) {
  BenchCanvas& canvas = g_grid->canvas;
  for (auto _ : state) {
    canvas.Reset();
    for (int i = 0; i < kCells; ++i) {
      canvas.SetOrigin((i % 10) * 36, (i / 10) * 36);
      g_grid->cells[size_t(i)]->DrawM(&canvas);
    }
    benchmark::ClobberMemory();
  }
}

std::unique_ptr<ItemGUIDataCL[]> g_observers;

void BM_PlainSkillLoop(benchmark::State& state) {
  for (auto _ : state) {
    const SkillRecord* skill = CDBManager::Instance()->FindSkill(kUsedSkill);
    for (int i = 0; i < kRecords; ++i)
      g_observers[i].OnSkillUsed(kUsedSkill, skill->Chain, uint32_t(skill->CD), uint32_t(skill->ChainCD));
    benchmark::ClobberMemory();
  }
}

void BM_NotifySkillUsed(benchmark::State& state) {
  for (auto _ : state) {
    ObserverMgr::GetInstance()->NotifySkillUsed(kUsedSkill);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_DirectCalls)->Repetitions(5);
BENCHMARK(BM_ItemCells)->Repetitions(5);
BENCHMARK(BM_PlainSkillLoop)->Repetitions(5);
BENCHMARK(BM_NotifySkillUsed)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  SetLogicClock(100000);
  LoadTables();
  auto grid = std::make_unique<Grid>();
  g_grid = grid.get();
  // The cells' records were made before the hub was installed: the 600
  // below are its only observers.
  Seams::InstallItemWindows(&grid->seam);
  // Item records of other templates and skill records of the chain: the
  // records the bag, storage and bars hold.
  g_observers.reset(new ItemGUIDataCL[kRecords]);
  for (int i = 0; i < kRecords; ++i) {
    g_observers[i].Kind = i % 10 == 0 ? 2 : 1;
    g_observers[i].ObjID = i % 10 == 0 ? uint16_t(31) : uint16_t(2 + i % 39);
  }
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_DirectCalls", "BM_ItemCells"); ratio > 0) {
    std::printf("ratio: %.2f\n", ratio);
    std::printf("frame: %.2f us for %d cells\n", reporter.Time("BM_ItemCells") / 1000.0, kCells);
  }
  if (const double ratio = reporter.Ratio("BM_PlainSkillLoop", "BM_NotifySkillUsed"); ratio > 0)
    std::printf("notify ratio: %.2f (%zu observers)\n", ratio, ObserverMgr::GetInstance()->GetItemUseObserverCount());
  g_observers.reset();
  RDUIManagerCL::ResetForTest();
  Seams::InstallItemWindows(nullptr);
  grid.reset();
  return reporter.AnyFailed() ? 1 : 0;
}
