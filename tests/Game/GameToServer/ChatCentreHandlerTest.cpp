// The handlers of the chat and social centre, as the seams see them.
#include <string>
#include <vector>

#include "Game/GameToServer/ResultCodeText.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "HandlerFixture.h"
#include "TestProgramFolder.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

using ChatLines = std::vector<std::string>;

// Feeds single messages of module 2 to the handlers and compares the recorded seam calls, in
// order, with the expected lines. A payload is built field by field after its module and id,
// CallsOf runs it and returns what it caused, and an empty list means the message was dropped.
// Records and windows appear in those lines as obj, strings in quotes and colours as decimal
// numbers. Window state and game settings last from one message to the next within a test, so the
// order of the checks matters.
class ChatCentreHandlerTest : public HandlerTest {
protected:
  // The settings are one shared instance, and a test here changes them; without the reset the next
  // test would start with that change.
  void TearDown() override {
    CGameSettingMgr::ResetForTest();
    HandlerTest::TearDown();
  }
};

TEST_F(ChatCentreHandlerTest, AFriendAddResultIsItsLineAndAnUnknownOneNothing) {
  struct Case {
    int result;
    std::string text; // program text; empty: nothing shown
  };
  // Results 0 to 7 each have a sentence with the name in it, except 5, which speaks of the
  // player's own list. From 8 up to the byte's limit of 255 nothing is shown.
  const Case cases[] = {
      {0, "添加好友 阿三 成功。"},
      {1, "阿三 不同意添加好友。"},
      {2, "阿三 不允许加为好友。"},
      {3, "阿三 不在线或者不存在，添加好友失败。"},
      {4, "阿三 的好友人数已满，添加好友失败。"},
      {5, "你的好友人数已满，添加好友失败。"},
      {6, "阿三 设置了拒绝加好友，添加好友失败。"},
      {7, "阿三 已经是你的好友了。"},
      {8, ""},
      {9, ""},
      {255, ""},
  };
  for (const Case& c : cases) {
    // The expected text is converted to UTF-8, the form in which the line is recorded. The two
    // numbers are the colours 0xFFFFFFFF and 0xFFD10108.
    const ChatLines expected =
        c.text.empty() ? ChatLines{}
                       : ChatLines{"call Tools::AddTempSystemInfo \"" + Utf8(c.text) + "\" 4294967295 4291887368"};
    EXPECT_EQ(CallsOf(WireBytes().header(2, 15).str("阿三").u8(c.result)), expected) << c.result;
  }
  // A name's own markup never reaches the line (it would colour it, or
  // become a link).
  EXPECT_EQ(CallsOf(WireBytes().header(2, 15).str("#COLORFF0000#Ann#UILINK<x>#").u8(1)),
            ChatLines{"call Tools::AddTempSystemInfo \"" + Utf8("Ann 不同意添加好友。") + "\" 4294967295 4291887368"});
}

// Kind 5 hands over the name and text as two strings, kind 6 the whole record. Other kinds, such
// as 7 and 0, are dropped without a line.
TEST_F(ChatCentreHandlerTest, PrivateChatGoesByKind) {
  const auto chat = [](int kind) { return WireBytes().header(2, 1).u8(kind).str("who").str("hi"); };
  EXPECT_EQ(CallsOf(chat(5)), ChatLines{"call CFriendDataMgr::OnFriendChat \"who\" \"hi\""});
  EXPECT_EQ(CallsOf(chat(6)), ChatLines{"call CChatDataMgr::OnPrivateChat obj"});
  EXPECT_EQ(CallsOf(chat(7)), ChatLines{});
  EXPECT_EQ(CallsOf(chat(0)), ChatLines{});
}

TEST_F(ChatCentreHandlerTest, NoticesGoToTheOpenListOrAsAlertLinesWhileWanted) {
  // The kind decides the route: 8 needs the main interface open, 11 depends on a setting, and 9
  // goes nowhere even with the interface open.
  const auto notice = [](int kind) { return WireBytes().header(2, 4).u8(kind).u8(0).str("n"); };
  EXPECT_EQ(CallsOf(notice(8)), ChatLines{});
  windows.GUIFormManager_ShowMainInterface();
  EXPECT_EQ(CallsOf(notice(8)), ChatLines{"call SysMsgWindow::AddMsg obj \"n\""});
  // The setting is switched both ways here, so the check does not depend on its default. With it
  // on, the notice becomes a local chat line in the alert colours.
  CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData[5] = true;
  EXPECT_EQ(CallsOf(notice(11)), ChatLines{"call CChatDataMgr::AddLocalMsg \"n\" 4294967295 4291887368 0"});
  CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData[5] = false;
  EXPECT_EQ(CallsOf(notice(11)), ChatLines{});
  EXPECT_EQ(CallsOf(notice(9)), ChatLines{});
}

TEST_F(ChatCentreHandlerTest, AnEmptyFriendListChangesNothingAndALongOneIsCut) {
  // An empty list does not even reach the store as an empty record, unlike the title and mail
  // lists further down, which are handed on with a count of 0.
  EXPECT_EQ(CallsOf(WireBytes().header(2, 16).u64(1).u32(0)), ChatLines{});
  // A count above what a list carries does not decode: nothing reaches the store.
  EXPECT_EQ(CallsOf(WireBytes().header(2, 16).u64(1).u32(4000000000u)), ChatLines{});
}

TEST_F(ChatCentreHandlerTest, MailResultsAndTheNewMailReminder) {
  // The last field is a result code. With 0 the mail store gets the mail's id and the operation;
  // any other code tried here becomes a system line instead, and a code without a text gives an
  // empty line, not silence.
  EXPECT_EQ(CallsOf(WireBytes().header(2, 57).u64(9).u8(2).u32(0)), ChatLines{"call CMailDataMgr::OnMailOp 9 2"});
  EXPECT_EQ(CallsOf(WireBytes().header(2, 57).u64(9).u8(2).u32(4000000000u)), ChatLines{"call Tools::AddSysMsg \"\""});
  EXPECT_EQ(CallsOf(WireBytes().header(2, 57).u64(9).u8(2).u32(1)),
            ChatLines{"call Tools::AddSysMsg \"" + Utf8(GetResultCodeText(1)) + "\""});
  EXPECT_EQ(CallsOf(WireBytes().header(2, 64)), ChatLines{"call RequestMsgList::Push \"" + Utf8("新邮件提醒") + "\""});
}

// With a script host the reminder is also script event 21, after the request.
TEST_F(ChatCentreHandlerTest, TheNewMailReminderIsAlsoAScriptEvent) {
  TestProgramFolder game;
  LuaScriptManager::ResetForTest();
  LuaScriptManager::GetInstance()->Init();
  // The observer adds to the same list the seam calls go to, which is what lets the test check
  // that the request comes before the event.
  SetLuaEventObserver([this](int event, const LuaEventValue*, int count) {
    calls.push_back("lua-event " + std::to_string(event) + " " + std::to_string(count));
  });
  const ChatLines heard = CallsOf(WireBytes().header(2, 64));
  // The observer holds a pointer to this test, so it is taken out before the script host is reset
  // and before the test object goes.
  SetLuaEventObserver(nullptr);
  LuaScriptManager::ResetForTest();
  EXPECT_EQ(heard, (ChatLines{"call RequestMsgList::Push \"" + Utf8("新邮件提醒") + "\"", "lua-event 21 0"}));
}

// The u32 is the block's length in bytes. Of the five bytes "ab", zero, "cd" only "ab" is kept;
// the second block has no zero, so its length of 3 ends the text.
TEST_F(ChatCentreHandlerTest, FamilyTextsEndAtTheirFirstZeroInsideTheBlock) {
  EXPECT_EQ(CallsOf(WireBytes().header(2, 27).u32(5).u8('a').u8('b').u8(0).u8('c').u8('d')),
            ChatLines{"call CFamilyDataMgr::SetFamilyText \"ab\""});
  EXPECT_EQ(CallsOf(WireBytes().header(2, 28).u32(3).u8('x').u8('y').u8('z')),
            ChatLines{"call CFamilyDataMgr::SetFamilyLongText \"xyz\""});
}

TEST_F(ChatCentreHandlerTest, TheOtherAnswersReachTheirStoreWithTheirRecord) {
  struct Case {
    WireBytes payload;
    std::string call;
  };
  // Each payload must cause exactly one call. Plain values are printed as they were read, so the
  // flags 0x31 appear as 49, while larger records show just as obj.
  const Case cases[] = {
      {WireBytes().header(2, 3).u8(1).str("a").str("b"), "call CChatDataMgr::OnChannelChat obj"},
      {WireBytes().header(2, 10).u64(3).u8(0), "call CTeamDataMgr::OnMemberLeave obj"},
      {WireBytes().header(2, 11).u64(3), "call CTeamDataMgr::OnLeaderChange obj"},
      {WireBytes().header(2, 14).str("p"), "call CFriendDataMgr::OnAddedByOther \"p\""},
      {WireBytes().header(2, 24).u64(7).str("f"), "call CFamilyDataMgr::OnFamilyInvite 7 \"f\""},
      {WireBytes().header(2, 41).str("f"), "call CFamilyDataMgr::OnAllyInvite \"f\""},
      {WireBytes().header(2, 45), "call CFamilyDataMgr::PromptFamilyName"},
      {WireBytes().header(2, 48).u32(0x31), "call CFamilyDataMgr::OnRefreshFlags 49"},
      {WireBytes().header(2, 38).str("l").str("f"), "call CFamilyDataMgr::OnKicked obj"},
      {WireBytes().header(2, 63).str("n").str("t"), "call CChatDataMgr::OnSpeakerChat obj"},
      {WireBytes().header(2, 29).u32(0), "call CFamilyDataMgr::OnTitleList obj"},
      {WireBytes().header(2, 53).u32(0), "call CMailDataMgr::OnMailList obj"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(c.payload), ChatLines{c.call}) << c.call;
}

TEST_F(ChatCentreHandlerTest, AMailIsShownInTheMailWindowOpenedForIt) {
  // The same payload is sent twice: the first opens the window and fills it, the second finds the
  // window left open by the first. Swapping or separating the two checks would change what they
  // expect.
  const WireBytes mail = WireBytes().header(2, 55).u64(12).str("m").u32(1).u32(2).u8(0);
  EXPECT_EQ(CallsOf(mail), (ChatLines{"call GUIFormManager::ShowMailWnd", "call MailWnd::SetMail obj 12 obj"}));
  // Already open: shown in it without opening again.
  EXPECT_EQ(CallsOf(mail), ChatLines{"call MailWnd::SetMail obj 12 obj"});
}

} // namespace
