// The player messages handled through the seams: team positions, trade,
// titles, system and relation chat texts, the quick bar, the shortcut keys
// and the progress bar.
#include <string>
#include <vector>

#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "HandlerFixture.h"
#include "TestProgramFolder.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

using Lines = std::vector<std::string>;

class PlayerHandlerTest : public HandlerTest {
protected:
  // An entry takes twelve bytes: kind, slot, value, id. The recorded call prints the slot before
  // the kind, so the entry (2, 0, 55, 0) is expected back as SetQuickBarSlot 0 2 55 0.
  static WireBytes QuickBarEntry(uint8_t kind, uint8_t slot, uint16_t value, uint64_t id) {
    return WireBytes().u8(kind).u8(slot).u16(value).u64(id);
  }
};

TEST_F(PlayerHandlerTest, TradeAndTeamAnswersReachTheirManagers) {
  struct Case {
    WireBytes payload;
    std::string expected;
  };
  const Case cases[] = {
      {WireBytes().header(3, 29).u64(5).u16(10).u16(20), "call CTeamDataMgr::UpdateMemberPos 5 10 20"},
      {WireBytes().header(3, 90).u64(5).str("a"), "call CTradeP2PDataMgr::OnTradeRequest obj"},
      {WireBytes().header(3, 92).u64(5).u64(6).str("a").str("b"), "call CTradeP2PDataMgr::OnTradeOpen obj"},
      {WireBytes().header(3, 94).u64(5).u8(1).u64(7).u16(0), "call CTradeP2PDataMgr::OnTradeItem obj"},
      {WireBytes().header(3, 96).u64(5).u64(100), "call CTradeP2PDataMgr::OnTradeGold obj"},
      {WireBytes().header(3, 98).u64(5).u8(1), "call CTradeP2PDataMgr::OnTradeLock obj"},
      {WireBytes().header(3, 100).u64(5).u8(1), "call CTradeP2PDataMgr::OnTradeConfirm obj"},
      {WireBytes().header(3, 102).u64(5), "call CTradeP2PDataMgr::OnTradeClose obj"},
      {WireBytes().header(3, 131).u8(3).str("who").str("hi"), "call CChatDataMgr::OnRelationChat 3 \"who\" \"hi\""},
  };
  // The whole list is compared, so a payload that reaches a second manager fails as surely as one
  // that reaches none.
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(c.payload), Lines{c.expected});
}

TEST_F(PlayerHandlerTest, TitlesSkipZeroAndTheTitlePageRefillsWhenItExists) {
  // A 32-bit count of 3, then an id of two bytes and four further bytes for each title. The first
  // id is 0 and must give no call, while 7 and 8 after it are still read from their right places.
  const WireBytes add = WireBytes().header(3, 128).u32(3).u16(0).u32(0).u16(7).u32(0).u16(8).u32(0);
  EXPECT_EQ(CallsOf(add), (Lines{"call ItemGUIDataStore::AddTitleId 7", "call ItemGUIDataStore::AddTitleId 8"}));
  // The add above ran with the window closed and touched the store alone. From here on the window
  // exists, so removing title 7 also has to fetch the title page and refill it, after the store
  // has changed.
  windows.GUIFormManager_ShowRoleEquiment();
  windows.partsPresent = true;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 129).u16(7)),
            (Lines{"call ItemGUIDataStore::RemoveTitle 7", "call RoleEquiment::GetPlayerTitle obj",
                   "call PlayerTitle::TitleDataUpdata obj"}));
}

TEST_F(PlayerHandlerTest, AQuickBarSlotBeyondTheTenthIsIgnored) {
  windows.GUIFormManager_ShowMainInterface();
  windows.partsPresent = true;
  // The middle entry names slot 12, and the bar ends at slot 9. It is dropped, but its twelve
  // bytes must still be consumed, or the entry for slot 9 would be read from the wrong offset.
  const WireBytes set = WireBytes()
                            .header(3, 136)
                            .u16(3)
                            .append(QuickBarEntry(2, 0, 55, 0))
                            .append(QuickBarEntry(1, 12, 9, 4))
                            .append(QuickBarEntry(1, 9, 8, 0xFFFFFFFFFFFFFFFFull));
  // The id with all bits set comes back as 18446744073709551615, so it passes through as a full
  // unsigned 64-bit value. The bar is refreshed once, after the last slot is stored, not once per
  // entry.
  EXPECT_EQ(CallsOf(set), (Lines{"call ItemGUIDataStore::SetQuickBarSlot 0 2 55 0",
                                 "call ItemGUIDataStore::SetQuickBarSlot 9 1 8 18446744073709551615",

                                 "call GameMainInterface::GetSkillBar obj", "call SkillBar::Refresh obj"}));
}

TEST_F(PlayerHandlerTest, ShortcutKeysReplaceTheRecordAndRedrawAnOpenSkillWindow) {
  // The 32 bytes are the complete record of sixteen 16-bit keys. With no skill window open,
  // storing them is the whole effect.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 141).run(32)), Lines{"call ItemGUIDataStore::SetShortcutKeys obj"});
  windows.GUIFormManager_ShowRoleSkill();
  // Looking at the last call pins the order: the redraw follows the store, so the window draws the
  // new keys.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 141).run(32)).back(), "call RoleSkill::UpdataSkillHotKey obj");
}

TEST_F(PlayerHandlerTest, TheProgressBarFollowsOnlyTheLocalPlayer) {
  windows.selfId = 9;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 153).u64(8).str("x").u32(100)), Lines{});
  // The bar is shown first because the duration and the text are set on the object that this
  // opens.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 153).u64(9).str("采集").u32(3000)),
            (Lines{"call GUIFormManager::ShowProgressBar", "call ProgressBar::SetDuration obj 3000",
                   "call ProgressBar::SetText obj \"" + Utf8("采集") + "\""}));
  EXPECT_EQ(CallsOf(WireBytes().header(3, 154).u64(8).u8(0)), Lines{});
  EXPECT_EQ(CallsOf(WireBytes().header(3, 154).u64(9).u8(0)), Lines{"call GUIFormManager::CloseProgressBar"});
  // Id 0 is nobody, even before the local player has an id.
  windows.selfId = 0;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 154).u64(0).u8(0)), Lines{});
}

TEST_F(PlayerHandlerTest, ASystemTextIsHandledAsTheChatCentreNotice) {
  // The settings belong to a process-wide singleton, so entry 5 is saved here and put back at the
  // end. The EXPECT checks in between do not leave the function when they fail, so the restore
  // still runs.
  std::vector<bool>& basic = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
  const bool alerts = basic[5];
  basic[5] = true;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 130).u8(11).u8(0).str("警告")),
            CallsOf(WireBytes().header(2, 4).u8(11).u8(0).str("警告")));
  // The comparison above would also hold if both messages did nothing. This one fixes the actual
  // line, so the two together prove that the notice is really shown.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 130).u8(11).u8(0).str("警告")),
            Lines{"call CChatDataMgr::AddLocalMsg \"" + Utf8("警告") + "\" 4294967295 4291887368 0"});
  // Entry 5 gates the notice: once it is false, the same message gives no call at all.
  basic[5] = false;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 130).u8(11).u8(0).str("x")), Lines{});
  basic[5] = alerts;
}

// The local player in the scene, a script host whose events the test hears.
class PlayerWorldHandlerTest : public PlayerHandlerTest {
protected:
  // The base set-up runs first. The script host is then reset and started before the observer is
  // attached, and the player is entered in the scene last, with both its pointer and its id.
  void SetUp() override {
    PlayerHandlerTest::SetUp();
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    // Events go into the same list as the recorded calls, so a test can check how the two
    // interleave. Values are numbered from 1, and an Int is printed signed: the bits 0xFFFFFFFF
    // read -1.
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = "lua-event " + std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " [" + std::to_string(i + 1) + "]=" +
                (values[i].kind() == LuaEventValue::Kind::Int ? std::to_string(int32_t(values[i].bits()))
                                                              : std::to_string(values[i].bits()));
      calls.push_back(line);
    });
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(nullptr));
    GameSence::Instance()->SetPlayerSelf(self.get());
    GameSence::Instance()->SetPlayerSelfID(kSelf);
  }
  // The scene holds a raw pointer, so it is cleared before the smart pointer lets the player go.
  // The observer captures this fixture and must be detached before the fixture dies.
  void TearDown() override {
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self = {};
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    PlayerHandlerTest::TearDown();
  }
  static constexpr uint64_t kSelf = 5;
  // As a member it is built before SetUp runs and destroyed after TearDown, so the folder covers
  // the script host's whole life.
  TestProgramFolder game_;
  RDSmartPtr<CPlayerSelf> self;
};

TEST_F(PlayerWorldHandlerTest, AttributesSkipIndexesBeyondTheTableAndRaiseAnEventEach) {
  // The three indexes come first and the three values after them, so 250 pairs with 9, 18 with 300
  // and 7 with 0xFFFFFFFF. Skipping 250 must also skip its 9, otherwise the later values would
  // shift by one.
  const WireBytes attrs =
      WireBytes().header(3, 27).u64(kSelf).u16(3).u16(250).u16(18).u16(7).u32(9).u32(300).u32(0xFFFFFFFF);
  EXPECT_EQ(CallsOf(attrs), (Lines{"lua-event 42 [1]=5 [2]=18 [3]=300", "lua-event 42 [1]=5 [2]=7 [3]=-1",
                                   "call ObserverMgr::NotifyRoleProperty"}));
  const SRoleProp& prop = self->GetProperty()->GetProp();
  EXPECT_EQ(prop.attributes[18], 300);
  EXPECT_EQ(prop.attributes[7], -1);
  // Attribute 18 also feeds the saved move duration, so one message changes both places.
  EXPECT_EQ(self->GetSavedMoveDuration(), 300);
  // A role the scene does not hold, an id of no role kind: nothing.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 27).u64(6).u16(1).u16(1).u32(1)), Lines{});
  // The id is the local player's 5 with bit 60 set. A lookup that dropped the high bits would find
  // the local player and raise an event here.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 27).u64(uint64_t(1) << 60 | 5).u16(1).u16(1).u32(1)), Lines{});
}

TEST_F(PlayerWorldHandlerTest, TheLocalPlayersBuffsAreEventThirteen) {
  // A buff record is sixteen bytes with the id in front. The remaining fields are zero because
  // these checks look at the id alone.
  const auto buff = [](uint16_t id) { return WireBytes().u16(id).u16(0).u32(0).u64(0); };
  EXPECT_EQ(CallsOf(WireBytes().header(3, 70).u64(kSelf).u16(2).append(buff(900)).append(buff(901))),
            (Lines{"lua-event 13 [1]=900", "lua-event 13 [1]=901"}));
  EXPECT_TRUE(self->HasBuff(900));
  EXPECT_EQ(CallsOf(WireBytes().header(3, 72).u64(kSelf).u16(900)), Lines{});
  // Message 73 carries a single buff with no count before it, unlike message 70, and raises the
  // same event 13.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 73).u64(kSelf).append(buff(902))), Lines{"lua-event 13 [1]=902"});
  EXPECT_EQ(CallsOf(WireBytes().header(3, 70).u64(6).u16(1).append(buff(903))), Lines{});
}

TEST_F(PlayerWorldHandlerTest, LeavingTheFamilyClearsItsRecordsAndJoiningAsksForThem) {
  self->SetFamilyTitle("t");
  // An empty family name means leaving. The title set above must be gone afterwards, and the
  // records are reset between events 20 and 18.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 150).u64(kSelf).str("").str("")),
            (Lines{"lua-event 20", "call CFamilyDataMgr::ResetData 0", "lua-event 18"}));
  EXPECT_EQ(self->GetFamilyTitle(), "");
  // A name that is not empty means joining: both events come first, then the reset, then the
  // request. Comparing the complete list keeps the request behind the reset.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 150).u64(kSelf).str("fam").str("castle")),
            (Lines{"lua-event 19", "lua-event 17", "call CFamilyDataMgr::ResetData 0",
                   "call CFamilyDataMgr::RequestFamilyInfo"}));
  EXPECT_EQ(self->GetFamilyName(), "fam");
}

} // namespace
