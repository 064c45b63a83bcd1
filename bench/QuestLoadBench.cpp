// The quest definitions' load as start-up runs it (GameMain::InitQuest with
// the shell's state-seam forwarder: the folder search, then each ".q" file
// read into the definition table): 20 files of 100 quests, every goal kind,
// their key names looked up in Item, Monster, Npc and Buff tables of 2,000
// rows each. The baseline is a TinyXML parse of the same files with a walk
// over every element and attribute. Prints "ratio: X" = baseline time /
// InitQuest time (goal >= 0.5) and the milliseconds per 1,000 quests.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Core/Base/FileHelpers.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Shell/GameMain.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/QuestFileWriter.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace {

// 20 files of 100 give the 2,000 quests that BM_InitQuest expects to find; that check and the
// printed time are worked out from these constants.
constexpr int kFiles = 20;
constexpr int kQuestsPerFile = 100;
constexpr int kRows = 2000;

// Used both for the table rows and for the quests' references, which is what makes the names
// match: RowKey("item", 42) is "item42" on both sides.
std::string RowKey(const char* kind, int i) { return std::string(kind) + std::to_string(i); }

// The program folder of the benchmark: tables in "db", quests in "Task".
struct QuestBenchFolder {
  std::filesystem::path root = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "quest-bench";
  std::vector<std::string> files;

  QuestBenchFolder() {
    // Clears the folder of an earlier run; a quest file left there could be found by the folder
    // search and upset the expected count.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "db");
    const std::pair<TableId, const char*> tables[] = {
        {TableId::Item, "item"}, {TableId::Monster, "monster"}, {TableId::Npc, "npc"}, {TableId::Buff, "buff"}};
    for (const auto& [id, kind] : tables) {
      std::string json = "[";
      // Rows are numbered from 1 to 2,000, the same range the key lambda below produces.
      for (int i = 1; i <= kRows; ++i)
        json += (i > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(i) + ", \"KeyName\": \"" +
                RowKey(kind, i) + "\"}";
      json += "]";
      GameTools::WriteTableXmlFile(root / "db", GetTableSpec(id), json);
    }
    for (int f = 0; f < kFiles; ++f) {
      std::vector<GameTools::QuestFileQuest> quests;
      for (int q = 0; q < kQuestsPerFile; ++q) {
        // Runs through all files without a gap: file 3, quest 5 is number 305.
        const int n = f * kQuestsPerFile + q;
        // The remainder plus 1 stays within 1 to 2,000, so each reference names an existing row.
        // For n = 305 and k = 1, 2135 + 131 = 2266 gives row 267, "item267". A different k for
        // each use keeps the two monsters of one group on different rows.
        const auto key = [n](const char* kind, int k) { return RowKey(kind, (n * 7 + k * 131) % kRows + 1); };
        GameTools::QuestFileQuest quest;
        quest.id = n + 1;
        quest.name = "quest " + std::to_string(n);
        quest.type = n % 3 + 1;
        quest.next_id = n + 2;
        quest.description = "A quest of the benchmark with a text of some length.";
        quest.dialogue = {{"brief text", "await text", "finish text"}};
        quest.repeat = {{1, 2}};
        quest.time = GameTools::QuestFileTime{5, 1, {{"06:00:00", "18:00:00", std::nullopt}}};
        quest.level = {{10, 60}};
        quest.prologues = {{n}};
        quest.items = {{key("item", 1), 1, 0}};
        quest.trophies = {{key("monster", 2), key("item", 3), 1, 2, 5, 50}};
        quest.tracker = {{"#MONSTERGROUP0# #MONSTER0# #HUNTLEVEL0# #ITEM0#", "done"}};
        quest.group_huntings = {{3, 0, {key("monster", 4), key("monster", 5)}}};
        quest.huntings = {{key("monster", 6), 5, 0}};
        quest.huntlevels = {{{10, 20, 3}}};
        quest.goal_items = {{key("item", 7), 2, 1}};
        quest.apply_items = {{key("item", 8), 1, 0}};
        // BM_InitQuest asks a loaded quest for exactly one goal NPC, so adding a key here means
        // changing that check as well.
        quest.npcs = {key("npc", 9)};
        quest.rewards = {{100, 0, 0, 0, 50, 0}};
        quest.awards = {{key("item", 10), 1, 1}};
        quest.buffs = {{key("buff", 11), 60}};
        quests.push_back(std::move(quest));
      }
      char name[32];
      std::snprintf(name, sizeof name, "quests%02d.q", f);
      GameTools::WriteQuestFile((root / "Task" / name).string(), quests);
      // Kept for the baseline, which parses exactly these files by path, while InitQuest finds
      // them through the program folder.
      files.push_back((root / "Task" / name).string());
    }
    SetProgramFolder(Os::FromSystemPath(root.string()));
    // Swallows message boxes, so that a report during loading opens no window in the run.
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    CDBManager::Instance()->SetDBDir(Os::FromSystemPath((root / "db").string()));
    // The tables must be in memory before InitQuest can look up key names. Loading them here also
    // keeps their cost out of the measured time.
    CDBManager::Instance()->LoadAll();
  }
};

QuestBenchFolder& Folder() {
  // Built on the first call and then shared, so both benchmarks work on the same files.
  static QuestBenchFolder folder;
  return folder;
}

void BM_TinyXmlWalk(benchmark::State& state) {
  const auto& files = Folder().files;
  for (auto _ : state) {
    // Adds up the lengths of all attribute values, so the walk has a result that the compiler
    // cannot drop.
    size_t attributes = 0;
    for (const std::string& path : files) {
      TiXmlDocument document;
      if (!document.LoadFile(path.c_str(), TIXML_ENCODING_LEGACY)) {
        state.SkipWithError("a file did not parse");
        return;
      }
      // An explicit stack replaces recursion. Siblings come off in reverse order, which makes no
      // difference to a sum.
      std::vector<const TiXmlElement*> stack{document.RootElement()};
      while (!stack.empty()) {
        const TiXmlElement* e = stack.back();
        stack.pop_back();
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
          attributes += a->ValueStr().size();
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
          stack.push_back(c);
      }
    }
    benchmark::DoNotOptimize(attributes);
  }
}

void BM_InitQuest(benchmark::State& state) {
  Folder();
  // Lives on this function's stack, so the seam must be cleared before returning or it would point
  // at a dead object.
  StateForwarder stores;
  Seams::InstallState(&stores);
  for (auto _ : state) {
    GameMain::GetInstance()->InitQuest();
    const QuestDefinitionTable* table = QuestDefinitionTable::Instance();
    // Checked in every pass, so a load that fails or finds too few quests cannot pass as a fast
    // one.
    if (!table || table->Size() != size_t(kFiles * kQuestsPerFile) || table->Quests().at(1).goalNpcs.size() != 1) {
      state.SkipWithError("the quests did not load");
      // Leaves the loop instead of returning, so that the forwarder is still uninstalled below.
      break;
    }
  }
  Seams::InstallState(nullptr);
}

// The two benchmarks are registered in turn, three times each, so a slow drift in the machine's
// speed touches both sides of the ratio.
BENCHMARK(BM_TinyXmlWalk)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_InitQuest)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_TinyXmlWalk)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_InitQuest)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_TinyXmlWalk)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_InitQuest)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Writes the files and loads the tables before anything is timed.
  Folder();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Times are in milliseconds, the unit set at registration. Multiplying by 1000 / 2000 turns a
  // load of 8 ms into 4 ms per 1,000 quests.
  if (const double ratio = reporter.Ratio("BM_TinyXmlWalk", "BM_InitQuest"); ratio > 0)
    std::printf("ratio: %.2f (TinyXML parse and walk time / InitQuest time); %.2f ms per 1,000 quests\n", ratio,
                reporter.Time("BM_InitQuest") * 1000.0 / (kFiles * kQuestsPerFile));
  SetProgramFolder("");
  benchmark::Shutdown();
  return 0;
}
