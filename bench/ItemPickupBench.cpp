// The item pickup page of the settings dialog with 5,000 settable items:
// - a search keystroke: the page's refill by a name search (the list
//   emptied and filled again with the matching rows), against a plain
//   substring scan of the same names into a vector of rows;
// - a flag click: a pick cell flipped and the item settings saved (5,000
//   check texts through the class description's XML save, beside the file
//   and renamed over it), against one write and rename of the same bytes.
// Prints "search ratio: X" and "click ratio: X" = baseline time / page time
// (goals 0.3 and 0.5) and the milliseconds of one keystroke and one click
// against the 17 ms frame.
//
// The files live in a memory folder (/dev/shm when there is one), so that
// both sides measure code, not the disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/GUI/Settings/GameItemSetting.h"
#include "Platform/Os/SystemPath.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/TableHolders.h"
#include "data/Table/TableReaders.h"
#include "tools/GameWindowLayouts.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPickupItems = 5000;
// The text typed: it matches 111 names.
constexpr const char* kPickupSearch = "ring 1";

fs::path PickupFolderBase() {
  std::error_code ec;
  if (!BenchSmokeRun() && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != 0 ? fs::path(tmp) : fs::temp_directory_path();
}

struct PickupWorkload {
  fs::path user;
  GameItemSetting* page = nullptr;
  RDWnd2DListBoxCL* list = nullptr;
  RDWnd2DEditCL* search = nullptr;
  std::vector<std::string> names;
  std::string fileBytes;
  int32_t matches = 0; // names holding the search text
  int64_t clicks = 0;

  ~PickupWorkload() {
    std::error_code ec;
    fs::remove_all(user, ec);
  }
};

std::string PickupItemName(int i) {
  static const char* const kinds[] = {"potion", "sword", "ring", "boots", "helmet"};
  return std::string(kinds[i % 5]) + " " + std::to_string(i / 5);
}

PickupWorkload* BuildPickup() {
  auto w = std::make_unique<PickupWorkload>();
  w->user = PickupFolderBase() / ("ItemPickupBench-" + std::to_string(long(::getpid())));
  fs::create_directories(w->user);
  ::setenv("GAME_USER_DIR", w->user.c_str(), 1);
  // The page's layout where the window finds it beside the program.
  if (!GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"GameItemSetting"}, nullptr)) {
    std::fprintf(stderr, "could not write the layout\n");
    return nullptr;
  }
  std::string json = "[";
  for (int i = 0; i < kPickupItems; ++i) {
    w->names.push_back(PickupItemName(i));
    json += (i ? ",{" : "{") + std::string("\"Id\": ") + std::to_string(1000 + i) + ", \"Name\": \"" + w->names.back() +
            "\", \"Type\": " + std::to_string(1 + i % 3) + ", \"SubType\": " + std::to_string(i % 11) +
            ", \"WhetherShowinHack\": 1, \"WhetherPick\": 1, \"WhetherShowinEarth\": 1}";
  }
  json += "]";
  const TableSpec& tableSpec = GetTableSpec(TableId::Item);
  if (!CreateTable(TableId::Item) ||
      !LoadFromDbe(GameTools::TableXmlText(tableSpec, GameTools::ParseTableRows(tableSpec, json)),
                   *GetTable(TableId::Item))) {
    std::fprintf(stderr, "could not load the Item table\n");
    return nullptr;
  }
  CGameSettingMgr::ResetForTest();
  w->page = new GameItemSetting("GameItemSetting", RDGetDeskTop());
  RDGuiUpDatedataM();
  w->list = dynamic_cast<RDWnd2DListBoxCL*>(w->page->TryFindChildM("List"));
  w->search = dynamic_cast<RDWnd2DEditCL*>(w->page->TryFindChildM("Edit"));
  if (w->list == nullptr || w->search == nullptr || w->list->GetRowCountM() != kPickupItems) {
    std::fprintf(stderr, "the page has no list of %d rows\n", kPickupItems);
    return nullptr;
  }
  w->search->SetTextM(kPickupSearch);
  for (const std::string& name : w->names)
    w->matches += name.find(kPickupSearch) != std::string::npos ? 1 : 0;
  w->page->SaveList();
  std::ostringstream bytes;
  bytes << std::ifstream(Os::ToSystemPath(CGameSettingMgr::Instance()->GetItemSettingPath()), std::ios::binary).rdbuf();
  w->fileBytes = bytes.str();
  return w.release();
}

PickupWorkload* Pickup() {
  // Freed at exit: its folder goes with it.
  static const std::unique_ptr<PickupWorkload> w(BuildPickup());
  return w.get();
}

void BM_PageSearchKeystroke(benchmark::State& state) {
  PickupWorkload* w = Pickup();
  if (w == nullptr)
    return state.SkipWithError("no workload");
  for (auto _ : state) {
    w->page->OnSearchChanged(EventDataD(w->search, 0, 0, 0));
    benchmark::DoNotOptimize(w->list->GetRowCountM());
  }
  if (w->list->GetRowCountM() != w->matches)
    state.SkipWithError("the search shows another count of rows");
}

void BM_PlainSubstringScan(benchmark::State& state) {
  PickupWorkload* w = Pickup();
  if (w == nullptr)
    return state.SkipWithError("no workload");
  const std::vector<ItemPickupEntry>& entries = w->page->GetEntries();
  std::vector<std::array<std::string, 4>> rows;
  const std::string text = kPickupSearch;
  for (auto _ : state) {
    rows.clear();
    for (const ItemPickupEntry& e : entries)
      if (e.name.find(text) != std::string::npos)
        rows.push_back({e.name, e.tip ? "1" : "0", e.pick ? "1" : "0", e.show ? "1" : "0"});
    benchmark::DoNotOptimize(rows.data());
  }
}

void BM_PageFlagClick(benchmark::State& state) {
  PickupWorkload* w = Pickup();
  if (w == nullptr)
    return state.SkipWithError("no workload");
  for (auto _ : state)
    w->page->OnListClick(EventDataD(w->list, 0, GameItemSetting::kPickColumn, int32_t(++w->clicks % 7)));
}

void BM_PlainWriteAndRename(benchmark::State& state) {
  PickupWorkload* w = Pickup();
  if (w == nullptr)
    return state.SkipWithError("no workload");
  const std::string file = (w->user / "Plain.xml").string();
  const std::string temporary = file + ".new";
  for (auto _ : state) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written =
        fd >= 0 && ::write(fd, w->fileBytes.data(), w->fileBytes.size()) == ssize_t(w->fileBytes.size());
    if (fd < 0 || ::close(fd) != 0 || !written || ::rename(temporary.c_str(), file.c_str()) != 0)
      state.SkipWithError("the file was not written");
  }
}

BENCHMARK(BM_PlainSubstringScan)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PageSearchKeystroke)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PlainWriteAndRename)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PageFlagClick)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PlainSubstringScan)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PageSearchKeystroke)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PlainWriteAndRename)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PageFlagClick)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_PlainSubstringScan", "BM_PageSearchKeystroke"); ratio > 0)
    std::printf(
        "search ratio: %.2f (plain scan %.1f us / page search %.1f us; %.3f ms per keystroke of the 17 ms "
        "frame)\n",
        ratio, reporter.Time("BM_PlainSubstringScan"), reporter.Time("BM_PageSearchKeystroke"),
        reporter.Time("BM_PageSearchKeystroke") / 1000.0);
  if (const double ratio = reporter.Ratio("BM_PlainWriteAndRename", "BM_PageFlagClick"); ratio > 0)
    std::printf(
        "click ratio: %.2f (plain write and rename %.1f us / page click %.1f us; %.3f ms per click of the "
        "17 ms frame)\n",
        ratio, reporter.Time("BM_PlainWriteAndRename"), reporter.Time("BM_PageFlagClick"),
        reporter.Time("BM_PageFlagClick") / 1000.0);
  const bool failed = reporter.AnyFailed();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
