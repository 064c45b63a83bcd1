// A bound method called from a Lua loop: 1,000,000 calls of a
// (unsigned int, const std::string&) method through the project's binder,
// against a hand-written lua_CFunction making the same checks (the object,
// the argument count, a number and a string) and the same call. Both run in
// the same sandboxed state, as methods of the same object called with the
// colon. Prints "ratio: X" = hand-written time / binder time (higher is
// better for the binder; 1 means no cost).
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaBinder.h"
#include "MedianReporter.h"

namespace {

constexpr int kCalls = 1000000;

class BenchApi {
public:
  // Out of line, so neither path can fold the body into its caller.
  __attribute__((noinline)) bool Take(unsigned int id, const std::string& name) {
    sum_ += id + name.size();
    return true;
  }
  uint64_t sum_ = 0;
};

// The hand-written baseline: the checks and conversions the binder makes.
int HandTake(lua_State* L) {
  if (lua_type(L, 1) != LUA_TUSERDATA || lua_objlen(L, 1) != sizeof(Script::binder::ObjectBox))
    return luaL_argerror(L, 1, "BenchApi expected");
  const auto* box = static_cast<const Script::binder::ObjectBox*>(lua_touserdata(L, 1));
  if (box->classTag != Script::LuaClassTag<BenchApi>())
    return luaL_argerror(L, 1, "BenchApi expected");
  if (lua_gettop(L) != 3)
    return luaL_error(L, "2 arguments expected");
  if (lua_type(L, 2) != LUA_TNUMBER)
    return luaL_typerror(L, 2, "number");
  if (lua_type(L, 3) != LUA_TSTRING)
    return luaL_typerror(L, 3, "string");
  const unsigned int id = Script::NumberToUInt32(lua_tonumber(L, 2));
  size_t length = 0;
  const char* data = lua_tolstring(L, 3, &length);
  const bool result = static_cast<BenchApi*>(box->object)->Take(id, std::string(data, length));
  lua_pushboolean(L, result ? 1 : 0);
  return 1;
}

struct Bench {
  Script::CLuaScript script;
  BenchApi api;
};

Bench& GetBench() {
  static Bench* const b = [] {
    auto* b = new Bench;
    lua_State* L = b->script.GetLuaState();
    static const Script::LuaMethod methods[] = {Script::Def<&BenchApi::Take>("Take"), {"HandTake", HandTake}};
    Script::RegisterLuaClass<BenchApi>(L, "BenchApi", methods);
    Script::PushObjectReference(L, &b->api);
    lua_setglobal(L, "api");
    b->script.DoString(
        "function bound(n) local a, s = api, 'item name' for i = 1, n do a:Take(i, s) end end\n"
        "function hand(n) local a, s = api, 'item name' for i = 1, n do a:HandTake(i, s) end end");
    return b;
  }();
  return *b;
}

void RunLoop(benchmark::State& state, const char* function) {
  Bench& b = GetBench();
  Script::CLuaScript& s = b.script;
  for (auto _ : state) {
    const int top = s.BeginCallFunc(function);
    s.PushNumber(kCalls);
    if (!s.EndCallFunc())
      state.SkipWithError("the loop failed");
    lua_settop(s.GetLuaState(), top);
  }
  benchmark::DoNotOptimize(b.api.sum_);
  state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

void BM_HandWrittenCFunction(benchmark::State& state) { RunLoop(state, "hand"); }
void BM_BoundMethod(benchmark::State& state) { RunLoop(state, "bound"); }

BENCHMARK(BM_HandWrittenCFunction)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BoundMethod)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  benchmark::Initialize(&argc, argv);
  GetBench();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_HandWrittenCFunction", "BM_BoundMethod"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);
  benchmark::Shutdown();
  return 0;
}
