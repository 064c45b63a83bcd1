// A frame of the team panel: TeamMemberWindow::UpDatedataM with ten other
// members in sight, five shown buffs each (every portrait looks its member
// up in the scene, walks the buff list into its icons, writes the level
// back into the team record and shows name, face, level and HP). The
// baseline walks the same ten records in a plain loop: the scene look-up,
// the same Buff rows, the member record and the same name, face and level.
// Prints the microseconds per frame of each and "ratio: X" = baseline time
// / panel time (higher is better).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/GUI/Hud/BuffInfo.h"
#include "Game/GUI/Hud/TeamMemberWindow.h"
#include "Game/GUI/Hud/TeamRoleHeadInfo.h"
#include "GameBaseLib/Scene/CPlayer.h"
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

constexpr int kMembers = 10;
constexpr int kBuffsEach = 5;
// Member m has the id kFirstMember + m, so member 3 is 0x100000013. Build and the plain loop both
// derive ids this way and must stay in step.
constexpr uint64_t kFirstMember = 0x100000010ull;

// One instance serves both benchmarks, so they work on the same scene, players and team record.
struct Workload {
  GameSence scene;
  RDSmartPtr<CPlayerSelf> self;
  TeamMemberWindow* panel = nullptr;
};

// Sets up in dependency order: buff table, scene and self, the ten players with their buffs, the
// team record, then the panel that reads them all. A null result makes both benchmarks skip with
// an error.
Workload* Build(const fs::path& folder) {
  std::string rows = "[";
  for (int i = 1; i <= kBuffsEach; ++i)
    rows += (i > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(i) +
            ", \"Icon\": 1991000788, \"TimeLimit\": 1, \"Stack\": 2, \"ClientShow\": 1}";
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
  // Same start value as g_clock, so the first measured frame moves the clock forward, to 5000017.
  SetLogicClock(5000000);
  TeamInfo team{};
  team.teamId = 1;
  for (int m = 0; m < kMembers; ++m) {
    SRoleProp record;
    record.roleId = kFirstMember + uint64_t(m);
    FormatBounded(record.name, sizeof record.name, "member%d", m);
    record.health = 40 + m;
    record.maxHealth = 80;
    record.sex = 1 + m % 2;
    CPlayer* player = w->scene.OnPlayerAppear(RDSmartPtr<CPlayer>(), record);
    if (player == nullptr)
      return nullptr;
    // The level source: 20 to 29 here, while the team record below starts at 1, so the write-back
    // has a real difference to carry over.
    player->GetProperty()->GetProp().attributes[0] = 20 + m;
    for (int b = 1; b <= kBuffsEach; ++b) {
      RoleBuffEntry e;
      // Matches the Ids 1 to 5 written to the Buff table above; the plain loop looks the row up by
      // the low 16 bits of this word.
      e.words[0] = uint32_t(b);
      e.words[1] = 1;
      e.words[2] = uint32_t(600 * b);
      player->AddBuffState(e);
    }
    TeamMemberInfo& info = team.members[team.memberCount++];
    info.playerId = record.roleId;
    CopyTextField(info.name, sizeof info.name, record.name);
    info.level = 1;
  }
  CTeamDataMgr::GetInstance()->OnTeamInfo(team);
  // A throwing constructor becomes a null workload, so the run reports an error instead of ending
  // in an uncaught exception.
  try {
    w->panel = new TeamMemberWindow("TeamMemberWindow", RDGetDeskTop());
  } catch (...) {
    return nullptr;
  }
  w->panel->RefreshMembers();
  RDGuiUpDatedataM();
  return w;
}

fs::path g_folder;

// Builds on the first call, outside the timed loops, and keeps the result. A null is kept too: a
// failed build is not tried again.
Workload* TheWorkload() {
  static Workload* const w = Build(g_folder);
  return w;
}

// Shared by both benchmarks and not reset between repetitions, so each run continues from the time
// the last one reached.
uint32_t g_clock = 5000000;

// Checks the last portrait and its last icon, indexes 9 and 4, because a panel with fewer would do
// less work than the baseline and spoil the ratio. The null tests come first, as each later call
// dereferences the earlier result.
bool Ready(Workload* w) {
  return w != nullptr && w->panel->GetPortrait(kMembers - 1) != nullptr &&
         w->panel->GetPortrait(kMembers - 1)->GetBuffIcon(kBuffsEach - 1) != nullptr;
}

void BM_TeamPanelFrame(benchmark::State& state) {
  Workload* w = TheWorkload();
  if (!Ready(w)) {
    state.SkipWithError("the panel could not be made");
    return;
  }
  for (auto _ : state) {
    g_clock += 17;
    SetLogicClock(g_clock);
    w->panel->UpDatedataM();
  }
}

void BM_PlainLoop(benchmark::State& state) {
  Workload* w = TheWorkload();
  if (!Ready(w)) {
    state.SkipWithError("the panel could not be made");
    return;
  }
  // Table and team manager are fetched once, outside the timing; only per-member work is repeated.
  const DBTable* table = GetTable(TableId::Buff);
  CTeamDataMgr* team = CTeamDataMgr::GetInstance();
  for (auto _ : state) {
    g_clock += 17;
    SetLogicClock(g_clock);
    for (int m = 0; m < kMembers; ++m) {
      const uint64_t id = kFirstMember + uint64_t(m);
      RDSmartPtr<RoleCL> role = w->scene.GetRoleByID(id);
      const SRoleProp& prop = role->GetProperty()->GetProp();
      int shown = 0;
      for (const RoleBuffEntry& e : role->GetBuffList()) {
        const BuffRecord* row = table->FindByKey<BuffRecord>(e.words[0] & 0xFFFFu);
        // All five rows have ClientShow 1, so no row is hidden and the cap of five matches the
        // icons Ready asks for.
        if (row == nullptr || row->ClientShow == 0 || shown >= kBuffsEach)
          continue;
        ++shown;
        benchmark::DoNotOptimize(row->Icon);
      }
      if (TeamMemberEntry* record = team->FindMemberByGUID(id))
        record->info.level = uint32_t(prop.attributes[0]);
      // The cast holds because Build created every one of these ids through OnPlayerAppear, which
      // yields a CPlayer.
      const std::string& name = static_cast<CPlayer*>(role.get())->GetRoleName();
      // Build alternates sex 1 and 2, so both bases are used: member 0 takes 1989900000, member 1
      // takes 1989905000.
      const uint32_t face = prop.headPortrait + (prop.sex == 1 ? 1989900000u : 1989905000u);
      benchmark::DoNotOptimize(name.data());
      benchmark::DoNotOptimize(face);
      benchmark::DoNotOptimize(float(prop.health) / float(prop.maxHealth));
    }
  }
}

BENCHMARK(BM_TeamPanelFrame)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_PlainLoop)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  // The process id keeps runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("team-panel-bench-" + std::to_string(getpid()));
  fs::create_directories(folder / "GUILayout");
  const std::string programFolder = Os::FromSystemPath(folder.string());
  std::string unknown;
  if (!GameTools::WriteGameWindowLayouts(programFolder + "\\GUILayout", {"TeamRoleHeadInfo", "BuffInfo"}, &unknown)) {
    std::printf("the layouts could not be written\n");
    return 1;
  }
  // Both this and g_folder must be set before the benchmarks run, since the first one to start
  // builds the workload from them.
  SetProgramFolder(programFolder);
  g_folder = folder;
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const double panel = reporter.Time("BM_TeamPanelFrame"), plain = reporter.Time("BM_PlainLoop");
  std::printf("team panel frame: %.3f us, plain loop: %.3f us\n", panel / 1000.0, plain / 1000.0);
  if (const double ratio = reporter.Ratio("BM_PlainLoop", "BM_TeamPanelFrame"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);
  // Drops the global pointer to the workload's scene before the program winds down.
  GameSence::SetInstance(nullptr);
  SetProgramFolder(std::string());
  // With an error code the removal does not throw, so leftover files cannot change the exit
  // status.
  std::error_code ec;
  fs::remove_all(folder, ec);
  return reporter.AnyFailed() ? 1 : 0;
}
