// The local player's stalls, riding, defence-buff notices, selection
// portrait, equipment request and the leaving of the game world: requests on
// the wire to a test gate, stand-ins' calls and script events in one log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/Input/HotKeyManager.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Player/ItemStoreHostCL.h"
#include "Game/PlayerSelfGateFixture.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CNpc.h"
#include "Platform/Os/TextCodec.h"

namespace {

// Expected texts are written as GBK and converted, because the logged lines they are compared with
// are UTF-8.
std::string U8(const std::string& gbk) { return Os::Utf8FromGbk(gbk); }

// The heads-up display's main bar, when the display is open.
class LeaveWindows : public WindowManagerForm {
public:
  GameMainBar* GameMainInterface_GetGameMainBar(GameMainInterface* hud) override {
    // The address of token_ only serves as a non-null handle and must not be read as a real bar.
    // Without an open display the result is null, which is why a test that expects bar calls opens
    // the main interface first.
    return hud ? reinterpret_cast<GameMainBar*>(&token_) : nullptr;
  }

private:
  char token_ = 0;
};

// Seam calls and script events go into the same vector, so log.front() and log.back() also tell
// which of the two kinds came first. Clear the log after the setup steps, since those write to it
// as well.
class LeaveTest : public PlayerSelfGateTest {
protected:
  void SetUp() override {
    PlayerSelfGateTest::SetUp();
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    Seams::InstallWindowManager(&windows);
    // Install is given a plain pointer, so the fixture keeps the host alive until TearDown has
    // installed null.
    itemHost = std::make_unique<ItemStoreHostCL>(&canvas);
    ItemStoreHost::Install(itemHost.get());
    // Both callbacks capture this fixture and have to be removed before it is destroyed. Calls
    // marked quiet never reach the log.
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        log.push_back(line);
    });
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      // A line is the event number followed by the bits of each value, for example "event 57 1".
      std::string line = "event " + std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " " + std::to_string(values[i].bits());
      log.push_back(line);
    });
  }
  void TearDown() override {
    // The callbacks go first, so that nothing the later steps do can write to the log. The windows
    // seam is detached while the windows member still exists.
    SetLuaEventObserver(nullptr);
    SetSeamCallSink(nullptr);
    Seams::InstallWindowManager(nullptr);
    // The scene's mouse-over role and the player are let go before the stores and the base fixture
    // are taken down.
    scene->SetMouseOverRole({});
    me.Reset();
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->ClearData();
    ItemStoreHost::Install(nullptr);
    LuaScriptManager::ResetForTest();
    ClientEnvCL::Instance().inGame = 0;
    PlayerSelfGateTest::TearDown();
  }
  // A request that should not leave: a later marker request passes it.
  void Settle() {
    CClientGS::TurnReq marker{};
    marker.direction = 7;
    // Markers from earlier calls remain in the list, so the wait is for the count to grow, not for
    // a first marker. Requests travel in order over one connection: when the marker is there,
    // whatever was sent before it is there too.
    const size_t before = FramesOf(20).size();
    net->SendPkg(&marker);
    ASSERT_TRUE(RunUntil([&] { return FramesOf(20).size() > before; }));
  }
  // The 3:227 requests' "up" bytes so far.
  std::vector<int> Rides() {
    // The result covers the whole test so far and not just the last step. A caller that repeats
    // steps must skip the values it has already seen.
    Settle();
    std::vector<int> ups;
    for (const auto& f : FramesOf(227))
      ups.push_back(f.size() > 8 ? f[8] : -1);
    return ups;
  }
  CPlayerSelfCL& Me(uint16_t mountLook = 0) {
    SRoleProp record = PlayerRecord(1, 10, 10);
    record.mountLook = mountLook;
    return PlayerSelfGateTest::Me(record);
  }
  // A mount of that durability in equipment slot 15.
  void Mount(uint32_t durability) {
    // The mount has to be in two places: the slot holds just the GUID, and the durability is on
    // the item in the store. Pos is 16 for slot index 15, one more than the index, and OwnerID 1
    // is the id that Me gives the local player.
    ItemEntity item{};
    item.ItemGUID = 0x0000000100000777ull;
    item.TemplateID = uint16_t(FixtureIds::kPlainMount);
    item.OwnerID = 1;
    item.Pos = 16;
    item.Dur = durability;
    GameItemData::GetInstance()->AddItem(item);
    ItemGUIDataStore::GetInstance()->GetEquipSlots()[15].ItemGUID = item.ItemGUID;
  }

  LeaveWindows windows;
  std::unique_ptr<ItemStoreHostCL> itemHost;
  std::vector<std::string> log;
};

TEST_F(LeaveTest, StallQueriesWithinASecondSendOneRequest) {
  CPlayerSelfCL& p = Me();
  p.OnQueryPlayerStall(0x0000000100000042ull);
  // The query dropped at 800 ms must not restart the wait. If it did, the third one would come
  // only 201 ms later and be dropped as well.
  Advance(800);
  p.OnQueryPlayerStall(0x0000000100000042ull);
  Settle();
  ASSERT_EQ(FramesOf(108).size(), 1u);
  Advance(201); // 1001 ms after the one sent
  p.OnQueryPlayerStall(0x0000000100000043ull);
  Settle();
  const auto queries = FramesOf(108);
  ASSERT_EQ(queries.size(), 2u);
  // An 8-byte header and a 64-bit id, low byte first. For 0x0000000100000043 byte 8 is 0x43, and
  // byte 12, the fifth of the id, is 0x01.
  ASSERT_EQ(queries[1].size(), 16u);
  EXPECT_EQ(queries[1][8], 0x43);
  EXPECT_EQ(queries[1][12], 0x01);
}

TEST_F(LeaveTest, AStallClosedNoticeClosesOnlyTheStallBeingViewed) {
  CPlayerSelfCL& p = Me();
  windows.GUIFormManager_ShowVisitStall(7);
  // The notice names player 8 while the stall of player 7 is on view, so the window has to stay.
  p.OnCloseStallNtf(8);
  EXPECT_NE(windows.GUIFormManager_GetVisitStall(), nullptr);
  p.OnCloseStallNtf(7);
  EXPECT_EQ(windows.GUIFormManager_GetVisitStall(), nullptr);
  p.OnCloseStallNtf(7); // none open: nothing
}

TEST_F(LeaveTest, MountingNeedsALivingMountAndTheScriptsHearItFirst) {
  const std::string noMount = U8("call Tools::ShowTypeMessage 1 \"你必须装备一匹坐骑，才能骑乘！\"");
  const std::string deadMount =
      U8("call MessageBoxCL::SetMessageText obj \"您的坐骑已死亡，请使用·还魂丹·将其医活！\"");
  struct Case {
    const char* what;
    int mount; // -1 none, else its durability
    int riding;
    bool stall;
    std::string firstLine, lastLine;
    std::vector<int> rides;
  } cases[] = {
      {"no mount", -1, 0, false, "event 57 1", noMount, {}},
      {"a dead mount", 0, 0, false, "event 57 1", deadMount, {}},
      {"a living mount", 50, 0, false, "event 57 1", "event 57 1", {1}},
      {"riding", -1, 1, false, "event 57 0", "event 57 0", {0}},
      {"on foot at a stall", 50, 0, true, "event 57 1", "event 57 1", {}},
      {"riding at a stall", -1, 1, true, "event 57 0", "event 57 0", {0}},
  };
  // Rides returns the requests of all rounds together. This is how many belong to earlier cases,
  // so that each case is compared with its own part only.
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPlayerSelfCL& p = Me();
    // The stores outlast a round; without this the mount of the previous case would still be worn.
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->GetEquipSlots()[15].ItemGUID = 0;
    if (c.mount >= 0)
      Mount(uint32_t(c.mount));
    p.OnRideHorseNtf(c.riding);
    if (c.stall)
      p.EnterStallState();
    // Setting the riding state may log lines of its own, and front() has to be the first line of
    // RideHorse.
    log.clear();
    p.RideHorse();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), c.firstLine);
    EXPECT_EQ(log.back(), c.lastLine);
    const std::vector<int> rides = Rides();
    EXPECT_EQ(std::vector<int>(rides.begin() + std::ptrdiff_t(sent), rides.end()), c.rides);
    sent = rides.size();
    EXPECT_EQ(p.GetRideState(), c.riding); // only the server's answer changes it
  }
}

TEST_F(LeaveTest, ARiderAtHisStallIsDismountedByTheNextStallStep) {
  CPlayerSelfCL& p = Me(uint16_t(FixtureIds::kPlainMount));
  windows.GUIFormManager_ShowMainInterface();
  p.OnRideHorseNtf(1);
  EXPECT_EQ(log.back(), "call GameMainBar::SetRideHorseImages obj 1903600021 1903600022 1903600023 1903600024");
  p.EnterStallState();
  // The stall step finds the player still riding and asks the server to let him off. He counts as
  // a rider until the notice with 0 arrives.
  p.StallProc();
  EXPECT_EQ(Rides(), std::vector<int>{0});
  p.OnRideHorseNtf(0);
  EXPECT_EQ(log.back(), "call GameMainBar::SetRideHorseImages obj 1903600017 1903600018 1903600019 1903600020");
  // On foot the step has nothing to ask, so the list still holds the single 0 from before.
  p.StallProc();
  EXPECT_EQ(Rides(), std::vector<int>{0});
}

TEST_F(LeaveTest, DefenceBuffsAnnounceThemselvesAndATransformedRiderDismounts) {
  CPlayerSelfCL& p = Me();
  // The log prints the colour in decimal, so the hexadecimal value is converted the same way
  // before it is joined on.
  const std::string colours = " " + std::to_string(0xFF85B152u) + " 0";
  struct Case {
    uint32_t kind;
    // Kinds 36 and 103 share one pair of texts, 33 and 102 the other. The red buff stands for a
    // kind that must announce nothing, so its empty texts add no expected line.
    std::string added, ended;
  } cases[] = {
      {36, "物理防御增加30秒", "物理防御恢复正常"},
      {103, "物理防御增加30秒", "物理防御恢复正常"},
      {33, "魔法防御增加30秒", "魔法防御恢复正常"},
      {102, "魔法防御增加30秒", "魔法防御恢复正常"},
      {FixtureIds::kRedBuff, "", ""},
  };
  for (const Case& c : cases) {
    RoleBuffEntry buff;
    buff.words[0] = c.kind;
    // words[2] is the duration that shows up in the text: 30 here gives the "30秒" of the expected
    // lines.
    buff.words[2] = 30;
    log.clear();
    p.AddBuffState(buff);
    p.DoDestoryBuff(c.kind, 0);
    std::vector<std::string> expected;
    for (const std::string& text : {c.added, c.ended})
      if (!text.empty())
        expected.push_back(U8("call Tools::AddTempSystemInfo \"" + text + "\"") + colours);
    std::vector<std::string> lines;
    // Adding and ending a buff may log other calls too; only the system lines are compared, in
    // their order.
    for (const std::string& line : log)
      if (line.rfind("call Tools::AddTempSystemInfo", 0) == 0)
        lines.push_back(line);
    EXPECT_EQ(lines, expected) << c.kind;
  }
  // No ride request has gone out up to here, so the single 0 checked at the end comes from the
  // appearance buff.
  EXPECT_TRUE(Rides().empty());
  // A change of appearance while riding asks to get off.
  p.OnRideHorseNtf(1);
  RoleBuffEntry guise;
  guise.words[0] = FixtureIds::kAvatarBuff;
  p.AddBuffState(guise);
  EXPECT_TRUE(p.HasAvatarBuff());
  EXPECT_EQ(Rides(), std::vector<int>{0});
}

TEST_F(LeaveTest, ThePortraitShowsPlayersAndMonstersButNeverAnNpcOrOneself) {
  CPlayerSelfCL& p = Me();
  RDSmartPtr<CMonster> monster = AddMonster(0x2000000000000005ull, 12, 10);
  RDSmartPtr<CNpc> npc = AddNpc(0x3000000000000006ull, 13, 10);
  RDSmartPtr<CPlayer> other = AddPlayer(7, 14, 10);
  ASSERT_TRUE(monster && npc && other);
  struct Case {
    RDSmartPtr<RoleCL> under;
    std::vector<std::string> calls;
  } cases[] = {
      {RDSmartPtr<RoleCL>(npc.get()), {}},
      {RDSmartPtr<RoleCL>(me.get()), {}},
      {RDSmartPtr<RoleCL>(monster.get()),
       {"call GUIFormManager::ShowOtherRoleHeadInfo", "call GUIFormManager::SetOtherRoleHeadInfo 2305843009213693957"}},
      {RDSmartPtr<RoleCL>(other.get()),
       {"call GUIFormManager::ShowOtherRoleHeadInfo", "call GUIFormManager::SetOtherRoleHeadInfo 7"}},
  };
  for (const Case& c : cases) {
    scene->SetMouseOverRole(c.under);
    log.clear();
    p.DOSelectRole();
    EXPECT_EQ(log, c.calls);
  }
  // The attack target first, a dead one stops the search; the selected role
  // when nothing else is held.
  p.SetSelectedRole(RDSmartPtr<RoleCL>(other.get()));
  log.clear();
  p.DOSelectAttacRole();
  EXPECT_EQ(log.back(), "call GUIFormManager::SetOtherRoleHeadInfo 7");
  p.SetTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
  // The dead monster is still the target and player 7 is still selected. The empty log shows that
  // the search ends at the dead target and does not go on to the selection.
  monster->ClearAlive();
  log.clear();
  p.DOSelectAttacRole();
  EXPECT_TRUE(log.empty());
  log.clear();
  p.CancleSelectRole();
  EXPECT_EQ(log, std::vector<std::string>{"call GUIFormManager::HideOtherRoleHeadInfo"});
  // The player holds counted references to both roles; they are released before the scene is torn
  // down.
  p.SetTarget({});
  p.SetSelectedRole({});
}

TEST_F(LeaveTest, TheEquipmentRequestCutsTheNameTo31Bytes) {
  CPlayerSelfCL& p = Me();
  RDSmartPtr<CPlayer> other = AddPlayer(7, 14, 10);
  other->SetRoleName(std::string(40, 'n'));
  p.ShowOtherRoleEquimentReq(other);
  other->SetRoleName("short");
  // Sent right after the first one: unlike the stall query, this request has no waiting time, so
  // two frames are expected.
  p.ShowOtherRoleEquimentReq(other);
  Settle();
  // The name as a counted text: its length, then its bytes.
  const auto requests = FramesOf(119);
  ASSERT_EQ(requests.size(), 2u);
  // Header, two bytes of length and the name: 8 + 2 + 31 = 41 bytes. The length field must say 31
  // and not 40, or the reader would expect nine bytes that were never sent.
  ASSERT_EQ(requests[0].size(), 8u + 2u + 31u);
  EXPECT_EQ(requests[0][8] | requests[0][9] << 8, 31);
  EXPECT_EQ(std::string(requests[0].begin() + 10, requests[0].end()), std::string(31, 'n'));
  EXPECT_EQ(std::string(requests[1].begin() + 10, requests[1].end()), "short");
}

TEST_F(LeaveTest, ThePetAttackKeySendsItsBareRequestInGameOnly) {
  Me();
  // The hot key manager is shared by the whole process, so it is reset before the lookup and again
  // at the end.
  HotKeyManager::ResetForTest();
  const HotKeyBinding* pet = HotKeyManager::GetInstance()->FindByName("宠物攻击模式");
  ASSERT_TRUE(pet && pet->callback);
  ClientEnvCL::Instance().inGame = 0;
  // The callback returns true outside the game as well, so its result does not tell whether a
  // request was sent. Only the frames do, and Settle makes their absence certain.
  EXPECT_TRUE(pet->callback(0, 1, 0));
  Settle();
  EXPECT_TRUE(FramesOf(116).empty());
  ClientEnvCL::Instance().inGame = 1;
  EXPECT_TRUE(pet->callback(0, 1, 0));
  Settle();
  const auto requests = FramesOf(116);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].size(), 8u); // the header alone
  HotKeyManager::ResetForTest();
}

TEST_F(LeaveTest, LeavingEmptiesEveryStoreInOrderAndTwiceIsHarmless) {
  CPlayerSelfCL& p = Me();
  AddMonster(0x2000000000000005ull, 12, 10);
  p.GetSkillList()->push_back({});
  RoleBuffEntry buff;
  buff.words[0] = FixtureIds::kRedBuff;
  p.AddBuffState(buff);
  Mount(50);
  ItemGUIDataStore::GetInstance()->GetPackageSlots()[0].ItemGUID = 0x0000000100000888ull;
  // Makes sure there is something to empty; otherwise the checks after leaving would pass without
  // proving anything.
  ASSERT_FALSE(GameItemData::GetInstance()->GetItemList().empty());
  // The list gives the exact order of the calls. Lines that are not in it are ignored, but a
  // repeated call is kept by the filter and makes the comparison fail, just as a missing one does.
  const std::vector<std::string> stores = {"call QuestData::ClearAcceptableQuests",
                                           "call QuestData::ClearData",
                                           "call CTeamDataMgr::ClearTeam",
                                           "call CFriendDataMgr::Clear",
                                           "call CFamilyDataMgr::ResetData 1",
                                           "call CMailDataMgr::Clear",
                                           "call CRankDataMgr::Clear",
                                           "call CChatDataMgr::Clear",
                                           "call CAnnPlayDataMgr::Clear",
                                           "call CAchieveDataMgr::Clear",
                                           "call RequestMsgList::Clear",
                                           "call StallSaleLog::Clear"};
  // In the second round the terrain, the map name and the items are already gone. Leaving must
  // cope with that and still make every clearing call once more.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log.clear();
    p.OnQuiteGame();
    std::vector<std::string> calls;
    for (const std::string& line : log)
      if (std::find(stores.begin(), stores.end(), line) != stores.end())
        calls.push_back(line);
    EXPECT_EQ(calls, stores);
    EXPECT_TRUE(p.GetSkillList()->empty());
    EXPECT_TRUE(p.GetBuffList().empty());
    EXPECT_TRUE(scene->GetMonsterList().empty());
    EXPECT_EQ(scene->GetTerrain(), nullptr);
    EXPECT_TRUE(scene->GetCurMapName().empty());
    EXPECT_TRUE(GameItemData::GetInstance()->GetItemList().empty());
    EXPECT_EQ(ItemGUIDataStore::GetInstance()->GetEquipSlots()[15].ItemGUID, 0u);
    EXPECT_EQ(ItemGUIDataStore::GetInstance()->GetPackageSlots()[0].ItemGUID, 0u);
  }
  // The player itself stays the scene's.
  EXPECT_EQ(scene->GetPlayerSelf().get(), static_cast<CPlayerSelf*>(me.get()));
}

// The server puts the player out of the world: its 3:5 comes through the
// session and the router to the scene's handler, which lets the local player
// leave the game.
class KickTest : public LeaveTest {
protected:
  // The gate holds back the 3:5 until a 3:20 arrives, so the test decides when the kick comes.
  // Settle and Rides send a 3:20 themselves and would set it off early.
  std::string GateScriptText() const override {
    // "你的角色已在别处登录"
    return "expect 3:20 60000\n"
           "send 3:5 f1=1 f2=3 "
           "f3="
           "\"\\xc4\\xe3\\xb5\\xc4\\xbd\\xc7\\xc9\\xab\\xd2\\xd1\\xd4\\xda\\xb1\\xf0\\xb4\\xa6\\xb5\\xc7\\xc2\\xbc\"\n";
  }
};

TEST_F(KickTest, AKickFromTheGateLeavesTheGameWithTheItemAndSlotStoresEmpty) {
  CPlayerSelfCL& p = Me();
  ClientEnvCL::Instance().inGame = 1;
  p.GetSkillList()->push_back({});
  Mount(50);
  ItemGUIDataStore::GetInstance()->GetPackageSlots()[0].ItemGUID = 0x0000000100000888ull;
  ASSERT_FALSE(GameItemData::GetInstance()->GetItemList().empty());
  const std::string box = U8("call MessageBoxCL::SetMessageText obj \"你的角色已在别处登录\"");
  // The turn request matters only as the 3:20 the gate script waits for.
  CClientGS::TurnReq trigger{};
  net->SendPkg(&trigger);
  // The message box is the last step in the expected order, so once its line is logged the stores
  // have been emptied and can be checked.
  ASSERT_TRUE(RunUntil([&] { return std::find(log.begin(), log.end(), box) != log.end(); }));

  EXPECT_EQ(ClientEnvCL::Instance().inGame, 0);
  EXPECT_TRUE(p.GetSkillList()->empty());
  EXPECT_EQ(scene->GetTerrain(), nullptr);
  EXPECT_TRUE(GameItemData::GetInstance()->GetItemList().empty());
  EXPECT_EQ(ItemGUIDataStore::GetInstance()->GetEquipSlots()[15].ItemGUID, 0u);
  EXPECT_EQ(ItemGUIDataStore::GetInstance()->GetPackageSlots()[0].ItemGUID, 0u);
  // The slot stores' upload and emptying first, the player's leaving, then
  // the windows.
  std::vector<std::string> order;
  // Only five landmarks are picked out of the log. Other calls may come between them, but each
  // landmark has to appear exactly once and in this order.
  for (const std::string& line : log)
    if (line == "call ItemGUIDataStore::ResetAll 0" || line == "call QuestData::ClearAcceptableQuests" ||
        line == "call StallSaleLog::Clear" || line == "call GUIFormManager::ShowServerSelect" || line == box)
      order.push_back(line);
  EXPECT_EQ(order,
            (std::vector<std::string>{"call ItemGUIDataStore::ResetAll 0", "call QuestData::ClearAcceptableQuests",
                                      "call StallSaleLog::Clear", "call GUIFormManager::ShowServerSelect", box}));
  EXPECT_EQ(scene->GetPlayerSelf().get(), static_cast<CPlayerSelf*>(me.get()));
}

} // namespace
