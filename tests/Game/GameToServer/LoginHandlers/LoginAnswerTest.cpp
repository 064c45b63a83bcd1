// The login server's answers to a login, a kick and re-logins, through the
// real session, router and handlers, against the gate scripts of
// tools/testgate/login/: what the windows are asked, what the gate sees,
// what the client keeps and logs.
#include "Game/GameToServer/LoginHandlers/LoginGateFixture.h"
#include "Platform/Os/DebugOutput.h"

namespace {

const std::vector<uint8_t> kLeaveBeforeScene = {9, 0, 0, 0, 1, 0, 2, 0, 0}; // 1:2 {0}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += part;
  return out;
}

TEST_F(LoginGateTest, AnAcceptedLoginKeepsTheCodeAndTheUserIdAndOpensTheDoor) {
  Os::DebugOutputCapture debug;
  StartGate("welcome.gate");
  ASSERT_TRUE(Connect());
  windows().GUIFormManager_ShowLoginGUI();
  calls.clear();
  env().autoReconnect = 1;
  SendLogin();
  ASSERT_TRUE(RunUntilCall("call LoginGUI::SetDoorOpen"));
  EXPECT_EQ(CallLines(), Lines{"call LoginGUI::SetDoorOpen obj 1"});
  EXPECT_EQ(env().randomCode, Repeat("0123456789abcdef", 8));
  EXPECT_EQ(env().userId, 4242u);
  EXPECT_TRUE(Logged("获得 UserID:4242"));
  EXPECT_EQ(env().loginCounter, 0);
  EXPECT_EQ(env().autoReconnect, 1);
  EXPECT_EQ(net->GetHandshakeState(), 3);
  // The code is a credential: only its length reaches the debugger.
  const std::string debugText = debug.Take();
  EXPECT_NE(debugText.find(Utf8("收到随机码:128")), std::string::npos) << debugText;
  EXPECT_EQ(debugText.find("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(NewLog().find("0123456789abcdef"), std::string::npos);
}

TEST_F(LoginGateTest, AnAcceptedLoginWithoutTheLoginWindowStillKeepsTheUserId) {
  StartGate("welcome.gate");
  ASSERT_TRUE(Connect());
  windows().GUIFormManager_CloseLoginGUI();
  calls.clear();
  SendLogin();
  ASSERT_TRUE(RunUntil([] { return env().userId == 4242u; }));
  EXPECT_TRUE(Logged("获得 UserID:4242"));
  EXPECT_EQ(FindCall("call LoginGUI::SetDoorOpen"), -1);
  EXPECT_EQ(env().loginCounter, 0);
}

TEST_F(LoginGateTest, AnAccountAlreadyOnlineLeavesTheGateAndReturnsToTheServerSelection) {
  StartGate("already-online.gate");
  ASSERT_TRUE(Connect(7));
  env().autoReconnect = 1;
  net->SetReLoginSent(1);
  SendLogin();
  ASSERT_TRUE(RunUntilCall("call MessageBoxCL::SetMessageText"));
  EXPECT_EQ(CallLines(), (Lines{"call GUIFormManager::CloseAllSenceGUI", "call GUIFormManager::ShowServerSelect",
                                "call MessageBoxCL::MessageBoxCL \"MessageBox\" 0 0",
                                "call MessageBoxCL::SetMessageText obj \"" + Utf8("帐号已经在线") + "\""}));
  // The gate was set again (its re-login flag cleared) and left before any
  // window was asked.
  EXPECT_FALSE(calls.front().connected);
  EXPECT_EQ(net->GetReLoginSent(), 0);
  EXPECT_EQ(net->GetServerId(), 7u);
  EXPECT_EQ(net->GetServerPort(), gate().Port());
  const std::string log = NewLog();
  const size_t address = log.find("初始化链接:127.0.0.1：" + std::to_string(gate().Port()));
  ASSERT_NE(address, std::string::npos);
  EXPECT_LT(address, log.find("Disconect All"));
  ASSERT_TRUE(gate().WaitForLine("recv 1:2 9", 5000));
  EXPECT_EQ(FramesOf(1, 2).at(0), kLeaveBeforeScene);
  EXPECT_EQ(net->GetMode(), 0);
  EXPECT_EQ(env().autoReconnect, 0);
  EXPECT_EQ(env().loginCounter, 0);
  EXPECT_EQ(boxes, std::vector<std::string>{Utf8("帐号已经在线")});
}

TEST_F(LoginGateTest, AWrongPasswordConnectsToTheSameGateAgainAtOnce) {
  StartGate("wrong-password.gate");
  ASSERT_TRUE(Connect(7));
  void* first = net->GetGameSession();
  env().autoReconnect = 1;
  SendLogin();
  ASSERT_TRUE(RunUntilCall("call MessageBoxCL::SetMessageText"));
  // Within the same answer the session left the gate and is on a new
  // connection to it.
  EXPECT_EQ(env().autoReconnect, 0);
  EXPECT_EQ(env().loginCounter, 0);
  EXPECT_EQ(net->GetMode(), 1);
  EXPECT_NE(net->GetGameSession(), nullptr);
  EXPECT_EQ(net->GetServerId(), 7u);
  EXPECT_EQ(env().gameHost, "127.0.0.1"); // the latency probe's host is kept
  ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));
  // The box came first, on the old connection; the new one, once up, only
  // shows the login window again.
  EXPECT_EQ(CallLines(), (Lines{"call MessageBoxCL::MessageBoxCL \"MessageBox\" 0 1",
                                "call MessageBoxCL::SetMessageText obj \"" + Utf8("输入密码错误") + "\"",
                                "call GUIFormManager::CloseServerSelect", "call GUIFormManager::ShowLoginGUI"}));
  EXPECT_EQ(calls[1].session, first);
  ASSERT_TRUE(gate().WaitForLine("recv 1:2 9", 5000));
  EXPECT_EQ(gate().Connections(), 2);
  EXPECT_TRUE(RunUntil([&] { return gate().OpenConnections() == 1; }));
  // The login window was never closed: the password is typed again on the
  // new connection, and this time the gate takes it.
  EXPECT_EQ(FindCall("call GUIFormManager::CloseLoginGUI"), -1);
  calls.clear();
  SendLogin();
  ASSERT_TRUE(RunUntilCall("call LoginGUI::SetDoorOpen"));
  EXPECT_EQ(env().userId, 4242u);
  EXPECT_EQ(env().loginCounter, 0);
}

TEST_F(LoginGateTest, AnyOtherRefusalLeavesForTheServerSelectionWithTheServersText) {
  struct Case {
    const char* name;
    Lines lines;
  };
  const Case cases[] = {
      {"a text",
       {"call GUIFormManager::CloseSelectRole", "call GUIFormManager::ShowServerSelect",
        "call Tools::ShowErroeMessageBox \"account locked\""}},
      {"no text", {"call GUIFormManager::CloseSelectRole", "call GUIFormManager::ShowServerSelect"}},
  };
  StartGate("refused.gate");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Connect());
    env().autoReconnect = 1;
    SendLogin();
    ASSERT_TRUE(RunUntilCall("call GUIFormManager::ShowServerSelect"));
    for (int i = 0; i < 20; ++i)
      net->Run();
    EXPECT_EQ(CallLines(), c.lines);
    EXPECT_FALSE(calls.front().connected);
    EXPECT_EQ(net->GetMode(), 0);
    EXPECT_EQ(env().autoReconnect, 0);
    EXPECT_EQ(env().loginCounter, 0);
  }
  // The gate thread records the second leave frame in its own time.
  EXPECT_TRUE(RunUntil([&] { return FramesOf(1, 2).size() == 2u; }));
  std::string log = NewLog();
  EXPECT_NE(log.find("OnRecv_LoginAck Error"), std::string::npos);
}

TEST_F(LoginGateTest, AKickOnlyLogsTheServersTextAndLeavesWithoutReconnecting) {
  StartGate("kick.gate");
  ASSERT_TRUE(Connect());
  env().autoReconnect = 1;
  SendLogin();
  ASSERT_TRUE(RunUntilCall("call MessageBoxCL::SetTypeAndData"));
  ASSERT_TRUE(gate().WaitForLine("recv 1:2 9", 5000));
  // Long enough for the link's end to reach the session: it must not reconnect
  // nor tell the player a second time.
  EXPECT_TRUE(RunUntil([&] { return gate().OpenConnections() == 0; }));
  for (int i = 0; i < 50; ++i)
    net->Run();
  EXPECT_EQ(CallLines(), (Lines{"call MessageBoxCL::MessageBoxCL \"MessageBox\" 0 0",
                                "call MessageBoxCL::SetMessageText obj \"" + Utf8("与服务器断开连接") + "\"",
                                "call MessageBoxCL::SetTypeAndData obj 2 null"}));
  EXPECT_FALSE(calls.front().connected);
  EXPECT_TRUE(Logged("OnRecv_KickUserNtf :kicked by an administrator"));
  EXPECT_TRUE(Logged("Disconect OnRecv_KickUserNtf"));
  EXPECT_EQ(env().autoReconnect, 0);
  EXPECT_EQ(net->GetMode(), 0);
  EXPECT_EQ(gate().Connections(), 1);
}

TEST_F(LoginGateTest, AnAcceptedReloginOnlyLogsARefusedOneLeaves) {
  StartGate("relogin.gate");
  ASSERT_TRUE(Connect());
  void* session = net->GetGameSession();
  net->SetReLoginSent(1);
  SendHeader(13);
  ASSERT_TRUE(RunUntil([&] { return Logged("重连成功"); }));
  EXPECT_EQ(env().randomCode, "abc");
  EXPECT_EQ(net->GetReLoginSent(), 0);
  EXPECT_EQ(net->GetGameSession(), session);
  EXPECT_EQ(net->GetHandshakeState(), 3);
  EXPECT_TRUE(calls.empty());

  // In the world, after a lost link: the refusal stops the reconnecting.
  env().inGame = 1;
  env().autoReconnect = 1;
  net->SetReLoginSent(1);
  SendHeader(13);
  ASSERT_TRUE(RunUntilCall("call MessageBoxCL::SetTypeAndData"));
  EXPECT_EQ(env().autoReconnect, 0);
  EXPECT_EQ(CallLines(), (Lines{"call MessageBoxCL::MessageBoxCL \"MessageBox\" 0 0",
                                "call MessageBoxCL::SetMessageText obj \"" + Utf8("重连服务器失败") + "\"",
                                "call MessageBoxCL::SetTypeAndData obj 2 null"}));
  EXPECT_FALSE(calls.front().connected);
  EXPECT_EQ(net->GetReLoginSent(), 0);
  EXPECT_TRUE(Logged("Disconect ReLogin Error:9, code expired"));
  ASSERT_TRUE(gate().WaitForLine("recv 1:2 9", 5000));
}

} // namespace
