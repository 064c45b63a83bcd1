// A frame of the own portrait: PlayerHeaderInfo::UpDatedataM with twelve
// buffs on the local player, ten of them shown as timed icons (the buff
// slots walked, each icon fed its entry and its time text, the attack mode
// read). The baseline reads the same twelve Buff rows and formats the same
// time texts in a plain loop.
// Prints the microseconds per frame of each and "ratio: X" = baseline time
// / portrait time (higher is better).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/Hud/BuffInfo.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/WindowMessage.h"
#include "data/Table/SkillRecords.h"
#include "data/Table/TableCatalogue.h"
#include "data/Table/TableHolders.h"
#include "tools/GameWindowLayouts.h"
#include "tools/TableCommands.h"
#include "tools/TableWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBuffs = 12;

struct Workload {
  GameSence scene;
  RDSmartPtr<CPlayerSelf> self;
  PlayerHeaderInfo* header = nullptr;
};

Workload* Build(const fs::path& folder) {
  std::string rows = "[";
  for (int i = 1; i <= kBuffs; ++i)
    rows += (i > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(i) +
            ", \"Icon\": 1991000788, \"TimeLimit\": 1, \"Stack\": 5, \"ClientShow\": 1, \"CanCancel\": 1}";
  rows += "]";
  const TableSpec& tableSpec = GetTableSpec(TableId::Buff);
  if (!GameTools::WriteTableXmlFile(folder / "db", tableSpec, rows) || !CreateTable(TableId::Buff))
    return nullptr;
  GameTools::ReadTableFile((folder / "db" / (std::string(tableSpec.xmlBase) + ".xml")).string(),
                           *GetTable(TableId::Buff));
  auto* w = new Workload;
  RDPostMessageGUI(nullptr, Wnd::kMsgSize, 0, Wnd::MakePointParam(1024, 768));
  GameSence::SetInstance(&w->scene);
  w->self = RDSmartPtr<CPlayerSelf>(w->scene.NewPlayerSelf());
  w->scene.SetPlayerSelf(w->self.get());
  SetLogicClock(5000000);
  // From two days to a few seconds: every unit of the time texts.
  const uint32_t seconds[kBuffs] = {200000, 90000, 7200, 3601, 3599, 600, 61, 59, 30, 5, 4000, 100};
  for (int i = 0; i < kBuffs; ++i) {
    RoleBuffEntry e;
    e.words[0] = uint32_t(i + 1);
    e.words[1] = uint32_t(1 + i % 5);
    e.words[2] = seconds[i];
    w->self->AddBuffState(e);
  }
  try {
    w->header = new PlayerHeaderInfo("PlayerHeaderInfo", RDGetDeskTop());
  } catch (...) {
    return nullptr;
  }
  RDGuiUpDatedataM();
  return w;
}

fs::path g_folder;

Workload* TheWorkload() {
  static Workload* const w = Build(g_folder);
  return w;
}

// The clock moves a frame at a time, so the texts change now and then as
// they do in play.
uint32_t g_clock = 5000000;

void BM_PortraitFrame(benchmark::State& state) {
  Workload* w = TheWorkload();
  if (w == nullptr || w->header->GetBuffIcon(9) == nullptr) {
    state.SkipWithError("the portrait could not be made");
    return;
  }
  for (auto _ : state) {
    g_clock += 17;
    SetLogicClock(g_clock);
    w->header->UpDatedataM();
  }
}

void BM_PlainLoop(benchmark::State& state) {
  Workload* w = TheWorkload();
  if (w == nullptr) {
    state.SkipWithError("the portrait could not be made");
    return;
  }
  const DBTable* table = GetTable(TableId::Buff);
  char text[16];
  for (auto _ : state) {
    g_clock += 17;
    SetLogicClock(g_clock);
    int shown = 0;
    for (const RoleBuffEntry& e : w->self->GetBuffList()) {
      const BuffRecord* row = table->FindByKey<BuffRecord>(e.words[0] & 0xFFFFu);
      if (row == nullptr || row->ClientShow == 0 || shown >= 10)
        continue;
      ++shown;
      const int64_t left = int64_t(int32_t(e.words[2])) - int64_t((GetLogicClock() - e.words[3]) / 1000u);
      if (left >= 86400)
        std::snprintf(text, sizeof text, "%dD", int32_t(left / 86400));
      else if (left >= 3600)
        std::snprintf(text, sizeof text, "%dH", int32_t(left / 3600));
      else if (left >= 60)
        std::snprintf(text, sizeof text, "%dM", int32_t(left / 60));
      else
        std::snprintf(text, sizeof text, "%dS", int32_t(left));
      benchmark::DoNotOptimize(text);
      benchmark::DoNotOptimize(row->Stack);
    }
  }
}

BENCHMARK(BM_PortraitFrame)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_PlainLoop)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("portrait-frame-bench-" + std::to_string(getpid()));
  fs::create_directories(folder / "GUILayout");
  const std::string programFolder = Os::FromSystemPath(folder.string());
  std::string unknown;
  if (!GameTools::WriteGameWindowLayouts(programFolder + "\\GUILayout", {"PlayerHeaderInfo", "BuffInfo"}, &unknown)) {
    std::printf("the layouts could not be written\n");
    return 1;
  }
  SetProgramFolder(programFolder);
  g_folder = folder;
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const double portrait = reporter.Time("BM_PortraitFrame"), plain = reporter.Time("BM_PlainLoop");
  std::printf("portrait frame: %.3f us, plain loop: %.3f us\n", portrait / 1000.0, plain / 1000.0);
  if (const double ratio = reporter.Ratio("BM_PlainLoop", "BM_PortraitFrame"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);
  GameSence::SetInstance(nullptr);
  SetProgramFolder(std::string());
  std::error_code ec;
  fs::remove_all(folder, ec);
  return reporter.AnyFailed() ? 1 : 0;
}
