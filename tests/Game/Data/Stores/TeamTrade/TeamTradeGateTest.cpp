// The team and trade messages' road: a test gate on loopback sends them,
// the real session manager and handlers pass them through the state seam's
// forwarder to the stores, and the gate hears the refusals of the requests
// pushed out and the cancels of the notices that found no trade window.
#include <lua.hpp>

#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/Data/Stores/CTradeP2PDataMgr.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Data/Stores/StoreGateTest.h"
#include "Game/Lua/LuaScriptManager.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "TestProgramFolder.h"

namespace {

class TeamTradeGate : public StoreGateTest {
protected:
  void SetUp() override {
    StoreGateTest::SetUp();
    RequestMsgList::GetInstance()->ClearAll();
    CTeamDataMgr::GetInstance()->ClearTeam();
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    LuaScriptManager::GetInstance()->DoString("heard = '' function OnGameLuaEvent(e) heard = heard .. e .. ' ' end");
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(nullptr));
    self->SetID(kSelf);
    self->SetRoleName("Me");
    GameSence::Instance()->SetPlayerSelf(self.get());
    GameSence::Instance()->SetPlayerSelfID(kSelf);
  }
  void TearDown() override {
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self = {};
    LuaScriptManager::ResetForTest();
    RequestMsgList::GetInstance()->ClearAll();
    CTeamDataMgr::GetInstance()->ClearTeam();
    StoreGateTest::TearDown();
  }
  static std::string Heard() {
    lua_State* L = LuaScriptManager::GetInstance()->GetScript()->GetLuaState();
    lua_getglobal(L, "heard");
    std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return out;
  }

  static constexpr uint64_t kSelf = 5;
  TestProgramFolder game_;
  RDSmartPtr<CPlayerSelf> self;
};

} // namespace

TEST_F(TeamTradeGate, RefusalsAndCancelsReachTheGateInOrder) {
  auto& gate = StartGate(Gate(), GateFile("team-trade.gate"));
  ASSERT_TRUE(ConnectTo(gate));
  env().inGame = 1;
  net->SendKeepAlive();
  ASSERT_TRUE(RunUntil([&] { return FramesOf(gate, 3, 101).size() >= 2; }, std::chrono::seconds(60)));

  // What the client answered, in the order sent.
  std::vector<std::string> answers;
  for (const auto& f : gate.Frames()) {
    if (f.bytes.size() < 8)
      continue;
    const int module = f.bytes[4] | f.bytes[5] << 8, id = f.bytes[6] | f.bytes[7] << 8;
    if ((module == 2 && id == 7) || (module == 3 && (id == 91 || id == 101)))
      answers.push_back(std::to_string(module) + ":" + std::to_string(id));
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"2:7", "3:91", "3:101", "3:101"}));
  // The refusals name the first inviter and the first requester, refusing.
  const auto refusal = FramesOf(gate, 2, 7).at(0);
  ASSERT_GE(refusal.size(), 13u);
  EXPECT_EQ(std::string(refusal.begin() + 10, refusal.begin() + 12), "P1");
  EXPECT_EQ(refusal.back(), 0);
  const auto tradeRefusal = FramesOf(gate, 3, 91).at(0);
  ASSERT_EQ(tradeRefusal.size(), 17u);
  EXPECT_EQ(tradeRefusal[8], 31);
  EXPECT_EQ(tradeRefusal[16], 0);

  RequestMsgList& requests = *RequestMsgList::GetInstance();
  EXPECT_EQ(requests.Count(CTeamDataMgr::kRequestKey), 5u);
  EXPECT_EQ(requests.Count(CTradeP2PDataMgr::kRequestKey), 3u);
  EXPECT_EQ(requests.CountByName(CTradeP2PDataMgr::kRequestKey, "31"), 0u);
  const CTeamDataMgr& team = *CTeamDataMgr::GetInstance();
  EXPECT_EQ(team.Team().memberCount, 3u);
  EXPECT_EQ(team.Members().size(), 2u);
  // Six invitations heard, a team, and a completed trade.
  EXPECT_EQ(Heard(), "48 48 48 48 48 48 24 26 ");
}
