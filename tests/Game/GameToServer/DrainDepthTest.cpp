// Handlers that re-enter the session's event drain (as login answers, kicks
// and the local player's move request do through Run and Disconnect): a
// peer's burst is handled once each, in order, and never more than
// CNetMgr::kMaxDrainDepth drains deep.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CGlobal.h"
#include "Game/GameToServer/SessionFixture.h"
#include "net/CIOCPNetManager.h"

namespace {

constexpr int kBurst = 12;

// One 3:69 frame (length word, module, id, skill id, proficiency) as gate
// script hex.
std::string ProficiencyFrame(int skillId) {
  char hex[64];
  std::snprintf(hex, sizeof hex, " 0c000000 0300 4500 %02x%02x 0000", skillId & 0xFF, skillId >> 8);
  return hex;
}

TEST_F(SessionTest, AReenteringBurstIsHandledOnceEachInOrderAtBoundedDepth) {
  std::vector<std::pair<int, int>> seen; // skill id, drain depth
  ProtocolRouter::Handlers h;
  h.dbImpl = std::make_unique<CClientDB>();
  h.csImpl = std::make_unique<CClientCS>();
  h.errorImp = std::make_unique<CGlobal>();
  h.login2Server = std::make_unique<CClientDB>();
  h.sence2Server = std::make_unique<CClientGS>();
  h.chatCSImpl = std::make_unique<CClientCS>();
  h.player2Server = std::make_unique<CClientGS>();
  h.globalImp = std::make_unique<CGlobal>();
  auto reentering = std::make_unique<RecordingGS>("CClientGSImpl");
  reentering->takes = [](int id) { return id == 69; };
  // Each handler drains again once, as a handler that leaves or moves does:
  // with the whole burst queued, the unbounded drain would nest kBurst deep.
  reentering->during = [&](int, const void* record) {
    seen.emplace_back(static_cast<const CClientGS::SkillProficiencyNtf*>(record)->skillId, net->GetDrainDepth());
    net->Run();
  };
  h.gsImpl = std::move(reentering);
  ProtocolRouter reenteringRouter(std::move(h));
  net->SetRouterForTest(&reenteringRouter);
  struct Restore {
    CNetMgr* net;
    ProtocolRouter* router;
    ~Restore() { net->SetRouterForTest(router); }
  } restore{net, router.get()};

  std::string burst = "raw";
  for (int i = 1; i <= kBurst; ++i)
    burst += ProficiencyFrame(i);
  auto& gate = StartGate(Gate(), "expect 3:204\n" + burst + "\n");
  ASSERT_TRUE(ConnectTo(gate));
  env().inGame = 1;
  net->SendKeepAlive();
  // The burst is queued whole before anything drains it.
  auto* sockets = dynamic_cast<CIOCPNetManager*>(net->GetNetManager());
  ASSERT_NE(sockets, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (sockets->QueuedEvents() < kBurst && std::chrono::steady_clock::now() < end)
    std::this_thread::yield();
  ASSERT_GE(sockets->QueuedEvents(), kBurst);
  net->Run();

  ASSERT_EQ(seen.size(), size_t(kBurst));
  for (int i = 0; i < kBurst; ++i) {
    EXPECT_EQ(seen[i].first, i + 1);
    EXPECT_EQ(seen[i].second, std::min(i + 1, CNetMgr::kMaxDrainDepth)) << i;
  }
  EXPECT_EQ(net->GetDrainDepth(), 0);
}

} // namespace
