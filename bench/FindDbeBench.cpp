// Table document searches from a script: 100 "UI:Lua_FindDBE" look-ups in a
// 5,000-row document held by the table manager (each walks every row and
// hands its matches to Lua as a table), against the floor of the same work:
// a plain loop over the same rows' (key, result) pairs in a vector, the
// matches collected into a vector of texts.
// Prints "ratio: X" = baseline time / project time (higher is better for
// the project) and the microseconds per look-up.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "BenchSmoke.h"
#include "Core/Env/ClientEnvCL.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/LuaScriptManager.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr int kRows = 5000;
constexpr int kKeys = 2500; // two rows share each key
constexpr int kLookups = 100;

std::vector<std::pair<std::string, std::string>> g_rows;

std::string KeyOfRow(int row) { return std::to_string(row % kKeys); }
std::string KeyOfLookup(int round, int n) { return std::to_string((round * 37 + n * 97) % kKeys); }

void BM_VectorLoop(benchmark::State& state) {
  int round = 0;
  std::vector<std::string> found;
  for (auto _ : state) {
    ++round;
    size_t total = 0;
    for (int n = 0; n < kLookups; ++n) {
      const std::string key = KeyOfLookup(round, n);
      found.clear();
      for (const auto& [rowKey, result] : g_rows)
        if (rowKey == key)
          found.push_back(result);
      total += found.size();
    }
    benchmark::DoNotOptimize(total);
    if (total != size_t(2 * kLookups))
      state.SkipWithError("the baseline missed rows");
  }
}

void BM_LuaFindDbe(benchmark::State& state) {
  Script::CLuaScript& script = *LuaScriptManager::GetInstance()->GetScript();
  lua_State* L = script.GetLuaState();
  int round = 0;
  for (auto _ : state) {
    ++round;
    const int top = script.BeginCallFunc("Search");
    script.PushNumber(static_cast<unsigned>(round));
    if (!script.EndCallFunc())
      state.SkipWithError("the search script failed");
    lua_settop(L, top);
    lua_getglobal(L, "found");
    const lua_Number total = lua_tonumber(L, -1);
    lua_pop(L, 1);
    if (total != 2 * kLookups)
      state.SkipWithError("the search missed rows");
  }
}

BENCHMARK(BM_VectorLoop)->Unit(benchmark::kMicrosecond)->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_LuaFindDbe)->Unit(benchmark::kMicrosecond)->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("find-dbe-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "rows.xml", std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<Rows>\n";
    for (int row = 0; row < kRows; ++row) {
      const std::string key = KeyOfRow(row), result = "result" + std::to_string(row);
      out << "  <Row Id=\"" << row << "\" Key=\"" << key << "\" Name=\"" << result << "\" Note=\"n\"/>\n";
      g_rows.emplace_back(key, result);
    }
    out << "</Rows>\n";
  }
  CDBManager::Instance()->SetDBDir(Os::FromSystemPath(dir.string()));
  InstallLuaInterface();
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager::GetInstance()->Init();
  LuaScriptManager::GetInstance()->DoString(
      "function Search(round)\n"
      "  found = 0\n"
      "  for n = 0, 99 do\n"
      "    if UI:Lua_FindDBE('rows', 'Name', 'Key', tostring((round * 37 + n * 97) % 2500)) then\n"
      "      found = found + #LuaRet\n"
      "    end\n"
      "  end\n"
      "end");
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_VectorLoop", "BM_LuaFindDbe"); ratio > 0) {
    std::printf("ratio: %.2f\n", ratio);
    std::printf("per look-up: %.2f us\n", reporter.Time("BM_LuaFindDbe") / kLookups);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return reporter.AnyFailed() ? 1 : 0;
}
