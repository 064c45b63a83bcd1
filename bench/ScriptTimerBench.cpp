// Script timers of windows: 300 windows on the desktop, each with a script
// timer of interval 0 (it fires on every logic step).
//   BM_TimerPass    one logic step of the tree: every timer fires and the GUI
//                   bridge runs its statement with "Temporary" set
//   BM_DirectCalls  the same Lua function called 300 times with the same
//                   four arguments through the script object's call protocol
//                   (baseline)
// Prints the microseconds per frame, the share of a 17 ms step, and
// "ratio: X" = direct / pass (higher is better).
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindows = 300;
constexpr uint32_t kStepMs = 17;

std::vector<RDWnd2DBaseCL*> g_windows;

void Step() {
  SetLogicClock(GetLogicClock() + kStepMs);
  RDGetDeskTop()->UpDatedataM();
}

void BM_TimerPass(benchmark::State& state) {
  for (auto _ : state)
    Step();
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  int ticks = 0;
  const int top = script->BeginCallFunc("TickCount");
  script->EndCallFunc(ticks);
  lua_settop(script->GetLuaState(), top);
  if (ticks < kWindows)
    state.SkipWithError("the timers did not fire");
}

void BM_DirectCalls(benchmark::State& state) {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  for (auto _ : state) {
    SetLogicClock(GetLogicClock() + kStepMs);
    for (RDWnd2DBaseCL* wnd : g_windows) {
      const int top = script->BeginCallFunc("Tick");
      script->PushNumber(wnd->GetHandle());
      script->PushNumber(1u);
      script->PushNumber(0u);
      script->PushNumber(GetLogicClock());
      script->EndCallFunc();
      lua_settop(script->GetLuaState(), top);
    }
  }
}

BENCHMARK(BM_TimerPass)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("script-timer-bench-" + std::to_string(getpid()));
  fs::create_directories(folder / "guiscript");
  SetProgramFolder(Os::FromSystemPath(folder.string()));

  InstallLuaInterface();
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager::GetInstance()->Init();
  LuaScriptManager::GetInstance()->DoString(
      "Ticks = 0 function Tick(h, id, interval, clock) Ticks = Ticks + 1 end "
      "function TickCount() return Ticks end");
  GameGUIDataBridgeCL bridge;
  RDSetGUIDataBridge(&bridge);
  SetLogicClock(1000);
  for (int i = 0; i < kWindows; ++i) {
    auto* wnd = new RDWnd2DBaseCL("w" + std::to_string(i), RDGetDeskTop(), 0);
    wnd->AddTimer(1, 0, std::string("Tick"));
    g_windows.push_back(wnd);
  }

  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const double pass = reporter.Time("BM_TimerPass");
  std::printf("timer pass: %.1f us per frame (%.1f%% of a %u ms step), direct calls: %.1f us\n", pass,
              pass / (kStepMs * 10.0), kStepMs, reporter.Time("BM_DirectCalls"));
  if (const double ratio = reporter.Ratio("BM_DirectCalls", "BM_TimerPass"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);

  for (RDWnd2DBaseCL* wnd : g_windows)
    wnd->Release();
  RDSetGUIDataBridge(nullptr);
  SetProgramFolder(std::string());
  std::error_code ec;
  fs::remove_all(folder, ec);
  return reporter.AnyFailed() ? 1 : 0;
}
