// The game-server state handlers: entering the game server, server
// settings, numbered messages, family war, campaigns and achievements
// through the seams, and the keep-alive answer feeding the session's
// watchdog over a real loopback gate.
#include <memory>
#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/ResultCodeText.h"
#include "Game/GameToServer/SessionFixture.h"
#include "Game/Lua/CustomVarSet.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/StateSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "HandlerFixture.h"
#include "TestProgramFolder.h"

namespace {

using Lines = std::vector<std::string>;

class StateHandlerTest : public HandlerTest {
protected:
  void SetUp() override {
    // The environment is a process-wide singleton, so it is reset before the base sets up;
    // otherwise the zeros checked after a refused entry could fail on values another test left.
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
  // A refused entry: the scene's handler offers the way back to the server
  // selection with the server's (here empty) text.
  EXPECT_EQ(CallsOf(EnterAck(3)), (Lines{"call MessageBoxCL::MessageBoxCL \"MessageBox\" 0 0",
                                         "call MessageBoxCL::SetMessageText obj \"" + Utf8("进入场景失败:") + "\"",
                                         "call MessageBoxCL::SetBoxType obj 2"}));
  EXPECT_EQ(Env().inGame, 0);
  EXPECT_EQ(Env().entering, 0);
  EXPECT_EQ(CallsOf(EnterAck(0)),
            (Lines{"call GUIFormManager::CloseSelectRole", "call Tools::GameStatusClearAllTitleSnd"}));
  EXPECT_EQ(Env().inGame, 1);
  EXPECT_EQ(Env().entering, 1);
}

TEST_F(StateHandlerTest, TheRunningHitPointsComeFromTheirNamedSettingOnly) {
  // A longer name comes before the right one and a foreign one after it, so neither a prefix match
  // nor taking the last value passes. The upper half of the value is all ones and the lower is
  // 0x1E: 30 is what is left when the low 32 bits are kept.
  const WireBytes settings = WireBytes()
                                 .header(3, 202)
                                 .u16(3)
                                 .append(Number("HpCantRunX", 7))
                                 .append(Number("HpCantRun", 0xFFFFFFFF0000001Eull))
                                 .append(Number("other", 99))
                                 .u16(0);
  Send(settings);
  EXPECT_EQ(Env().autoWalkMinLevel, 30);
  Send(WireBytes().header(3, 202).u16(1).append(Number("other", 5)).u16(0));
  EXPECT_EQ(Env().autoWalkMinLevel, 30);
  Env().autoWalkMinLevel = 9;
}

TEST_F(StateHandlerTest, ANumberedMessageNeedsTheDisplaysChatWindowAndFlagOne) {
  const WireBytes shown = WireBytes().header(3, 203).u8(1).u32(1311).str("");
  EXPECT_EQ(CallsOf(shown), Lines{});
  windows.GUIFormManager_ShowMainInterface();
  // The main interface is open but has no parts yet, so the lookup is made and yields no chat
  // window, and the message stops there.
  EXPECT_EQ(CallsOf(shown), Lines{"call GameMainInterface::GetChatWindow obj"});
  windows.partsPresent = true;
  EXPECT_EQ(CallsOf(shown), (Lines{"call GameMainInterface::GetChatWindow obj", "call Tools::ShowMessage 1311 null"}));
  EXPECT_EQ(CallsOf(WireBytes().header(3, 203).u8(0).u32(1311).str("")), Lines{});
}

TEST_F(StateHandlerTest, PricesReachOnlyAnOpenSellAndRepairWindow) {
  EXPECT_EQ(CallsOf(WireBytes().header(3, 60).u32(10)), Lines{});
  windows.GUIFormManager_ShowFixSellItemGUI();
  // The wire field is unsigned, the window's price signed: all bits set arrive as -1. In the
  // message 3:87 the eight bytes before the price are not passed on.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 60).u32(0xFFFFFFFF)), Lines{"call FixSellItemGUI::ShowPrice obj -1"});
  EXPECT_EQ(CallsOf(WireBytes().header(3, 87).u64(5).u32(120)), Lines{"call FixSellItemGUI::ShowPrice obj 120"});
}

TEST_F(StateHandlerTest, WarCampaignAndAchievementRecordsReachTheirManagers) {
  struct Case {
    WireBytes payload;
    Lines expected;
  };
  // The enemy list is handed on even when empty, and the chat data hears of it just when names
  // came. The reminder 3:226 is pushed here because the campaign window is still closed.
  const Case cases[] = {
      {WireBytes().header(3, 147).u16(0), {"call CFamilyDataMgr::SetWarEnemies obj"}},
      {WireBytes().header(3, 147).u16(2).str("a").str("b"),
       {"call CFamilyDataMgr::SetWarEnemies obj", "call CChatDataMgr::OnFamilyWarList obj"}},
      {WireBytes().header(3, 148).u16(0), {"call CFamilyDataMgr::SetWarInfo obj"}},
      {WireBytes().header(3, 205).u32(0).u8(1), {"call CFamilyDataMgr::SetWarList obj"}},
      {WireBytes().header(3, 193).u32(1).u32(0), {"call CampaignDataMgr::SetCampaigns obj"}},
      {WireBytes().header(3, 195).u32(1).str("a").str("b").str("c"), {"call CampaignDataMgr::OnCampaignInfo obj"}},
      {WireBytes().header(3, 226).u32(4), {"call RequestMsgList::Push \"" + Utf8("新活动提醒") + "\""}},
      {WireBytes().header(3, 248).u16(12).u8(1).u8(0), {"call CAchieveDataMgr::OnAchieveUpdate obj"}},
      {WireBytes().header(3, 250).u16(0), {"call CAchieveDataMgr::SetAchieveList obj"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(c.payload), c.expected);
  // With the campaign window open the same message fetches fresh data instead of pushing a
  // reminder; the old data is cleared before the request goes out.
  windows.GUIFormManager_ShowCampaign();
  EXPECT_EQ(CallsOf(WireBytes().header(3, 226).u32(4)),
            (Lines{"call CampaignDataMgr::ClearData", "call CampaignDataMgr::RequestCampaignData"}));
}

// An item store holding one item's blob.
class OneItemStore : public StateForm {
public:
  uint64_t itemId = 0;
  std::vector<uint8_t> blob;
  bool GameItemData_GetItemCustomVars(uint64_t id, std::vector<uint8_t>& out) override {
    if (id != itemId)
      return false;
    out = blob;
    return true;
  }
  // The written blob replaces the stored one, so the test can decode what the handler merged. The
  // id is not compared here; the expected call line, which the base form records, checks it.
  void GameItemData_SetItemCustomVars(uint64_t id, const std::vector<uint8_t>& in) override {
    StateForm::GameItemData_SetItemCustomVars(id, in);
    blob = in;
  }
};

TEST_F(StateHandlerTest, CustomVariablesMergeIntoAHeldItemAndReachPlayers) {
  OneItemStore store;
  Seams::InstallState(&store);
  // The shift binds before the or: the top four bits hold 4 and the low ones 9. The 77 sent below
  // has none of those top bits and is taken for a player.
  store.itemId = uint64_t(4) << 60 | 9;
  CustomVarSet stored;
  stored.SetInt("intimacy", 3);
  stored.SetStr("master_name", "m");
  ASSERT_TRUE(stored.Serialize(store.blob));
  const auto varsOf = [](uint64_t id, const CustomVarSet& set) {
    std::vector<uint8_t> blob;
    EXPECT_TRUE(set.Serialize(blob));
    WireBytes w = WireBytes().header(3, 216).u64(id);
    for (uint8_t b : blob)
      w.u8(b);
    return w;
  };
  CustomVarSet incoming;
  incoming.SetInt("intimacy", 5);
  EXPECT_EQ(CallsOf(varsOf(store.itemId, incoming)),
            (Lines{"call GameItemData::SetItemCustomVars " + std::to_string(store.itemId) + " obj",
                   "call GameItemData::SetNeedUpdate"}));
  CustomVarSet merged;
  ASSERT_TRUE(merged.Unserialize(store.blob.data(), store.blob.size()));
  // The incoming set holds intimacy alone. Its 5 replaces the stored 3, and the master's name
  // survives, which shows a merge and not a replacement of the whole set.
  EXPECT_EQ(merged.GetInt("intimacy"), 5);
  EXPECT_EQ(merged.GetStr("master_name"), "m");
  // Another item, an empty set, a player not in the scene: nothing.
  EXPECT_EQ(CallsOf(varsOf(store.itemId + 1, incoming)), Lines{});
  EXPECT_EQ(CallsOf(varsOf(store.itemId, CustomVarSet())), Lines{});
  EXPECT_EQ(CallsOf(varsOf(77, incoming)), Lines{});
  // The store is a local, so the seam must let go of it before the test returns.
  Seams::InstallState(nullptr);
}

TEST_F(StateHandlerTest, TheLocalPlayersFirstMasterNameIsAnEvent) {
  TestProgramFolder game;
  LuaScriptManager::ResetForTest();
  LuaScriptManager::GetInstance()->Init();
  std::vector<int> events;
  // Captures a local list by reference, so it is removed at the end, as are the scene's pointer
  // and id: the scene is shared and would keep them for the next test.
  SetLuaEventObserver([&](int event, const LuaEventValue*, int) { events.push_back(event); });
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(nullptr));
  scene->SetPlayerSelf(self.get());
  scene->SetPlayerSelfID(5);
  const auto selfVars = [](const CustomVarSet& set) {
    std::vector<uint8_t> blob;
    EXPECT_TRUE(set.Serialize(blob));
    WireBytes w = WireBytes().header(3, 207);
    for (uint8_t b : blob)
      w.u8(b);
    return w;
  };
  CustomVarSet vars;
  // 31 bytes of name, then a two-byte character across the field's end.
  vars.SetStr("master_name", std::string(30, 'a') + "\xB0\xA1");
  vars.SetInt("intimacy", 12);
  vars.SetInt("set_lock_pwd", 0);
  EXPECT_EQ(CallsOf(selfVars(vars)), Lines{"call ObserverMgr::NotifyRoleProperty"});
  // 30 letters and a two-byte character make 32 bytes. The character is dropped whole and not cut
  // in half, so just the letters remain.
  EXPECT_EQ(self->GetMasterName(), std::string(30, 'a'));
  EXPECT_EQ(self->GetIntimacy(), 12);
  // The flag is the reverse of the variable: 0 for set_lock_pwd gives 1.
  EXPECT_EQ(Env().lockPasswordUnset, 1);
  // The same variables again: the name is already known, so the event list, checked after both
  // sends, still holds one entry.
  Send(selfVars(vars));
  EXPECT_EQ(events, std::vector<int>{LuaEvent::kMasterNameSet});

  scene->SetPlayerSelf(nullptr);
  scene->SetPlayerSelfID(0);
  SetLuaEventObserver(nullptr);
  LuaScriptManager::ResetForTest();
}

// The game's own handler objects behind the real session manager, its
// seam calls recorded.
class GameSessionHandlerTest : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    game = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
    net->SetRouterForTest(game.get());
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    net->SetRouterForTest(router.get());
    SessionTest::TearDown();
  }
  // Dispatches straight into the game's router, bypassing the gate, and returns what the seams
  // recorded for this payload alone because the list is cleared first. Requests the handlers send
  // still leave through the connection.
  std::vector<std::string> CallsOf(const WireBytes& payload) {
    calls.clear();
    game->Dispatch(payload.bytes().data(), static_cast<int>(payload.size()));
    return calls;
  }

  std::unique_ptr<ProtocolRouter> game;
  std::vector<std::string> calls;
};

TEST_F(GameSessionHandlerTest, TheKeepAliveAnswerFeedsTheWatchdog) {
  auto& gate = StartGate(Gate(), "expect 3:204\nsend 3:254\n");
  ASSERT_TRUE(ConnectTo(gate));
  env().inGame = 1;
  g_sessionTick = 7000000;
  // The clock is set to a fixed value and the stored tick must differ from it beforehand, so the
  // equality below shows a new stamp and not an old one.
  ASSERT_NE(net->GetLastReciveKeepAliveTick(), 7000000u);
  net->SendKeepAlive();
  EXPECT_TRUE(RunUntil([&] { return net->GetLastReciveKeepAliveTick() == 7000000u; }));
}

TEST_F(GameSessionHandlerTest, VipAnswersFillAnOpenWindowAndAskTheServerAgain) {
  auto& gate = StartGate(Gate());
  ASSERT_TRUE(ConnectTo(gate));
  const WireBytes info = WireBytes()
                             .header(3, 231)
                             .u16(3)
                             .u32(500)
                             .u32(3)
                             .u16(1)
                             .u8(2)
                             .u32(40)
                             .u32(5)
                             .u16(2)
                             .u8(1)
                             .u32(40)
                             .u32(6)
                             .u16(3)
                             .u8(9)
                             .u32(40)
                             .u32(7);
  EXPECT_EQ(CallsOf(info), Lines{});
  EXPECT_EQ(CallsOf(WireBytes().header(3, 233).u16(1).u32(0)), Lines{});

  screens.GUIFormManager_ShowVipWnd();
  // The byte after an entry's number decides two of the values: 2 gives 1 and keeps the 40, 1
  // gives 1 with -1, and 9 gives 0 with -1.
  EXPECT_EQ(CallsOf(info), (Lines{"call VipWnd::SetEntry obj 1 1 40 5", "call VipWnd::SetEntry obj 2 1 -1 6",
                                  "call VipWnd::SetEntry obj 3 0 -1 7", "call VipWnd::SetLevel obj 3",
                                  "call VipWnd::SetValue obj 500", "call VipWnd::Refresh obj"}));
  EXPECT_TRUE(gate.WaitForLine("recv 3:239 8", 10000));

  EXPECT_EQ(CallsOf(WireBytes().header(3, 233).u16(1).u32(0)), Lines{"call MessageBoxCL::SetEscClose obj 1"});
  EXPECT_EQ(screens.boxes.back().text, "购买成功！");
  EXPECT_TRUE(gate.WaitForLine("recv 3:230 8", 10000));
  // A failure code becomes its text; the result 0 of 3:237 below stays silent, so the number of
  // boxes must not grow.
  CallsOf(WireBytes().header(3, 235).u16(1).u32(1311));
  EXPECT_EQ(screens.boxes.back().text, GetResultCodeText(1311));
  const size_t boxes = screens.boxes.size();
  CallsOf(WireBytes().header(3, 237).u16(1).u32(0));
  EXPECT_EQ(screens.boxes.size(), boxes);
  EXPECT_EQ(CallsOf(WireBytes().header(3, 238).u16(1)), Lines{"call VipWnd::Reload obj"});

  // The goods table holds at most 100 rows, whatever the count says.
  WireBytes table = WireBytes().header(3, 240).u32(150);
  for (int i = 0; i < 150; ++i)
    table.u16(i).u32(1).u32(2);
  const Lines rows = CallsOf(table);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.back(), "call VipWnd::SetTableEntry obj 99 1 2");
  // Of the answers above, just the successful purchase with the window open asked for 3:230; the
  // one handled while it was closed did not.
  EXPECT_EQ(FramesOf(gate, 3, 230).size(), 1u);
}

} // namespace
