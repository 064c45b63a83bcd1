// A fight in a crowded town, per 17 ms logic step: 100 casters' SpellNtf
// with 8 targets each and 800 AttrShowNtf, dispatched by ProtocolRouter on a
// scene of 100 roles (CrowdScene.h: 80 players and 20 monsters around the
// local player) to the game's spell and hit handlers (GameSence2Server).
// Baseline: the same payloads dispatched by a router whose objects are the
// empty defaults, so it decodes as often and handles nothing. Between steps
// (not timed) the clock moves on and the roles take what they were given,
// so every step meets the same scene.
//
// Prints, as medians of five runs of 60 steps: both step times in ms, their
// ratio (baseline / handlers; the goal is 0.5 or more) and the handlers'
// share of the 17 ms step.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/LogicClock.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "tools/CombatFixture.h"
#include "tools/CrowdScene.h"
#include "tools/SceneFixture.h"

#include "BenchSmoke.h"
#include "PayloadStream.h"

namespace {

using Clock = std::chrono::steady_clock;
using Crowd = GameTools::CrowdScene;
constexpr double kStepMs = 17.0;
constexpr int kCasters = 100, kTargetsEach = 8, kShows = 800;
const int kRuns = BenchSmokeRun() ? 1 : 5;
const int kStepsPerRun = BenchSmokeRun() ? 2 : 60;

uint32_t g_combatTick = 1000000;
uint32_t CombatTick() { return g_combatTick; }

void CombatAdvance(uint32_t ms) {
  g_combatTick += ms;
  SetLogicClock(g_combatTick);
  IncrementLogicFrame();
}

uint64_t RoleId(int i) {
  return i < Crowd::kPlayers ? Crowd::kFirstPlayer + uint64_t(i) : Crowd::kFirstMonster + uint64_t(i - Crowd::kPlayers);
}

std::unique_ptr<ProtocolRouter> MakeRouter(bool handlers) {
  std::unique_ptr<CClientGS> sence = handlers ? std::make_unique<GameSence2Server>() : std::make_unique<CClientGS>();
  return std::make_unique<ProtocolRouter>(ProtocolRouter::Handlers{
      std::make_unique<CClientDB>(), std::make_unique<CClientGS>(), std::make_unique<CClientCS>(),
      std::make_unique<CGlobal>(), std::make_unique<CClientDB>(), std::move(sence), std::make_unique<CClientCS>(),
      std::make_unique<CClientGS>(), std::make_unique<CGlobal>()});
}

// One step's payloads: the spells first, then the shows.
PayloadStream StepPayloads(ProtocolRouter& router) {
  PayloadStream out;
  auto add = [&](const auto& record) {
    uint8_t* payload = nullptr;
    const int length = router.Encode(&record, &payload);
    if (length > 0)
      out.Add(payload, size_t(length));
  };
  constexpr int kRoles = Crowd::kPlayers + Crowd::kMonsters;
  for (int c = 0; c < kCasters; ++c) {
    CClientGS::SpellNtf spell{};
    spell.casterId = RoleId(c % kRoles);
    spell.skillId = GameTools::CombatFixtureIds::kStiffSkill;
    spell.cellX = uint16_t(Crowd::kSelfX);
    spell.cellY = uint16_t(Crowd::kSelfY);
    spell.targetCount = kTargetsEach;
    for (int t = 0; t < kTargetsEach; ++t)
      spell.targetIds[t] = RoleId((c * 7 + t * 13 + 1) % kRoles);
    add(spell);
  }
  for (int s = 0; s < kShows; ++s) {
    CClientGS::AttrShowNtf show{};
    show.attackerId = RoleId((s * 3) % kRoles);
    show.targetId = RoleId((s * 11 + 5) % kRoles);
    show.skillId = GameTools::CombatFixtureIds::kStiffSkill;
    show.showKind = uint8_t(s % 4 == 0 ? 1 : 0);
    show.valueShown = uint32_t(-(10 + s % 50));
    show.targetHp = uint32_t(1000 - s % 100);
    add(show);
  }
  return out;
}

// The roles take what the step gave them: the clock moves past the shows'
// and hit points' delays and every role updates until its queue is empty.
void Settle(GameSence& scene) {
  CombatAdvance(1000);
  scene.UpdateDelayedBeAttack();
  for (int round = 0; round < 8; ++round) {
    for (auto& player : scene.GetPlayerList())
      if (player)
        player->OnUpdate();
    for (auto& monster : scene.GetMonsterList())
      if (monster)
        monster->OnUpdate();
  }
}

double StepMs(ProtocolRouter& router, const PayloadStream& payloads, GameSence& scene) {
  double total = 0;
  for (int step = 0; step < kStepsPerRun; ++step) {
    CombatAdvance(17);
    const auto start = Clock::now();
    payloads.ForEach([&](const uint8_t* p, int n) { router.Dispatch(p, n); });
    total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Settle(scene);
  }
  return total / kStepsPerRun;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main() {
  const std::filesystem::path dir = std::filesystem::current_path() / "combat_bench";
  std::filesystem::remove_all(dir);
  try {
    GameTools::WriteSceneFixture(dir.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "could not write the game folder: %s\n", e.what());
    return 1;
  }
  const std::string folder = Os::FromSystemPath(dir.string());
  SetProgramFolder(folder);
  Os::SetTickSource(&CombatTick);
  SetLogicClock(g_combatTick);
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(folder + "\\db");
  CDBManager::Instance()->LoadAll();
  ClientEnvCL::Instance().InitOverrideDirs();
  AvatarDrawOrder::LoadActionTable(folder + "\\resource2\\AvatarPartData.xml");

  auto scene = std::make_unique<GameSence>();
  GameSence::SetInstance(scene.get());
  scene->LoadMap("town");
  if (!scene->GetTerrain() || !Crowd::Populate(*scene, nullptr)) {
    std::fprintf(stderr, "the crowd could not be made\n");
    return 1;
  }

  const std::unique_ptr<ProtocolRouter> handlers = MakeRouter(true);
  const std::unique_ptr<ProtocolRouter> empty = MakeRouter(false);
  const PayloadStream payloads = StepPayloads(*empty);
  if (payloads.size() != size_t(kCasters + kShows)) {
    std::fprintf(stderr, "the step's messages could not be encoded\n");
    return 1;
  }
  // Warm: the decode areas, the roles' queues and the pools.
  StepMs(*handlers, payloads, *scene);

  std::vector<double> handled, baseline;
  for (int run = 0; run < kRuns; ++run) {
    baseline.push_back(StepMs(*empty, payloads, *scene));
    handled.push_back(StepMs(*handlers, payloads, *scene));
  }
  const double h = Median(handled), b = Median(baseline);
  std::printf("step of %d spells (%d targets each) and %d shows on %d roles\n", kCasters, kTargetsEach, kShows,
              Crowd::kPlayers + Crowd::kMonsters);
  std::printf("handlers: %.3f ms per step, empty defaults: %.3f ms\n", h, b);
  std::printf("ratio: %.2f (empty defaults / handlers; goal 0.5 or more)\n", h > 0 ? b / h : 0.0);
  std::printf("share of the 17 ms step: %.1f%%\n", 100.0 * h / kStepMs);
  scene->ClearAll();
  GameSence::SetInstance(nullptr);
  return 0;
}
