// A player's attributes from the game server: RoleAttrNtf with 30 pairs for
// the local player through ProtocolRouter::Dispatch into the game's handler
// objects (GamePlayer2Server stores each pair and raises Lua event 42 into
// an "OnGameLuaEvent" that counts), against decoding the same payload by
// hand into the same attribute table and the same 30 FireLuaEventWithParams
// calls. The role-property observers the handler tells are a no-op on both
// sides. Prints "ratio: X" = hand time / router time (1.0: as fast); the two
// run interleaved and the least disturbed run counts.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Core/Base/LittleEndian.h"
#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr uint64_t kSelf = 5;
constexpr int kPairs = 30;

// The observers' hub with nobody registered.
class QuietItemWindows : public ItemWindowForm {
public:
  void ObserverMgr_NotifyRoleProperty() override {}
};

std::vector<uint8_t> Payload() {
  std::vector<uint8_t> p;
  const auto put = [&p](uint64_t v, int width) {
    for (int i = 0; i < width; ++i)
      p.push_back(uint8_t(v >> (8 * i)));
  };
  put(CClientGS::kModuleId, 2);
  put(27, 2);
  put(kSelf, 8);
  put(kPairs, 2);
  for (int i = 0; i < kPairs; ++i)
    put(i * 3, 2);
  for (int i = 0; i < kPairs; ++i)
    put(1000 + i, 4);
  return p;
}

const std::vector<uint8_t>& ThePayload() {
  static const std::vector<uint8_t> payload = Payload();
  return payload;
}

ProtocolRouter& TheRouter() {
  static ProtocolRouter router(ProtocolRouter::GameHandlers());
  return router;
}

// The events the scripts counted.
long Counted() {
  LuaScriptManager::GetInstance()->DoString("counted_out = counted");
  lua_State* L = LuaScriptManager::GetInstance()->GetScript()->GetLuaState();
  lua_getglobal(L, "counted_out");
  const long n = long(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return n;
}

// Reads the payload as the record says and does what the handler does.
void HandDecode(const uint8_t* p, size_t size, SRoleProp& prop) {
  if (size < 14 || LoadU16(p) != CClientGS::kModuleId || LoadU16(p + 2) != 27)
    return;
  const uint64_t role = LoadU64(p + 4);
  const int count = LoadU16(p + 12) < 100 ? LoadU16(p + 12) : 100;
  if (size < 14 + size_t(count) * 6)
    return;
  const uint8_t* ids = p + 14;
  const uint8_t* values = ids + 2 * count;
  prop.roleId = role;
  for (int i = 0; i < count; ++i) {
    const uint16_t index = LoadU16(ids + 2 * i);
    if (index >= SRoleProp::kAttributeCount)
      continue;
    const auto value = int32_t(LoadU32(values + 4 * i));
    prop.attributes[index] = value;
    FireLuaEventWithParams(LuaEvent::kPlayerPropertyChanged, LuaEventValue::Id64(role), LuaEventValue::Word(index),
                           LuaEventValue::Int(value));
  }
}

void BM_HandDecodeAndEvents(benchmark::State& state) {
  SRoleProp& prop = GameSence::Instance()->GetPlayerSelf()->GetProperty()->GetProp();
  const auto& p = ThePayload();
  for (auto _ : state) {
    HandDecode(p.data(), p.size(), prop);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_HandDecodeAndEvents)->MinTime(BenchMinTime(0.3))->Repetitions(BenchRepetitions(10));

void BM_RouterToHandler(benchmark::State& state) {
  ProtocolRouter& router = TheRouter();
  const auto& p = ThePayload();
  for (auto _ : state) {
    router.Dispatch(p.data(), int(p.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RouterToHandler)->MinTime(BenchMinTime(0.3))->Repetitions(BenchRepetitions(10));

// Both sides raise the 30 events of one payload and store the same table.
void CheckBothRaiseAll() {
  SRoleProp& prop = GameSence::Instance()->GetPlayerSelf()->GetProperty()->GetProp();
  const long before = Counted();
  HandDecode(ThePayload().data(), ThePayload().size(), prop);
  const long byHand = Counted() - before;
  prop.attributes[3] = 0;
  TheRouter().Dispatch(ThePayload().data(), int(ThePayload().size()));
  const long byRouter = Counted() - before - byHand;
  if (byHand != kPairs || byRouter != kPairs || prop.attributes[3] != 1001) {
    std::fprintf(stderr, "events %ld and %ld of %d\n", byHand, byRouter, kPairs);
    std::exit(1);
  }
}

} // namespace

int main(int argc, char** argv) {
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager::GetInstance()->Init();
  LuaScriptManager::GetInstance()->DoString(
      "counted = 0\nfunction OnGameLuaEvent(e) if e == 42 then counted = counted + 1 end end");
  QuietItemWindows items;
  Seams::InstallItemWindows(&items);
  RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(nullptr));
  GameSence::Instance()->SetPlayerSelf(self.get());
  GameSence::Instance()->SetPlayerSelfID(kSelf);
  CheckBothRaiseAll();

  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("ratio: %.3f\n", reporter.Ratio("BM_HandDecodeAndEvents", "BM_RouterToHandler"));

  GameSence::Instance()->SetPlayerSelf(nullptr);
  GameSence::Instance()->SetPlayerSelfID(0);
  self = {};
  Seams::InstallItemWindows(nullptr);
  return 0;
}
