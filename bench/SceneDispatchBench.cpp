// The scene's share of the game server's traffic: 10,000 MoveNtf over 200
// players and 1,000 PlayerAppearNtf of the same players, each payload
// through ProtocolRouter::Dispatch into the game's handler objects, which
// move and refill the players of a scene of 200 on the town map of the
// scene fixture. Baseline: the same payloads through a router of the empty
// default objects (copied and decoded as often, handled by nobody).
//
// Prints the ratio (baseline / scene; the goal is 0.5 or more) of the least
// disturbed of ten interleaved runs each, and how many such messages one
// 17 ms logic step could take.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/LogicClock.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "PayloadStream.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "tools/SceneFixture.h"

namespace {

using GS = CClientGS;
constexpr int kRoles = 200, kMoves = 10000, kAppears = 1000;

int32_t CellX(int role) { return 2 + role % 16; }
int32_t CellY(int role) { return 2 + role / 16; }

template <class Record>
std::vector<uint8_t> Encoded(const Record& record) {
  std::vector<uint8_t> payload(4096);
  const int n = EncodeModuleMessage(GS::Module(), &record, payload.data(), int(payload.size()));
  payload.resize(n > 0 ? size_t(n) : 0);
  return payload;
}

GS::PlayerAppearNtf Appear(int role) {
  GS::PlayerAppearNtf appear{};
  appear.roleId = uint64_t(role + 1);
  std::snprintf(appear.name, sizeof appear.name, "p%d", role + 1);
  appear.gender = 1;
  appear.cellX = uint16_t(CellX(role));
  appear.cellY = uint16_t(CellY(role));
  appear.direction = 4;
  appear.bodyLook = 1;
  appear.runSpeed = 440;
  return appear;
}

// The moves (walks one cell right and back), with an appear after every
// tenth move.
const PayloadStream& Payloads() {
  static const auto payloads = [] {
    PayloadStream out;
    auto add = [&](const std::vector<uint8_t>& payload) { out.Add(payload.data(), payload.size()); };
    for (int i = 0; i < kMoves; ++i) {
      const int role = i % kRoles;
      GS::MoveNtf move{};
      move.roleId = uint64_t(role + 1);
      move.moveKind = 1;
      move.cellX = uint16_t(CellX(role) + ((i / kRoles) % 2 == 0 ? 1 : 0));
      move.cellY = uint16_t(CellY(role));
      add(Encoded(move));
      if (i % (kMoves / kAppears) == kMoves / kAppears - 1)
        add(Encoded(Appear((i / 10) % kRoles)));
    }
    return out;
  }();
  return payloads;
}

// The scene of 200 players standing on their cells, as it is before each run.
void Populate(GameSence& scene) {
  scene.ClearLists();
  for (int role = 0; role < kRoles; ++role) {
    const auto payload = Encoded(Appear(role));
    ProtocolRouter::Instance().Dispatch(payload.data(), int(payload.size()));
  }
}

void BM_EmptyDefaults(benchmark::State& state) {
  static const auto router = std::make_unique<ProtocolRouter>(ProtocolRouter::Handlers{
      std::make_unique<CClientDB>(), std::make_unique<CClientGS>(), std::make_unique<CClientCS>(),
      std::make_unique<CGlobal>(), std::make_unique<CClientDB>(), std::make_unique<CClientGS>(),
      std::make_unique<CClientCS>(), std::make_unique<CClientGS>(), std::make_unique<CGlobal>()});
  const auto& payloads = Payloads();
  for (auto _ : state) {
    payloads.ForEach([&](const uint8_t* p, int n) { router->Dispatch(p, n); });
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * payloads.size()));
}
BENCHMARK(BM_EmptyDefaults)->Repetitions(BenchRepetitions(10));

void BM_SceneHandlers(benchmark::State& state) {
  GameSence& scene = *GameSence::Instance();
  ProtocolRouter& router = ProtocolRouter::Instance();
  const auto& payloads = Payloads();
  for (auto _ : state) {
    state.PauseTiming();
    Populate(scene);
    state.ResumeTiming();
    payloads.ForEach([&](const uint8_t* p, int n) { router.Dispatch(p, n); });
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * payloads.size()));
}
BENCHMARK(BM_SceneHandlers)->Repetitions(BenchRepetitions(10));

} // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = std::filesystem::current_path() / "scene_dispatch_bench";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  try {
    GameTools::WriteSceneFixture(dir.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "could not write the game folder: %s\n", e.what());
    return 1;
  }
  const std::string folder = Os::FromSystemPath(dir.string());
  SetProgramFolder(folder);
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(folder + "\\db");
  CDBManager::Instance()->LoadAll();
  ClientEnvCL::Instance().InitOverrideDirs();
  SetLogicClock(1000000);

  DXCanvas canvas(nullptr, 0, 1024, 768, 0, 0);
  GameSence scene;
  GameSence::SetInstance(&scene);
  scene.SetCanvas(&canvas);
  scene.LoadMap("town");
  if (!scene.GetTerrain()) {
    std::fprintf(stderr, "the town map did not load\n");
    return 1;
  }
  Populate(scene);
  if (int(scene.GetPlayerList().size()) != kRoles) {
    std::fprintf(stderr, "%zu players in the scene, not %d\n", scene.GetPlayerList().size(), kRoles);
    return 1;
  }

  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double perMessageNs = reporter.Time("BM_SceneHandlers") / double(Payloads().size());
  std::printf("ratio: %.3f\n", reporter.Ratio("BM_EmptyDefaults", "BM_SceneHandlers"));
  if (perMessageNs > 0)
    std::printf("messages per 17 ms step: %.0f\n", 17e6 / perMessageNs);
  scene.ClearAll();
  GameSence::SetInstance(nullptr);
  Wnd::ClearMessageBoxSink();
  return 0;
}
