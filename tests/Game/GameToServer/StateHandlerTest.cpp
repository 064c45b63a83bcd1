// The game-server state handlers: entering the game server, server
// settings, numbered messages, family war, campaigns and achievements
// through the seams, and the keep-alive answer feeding the session's
// watchdog over a real loopback gate.
#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/SessionFixture.h"
#include "HandlerFixture.h"

namespace {

using Lines = std::vector<std::string>;

class StateHandlerTest : public HandlerTest {
protected:
  void SetUp() override {
    ClientEnvCL::ResetForTest();
    HandlerTest::SetUp();
  }
  static ClientEnvCL& Env() { return ClientEnvCL::Instance(); }
  static WireBytes EnterAck(uint32_t result) {
    return WireBytes().header(3, 1).u8(0).u64(7).u32(0).u32(result).str("");
  }
  static WireBytes Number(const std::string& name, uint64_t value) { return WireBytes().str(name).u8(0).u64(value); }
};

TEST_F(StateHandlerTest, OnlyAnAcceptedEntryPutsTheClientInGame) {
  EXPECT_EQ(CallsOf(EnterAck(3)), Lines{});
  EXPECT_EQ(Env().inGame, 0);
  EXPECT_EQ(Env().entering, 0);
  EXPECT_EQ(CallsOf(EnterAck(0)),
            (Lines{"call GUIFormManager::CloseSelectRole", "call Tools::GameStatusClearAllTitleSnd"}));
  EXPECT_EQ(Env().inGame, 1);
  EXPECT_EQ(Env().entering, 1);
}

TEST_F(StateHandlerTest, TheRunningHitPointsComeFromTheirNamedSettingOnly) {
  const WireBytes settings = WireBytes()
                                 .header(3, 202)
                                 .u16(3)
                                 .append(Number("HpCantRunX", 7))
                                 .append(Number("HpCantRun", 0xFFFFFFFF0000001Eull))
                                 .append(Number("other", 99))
                                 .u16(0);
  Send(settings);
  EXPECT_EQ(Env().hpCantRun, 30);
  Send(WireBytes().header(3, 202).u16(1).append(Number("other", 5)).u16(0));
  EXPECT_EQ(Env().hpCantRun, 30);
}

TEST_F(StateHandlerTest, ANumberedMessageNeedsTheDisplaysChatWindowAndFlagOne) {
  const WireBytes shown = WireBytes().header(3, 203).u8(1).u32(1311).str("");
  EXPECT_EQ(CallsOf(shown), Lines{});
  windows.GUIFormManager_ShowMainInterface();
  EXPECT_EQ(CallsOf(shown), Lines{"call GameMainInterface::GetChatWindow obj"});
  windows.partsPresent = true;
  EXPECT_EQ(CallsOf(shown), (Lines{"call GameMainInterface::GetChatWindow obj", "call Tools::ShowMessage 1311 null"}));
  EXPECT_EQ(CallsOf(WireBytes().header(3, 203).u8(0).u32(1311).str("")), Lines{});
}

TEST_F(StateHandlerTest, WarCampaignAndAchievementRecordsReachTheirManagers) {
  struct Case {
    WireBytes payload;
    Lines expected;
  };
  const Case cases[] = {
      {WireBytes().header(3, 147).u16(0), {"call CFamilyDataMgr::SetWarEnemies obj"}},
      {WireBytes().header(3, 147).u16(2).str("a").str("b"),
       {"call CFamilyDataMgr::SetWarEnemies obj", "call CChatDataMgr::OnWarEnemies 2"}},
      {WireBytes().header(3, 148).u16(0), {"call CFamilyDataMgr::SetWarInfo obj"}},
      {WireBytes().header(3, 205).u32(0).u8(1), {"call CFamilyDataMgr::SetWarList obj"}},
      {WireBytes().header(3, 193).u32(1).u32(0), {"call CampaignDataMgr::SetCampaigns obj"}},
      {WireBytes().header(3, 195).u32(1).str("a").str("b").str("c"), {"call CampaignDataMgr::OnCampaignInfo obj"}},
      {WireBytes().header(3, 226).u32(4), {"call RequestMsgList::Push \"" + Utf8("新活动提醒") + "\""}},
      {WireBytes().header(3, 248).u16(12).u8(1), {"call CAchieveDataMgr::OnAchieveDone 12"}},
      {WireBytes().header(3, 250).u16(0), {"call CAchieveDataMgr::SetAchieveList obj"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(c.payload), c.expected);
  windows.GUIFormManager_ShowCampaign();
  EXPECT_EQ(CallsOf(WireBytes().header(3, 226).u32(4)),
            (Lines{"call CampaignDataMgr::ClearData", "call CampaignDataMgr::RequestCampaignData"}));
}

// The game's own handler objects behind the real session manager.
class KeepAliveHandlerTest : public SessionTest {};

TEST_F(KeepAliveHandlerTest, TheKeepAliveAnswerFeedsTheWatchdog) {
  ProtocolRouter game(ProtocolRouter::GameHandlers());
  net->SetRouterForTest(&game);
  auto& gate = StartGate(Gate(), "expect 3:204\nsend 3:254\n");
  net->SetMode(1);
  ASSERT_TRUE(net->ConnectToServer("127.0.0.1", gate.Port()));
  ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));
  env().inGame = 1;
  g_sessionTick = 7000000;
  const uint32_t before = net->GetLastReciveKeepAliveTick();
  ASSERT_NE(before, 7000000u);
  net->SendKeepAlive();
  EXPECT_TRUE(RunUntil([&] { return net->GetLastReciveKeepAliveTick() == 7000000u; }));
  net->SetRouterForTest(nullptr);
}

} // namespace
