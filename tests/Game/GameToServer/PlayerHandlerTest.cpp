// The player messages handled through the seams: team positions, trade,
// titles, system and relation chat texts, the quick bar, the shortcut keys
// and the progress bar.
#include <string>
#include <vector>

#include "HandlerFixture.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

using Lines = std::vector<std::string>;

class PlayerHandlerTest : public HandlerTest {
protected:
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
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(c.payload), Lines{c.expected});
}

TEST_F(PlayerHandlerTest, TitlesSkipZeroAndTheTitlePageRefillsWhenItExists) {
  const WireBytes add = WireBytes().header(3, 128).u32(3).u16(0).u32(0).u16(7).u32(0).u16(8).u32(0);
  EXPECT_EQ(CallsOf(add), (Lines{"call ItemGUIDataStore::AddTitleId 7", "call ItemGUIDataStore::AddTitleId 8"}));
  windows.GUIFormManager_ShowRoleEquiment();
  windows.partsPresent = true;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 129).u16(7)),
            (Lines{"call ItemGUIDataStore::RemoveTitle 7", "call RoleEquiment::GetPlayerTitle obj",
                   "call PlayerTitle::TitleDataUpdata obj"}));
}

TEST_F(PlayerHandlerTest, AQuickBarSlotBeyondTheTenthIsIgnored) {
  windows.GUIFormManager_ShowMainInterface();
  windows.partsPresent = true;
  const WireBytes set = WireBytes()
                            .header(3, 136)
                            .u16(3)
                            .append(QuickBarEntry(2, 0, 55, 0))
                            .append(QuickBarEntry(1, 12, 9, 4))
                            .append(QuickBarEntry(1, 9, 8, 0xFFFFFFFFFFFFFFFFull));
  EXPECT_EQ(CallsOf(set), (Lines{"call ItemGUIDataStore::SetQuickBarSlot 0 2 55 0",
                                 "call ItemGUIDataStore::SetQuickBarSlot 9 1 8 18446744073709551615",

                                 "call GameMainInterface::GetSkillBar obj", "call SkillBar::Refresh obj"}));
}

TEST_F(PlayerHandlerTest, ShortcutKeysReplaceTheRecordAndRedrawAnOpenSkillWindow) {
  EXPECT_EQ(CallsOf(WireBytes().header(3, 141).run(32)), Lines{"call ItemGUIDataStore::SetShortcutKeys obj"});
  windows.GUIFormManager_ShowRoleSkill();
  EXPECT_EQ(CallsOf(WireBytes().header(3, 141).run(32)).back(), "call RoleSkill::UpdataSkillHotKey obj");
}

TEST_F(PlayerHandlerTest, TheProgressBarFollowsOnlyTheLocalPlayer) {
  windows.selfId = 9;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 153).u64(8).str("x").u32(100)), Lines{});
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
  std::vector<bool>& basic = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
  const bool alerts = basic[5];
  basic[5] = true;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 130).u8(11).u8(0).str("警告")),
            CallsOf(WireBytes().header(2, 4).u8(11).u8(0).str("警告")));
  EXPECT_EQ(CallsOf(WireBytes().header(3, 130).u8(11).u8(0).str("警告")),
            Lines{"call CChatDataMgr::AddLocalMsg \"" + Utf8("警告") + "\" 4294967295 4291887368 0"});
  basic[5] = false;
  EXPECT_EQ(CallsOf(WireBytes().header(3, 130).u8(11).u8(0).str("x")), Lines{});
  basic[5] = alerts;
}

} // namespace
