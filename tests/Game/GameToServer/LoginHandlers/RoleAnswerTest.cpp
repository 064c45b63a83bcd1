// Role lists and the answers to creating, deleting and recovering roles,
// nesting inside the login answer, and a hostile login server, through the
// real session, router and handlers against the gate scripts of
// tools/testgate/login/.
#include <filesystem>
#include <map>

#include "Game/GameToServer/LoginHandlers/LoginGateFixture.h"
#include "Platform/Os/ChildProcess.h"
#include "tests/TestPaths.h"

namespace {

using Names = std::map<uint64_t, std::string>;

// The recurring first call of a role list that was accepted, and part of the other role answers; a
// refused list must not produce it.
const char* const kShowRoles = "call GUIFormManager::ShowSelectRole";

// The cases share one connection and send the same request each time, so the gate's script tells
// the answers apart by order alone: a case added, dropped or moved here needs the same change in
// role-lists.gate.
TEST_F(LoginGateTest, RoleListsRefillTheNameMapAndTheSelectionsLists) {
  struct Case {
    const char* name;
    // Decides whether SetVisibleM is expected: with 0 the list is filled but the window is hidden
    // by "SetVisibleM obj 0", with 1 that call is absent.
    int shown; // the login window's door has opened
    // All calls of the case in order. The last one is also what the run waits for, so it has to be
    // the call that ends the answer.
    Lines lines;
    // The whole map after the answer, not just additions. Role 104 in the first case shows why it
    // is checked separately: "Di" is in the map although neither AddRole nor AddRecoverRole is
    // called for it.
    Names names;
  };
  const Case cases[] = {
      {"twelve counted, ten carried, before the door opened",
       0,
       {kShowRoles, "call SelectRole::CloseWaitBox obj", "call SelectRole::SetVisibleM obj 0",
        "call SelectRole::ClearRoleLists obj", "call SelectRole::AddRole obj 101 \"Ann\"",
        "call SelectRole::AddRecoverRole obj 102 \"Bo\"", "call SelectRole::AddRole obj 103 \"Cy\"",
        "call SelectRole::AddRecoverRole obj 105 \"Ed\"", "call SelectRole::AddRole obj 106 \"Fa\"",
        "call SelectRole::AddRole obj 107 \"Gu\"", "call SelectRole::AddRecoverRole obj 108 \"Hu\"",
        "call SelectRole::AddRole obj 109 \"Io\"", "call SelectRole::AddRole obj 110 \"Jo\"",
        "call SelectRole::SelectRoleById obj 106"},
       {{101, "Ann"},
        {102, "Bo"},
        {103, "Cy"},
        {104, "Di"},
        {105, "Ed"},
        {106, "Fa"},
        {107, "Gu"},
        {108, "Hu"},
        {109, "Io"},
        {110, "Jo"}}},
      {"no roles",
       1,
       {kShowRoles, "call SelectRole::CloseWaitBox obj", "call SelectRole::ClearRoleLists obj",
        "call SelectRole::SelectRoleById obj 0"},
       {}},
      {"one id twice",
       1,
       {kShowRoles, "call SelectRole::CloseWaitBox obj", "call SelectRole::ClearRoleLists obj",
        "call SelectRole::AddRole obj 301 \"One\"", "call SelectRole::AddRole obj 301 \"Two\"",
        "call SelectRole::SelectRoleById obj 301"},
       {{301, "Two"}}},
      // The selection's wait ends with the text; it stays as it was.
      {"refused", 1, {"call SelectRole::OnRoleListError obj \"role server busy\""}, {}},
  };
  StartGate("role-lists.gate");
  ASSERT_TRUE(Connect());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calls pile up across connecting and earlier cases, and the comparison below is of the whole
    // list, so it has to start empty.
    calls.clear();
    // Set before the request goes out, since the answer is handled inside the passes that
    // RunUntilCall makes.
    env().roleSelectionShown = c.shown;
    SendHeader(9);
    // A missing answer ends the test here, because the next request would otherwise be compared
    // with the wrong answer.
    ASSERT_TRUE(RunUntilCall(c.lines.back()));
    EXPECT_EQ(CallLines(), c.lines);
    // Each case starts with the names the one before it left. The refused case follows the one
    // that stored 301 as "Two" and expects an empty map, so a refusal drops the old names as well.
    EXPECT_EQ(RoleNameMap::Instance().Names(), c.names);
  }
  EXPECT_EQ(RoleNameMap::Instance().Find(301), nullptr);
}

TEST_F(LoginGateTest, CreationDeletionAndRecoveryAnswers) {
  struct Case {
    const char* name;
    // The message id put in the header; it picks which of the three kinds of answer the gate
    // gives.
    uint16_t request;
    Lines lines;
  };
  // Shared by deletion and recovery, which are both expected to turn the same code into the same
  // text.
  const std::string lastCodeText = "call Tools::ShowErroeMessageBox \"" + Utf8("怪物没有模板信息") + "\"";
  // One creation request covers two answers. The refusal only opens a box with its text;
  // CloseCreateRole and the return to the role selection belong to the success after it.
  const Case cases[] = {
      {"creation: refused with a text, then done",
       3,
       {"call MessageBoxCL::MessageBoxCL \"MessageBox\" 0 1", "call MessageBoxCL::SetMessageText obj \"name taken\"",
        "call GUIFormManager::CloseCreateRole", kShowRoles}},
      // 3542, -1 and 0x80000000 show nothing; 3541 is the table's last text.
      {"deletion", 5, {lastCodeText, kShowRoles, "call SelectRole::OnRoleDeleted obj 103"}},
      {"recovery", 7, {lastCodeText, kShowRoles, "call SelectRole::OnRoleRecovered obj 102"}},
  };
  StartGate("role-answers.gate");
  ASSERT_TRUE(Connect());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    SendHeader(c.request);
    // An answer that shows nothing leaves no call to wait for, so the wait is for the last visible
    // one; the full comparison then catches any call a silent code made before it.
    ASSERT_TRUE(RunUntilCall(c.lines.back()));
    EXPECT_EQ(CallLines(), c.lines);
  }
  // State 3 is a finished handshake: codes without a text must not cost the session.
  EXPECT_EQ(net->GetHandshakeState(), 3);
}

// Handling the login answer writes to the gate, and that write runs a pass of its own which may
// dispatch the frame behind it. The expected order proves the nesting: the list's calls come first
// although the login answer arrived earlier.
TEST_F(LoginGateTest, ARoleListInTheLoginAnswersWriteIsHandledOnceInsideIt) {
  struct Case {
    const char* name;
    Lines after; // the login answer's own calls, after its nested pass
  };
  const Case cases[] = {
      {"already online",
       {"call GUIFormManager::CloseAllSenceGUI", "call GUIFormManager::ShowServerSelect",
        "call MessageBoxCL::MessageBoxCL \"MessageBox\" 0 0",
        "call MessageBoxCL::SetMessageText obj \"" + Utf8("帐号已经在线") + "\""}},
      // The answer's text is read after the nested pass decoded the list.
      {"refused with a text",
       {"call GUIFormManager::CloseSelectRole", "call GUIFormManager::ShowServerSelect",
        "call Tools::ShowErroeMessageBox \"account locked\""}},
  };
  const Lines list = {kShowRoles,
                      "call SelectRole::CloseWaitBox obj",
                      "call SelectRole::SetVisibleM obj 0",
                      "call SelectRole::ClearRoleLists obj",
                      "call SelectRole::AddRole obj 301 \"Ann\"",
                      "call SelectRole::AddRole obj 302 \"Bo\"",
                      "call SelectRole::SelectRoleById obj 302"};
  StartGate("nested.gate");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both login answers end the session, so each case needs a fresh connection to the same gate.
    ASSERT_TRUE(Connect());
    SendLogin();
    ASSERT_TRUE(RunUntilCall(c.after.back()));
    // The awaited call is the last expected one; these extra passes give a list that was wrongly
    // queued a second time the chance to show up in the comparison.
    for (int i = 0; i < 20; ++i)
      net->Run();
    Lines expected = list;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(CallLines(), expected);
    EXPECT_EQ(RoleNameMap::Instance().Names(), (Names{{301, "Ann"}, {302, "Bo"}}));
    EXPECT_EQ(env().loginCounter, 0);
    EXPECT_EQ(net->GetMode(), 0);
  }
}

TEST_F(LoginGateTest, AHostileLoginServerTouchesNothingOutsideTheRecords) {
  StartGate("hostile.gate");
  ASSERT_TRUE(Connect());
  SendLogin();
  // One long text serves the list error, the message box and the final login result, so a copy
  // that is cut short anywhere fails a count below.
  const std::string t255(255, 'T');
  // The end marker: this call is expected once and last, so everything sent before it has been
  // handled by the time it appears.
  ASSERT_TRUE(RunUntilCall("call Tools::ShowErroeMessageBox \"" + t255 + "\""));
  for (int i = 0; i < 20; ++i)
    net->Run();
  // Refused codes left the code alone; the one counting 129 kept 128 bytes.
  EXPECT_EQ(env().randomCode, std::string(128, 'B'));
  // Names at the field's limit whole, the cut character's first byte kept:
  // the name is the server's as it came.
  EXPECT_EQ(RoleNameMap::Instance().Names(),
            (Names{{0, ""}, {1, std::string(31, 'A')}, {2, std::string(30, 'B') + "\xb0"}, {3, ""}}));
  const Lines lines = CallLines();
  // Counts the lines that begin with the given text. A prefix may stop before the arguments to
  // count every call of a method, or include the closing quote to pin the whole text.
  auto count = [&](const std::string& start) {
    int n = 0;
    for (const auto& line : lines)
      n += line.compare(0, start.size(), start) == 0;
    return n;
  };
  EXPECT_EQ(count("call SelectRole::ClearRoleLists"), 2); // the two good lists only
  EXPECT_EQ(count("call SelectRole::AddRecoverRole obj 3"), 2);
  EXPECT_EQ(count("call SelectRole::OnRoleListError obj \"" + t255 + "\""), 1);
  EXPECT_EQ(count("call MessageBoxCL::SetMessageText obj \"ABC\""), 1);
  EXPECT_EQ(count("call MessageBoxCL::SetMessageText obj \"" + t255 + "\""), 1);
  EXPECT_EQ(count("call SelectRole::OnRoleDeleted"), 0);
  EXPECT_EQ(count("call SelectRole::OnRoleRecovered"), 0);
  EXPECT_EQ(count("call Tools::ShowErroeMessageBox"), 1);
  // The session ended with the unknown login result, and the client lives.
  EXPECT_EQ(net->GetMode(), 0);
  // Taken after the extra passes, so this also shows that no handler ran once the session was
  // over.
  EXPECT_EQ(lines.back(), "call Tools::ShowErroeMessageBox \"" + t255 + "\"");
}

// gametool net-session --handlers runs the handlers behind printing seams.
TEST(NetSessionHandlersTest, PrintsTheWindowCallsAndWhatTheClientKept) {
  // The gate lives in this process and gametool runs as a child, so what the handlers did can be
  // judged only from the child's printed output and exit code.
  std::string error;
  std::ifstream in(std::string(LOGIN_GATES) + "/welcome.gate", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto script = GameTools::ParseGateScript(text.str(), &error);
  ASSERT_TRUE(script) << error;
  GameTools::TestGate gate({}, *script);
  ASSERT_TRUE(gate.Start());
  // Emptied first, so that an out.txt left by an earlier run cannot satisfy the checks.
  const std::filesystem::path folder =
      std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "net-session-handlers";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto out = folder / "out.txt";
  // Area, address, port and server id, in the server list's form. The port is asked of the gate
  // after it has started.
  const std::string entry = "area|127.0.0.1|" + std::to_string(gate.Port()) + "|5";
  ASSERT_EQ(Os::RunProgram({GAMETOOL_PROGRAM, "net-session", "--handlers", "--send",
                            std::string(LOGIN_GATES) + "/login-window.txt", "--seconds", "2", "area", entry},
                           out.string()),
            0);
  std::ifstream result(out, std::ios::binary);
  std::stringstream printed;
  printed << result.rdbuf();
  const std::string output = printed.str();
  // The line end is part of the search, so a longer name list or extra arguments after the
  // expected text fail.
  for (const std::string line :
       {"sent 1:0", "sent 1:9", "call LoginGUI::SetDoorOpen obj 1", "call SelectRole::AddRole obj 101 \"Ann\"",
        "call SelectRole::AddRecoverRole obj 102 \"Bo\"", "call SelectRole::SelectRoleById obj 106",
        "env user_id=4242 login_counter=0 auto_reconnect=0 random_code_len=128",
        "rolenames 101=Ann 102=Bo 103=Cy 104=Di 105=Ed 106=Fa 107=Gu 108=Hu 109=Io 110=Jo"})
    EXPECT_NE(output.find(line + "\n"), std::string::npos) << line << "\n" << output;
  // The env line gives the random code's length, 128, and the code's characters must not be
  // printed.
  EXPECT_EQ(output.find("0123456789abcdef"), std::string::npos);

  // A file of records that does not read ends the command before it starts.
  const int connections = gate.Connections();
  // Each text also holds 1:0 or 1:9, which the run above sent without trouble, so a readable
  // record next to an unreadable one must not be sent either.
  const std::string bad[] = {"1:0\nf1=\"a\"\n9:1\n", "f1=1\n1:9\n", "1:9 f7=1\n"};
  for (const std::string& text : bad) {
    // The stream is a temporary, closed at the end of this statement; the child therefore finds
    // the file complete.
    std::ofstream(folder / "bad.txt", std::ios::binary) << text;
    EXPECT_EQ(Os::RunProgram({GAMETOOL_PROGRAM, "net-session", "--send", (folder / "bad.txt").string(), "area", entry}),
              2)
        << text;
  }
  // The entry still points at the running gate, so a command that connected before reading its
  // file would raise the count.
  EXPECT_EQ(gate.Connections(), connections);
  std::filesystem::remove_all(folder);
}

} // namespace
