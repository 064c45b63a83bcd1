// The bag's per-frame lock pass with 25 stall goods, 20 trade items, three
// open equipment-service windows holding two items each and one script item
// window whose function returns 10 ids (200 bag records), against unlocking
// the 200 records and locking the same ids through a hash set. Prints
// "ratio: X" = baseline time / pass time (goal 0.5) and the microseconds of
// one pass against the 17 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Os/SystemPath.h"
#include "tools/GameWindowLayouts.h"

namespace {

// Builds one shared workload on first use, then times two ways of setting the lock flags in the
// same bag records. BuildLocks fills the stores, windows and script that the bag asks for ids, and
// writes down the same ids in a plain list for the baseline. Both benchmarks write to the records
// of the one ItemGUIDataStore, so they leave the same slots locked and can run in either order. A
// failed build yields a null workload, which turns each benchmark into an error and the exit code
// into 1.
constexpr uint64_t kFirstBagId = 7000000;
constexpr int kServiceHeld = 2;

// The service windows answer the items they hold: two bag items each.
class HoldingSeam : public GameItemWindowSeam {
public:
  // Appends to ids without clearing it. The kind keeps the windows' ids apart: kind 7 gives
  // offsets 114 and 115, kind 9 gives 118 and 119.
  void ItemWindowBase_GetHeldItems(RDWnd2DBaseCL*, int32_t kind, std::vector<uint64_t>& ids) override {
    for (int i = 0; i < kServiceHeld; ++i)
      ids.push_back(kFirstBagId + 100 + uint64_t(kind * kServiceHeld + i));
  }
};

struct LockWorkload {
  HoldingSeam seam;
  Package* bag = nullptr;
  std::vector<uint64_t> ids; // every id the pass locks, as the baseline takes them
};

RDWnd2DBaseCL* PlainWindow(const std::string& name) { return new RDWnd2DBaseCL(name, RDGetDeskTop(), 0); }

// Returns null when the layout cannot be written or the trial pass locks the wrong number of
// records. The workload is not freed in either case, because the installed seam points into it.
LockWorkload* BuildLocks() {
  auto* w = new LockWorkload;
  Seams::InstallItemWindows(&w->seam);
  if (!GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"Package"}, nullptr)) {
    std::fprintf(stderr, "could not write the layout\n");
    return nullptr;
  }
  LuaScriptManager::GetInstance()->Init();
  // Builds a Lua function returning the ids as quoted strings, "7000150" to "7000159". It must be
  // defined before OpenItemWindow below is given its name.
  std::string list = "function BenchLockList() return {";
  for (int i = 0; i < 10; ++i)
    list += (i ? ", \"" : "\"") + std::to_string(kFirstBagId + 150 + uint64_t(i)) + "\"";
  list += "} end";
  LuaScriptManager::GetInstance()->DoString(list);

  ItemGUIDataStore* store = ItemGUIDataStore::GetInstance();
  ItemGUIDataCL* records = store->GetPackageSlots();
  // Slot i holds id 7000000 + i, so each id range used below must stay under kPackageCount and
  // must not overlap another, or the count check at the end fails.
  for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i) {
    records[i].ItemGUID = kFirstBagId + uint64_t(i);
    records[i].ObjID = 5;
  }
  for (int i = 0; i < 25; ++i) {
    store->GetStallGoodsList().push_back(StallGoodsRecord{kFirstBagId + uint64_t(i), 0, 0});
    w->ids.push_back(kFirstBagId + uint64_t(i));
  }
  for (int i = 0; i < ItemGUIDataStore::kExchangeCount; ++i) {
    store->GetExchangeData()[i].ItemGUID = kFirstBagId + 50 + uint64_t(i);
    w->ids.push_back(kFirstBagId + 50 + uint64_t(i));
  }
  GUIFormManager* forms = GUIFormManager::GetInstance();
  const std::pair<GUIFormWindow, int32_t> services[] = {
      {GUIFormWindow::EquimentEnhance, 7}, {GUIFormWindow::EquimentIdentify, 8}, {GUIFormWindow::EnhanceTransfer, 9}};
  for (const auto& [cls, kind] : services) {
    GUIFormManager::Maker maker;
    maker.make = PlainWindow;
    maker.typed = [](RDWnd2DBaseCL* wnd) -> void* { return wnd; };
    // The creator has to be registered before Show asks for a window of this class.
    forms->RegisterCreator(cls, maker);
    forms->Show(cls);
    for (int i = 0; i < kServiceHeld; ++i)
      w->ids.push_back(kFirstBagId + 100 + uint64_t(kind * kServiceHeld + i));
  }
  GUIFormManager::Maker stall;
  stall.make = PlainWindow;
  stall.typed = [](RDWnd2DBaseCL* wnd) -> void* { return wnd; };
  forms->RegisterCreator(GUIFormWindow::GameStall, stall);
  forms->ShowGameStall();
  forms->OpenItemWindow(101, "BenchLockList");
  for (int i = 0; i < 10; ++i)
    w->ids.push_back(kFirstBagId + 150 + uint64_t(i));

  w->bag = new Package("Package");
  // A trial pass outside the timing: 25 + 20 + 6 + 10 = 61 records must be locked. A source that
  // went unread, or a lock too many, stops the benchmark instead of giving a figure for different
  // work.
  w->bag->LockPass();
  int locked = 0;
  for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
    locked += records[i].lock != 0 ? 1 : 0;
  if (locked != int(w->ids.size())) {
    std::fprintf(stderr, "the pass locked %d records, not %zu\n", locked, w->ids.size());
    return nullptr;
  }
  return w;
}

LockWorkload* Locks() {
  // The static keeps a null result too, so a failed build is not tried again by the next
  // benchmark.
  static LockWorkload* const w = BuildLocks();
  return w;
}

void BM_HashSetLocks(benchmark::State& state) {
  LockWorkload* w = Locks();
  if (w == nullptr)
    return state.SkipWithError("no workload");
  ItemGUIDataCL* records = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  std::unordered_set<uint64_t> set;
  // Room for more than the 61 ids, and clear() keeps the buckets, so the timed loop does not
  // rehash.
  set.reserve(128);
  for (auto _ : state) {
    set.clear();
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      records[i].lock = 0;
    for (const uint64_t id : w->ids)
      set.insert(id);
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      if (set.count(records[i].ItemGUID) != 0)
        records[i].lock = 1;
    benchmark::DoNotOptimize(records[0].lock);
  }
}

void BM_BagLockPass(benchmark::State& state) {
  LockWorkload* w = Locks();
  if (w == nullptr)
    return state.SkipWithError("no workload");
  for (auto _ : state)
    w->bag->LockPass();
  benchmark::DoNotOptimize(ItemGUIDataStore::GetInstance()->GetPackageSlots()[0].lock);
}

// The pair is registered twice so that the runs alternate; the reporter keeps the least time per
// name, which evens out a disturbance during one of them.
BENCHMARK(BM_HashSetLocks)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_BagLockPass)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_HashSetLocks)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_BagLockPass)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_HashSetLocks", "BM_BagLockPass"); ratio > 0)
    std::printf("ratio: %.2f (hash set %.2f us / lock pass %.2f us; %.2f us per frame of the 17 ms step)\n", ratio,
                reporter.Time("BM_HashSetLocks"), reporter.Time("BM_BagLockPass"), reporter.Time("BM_BagLockPass"));
  const bool failed = reporter.AnyFailed();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
