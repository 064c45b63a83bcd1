// Event flags in one frame: a quest script that sets 100 flags through
// "UI:Lua_SetGameEventFlag", then the frame's one save of the role's file
// (LuaHelp::SaveGameEventFlags), against the floor of the same work: 100
// bit sets in memory and one SaveFileReplacing of the 128 bytes.
// Prints "ratio: X" = baseline time / project time (higher is better for
// the project), the microseconds per set, and the frame's share of a 17 ms
// logic step.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "BenchSmoke.h"
#include "Core/Base/SafeSave.h"
#include "Core/Env/ClientEnvCL.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/GameEventFlags.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "MedianReporter.h"

namespace {

constexpr int kSetsPerFrame = 100;

void BM_FlagsInMemoryAndOneSave(benchmark::State& state) {
  const std::string path = GameEventFlags::PathFor("Baseline");
  std::array<uint8_t, 128> flags{};
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int n = 0; n < kSetsPerFrame; ++n) {
      const int flag = (n * 7 + round) & 1023;
      const auto bit = static_cast<uint8_t>(1u << (flag & 7));
      flags[size_t(flag >> 3)] =
          static_cast<uint8_t>((round & 1) ? (flags[size_t(flag >> 3)] | bit) : (flags[size_t(flag >> 3)] & ~bit));
    }
    benchmark::DoNotOptimize(flags);
    if (!WriteFileReplacing(path, std::string_view(reinterpret_cast<const char*>(flags.data()), flags.size())))
      state.SkipWithError("the baseline's file was not written");
  }
}

void BM_QuestScriptFrame(benchmark::State& state) {
  Script::CLuaScript& script = *LuaScriptManager::GetInstance()->GetScript();
  int round = 0;
  for (auto _ : state) {
    ++round;
    const int top = script.BeginCallFunc("QuestFrame");
    script.PushNumber(static_cast<unsigned>(round));
    if (!script.EndCallFunc())
      state.SkipWithError("the quest script failed");
    lua_settop(script.GetLuaState(), top);
    if (!LuaHelp::SaveGameEventFlags())
      state.SkipWithError("the flags were not written");
  }
}

BENCHMARK(BM_FlagsInMemoryAndOneSave)->Unit(benchmark::kMicrosecond)->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_QuestScriptFrame)->Unit(benchmark::kMicrosecond)->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path user = fs::temp_directory_path() / ("event-flag-bench-" + std::to_string(::getpid()));
  setenv("GAME_USER_DIR", user.c_str(), 1);
  InstallLuaInterface();
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager::GetInstance()->Init();
  GameEventFlags::Instance().LoadForRole("Baseline");
  GameEventFlags::Instance().LoadForRole("Quest");
  LuaScriptManager::GetInstance()->DoString(
      "function QuestFrame(round)\n"
      "  for n = 0, 99 do UI:Lua_SetGameEventFlag((n * 7 + round) % 1024, round % 2) end\n"
      "end");
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_FlagsInMemoryAndOneSave", "BM_QuestScriptFrame"); ratio > 0) {
    const double frameUs = reporter.Time("BM_QuestScriptFrame");
    std::printf("ratio: %.2f\n", ratio);
    std::printf("per set: %.3f us; the frame: %.1f%% of 17 ms\n", frameUs / kSetsPerFrame, frameUs / 170.0);
  }
  std::error_code ec;
  fs::remove_all(user, ec);
  return reporter.AnyFailed() ? 1 : 0;
}
