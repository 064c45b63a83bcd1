// Windows by path from a script: 100 "UI:Lua_GetWindow" calls of a path of
// four names (written with spaces, as scripts write them) in a tree of 500
// windows, each handing the window to "LuaRet" and "Temporary", against
// the floor of the same walks: GetWindowByPath of the same path from C++.
// Prints "ratio: X" = baseline time / project time (higher is better for
// the project) and the microseconds per script call.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <string>

#include "BenchSmoke.h"
#include "Core/Env/ClientEnvCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/WindowPath.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/LuaScriptManager.h"
#include "MedianReporter.h"

namespace {

constexpr int kCalls = 100;
// 5 roots of 9 panels of 2 groups of 4 leaves: 5 + 45 + 90 + 360 = 500.
constexpr int kRoots = 5, kPanels = 9, kGroups = 2, kLeaves = 4;
const char* const kPath = "Root4, Panel8, Group1, Leaf3";

RDWndBaseCL* g_target = nullptr;

void BuildTree() {
  for (int r = 0; r < kRoots; ++r) {
    auto* root = new RDWnd2DBaseCL("Root" + std::to_string(r), RDGetDeskTop(), 0);
    for (int p = 0; p < kPanels; ++p) {
      auto* panel = new RDWnd2DBaseCL("Panel" + std::to_string(p), root, 0);
      for (int g = 0; g < kGroups; ++g) {
        auto* group = new RDWnd2DBaseCL("Group" + std::to_string(g), panel, 0);
        for (int l = 0; l < kLeaves; ++l)
          g_target = new RDWnd2DBaseCL("Leaf" + std::to_string(l), group, 0);
      }
    }
  }
}

void BM_CppWalk(benchmark::State& state) {
  for (auto _ : state) {
    int found = 0;
    for (int n = 0; n < kCalls; ++n)
      found += GetWindowByPath(kPath) == g_target ? 1 : 0;
    benchmark::DoNotOptimize(found);
    if (found != kCalls)
      state.SkipWithError("the walk missed the window");
  }
}

void BM_LuaGetWindow(benchmark::State& state) {
  Script::CLuaScript& script = *LuaScriptManager::GetInstance()->GetScript();
  lua_State* L = script.GetLuaState();
  const double target = g_target->GetHandle();
  for (auto _ : state) {
    const int top = script.BeginCallFunc("Walk");
    if (!script.EndCallFunc())
      state.SkipWithError("the walk script failed");
    lua_settop(L, top);
    lua_getglobal(L, "found");
    const lua_Number found = lua_tonumber(L, -1);
    lua_pop(L, 1);
    lua_getglobal(L, "Temporary");
    const lua_Number temporary = lua_tonumber(L, -1);
    lua_pop(L, 1);
    if (found != kCalls || temporary != target)
      state.SkipWithError("the script missed the window");
  }
}

BENCHMARK(BM_CppWalk)->Unit(benchmark::kMicrosecond)->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_LuaGetWindow)->Unit(benchmark::kMicrosecond)->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  BuildTree();
  InstallLuaInterface();
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager::GetInstance()->Init();
  LuaScriptManager::GetInstance()->DoString(std::string("function Walk()\n"
                                                        "  found = 0\n"
                                                        "  for n = 1, 100 do\n"
                                                        "    if UI:Lua_GetWindow('") +
                                            kPath +
                                            "') then found = found + 1 end\n"
                                            "  end\n"
                                            "end");
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_CppWalk", "BM_LuaGetWindow"); ratio > 0) {
    std::printf("ratio: %.2f\n", ratio);
    std::printf("per call: %.3f us (script), %.3f us (C++)\n", reporter.Time("BM_LuaGetWindow") / kCalls,
                reporter.Time("BM_CppWalk") / kCalls);
  }
  return reporter.AnyFailed() ? 1 : 0;
}
