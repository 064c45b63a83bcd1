// The game's start: from the entry to the first frame replayed by the draw
// thread, in a game folder of realistic content beside the benchmark:
// the table-manager benchmarks' catalogue as ".db" files (about 60 MB),
// 2 MB of scripts loaded by "LoadAllFile.lua", and 40 pack containers.
// Against reading the same files (one fread each) plus a bare window's
// clear (a canvas on a hidden window, one cleared frame replayed).
//
// A start-up runs once per process (the pack index is the process's), so
// this program times one start against the better of two baselines, one
// before and one after it (the files are in the page cache for both).
// Prints each step's share of the start from the log's times, and
// "ratio: X" = baseline time / start time. Goal >= 0.4.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "BenchTableRows.h"
#include "Core/Base/FileHelpers.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Log/RDLogCL.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Shell/GlobalObjects.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/MessageBox.h"
#include "ShellBenchSupport.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableHolders.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MpkWriter.h"
#include "tools/ResContainerWriter.h"
#include "tools/ShellFolder.h"
#include "tools/TableWriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The game folder; its size shrinks a hundredfold in a smoke run.
fs::path MakeGameFolder() {
  const fs::path game = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "StartupBench-game";
  std::error_code ec;
  fs::remove_all(game, ec);
  GameTools::WriteShellFolder(game.string(), {});
  // Tables: the catalogue as ".db" files in place of the empty ones.
  fs::remove_all(game / "db", ec);
  for (const TableSpec& tableSpec : TableCatalogue()) {
    const std::vector<uint8_t> bytes = GameTools::TableDbBytes(tableSpec, BenchTables::MakeRows(tableSpec));
    WriteText(game / "db" / (std::string(tableSpec.dbBase) + ".db"), std::string(bytes.begin(), bytes.end()));
  }
  // Scripts: 20 files of about 100 KB (a data table and functions each).
  const int files = 20;
  const size_t bytesPerFile = BenchSmokeRun() ? 1000 : 100000;
  std::string loadAll = "function OnGameLuaEvent(e) end\n";
  for (int f = 0; f < files; ++f) {
    const std::string name = "bench" + std::to_string(f) + ".lua";
    std::string text = "BenchData" + std::to_string(f) + " = {\n";
    for (int row = 0; text.size() < bytesPerFile / 2; ++row)
      text += "  {id = " + std::to_string(row) + ", name = \"row" + std::to_string(row) +
              "\", value = " + std::to_string(row * 7 % 1000) + ", tag = \"generated script data\"},\n";
    text += "}\n";
    for (int fn = 0; text.size() < bytesPerFile; ++fn)
      text += "function Bench" + std::to_string(f) + "_" + std::to_string(fn) +
              "(a, b)\n  local t = {}\n  for i = 1, a do t[i] = i * b end\n  return #t\nend\n";
    WriteText(game / "guiscript" / name, text);
    loadAll += "dofile(\"" + name + "\")\n";
  }
  WriteText(game / "guiscript" / "LoadAllFile.lua", loadAll);
  // Packs: 40 containers of 200 header-only images each.
  std::vector<GameTools::ContainerPack> packs;
  for (uint32_t k = 1; k <= 4; ++k)
    for (uint32_t d = 0; d < 10; ++d) {
      const uint32_t pack = k * 10000 + d;
      GameTools::MpkWriter writer(1);
      for (uint32_t i = 0; i < 200; ++i) {
        GameTools::ImageRecordData image;
        image.fields.id = (pack / 10) * 100000 + i;
        image.fields.format = 21;
        image.fields.width = image.fields.height = image.fields.storedWidth = image.fields.storedHeight = 2;
        image.stored =
            GameTools::EncodeImageData(image.fields, GameTools::BlockCompression::Stored, std::vector<uint8_t>(16, 0));
        writer.AddRecord(image.fields.id, GameTools::EncodePackRecord(image.fields), writer.AddData(image.stored));
      }
      packs.push_back({pack, writer.Build()});
    }
  GameTools::WriteResourceFolder(Os::FromSystemPath((game / "resource2").string()), packs);
  return game;
}

// The baseline: every file of the folder read whole, then a hidden window
// whose canvas replays one cleared frame.
double ReadAndClear(const fs::path& game) {
  const auto start = Clock::now();
  uint64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    if (!entry.is_regular_file() || entry.path().filename() == "OALog.txt")
      continue;
    std::FILE* file = std::fopen(entry.path().c_str(), "rb");
    if (!file)
      continue;
    std::vector<char> bytes(size_t(entry.file_size()));
    total += std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(bytes.data());
  }
  auto window = Wnd::MainWindow::Create({"baseline", 1024, 768, false, true});
  if (!window)
    return 0;
  {
    CountingCanvasCL canvas(window.get(), 1024, 768);
    canvas.Init(0);
    canvas.BeginFrame(1, 0xFF000000u);
    canvas.SpriteBegin();
    canvas.SpriteEnd();
    canvas.EndFrame();
    canvas.CommandBufferFlush();
    if (!canvas.WaitExecuted(1, kFrameReplayLimitMs)) {
      std::fprintf(stderr, "the cleared frame was not replayed within %u s\n", kFrameReplayLimitMs / 1000);
      std::_Exit(1);
    }
  }
  benchmark::DoNotOptimize(total);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds since midnight of a log line's "[hh:mm:ss:mmm]" prefix.
bool LineTime(const std::string& line, double& ms) {
  int h = 0, m = 0, s = 0, milli = 0;
  if (std::sscanf(line.c_str(), "[%d:%d:%d:%d]", &h, &m, &s, &milli) != 4)
    return false;
  ms = ((h * 60.0 + m) * 60.0 + s) * 1000.0 + milli;
  return true;
}

// Each step's share of the start, from the times the log gave its lines.
void PrintShares(const fs::path& log, double totalMs) {
  const std::vector<std::pair<const char*, const char*>> steps = {{"Create Mark File", "Start DB"},
                                                                  {"Start DB", "End DB"},
                                                                  {"Start LuaScript", "End LuaScript"},
                                                                  {"DownLoadThread", "DownLoadThread End"},
                                                                  {"DXCanvas", "Canvas Sucess"},
                                                                  {"ModelSelectRange", "ModelSelectRange END"},
                                                                  {"Resource Init Start", "Resource Init End"},
                                                                  {"Resource Init End", "InitSound"},
                                                                  {"InitSound", "InitSound END"},
                                                                  {"Init Quest", "Init Quest End"}};
  std::map<std::string, double> at;
  std::ifstream in(log, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t text = line.find("] -- ");
    double ms = 0;
    if (text == std::string::npos || !LineTime(line, ms))
      continue;
    std::string what = line.substr(text + 5);
    if (what.rfind("Create Mark File:", 0) == 0)
      what = "Create Mark File";
    if (!at.count(what))
      at[what] = ms;
  }
  double covered = 0;
  for (const auto& [from, to] : steps) {
    if (!at.count(from) || !at.count(to))
      continue;
    const double ms = at[to] - at[from];
    covered += ms;
    std::printf("  %-22s %8.1f ms %5.1f%%\n", from, ms, 100.0 * ms / totalMs);
  }
  std::printf("  %-22s %8.1f ms %5.1f%%\n", "rest (window, frame)", totalMs - covered,
              100.0 * (totalMs - covered) / totalMs);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const fs::path game = MakeGameFolder();
  const std::string program = Os::FromSystemPath(game.string());
  SetProgramFolder(program);
  InstallCanvasSupport();
  RDLogCL::Instance(); // the log lies in the game folder
  size_t boxes = 0;
  Wnd::SetMessageBoxSink([&boxes](std::string_view, std::string_view) { ++boxes; });
  const double before = ReadAndClear(game);

  GlobalObjects globals;
  const auto start = Clock::now();
  CountingCanvasCL* canvas = StartGameOnCountingCanvas();
  if (!canvas) {
    std::fprintf(stderr, "the start-up failed\n");
    return 1;
  }
  const double startedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  MainWindowGlobals().sleep = [](uint32_t) {};
  while (canvas->Executed() == 0 && MessageLoopPass()) {}
  const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // What was started must be whole: every table, every script.
  const DBTable* items = CDBManager::Instance()->GetItemTable();
  const bool scripts = LuaScriptManager::GetInstance()->DoString("assert(BenchData19 and Bench19_0)");
  if (boxes != 0 || !items || items->Size() != BenchTables::RowCount(TableId::Item) || !scripts) {
    std::fprintf(stderr, "the start-up was not whole (%zu boxes, items %zu, scripts %d)\n", boxes,
                 items ? size_t(items->Size()) : size_t(0), int(scripts));
    std::_Exit(1);
  }
  const double after = ReadAndClear(game);
  const double baseline = std::min(before, after);
  std::printf(
      "start to the first frame: %.1f ms (start-up %.1f ms, then the first frame %.1f ms); reads and a "
      "clear: %.1f ms (before %.1f, after %.1f)\n",
      startMs, startedMs, startMs - startedMs, baseline, before, after);
  PrintShares(game / "OALog.txt", startMs);
  std::printf("ratio: %.2f (baseline time / start time)\n", baseline / startMs);
  std::fflush(stdout);
  // The game's threads are still running: end as the game does.
  GameMain::GetInstance()->Shutdown();
  GameMain::GetInstance()->ReleaseCanvas();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(game, ec);
  std::_Exit(0);
}
