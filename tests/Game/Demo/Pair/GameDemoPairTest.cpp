// Two players in the demo world, each a built Game on one demo gate playing
// its own script: the social windows played between them. They take turns
// by private lines: the one done with its step writes the other a line;
// the other waits for the name on its bar of minimised chats, opens that
// chat from it, and goes on.
#include <tuple>

#include "tests/Game/Demo/GameDemoFixture.h"

namespace {

using gamedemo::GameDemo;
using gamedemo::IntoTheWorld;
using gamedemo::ReadDemoFile;
namespace fs = std::filesystem;

// The text of the first "view PATH ..." line of a run's output.
std::string ViewLine(const std::string& out, const std::string& path) {
  const size_t at = out.find("\nview " + path + " ");
  return at == std::string::npos ? std::string() : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

TEST_F(GameDemo, TwoPlayersPlayTheSocialWindows) {
  // Guest: the line Demo writes arrives while no chat with Demo is open, so
  // Demo's name comes onto the bar; its chat opened from there shows it,
  // and Guest answers.
  const std::string guest = IntoTheWorld("guest") +
                            "expect GameMainInterface\\FriendChatMinWnd\\Btn_0 600000\n"
                            "click GameMainInterface\\FriendChatMinWnd\\Btn_0\n"
                            "expect FriendChatWnd_Demo\n"
                            // Read first, as a person does: Demo has closed its
                            // chat by then and hears the answer on its bar.
                            "wait 1000\n"
                            "view FriendChatWnd_Demo\\ContentRE\n"
                            "type hi demo\n"
                            "key ENTER\n"
                            "wait 500\n"
                            "shot pair-guest\n"
                            "click FriendChatWnd_Demo\\ChatCloseBtn\n"
                            "gone FriendChatWnd_Demo\n"
                            // Demo's word that it has blocked Guest: a line
                            // nearby, then a private line Demo still hears.
                            "expect GameMainInterface\\FriendChatMinWnd\\Btn_0 600000\n"
                            "click GameMainInterface\\FriendChatMinWnd\\Btn_0\n"
                            "expect FriendChatWnd_Demo\n"
                            "click GameMainInterface\\ChatWindow\\ChatInputEdit\n"
                            "type hello all\n"
                            "key ENTER\n"
                            "wait 1000\n"
                            "click FriendChatWnd_Demo\\FriendChatWndInputEdit\n"
                            "type still here\n"
                            "key ENTER\n"
                            "frames 2\n"
                            "click FriendChatWnd_Demo\\ChatCloseBtn\n"
                            "gone FriendChatWnd_Demo\n"
                            // Demo's invitation makes the team button shine;
                            // pressed, it asks, and OK joins Demo's team,
                            // whose portrait stays until Demo leaves it.
                            "expect GameMainInterface\\GameMainBar\\TeamMagic 600000\n"
                            "click GameMainInterface\\GameMainBar\\MakeTeam\n"
                            "expect MessageBox\n"
                            "click MessageBox\\MessageBox_OK\n"
                            "gone MessageBox\n"
                            "expect GameMainInterface\\TeamMemberWindow\\TeamMemberWindow_Empty\\TEAMROLE_0 30000\n"
                            "gone GameMainInterface\\TeamMemberWindow\\TeamMemberWindow_Empty\\TEAMROLE_0 600000\n"
                            // Without a family the bar's family button opens
                            // the list of families; Guest applies to Demo's.
                            // Demo accepts and then says so in a private
                            // line; by then the button opens the family.
                            "click GameMainInterface\\GameMainBar\\Family\n"
                            "expect FamilyListWnd\\ApplyBtn_0 30000\n"
                            "shot pair-family-list\n"
                            "click FamilyListWnd\\ApplyBtn_0\n"
                            "expect GameMainInterface\\FriendChatMinWnd\\Btn_0 600000\n"
                            "click FamilyListWnd\\CloseBtn\n"
                            "gone FamilyListWnd\n"
                            "click GameMainInterface\\GameMainBar\\Family\n"
                            "expect FamilyWnd 30000\n"
                            "wait 500\n"
                            "shot pair-guest-family\n"
                            "windows\n"
                            "click FamilyWnd\\CloseBtn\n"
                            "gone FamilyWnd\n"
                            "quit\n";
  // Demo: Guest made a friend through the friend panel, its row
  // double-clicked, "hi" written; both windows closed, Guest's answer
  // awaited on the bar.
  const std::string demo = IntoTheWorld("demo") +
                           "click GameMainInterface\\GameMainBar\\Contact\n"
                           "expect FriendWindow\n"
                           "click FriendWindow\\AddFriendBtn\n"
                           "expect InputBox\n"
                           "type Guest\n"
                           "click InputBox\\ConfirmBtn\n"
                           "gone InputBox\n"
                           "dblclick-row FriendWindow\\FriendLB 0 30000\n"
                           "expect FriendChatWnd_Guest\n"
                           "type hi\n"
                           "key ENTER\n"
                           // The line handled before the window closes.
                           "frames 2\n"
                           "click FriendChatWnd_Guest\\ChatCloseBtn\n"
                           "gone FriendChatWnd_Guest\n"
                           "click FriendWindow\\CloseBtn\n"
                           "gone FriendWindow\n"
                           "expect GameMainInterface\\FriendChatMinWnd\\Btn_0 600000\n"
                           "click GameMainInterface\\FriendChatMinWnd\\Btn_0\n"
                           "expect FriendChatWnd_Guest\n"
                           "wait 500\n"
                           "shot pair-demo\n"
                           "view FriendChatWnd_Guest\\ContentRE\n"
                           // Guest blocked through the chat panel's block
                           // list, then told so.
                           "click GameMainInterface\\ChatWindow\\BlockBtn\n"
                           "expect ChatBlockListWnd\n"
                           "click ChatBlockListWnd\\AddBtn\n"
                           "expect InputBox\n"
                           "type Guest\n"
                           "click InputBox\\ConfirmBtn\n"
                           "gone InputBox\n"
                           "view ChatBlockListWnd\\BlockList\n"
                           "click ChatBlockListWnd\\CloseBtn\n"
                           "gone ChatBlockListWnd\n"
                           "click FriendChatWnd_Guest\\FriendChatWndInputEdit\n"
                           "type blocked you\n"
                           "key ENTER\n"
                           "frames 2\n"
                           "click FriendChatWnd_Guest\\ChatCloseBtn\n"
                           "gone FriendChatWnd_Guest\n"
                           // Guest's private line comes after its line
                           // nearby: by then both have arrived.
                           "expect GameMainInterface\\FriendChatMinWnd\\Btn_0 600000\n"
                           "chat\n"
                           // A team: the bar's team button opens the team
                           // window, whose form button asks for a name; the
                           // switch being off, a box turns it on and sends
                           // the invitation. Once Guest accepts, the window
                           // shows Demo leading and Guest in its grid; Demo
                           // then leaves, which ends the team for both.
                           "click GameMainInterface\\GameMainBar\\MakeTeam\n"
                           "expect TeamWnd\n"
                           "click TeamWnd\\NewBtn\n"
                           "expect InputBox\n"
                           "type Guest\n"
                           "click InputBox\\ConfirmBtn\n"
                           "gone InputBox\n"
                           "expect MessageBox\n"
                           "click MessageBox\\MessageBox_OK\n"
                           "gone MessageBox\n"
                           "expect GameMainInterface\\TeamMemberWindow\\TeamMemberWindow_Empty\\TEAMROLE_0 600000\n"
                           "enabled TeamWnd\\LeaveBtn\n"
                           "wait 500\n"
                           "shot pair-team\n"
                           "windows\n"
                           "view TeamWnd\\MemberLB\n"
                           "click TeamWnd\\LeaveBtn\n"
                           "gone GameMainInterface\\TeamMemberWindow\\TeamMemberWindow_Empty\\TEAMROLE_0 10000\n"
                           "click TeamWnd\\CloseBtn\n"
                           "gone TeamWnd\n"
                           // The family: the member page's applicant list
                           // shows Guest once it has applied; accepted, its
                           // row goes (the gate's change notice asks for the
                           // list again). Guest is told so in a private
                           // line from the friend panel, which lands on
                           // Guest's bar.
                           "click GameMainInterface\\GameMainBar\\Family\n"
                           "expect FamilyWnd\n"
                           "click FamilyWnd\\FamilyMemberPage\n"
                           "enabled FamilyWnd\\ApplyListBtn 30000\n"
                           "click FamilyWnd\\ApplyListBtn\n"
                           "expect FamilyApplierWnd\\AcceptBtn_0 600000\n"
                           "wait 500\n"
                           "shot pair-family-applicants\n"
                           "view FamilyApplierWnd\\ApplierLB\n"
                           "click FamilyApplierWnd\\AcceptBtn_0\n"
                           "gone FamilyApplierWnd\\AcceptBtn_0 30000\n"
                           "click FamilyApplierWnd\\CloseBtn\n"
                           "gone FamilyApplierWnd\n"
                           "click FamilyWnd\\CloseBtn\n"
                           "gone FamilyWnd\n"
                           "click GameMainInterface\\GameMainBar\\Contact\n"
                           "expect FriendWindow\n"
                           "dblclick-row FriendWindow\\FriendLB 0 30000\n"
                           "expect FriendChatWnd_Guest\n"
                           "type welcome\n"
                           "key ENTER\n"
                           "frames 2\n"
                           "click FriendChatWnd_Guest\\ChatCloseBtn\n"
                           "gone FriendChatWnd_Guest\n"
                           "click FriendWindow\\CloseBtn\n"
                           "gone FriendWindow\n"
                           "quit\n";
  Os::ChildProcess guestGame, demoGame;
  ASSERT_TRUE(Start(guestGame, guest, "guest"));
  ASSERT_TRUE(WaitForPlayers(1, 300)) << ReadDemoFile(root_ / "guest.out") << GateLog();
  ASSERT_TRUE(Start(demoGame, demo, "demo"));
  int guestExit = 0, demoExit = 0;
  const std::string demoOut = Finish(demoGame, "demo", demoExit);
  const std::string guestOut = Finish(guestGame, "guest", guestExit);
  for (const auto& [out, code, tag] : {std::tuple{demoOut, demoExit, "demo"}, {guestOut, guestExit, "guest"}}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(code, 0) << out << ReadDemoFile(root_ / (std::string(tag) + ".err"));
    EXPECT_EQ(out.find("failed"), std::string::npos) << out;
    EXPECT_EQ(gamedemo::StandInCalls(out), "");
  }
  const std::string log = GateLog();
  // Guest applied to Demo's family, Demo saw it among the applicants and
  // accepted it, and Guest's family window then showed the family.
  EXPECT_NE(log.find("2:21 FamilyApplyReq f1=301"), std::string::npos) << log;
  const size_t reply = log.find("2:22 FamilyApplyReplyReq f1=");
  ASSERT_NE(reply, std::string::npos) << log;
  std::string replyLine = log.substr(reply, log.find('\n', reply) - reply);
  replyLine.erase(replyLine.find_last_not_of(' ') + 1);
  EXPECT_TRUE(replyLine.ends_with(" f2=1")) << replyLine;
  EXPECT_EQ(ViewLine(demoOut, "FamilyApplierWnd\\ApplierLB").rfind("view FamilyApplierWnd\\ApplierLB Guest\t", 0), 0u)
      << demoOut;
  const size_t familyName = guestOut.find("\nwindow FamilyWnd\\NameEdit ");
  ASSERT_NE(familyName, std::string::npos) << guestOut;
  EXPECT_NE(guestOut.substr(familyName, guestOut.find('\n', familyName + 1) - familyName).find("\"Meadow Guard\""),
            std::string::npos)
      << guestOut.substr(familyName, 120);
  EXPECT_NE(log.find("2:13 FriendAddReq f1=\"Guest\""), std::string::npos) << log;
  EXPECT_NE(log.find("2:1 PrivateChat f1=5 f2.f1=\"Guest\" f2.f2=\"hi\""), std::string::npos) << log;
  EXPECT_NE(log.find("2:1 PrivateChat f1=5 f2.f1=\"Demo\" f2.f2=\"hi demo\""), std::string::npos) << log;
  // Each read the other's line in its chat window.
  EXPECT_NE(ViewLine(guestOut, "FriendChatWnd_Demo\\ContentRE").find(" | hi"), std::string::npos) << guestOut;
  EXPECT_NE(ViewLine(demoOut, "FriendChatWnd_Guest\\ContentRE").find(" | hi demo"), std::string::npos) << demoOut;
  // Demo blocked Guest: Guest's line nearby reached the gate but not
  // Demo's chat, while its private line still came.
  EXPECT_EQ(ViewLine(demoOut, "ChatBlockListWnd\\BlockList"), "view ChatBlockListWnd\\BlockList Guest") << demoOut;
  EXPECT_NE(log.find("2:2 ChannelChatReq f1=1 f2=\"hello all\""), std::string::npos) << log;
  EXPECT_NE(log.find("2:1 PrivateChat f1=5 f2.f1=\"Demo\" f2.f2=\"still here\""), std::string::npos) << log;
  EXPECT_NE(demoOut.find("\nchat-view "), std::string::npos) << demoOut;
  EXPECT_EQ(demoOut.find("hello all"), std::string::npos) << demoOut;
  // The team: invited, accepted, shown to its leader, left.
  EXPECT_NE(log.find("2:5 TeamInviteReq f1=\"Guest\""), std::string::npos) << log;
  EXPECT_NE(log.find("2:7 TeamInviteReplyReq f1=\"Demo\" f2=1"), std::string::npos) << log;
  const size_t leader = demoOut.find("\nwindow TeamWnd\\LeaderEdit ");
  const std::string leaderLine = leader == std::string::npos
                                     ? std::string()
                                     : demoOut.substr(leader + 1, demoOut.find('\n', leader + 1) - leader - 1);
  EXPECT_NE(leaderLine.find("\"Demo\""), std::string::npos) << demoOut;
  EXPECT_NE(ViewLine(demoOut, "TeamWnd\\MemberLB").find("Guest"), std::string::npos) << demoOut;
  EXPECT_NE(log.find("2:9 TeamLeaveReq"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(root_ / "pair-team.png"));
  EXPECT_TRUE(fs::exists(root_ / "pair-guest.png"));
  EXPECT_TRUE(fs::exists(root_ / "pair-demo.png"));
  EXPECT_TRUE(fs::exists(root_ / "pair-family-list.png"));
  EXPECT_TRUE(fs::exists(root_ / "pair-family-applicants.png"));
  EXPECT_TRUE(fs::exists(root_ / "pair-guest-family.png"));
}

} // namespace
