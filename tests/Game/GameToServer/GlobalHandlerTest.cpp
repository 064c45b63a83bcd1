// The handlers of the global module: the result-code notice and the system
// texts, announcements and coloured notices, as the seams see them.
#include <string>
#include <vector>

#include "Game/GameToServer/ResultCodeText.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "HandlerFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Builds the payload of a result-code notice, message 0 of module 7. The tests in this file send
// such payloads, and those of the module's text messages, through CallsOf and compare the recorded
// calls with the expected lines. What a code causes depends on state set beforehand: the player's
// own id, the message box's check state, whether the main interface is open, and whether the scene
// has a local player. The code travels as unsigned bits and is read back signed, so -5 arrives as
// -5.
WireBytes ErrorNtfOf(int32_t code, uint64_t roleId, const std::string& text) {
  return WireBytes().header(7, 0).u32(uint32_t(code)).u64(roleId).str(text);
}

class GlobalHandlerTest : public HandlerTest {};

// The same, with a local player in the scene whose counts the codes move.
class GlobalSelfHandlerTest : public GlobalHandlerTest {
protected:
  // The player is put into the scene after the base is ready. The fixture holds its own reference
  // in self, so the tests can read the counts directly while the scene gets the plain pointer.
  void SetUp() override {
    GlobalHandlerTest::SetUp();
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(nullptr));
    GameSence::Instance()->SetPlayerSelf(self.get());
  }
  void TearDown() override {
    // The scene lets go of the player before the fixture drops its reference, so it is not left
    // pointing at a released role.
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self = {};
    GlobalHandlerTest::TearDown();
  }
  RDSmartPtr<CPlayerSelf> self;
};

TEST_F(GlobalHandlerTest, AResultCodeIsShownRefreshesItemsOrSpeaksOfWhoseItIs) {
  // With 77 as the player's own id, the two cases of code 1001 differ only in whose role they
  // name: 77 gives the wording for one's own item, 78 the wording for the other side's.
  windows.selfId = 77;
  struct Case {
    int32_t code;
    uint64_t roleId;
    Lines expected;
  };
  const std::string own = Utf8("\"您的剑\""), other = Utf8("\"对方剑\"");
  // Code 3502 is silent, and the others show a message whose text is null unless the code makes
  // one up from the notice. Codes 1000, 1029 and 1001 also ask for an item refresh, after the
  // message. Codes with no special handling, even negative or very large ones, are passed on
  // unchanged.
  const Case cases[] = {
      {3502, 0, {}},
      {1311, 0, {"call Tools::ShowMessage 1311 null"}},
      {51, 0, {"call Tools::ShowMessage 51 null"}},
      {1000, 0, {"call Tools::ShowMessage 1000 null", "call GameItemData::SetNeedUpdate"}},
      {1029, 0, {"call Tools::ShowMessage 1029 null", "call GameItemData::SetNeedUpdate"}},
      {1001, 77, {"call Tools::ShowMessage 1001 " + own, "call GameItemData::SetNeedUpdate"}},
      {1001, 78, {"call Tools::ShowMessage 1001 " + other, "call GameItemData::SetNeedUpdate"}},
      {1124, 0, {"call Tools::ShowMessage 1124 null"}}, // no local player: nothing to clear
      {-5, 0, {"call Tools::ShowMessage -5 null"}},
      {2147483647, 0, {"call Tools::ShowMessage 2147483647 null"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(ErrorNtfOf(c.code, c.roleId, "剑")), c.expected) << c.code << " " << c.roleId;
}

TEST_F(GlobalHandlerTest, ARechargeCodeAsksInATypeSixBoxUntilThePlayerTurnsThoseOff) {
  // State 1 for box type 6 means the question is still wanted; state 0 further down sends the code
  // back to the plain message.
  windows.MessageBoxCL_SetCheckState(6, 1);
  const Lines asked = CallsOf(ErrorNtfOf(3001, 0, ""));
  // The count is asserted first because the lines below index into the list.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], "call MessageBoxCL::MessageBoxCL \"MessageBox\" 6 1");
  EXPECT_EQ(asked[1], "call MessageBoxCL::SetBoxType obj 6");
  // The question is made of the code's own text followed by a fixed sentence asking whether to
  // recharge now.
  EXPECT_EQ(asked[2], "call MessageBoxCL::SetMessageText obj \"" +
                          Utf8(std::string(GetResultCodeText(3001)) + "，是否立即充值？") + "\"");

  windows.MessageBoxCL_SetCheckState(6, 0);
  EXPECT_EQ(CallsOf(ErrorNtfOf(3002, 0, "")), Lines{"call Tools::ShowMessage 3002 null"});
}

// Without a local player the lines still come and nothing is counted.
TEST_F(GlobalHandlerTest, TheFlameSlashCodesAddTheirLinesAndNoMessage) {
  // The line's first colour is 4286951762, which is 0xFF85B152, and its second is 0. Code 1117
  // uses the same pair.
  EXPECT_EQ(CallsOf(ErrorNtfOf(1116, 0, "")),
            Lines{"call Tools::AddTempSystemInfo \"" + Utf8("[烈焰斩准备就绪！]") + "\" 4286951762 0"});
  EXPECT_EQ(CallsOf(ErrorNtfOf(1117, 0, "")),
            Lines{"call Tools::AddTempSystemInfo \"" + Utf8("[烈焰斩消失]") + "\" 4286951762 0"});
}

TEST_F(GlobalSelfHandlerTest, TheSkillStateCodesMoveTheLocalPlayersCounts) {
  const std::string ready = "call Tools::AddTempSystemInfo \"" + Utf8("[烈焰斩准备就绪！]") + "\" 4286951762 0";
  const std::string gone = "call Tools::AddTempSystemInfo \"" + Utf8("[烈焰斩消失]") + "\" 4286951762 0";
  struct Step {
    int32_t code;
    Lines expected;
    int32_t flameSlash, second;
  };
  // Applied in order to one player.
  const Step steps[] = {
      {1117, {gone}, 0, 0}, // never below 0
      {1116, {ready}, 1, 0},
      {1116, {ready}, 2, 0},
      {1117, {gone}, 1, 0},
      {1120, {"call Tools::ShowMessage 1120 null"}, 1, 1},
      {1120, {"call Tools::ShowMessage 1120 null"}, 1, 2},
      {1121, {"call Tools::ShowMessage 1121 null"}, 1, 1},
      {1120, {"call Tools::ShowMessage 1120 null"}, 1, 2},
      {1124, {"call Tools::ShowMessage 1124 null"}, 1, 0},
      {1117, {gone}, 0, 0},
      {1118, {"call Tools::ShowMessage 1118 null"}, 0, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(CallsOf(ErrorNtfOf(s.code, 0, "")), s.expected) << s.code;
    // Both counts are read after every step, so a code that moved the wrong one would show.
    EXPECT_EQ(self->GetCharges59(), s.flameSlash) << s.code;
    EXPECT_EQ(self->GetCharges56(), s.second) << s.code;
  }
}

TEST_F(GlobalHandlerTest, DisplayTextsReachOnlyAnOpenDisplay) {
  const WireBytes sys = WireBytes().header(7, 8).str("s");
  const WireBytes ann = WireBytes().header(7, 9).u8(1).u8(2).u8(3).str("a");
  const WireBytes act = WireBytes().header(7, 10).u8(4).u8(5).str("r");
  // Texts that come before the main interface is open are dropped, not held back: once it is open,
  // each message gives just its own single line. The leading bytes reach the window in the order
  // they were sent.
  EXPECT_EQ(CallsOf(sys), Lines{});
  EXPECT_EQ(CallsOf(ann), Lines{});
  EXPECT_EQ(CallsOf(act), Lines{});
  windows.GUIFormManager_ShowMainInterface();
  EXPECT_EQ(CallsOf(sys), Lines{"call SysMsgWindow::AddMsg obj \"s\""});
  EXPECT_EQ(CallsOf(ann), Lines{"call SysAnnWindow::AddAnnounce obj 1 2 3 \"a\""});
  EXPECT_EQ(CallsOf(act), Lines{"call ActAnnRollWindow::AddAnnounce obj 4 5 \"r\""});
}

TEST_F(GlobalHandlerTest, AColouredNoticeTakesItsKeysColoursOrTheAlertColours) {
  // Colours are given to keys 1 and 2 alone; 0xFF000001 is printed as 4278190081.
  windows.SetColor(1, 0xFF000001);
  windows.SetColor(2, 0xFF000002);
  struct Case {
    int key1, key2;
    std::string colours;
  };
  // Both keys must have a colour. If either has none, the pair as a whole falls back to the alert
  // colours, so the known colour of 2 is not mixed with a default for 0.
  const Case cases[] = {
      {1, 2, "4278190081 4278190082"},
      {0, 2, "4294967295 4291887368"},
      {1, 0, "4294967295 4291887368"},
      {14, 255, "4294967295 4291887368"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(WireBytes().header(7, 11).u8(c.key1).u8(c.key2).str("n")),
              Lines{"call CChatDataMgr::AddLocalMsg \"n\" " + c.colours + " 0"})
        << c.key1 << " " << c.key2;
}

TEST_F(GlobalHandlerTest, AnAnnouncementGoesToThePlayerAndTheIgnoredIdsToNobody) {
  // The last value is above the signed 32-bit range and must arrive as 4000000000, not as a
  // negative number.
  EXPECT_EQ(CallsOf(WireBytes().header(7, 23).str("t").str("x").u32(4000000000u)),
            Lines{"call CAnnPlayDataMgr::AddAnn \"t\" \"x\" 4000000000"});
  // Decoded and dropped; 24 is no id of the module; a cut text reaches nobody.
  EXPECT_EQ(CallsOf(WireBytes().header(7, 7).u64(1)), Lines{});
  EXPECT_EQ(CallsOf(WireBytes().header(7, 18)), Lines{});
  EXPECT_EQ(CallsOf(WireBytes().header(7, 24).u64(1)), Lines{});
  // The text claims 10 bytes but 1 follows. The announcement below it lacks its closing number,
  // and a record that is not complete is dropped as a whole.
  EXPECT_EQ(CallsOf(WireBytes().header(7, 8).u16(10).u8('a')), Lines{});
  EXPECT_EQ(CallsOf(WireBytes().header(7, 23).str("t").str("x")), Lines{});
}

} // namespace
