// Game events: FireLuaEventWithParams with two values into an
// "OnGameLuaEvent" that dispatches to N = 1, 10 and 100 handlers, against
// the same steps written in the raw C API (new table, the two values, the
// global "LuaParam", the function looked up, the number pushed, a protected
// call under a message handler, the stack put back). Also a call by a
// dotted name (BeginCallFunc walking "LuaUI.Bag.OnClose") against compiling
// and running "BeginCallFunc = LuaUI.Bag.OnClose" and calling the result.
// Prints "ratio N=<n>: X" = raw time / host time for each N, and
// "ratio dotted name: X" = compiled time / walked time (higher is better
// for the host).
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <map>
#include <string>

#include "Core/Env/ClientEnvCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "RatioReporter.h"

namespace {

constexpr int kEvent = 50;

// Keeps the median of each benchmark per argument ("BM_X/10").
class ArgMedianReporter : public RatioReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        times_[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

int RawHandler(lua_State* L) { return 0; }

lua_State* State() { return LuaScriptManager::GetInstance()->GetScript()->GetLuaState(); }

void SetHandlers(int n) {
  static int current = -1;
  if (current == n)
    return;
  current = n;
  LuaScriptManager::GetInstance()->DoString(
      "sum = 0 handlers = {}\n"
      "for i = 1, " +
      std::to_string(n) +
      " do handlers[i] = function(e) local p = LuaParam sum = sum + p[1] + p[2] end end\n"
      "function OnGameLuaEvent(e) local h = handlers for i = 1, #h do h[i](e) end end\n"
      "LuaUI = {Bag = {OnClose = function() sum = sum + 1 end}}");
}

void BM_RawEvent(benchmark::State& state) {
  SetHandlers(static_cast<int>(state.range(0)));
  lua_State* L = State();
  lua_pushcfunction(L, RawHandler);
  const int handler = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    const int top = lua_gettop(L);
    lua_pushliteral(L, "LuaParam");
    lua_createtable(L, 2, 0);
    lua_pushnumber(L, 800);
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, 600);
    lua_rawseti(L, -2, 2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
    lua_pushliteral(L, "OnGameLuaEvent");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushnumber(L, kEvent);
    if (lua_pcall(L, 1, 0, top + 1) != 0)
      state.SkipWithError("the event failed");
    lua_settop(L, top);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, handler);
}

void BM_FireLuaEvent(benchmark::State& state) {
  SetHandlers(static_cast<int>(state.range(0)));
  for (auto _ : state)
    FireLuaEventWithParams(kEvent, 800, 600);
}

void BM_CompiledName(benchmark::State& state) {
  SetHandlers(1);
  lua_State* L = State();
  const std::string chunk = "BeginCallFunc = LuaUI.Bag.OnClose";
  for (auto _ : state) {
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
      state.SkipWithError("the name did not compile");
    lua_getglobal(L, "BeginCallFunc");
    if (lua_pcall(L, 0, 0, 0) != 0)
      state.SkipWithError("the call failed");
    lua_settop(L, top);
  }
}

void BM_WalkedName(benchmark::State& state) {
  SetHandlers(1);
  Script::CLuaScript& s = *LuaScriptManager::GetInstance()->GetScript();
  for (auto _ : state) {
    const int top = s.BeginCallFunc("LuaUI.Bag.OnClose");
    if (!s.EndCallFunc())
      state.SkipWithError("the call failed");
    lua_settop(s.GetLuaState(), top);
  }
}

BENCHMARK(BM_RawEvent)->Arg(1)->Arg(10)->Arg(100)->Repetitions(5);
BENCHMARK(BM_FireLuaEvent)->Arg(1)->Arg(10)->Arg(100)->Repetitions(5);
BENCHMARK(BM_CompiledName)->Arg(0)->Repetitions(5);
BENCHMARK(BM_WalkedName)->Arg(0)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager::GetInstance()->Init();
  ArgMedianReporter reporter;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"1", "10", "100"})
    if (const double ratio = reporter.Ratio(std::string("BM_RawEvent/") + n, std::string("BM_FireLuaEvent/") + n);
        ratio > 0)
      std::printf("ratio N=%s: %.2f\n", n, ratio);
  if (const double ratio = reporter.Ratio("BM_CompiledName/0", "BM_WalkedName/0"); ratio > 0)
    std::printf("ratio dotted name: %.2f\n", ratio);
  benchmark::Shutdown();
  return 0;
}
