// CDBManager::LoadAll of a generated catalogue of realistic size (Item
// 20,000 rows, Skill 6,000, Monster, MonsInfo, Shop and NpcQuestBinding
// 3,000 each, the rest 50 to 2,000; about 60 MB as ".db" files), in two game
// folders beside the benchmark program: one with every table as ".db" (and
// no prompt file, which has no ".db" form), one with every table and the
// prompt table as ".xml".
//   - ".db": against reading the same files (one fread each) and copying
//     their records with memcpy. Goal >= 0.7.
//   - ".xml": against parsing the same files with TinyXML alone. Goal >= 0.6.
// Prints "ratio ...: X" = baseline time / LoadAll time.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "BenchTableRows.h"
#include "BestTimeReporter.h"
#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "data/Table/TableHolders.h"
#include "tools/TableWriter.h"

namespace {

using namespace BenchTables;
using GameTools::TableContent;

// Both game folders are built from one set of generated rows and deleted again with the object.
// The paths in dbFiles and xmlFiles are what the two baselines read, so a file written without
// being listed here would be loaded by LoadAll but left out of its baseline.
struct Catalogue {
  std::string dbGame = Os::ExecutableDirectory() + "\\DBManagerLoadBench-db";
  std::string xmlGame = Os::ExecutableDirectory() + "\\DBManagerLoadBench-xml";
  std::vector<std::string> dbFiles;  // program paths
  std::vector<std::string> xmlFiles; // each file once
  uint64_t dbBytes = 0;
  uint64_t xmlBytes = 0;

  Catalogue() {
    // Leftovers of an interrupted run go first, so that each folder holds only what this run
    // writes. With the error code overload a failed removal doesn't throw.
    for (const std::string& game : {dbGame, xmlGame}) {
      std::error_code ec;
      std::filesystem::remove_all(Os::ToSystemPath(game), ec);
      CreateDirectories(game + "\\db\\", false);
    }
    // Rows are made once per table and feed both formats, so the ".db" and ".xml" folders hold the
    // same data. The later lists keep pointers to these values, which stay valid because a
    // std::map never moves its elements.
    std::map<TableId, TableRows> rows;
    for (const TableSpec& tableSpec : TableCatalogue())
      rows[tableSpec.id] = MakeRows(tableSpec);
    // The prompt table is fetched by its id and handled apart from the loops over
    // TableCatalogue(); its rows go only into the ".xml" folder.
    const TableSpec& prompt = GetTableSpec(TableId::Prompt);
    rows[TableId::Prompt] = MakeRows(prompt);

    // ".db": one file per table.
    for (const TableSpec& tableSpec : TableCatalogue()) {
      const std::vector<uint8_t> bytes = GameTools::TableDbBytes(tableSpec, rows[tableSpec.id]);
      dbFiles.push_back(dbGame + "\\db\\" + tableSpec.dbBase + ".db");
      Write(dbFiles.back(), std::string(bytes.begin(), bytes.end()));
      dbBytes += bytes.size();
    }
    // ".xml": the region tables share their file.
    std::map<std::string, std::vector<TableContent>> byFile;
    // Keeps the file names in the order they first appear, which iterating byFile would lose,
    // since a map sorts its keys.
    std::vector<std::string> order;
    for (const TableSpec& tableSpec : TableCatalogue()) {
      // This test must come before the byFile[...] below, which creates the key. Of two tables
      // sharing a file, the first finds count 0 and adds the name; the second finds 1 and only
      // joins the list.
      if (!byFile.count(tableSpec.xmlBase))
        order.push_back(tableSpec.xmlBase);
      byFile[tableSpec.xmlBase].push_back({&tableSpec, &rows[tableSpec.id]});
    }
    for (const std::string& base : order) {
      xmlFiles.push_back(xmlGame + "\\db\\" + base + ".xml");
      const std::string xml = GameTools::TableXmlText(byFile[base]);
      Write(xmlFiles.back(), xml);
      xmlBytes += xml.size();
    }
    const std::string promptXml = GameTools::TableXmlText(prompt, rows[TableId::Prompt]);
    Write(xmlGame + "\\db\\prompt.xml", promptXml);
    xmlFiles.push_back(xmlGame + "\\db\\prompt.xml");
    xmlBytes += promptXml.size();
    std::fprintf(stderr, "catalogue: %.1f MB of .db files, %.1f MB of .xml files\n", double(dbBytes) / 1e6,
                 double(xmlBytes) / 1e6);
  }
  ~Catalogue() {
    for (const std::string& game : {dbGame, xmlGame}) {
      std::error_code ec;
      std::filesystem::remove_all(Os::ToSystemPath(game), ec);
    }
  }

  // A failure is reported on stderr and doesn't stop the building. The file is closed after a
  // short write too.
  static void Write(const std::string& path, const std::string& bytes) {
    FILE* file = Os::OpenFile(path, "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
    if (file)
      std::fclose(file);
  }
};

// Built on the first call and shared by every later one; its destructor deletes the folders at
// normal program exit.
const Catalogue& GetCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}

// Frees every table, so that the next load has nothing to retire.
void FreeTables() {
  for (const TableSpec& tableSpec : TableCatalogue())
    DestroyTable(tableSpec.id);
  DestroyTable(TableId::Prompt);
}

// Runs timed loads from one game folder. The tables are reached through global functions and
// outlive the local manager, so they are freed separately after each load.
void LoadAllFrom(benchmark::State& state, const std::string& game, size_t expectedPrompts) {
  SetProgramFolder(game);
  size_t boxes = 0;
  // The sink replaces real message boxes with a count, and a single box fails the run. It refers
  // to the local counter, so it must be cleared before this function returns; that is why the loop
  // below leaves with break and not return.
  Wnd::SetMessageBoxSink([&](std::string_view, std::string_view) { ++boxes; });
  for (auto _ : state) {
    CDBManager manager;
    manager.SetDBDir(game + "\\db");
    manager.LoadAll();
    // The null test comes before Size(), and the row counts catch a load that stayed silent but
    // came up short.
    if (boxes != 0 || !manager.GetItemTable() || manager.GetItemTable()->Size() != RowCount(TableId::Item) ||
        GetPromptTable()->Size() != expectedPrompts) {
      state.SkipWithError("the catalogue did not load");
      break;
    }
    // Freeing the tables is kept out of the measured time.
    state.PauseTiming();
    FreeTables();
    state.ResumeTiming();
  }
  Wnd::ClearMessageBoxSink();
  SetProgramFolder(std::string());
}

// Expects 0 prompts, as this folder has no prompt file.
void BM_LoadAllDb(benchmark::State& state) { LoadAllFrom(state, GetCatalogue().dbGame, 0); }

void BM_LoadAllXml(benchmark::State& state) { LoadAllFrom(state, GetCatalogue().xmlGame, RowCount(TableId::Prompt)); }

void BM_ReadAndCopyDb(benchmark::State& state) {
  const Catalogue& catalogue = GetCatalogue();
  for (auto _ : state) {
    for (const std::string& path : catalogue.dbFiles) {
      FILE* file = Os::OpenFile(path, "rb");
      if (!file) {
        state.SkipWithError("a file did not open");
        return;
      }
      std::fseek(file, 0, SEEK_END);
      std::vector<uint8_t> bytes(size_t(std::ftell(file)));
      std::fseek(file, 0, SEEK_SET);
      const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
      std::fclose(file);
      // Sizes under 8 must stop here: the subtraction below is unsigned and would wrap to a huge
      // length. A file of 108 bytes gives a copy of 100.
      if (!read || bytes.size() < 8) {
        state.SkipWithError("a file did not read");
        return;
      }
      // This form of new leaves the bytes uninitialised, so the baseline isn't charged for
      // clearing memory that memcpy then fills.
      std::unique_ptr<uint8_t[]> records(new uint8_t[bytes.size() - 8]);
      std::memcpy(records.get(), bytes.data() + 8, bytes.size() - 8);
      benchmark::DoNotOptimize(records.get());
    }
  }
}

void BM_ParseXml(benchmark::State& state) {
  const Catalogue& catalogue = GetCatalogue();
  for (auto _ : state) {
    for (const std::string& path : catalogue.xmlFiles) {
      TiXmlDocument doc;
      FILE* file = Os::OpenFile(path, "rb");
      // A file that didn't open skips the parse and counts as not parsed. Closing comes before the
      // check, so the failing path closes it too.
      const bool parsed = file && doc.LoadFile(file, TIXML_ENCODING_LEGACY);
      if (file)
        std::fclose(file);
      if (!parsed) {
        state.SkipWithError("a file did not parse");
        return;
      }
      benchmark::DoNotOptimize(doc.FirstChildElement());
    }
  }
}

// The four benchmarks are registered twice in the same order, so each baseline runs next to its
// load and a slow spell of the machine is less likely to hit just one side. The function names
// must match the strings given to Ratio in main.
BENCHMARK(BM_ReadAndCopyDb)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(BM_LoadAllDb)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(BM_ParseXml)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(BM_LoadAllXml)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(BM_ReadAndCopyDb)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(BM_LoadAllDb)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(BM_ParseXml)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(BM_LoadAllXml)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Generates the files before any benchmark starts, so that none of them times it.
  GetCatalogue();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The baseline's name goes first: 70 ms of reading against 100 ms of loading gives 0.70, which
  // just meets the goal. Without a positive ratio no line is printed.
  if (const double ratio = reporter.Ratio("BM_ReadAndCopyDb", "BM_LoadAllDb"); ratio > 0)
    std::printf("ratio .db: %.2f (read and copy time / LoadAll time)\n", ratio);
  if (const double ratio = reporter.Ratio("BM_ParseXml", "BM_LoadAllXml"); ratio > 0)
    std::printf("ratio .xml: %.2f (TinyXML parse time / LoadAll time)\n", ratio);
  benchmark::Shutdown();
  return 0;
}
