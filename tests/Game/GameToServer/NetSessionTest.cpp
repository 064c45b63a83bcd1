// The session manager and the gate choice against test gates on loopback,
// with a fake tick: what the gates receive, what the session shows, what it
// logs and what reaches the handlers.
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/SessionFixture.h"
#include "Game/GameToServer/TestNetGate.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes b(words.size() * 4);
  size_t i = 0;
  for (uint32_t w : words) {
    std::memcpy(b.data() + i, &w, 4);
    i += 4;
  }
  return b;
}

// The text form of a frame a gate received.
std::string Text(const Bytes& frame) {
  const uint16_t module = static_cast<uint16_t>(frame[4] | frame[5] << 8);
  const ProtocolModule* m = FindProtocolModule(module);
  if (!m)
    return "?";
  auto area = std::make_unique<std::byte[]>(m->largestRecord);
  if (DecodeModuleMessage(*m, frame.data() + 4, static_cast<int>(frame.size()) - 4, area.get()) < 0)
    return "undecodable";
  return FormatMessage(*m, area.get());
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SessionTest, AGateAnsweringAtOnceBeatsTwoLessLoadedAnsweringLater) {
  auto& fast = StartGate(Gate(50));
  auto& slowA = StartGate(Gate(10, 300));
  auto& slowB = StartGate(Gate(10, 300));
  ServerList(
      {Entry("north", slowA, 11), Entry("south", fast, 99), Entry("north", fast, 12), Entry("north", slowB, 13)});
  net->TestInitialize("north");
  ASSERT_EQ(net->GetTestState(), 2);
  EXPECT_TRUE(net->IsTesting());
  ASSERT_EQ(net->GetTestGateCount(), 3);
  // The fast gate answers in the same millisecond (1 ms); the others only
  // after the clock moved on by 300 ms.
  ASSERT_TRUE(RunUntil([&] { return net->GetTestGate(1)->m_State == 3; }));
  EXPECT_EQ(net->GetTestGate(1)->m_Latency, 1);
  EXPECT_EQ(net->GetTestGate(0)->m_State, 1);
  g_sessionTick += 300;
  ASSERT_TRUE(RunUntil([&] { return net->GetTestState() == 0; }));
  EXPECT_FALSE(net->IsTesting());
  EXPECT_EQ(net->GetMode(), 1);
  EXPECT_EQ(net->GetServerPort(), fast.Port());
  EXPECT_EQ(net->GetServerId(), 12u);
  EXPECT_EQ(net->GetRetryConnectNet(), 0);
  ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));
  EXPECT_EQ(screens.closedServerSelect, 1); // not in game: on to the login
  EXPECT_EQ(screens.shownLogin, 1);

  // The chosen gate saw the probe's handshake, then the game session's.
  env().inGame = 1;
  net->SendKeepAlive();
  ASSERT_TRUE(fast.WaitForLine("recv 3:204 8", 5000));
  const auto frames = fast.Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].bytes, Words({12, 1, 12}));
  EXPECT_EQ(frames[1].bytes, Words({12, 1, 12}));
  EXPECT_EQ(frames[1].connection, 1);
  EXPECT_EQ(frames[2].bytes, Words({8, 0xCC0003}));
  const std::string log = NewLog();
  EXPECT_TRUE(Contains(log, "GetBestSessionIndex:1"));
  EXPECT_TRUE(Contains(log, "测试网络延时: 127.0.0.1:" + std::to_string(fast.Port()) + "  1  50"));
  EXPECT_TRUE(Contains(log, "测试连接IP:127.0.0.1:" + std::to_string(slowB.Port())));
  EXPECT_TRUE(Contains(log, "连接网络: 127.0.0.1:" + std::to_string(fast.Port())));
  EXPECT_TRUE(Contains(log, "网络连接握手成功"));
}

TEST_F(SessionTest, AWrongHandshakeReplyKeepsStateOne) {
  struct Case {
    const char* name;
    std::string raw;
  };
  const Case cases[] = {
      {"first word not 0", "raw 10000000 01000000 00000000 00000000"},
      {"twenty bytes", "raw 14000000 00000000 00000000 00000000 00000000"},
      {"eight bytes", "raw 08000000 00000000"},
      {"a message", "send 3:254"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dispatched.clear();
    auto& gate =
        StartGate(Gate(0, 0, false), c.raw + "\nsend 3:254\ndelay 100\nraw 10000000 00000000 00000000 00000000");
    net->SetMode(1);
    ASSERT_TRUE(net->ConnectToServer("127.0.0.1", gate.Port()));
    ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 1; }));
    env().inGame = 1;
    // The bad reply and a message: both dropped, nothing goes out.
    for (int i = 0; i < 200 && net->GetHandshakeState() == 1; ++i) {
      net->Run();
      // On a slow machine the right reply can arrive in this very pass: a
      // keep-alive after it would rightly go out.
      if (net->GetHandshakeState() != 1)
        break;
      net->SendKeepAlive();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (gate.Lines().size() > 1 && i > 100)
        break;
    }
    // Only the right reply, which comes last, ends the handshake.
    ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));
    EXPECT_TRUE(dispatched.empty());
    EXPECT_TRUE(FramesOf(gate, 3, 204).empty());
    env().inGame = 0;
    net->Disconnect(nullptr);
  }
}

TEST_F(SessionTest, TheKeepAliveGoesOnlyInGameAfterTheHandshakeAndNotWhileAReloginIsAwaited) {
  auto& gate = StartGate(Gate(0, 200));
  net->SetMode(1);
  ASSERT_TRUE(net->ConnectToServer("127.0.0.1", gate.Port()));
  ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 1; }));
  env().inGame = 1;
  net->SendKeepAlive(); // before the handshake
  ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));
  env().inGame = 0;
  net->SendKeepAlive(); // not in game
  env().inGame = 1;
  net->SendKeepAlive(); // goes
  net->SetReLoginSent(1);
  net->SendKeepAlive(); // a re-login answer is awaited
  net->SetReLoginSent(0);
  net->SendKeepAlive(); // goes
  CClientGS::ExitGSReq marker{};
  marker.exitKind = 9;
  ASSERT_TRUE(net->SendPkg(&marker));
  ASSERT_TRUE(gate.WaitForLine("recv 3:2 9", 5000));
  EXPECT_EQ(FramesOf(gate, 3, 204).size(), 2u);
}

TEST_F(SessionTest, SilenceInGameRetestsReconnectsAndLogsInAgainOnce) {
  for (uint32_t userId : {77u, 0u}) {
    SCOPED_TRACE(userId);
    CNetMgr::ResetForTest();
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    net->SetRouterForTest(router.get());
    auto& gate = StartGate(Gate(5), "send 3:254");
    ServerList({Entry("area", gate, 3)});
    net->TestInitialize("area");
    ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));
    env().inGame = 1;
    env().autoReconnect = 1;
    env().userId = userId;
    env().randomCode = "secret-code-1";
    ASSERT_TRUE(RunUntil([&] { return !dispatched.empty(); })); // the gate's 3:254 arms the watchdog
    const uint32_t armed = net->GetLastReciveKeepAliveTick();
    EXPECT_EQ(armed, g_sessionTick.load());
    g_sessionTick += 3000;
    net->Run();
    EXPECT_EQ(net->GetMode(), 1); // 3,000 ms are not yet silence
    g_sessionTick += 1;
    net->Run();
    EXPECT_EQ(net->GetMode(), 5);
    EXPECT_EQ(net->GetGameSession(), nullptr);
    EXPECT_EQ(net->GetLastReciveKeepAliveTick(), 0u);
    ASSERT_TRUE(RunUntil([&] { return net->GetMode() == 1 && net->GetHandshakeState() == 3; }));
    EXPECT_EQ(net->GetRetryConnectNet(), 1);
    net->Run(); // the pass after the handshake sends the re-login
    EXPECT_EQ(net->GetRetryConnectNet(), 0);
    EXPECT_EQ(net->GetReLoginSent(), userId != 0 ? 1 : 0);
    for (int i = 0; i < 20; ++i)
      net->Run();
    CClientGS::ExitGSReq marker{};
    marker.exitKind = 9;
    ASSERT_TRUE(net->SendPkg(&marker));
    ASSERT_TRUE(gate.WaitForLine("recv 3:2 9", 5000));
    const auto relogins = FramesOf(gate, 1, 13);
    if (userId == 0) {
      EXPECT_TRUE(relogins.empty());
    } else {
      ASSERT_EQ(relogins.size(), 1u);
      EXPECT_TRUE(Contains(Text(relogins[0]), "f1=77"));
      EXPECT_TRUE(Contains(Text(relogins[0]), "f2=\"secret-code-1\""));
    }
    const std::string log = NewLog();
    EXPECT_TRUE(Contains(log, "KeepAlive Delay"));
    EXPECT_TRUE(Contains(log, "m_RetryConnectNet = TRUE;"));
    EXPECT_TRUE(Contains(log, "重连包UserID:" + std::to_string(userId)));
    EXPECT_FALSE(Contains(log, "secret-code-1")); // a credential never reaches the log
    dispatched.clear();
  }
}

// The watchdog reads what arrived since its last pass before it calls the
// link silent: a frame that waits unread when 3,000 ms are over keeps it.
TEST_F(SessionTest, AFrameThatArrivedDuringALongPassKeepsTheLinkAlive) {
  auto& gate = StartGate(Gate(), "send 3:254\nexpect 3:2\nsend 3:254");
  ASSERT_TRUE(InGameOn(gate));
  dispatched.clear();
  g_sessionTick += 1500;
  net->Run();
  // The gate answers the marker; its frame waits unread while the pass
  // lasts past the watchdog's 3,000 ms since the last frame.
  CClientGS::ExitGSReq marker{};
  marker.exitKind = 9;
  ASSERT_TRUE(net->SendPkg(&marker));
  ASSERT_TRUE(gate.WaitForLine("recv 3:2 9", 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  g_sessionTick += 1501;
  net->Run();
  EXPECT_EQ(net->GetMode(), 1);
  EXPECT_NE(net->GetGameSession(), nullptr);
  EXPECT_EQ(net->GetLastReciveKeepAliveTick(), g_sessionTick.load());
  EXPECT_FALSE(dispatched.empty());
  EXPECT_FALSE(Contains(NewLog(), "KeepAlive Delay"));
}

// The game thread away longer than the watchdog's time (a pass stalled on
// a loaded machine) asked nothing meanwhile: the silence is measured again
// from its return, and only a silence after it counts.
TEST_F(SessionTest, AStallOfTheGameItselfIsNotTheGatesSilence) {
  auto& gate = StartGate(Gate(), "send 3:254");
  ASSERT_TRUE(InGameOn(gate));
  net->Run();
  g_sessionTick += 5000;
  net->Run();
  EXPECT_EQ(net->GetMode(), 1);
  EXPECT_NE(net->GetGameSession(), nullptr);
  EXPECT_EQ(net->GetLastReciveKeepAliveTick(), g_sessionTick.load());
  for (int i = 0; i < 30; ++i) {
    g_sessionTick += 100;
    net->Run();
  }
  EXPECT_EQ(net->GetMode(), 1);
  EXPECT_FALSE(Contains(NewLog(), "KeepAlive Delay"));
  g_sessionTick += 1;
  net->Run();
  EXPECT_NE(net->GetMode(), 1);
  EXPECT_TRUE(Contains(NewLog(), "KeepAlive Delay"));
}

TEST_F(SessionTest, DisconnectSendsTheLeaveMessageOfWhereThePlayerIs) {
  for (int inScene : {1, 0}) {
    auto& gate = StartGate(Gate());
    ASSERT_TRUE(ConnectTo(gate));
    env().gameServerEntered = inScene;
    net->Disconnect(nullptr);
    EXPECT_EQ(env().gameServerEntered, 0); // left with the session
    EXPECT_EQ(net->GetMode(), 0);
    EXPECT_EQ(net->GetHandshakeState(), 0);
    EXPECT_EQ(net->GetGameSession(), nullptr);
    ASSERT_TRUE(gate.WaitForLine(inScene ? "recv 3:2 9" : "recv 1:2 9", 5000));
    const auto leave = inScene ? FramesOf(gate, 3, 2) : FramesOf(gate, 1, 2);
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0][8], inScene ? 1 : 0);
  }
  // After a kick, a lost link or a later login the player is with the login
  // server again: its leave is 1:2.
  auto& kicked = StartGate(Gate());
  ASSERT_TRUE(ConnectTo(kicked));
  env().gameServerEntered = 1;
  net->Disconnect(nullptr);
  ASSERT_TRUE(kicked.WaitForLine("recv 3:2 9", 5000));
  auto& again = StartGate(Gate());
  ASSERT_TRUE(ConnectTo(again));
  net->Disconnect(nullptr);
  ASSERT_TRUE(again.WaitForLine("recv 1:2 9", 5000));
  EXPECT_TRUE(FramesOf(again, 3, 2).empty());
  // Without a game session nothing is sent, and mode and state still reset.
  net->SetMode(1);
  net->Disconnect(nullptr);
  EXPECT_EQ(net->GetMode(), 0);
  EXPECT_TRUE(Contains(NewLog(), "Disconect All"));
}

TEST_F(SessionTest, FramesOfAMebibyteOrMoreAreRefusedUnsent) {
  auto& gate = StartGate(Gate());
  ASSERT_TRUE(ConnectTo(gate));
  // A stall record whose payload is exactly the size wanted.
  auto stall = std::make_unique<CClientGS::TradeStallQueryNtf>();
  auto payloadOf = [&](int target) {
    stall->goodsCount = 16;
    int rest = target;
    std::vector<uint8_t> out(CNetMgr::kFrameLimit);
    for (int i = 0; i < 16; ++i)
      stall->items[i].CustomData.byteCount = 0;
    const int empty = EncodeModuleMessage(CClientGS::Module(), stall.get(), out.data(), CNetMgr::kFrameLimit);
    rest -= empty;
    for (int i = 0; i < 16 && rest > 0; ++i) {
      const int n = std::min(rest, 65535);
      stall->items[i].CustomData.byteCount = static_cast<uint16_t>(n);
      rest -= n;
    }
    return EncodeModuleMessage(CClientGS::Module(), stall.get(), out.data(), CNetMgr::kFrameLimit);
  };
  ASSERT_EQ(payloadOf(1048572), 1048572);
  EXPECT_FALSE(net->SendPkg(stall.get()));
  // Refused before the socket manager: the session is still there.
  for (int i = 0; i < 20; ++i)
    net->Run();
  EXPECT_EQ(net->GetHandshakeState(), 3);
  EXPECT_NE(net->GetGameSession(), nullptr);
  // Module 7 and unknown ids are refused too.
  CGlobal::GlobalMsg1 global{};
  EXPECT_FALSE(net->SendPkg(&global));
  MsgHeader unknown{3, 256};
  EXPECT_FALSE(net->SendPkg(&unknown));

  // One byte less passes the check and meets the 64 KiB send ring: the
  // session closes with -3, and without auto-reconnect the player is told.
  ASSERT_EQ(payloadOf(1048571), 1048571);
  EXPECT_FALSE(net->SendPkg(stall.get()));
  ASSERT_TRUE(RunUntil([&] { return net->GetMode() == 0; }));
  ASSERT_EQ(screens.boxes.size(), 1u);
  EXPECT_EQ(screens.boxes[0].text, "与服务器断开连接");
  EXPECT_EQ(screens.boxes[0].type, 2);
  EXPECT_EQ(screens.boxes[0].style, 0);
  EXPECT_EQ(net->GetHandshakeState(), 0);
  EXPECT_TRUE(gate.Frames().size() == 1 || FramesOf(gate, 3, 109).empty());
  const std::string log = NewLog();
  EXPECT_TRUE(Contains(log, "网络连接OnError:127.0.0.1:" + std::to_string(gate.Port())));
  EXPECT_TRUE(Contains(log, "OnTerminate : 1"));
}

TEST_F(SessionTest, ALostLinkReconnectsOrTellsThePlayer) {
  for (int autoReconnect : {0, 1}) {
    SCOPED_TRACE(autoReconnect);
    screens.boxes.clear();
    auto& gate = StartGate(Gate(), "close");
    ServerList({Entry("area", gate, 1)});
    net->TestInitialize("area");
    env().autoReconnect = autoReconnect;
    // The gate closes every connection right after the handshake.
    ASSERT_TRUE(RunUntil([&] { return net->GetMode() == 1 && net->GetGameSession() != nullptr; }));
    ASSERT_TRUE(RunUntil([&] { return net->GetMode() != 1; }));
    if (autoReconnect) {
      EXPECT_EQ(net->GetMode(), 5);
      EXPECT_EQ(env().autoReconnect, 1);
      EXPECT_TRUE(screens.boxes.empty());
      EXPECT_TRUE(Contains(NewLog(), "Do RetryConnect"));
    } else {
      EXPECT_EQ(net->GetMode(), 0);
      ASSERT_EQ(screens.boxes.size(), 1u);
      EXPECT_EQ(screens.boxes[0].text, "与服务器断开连接");
      // Its OK goes back to the server selection, out of the game.
      env().inGame = 1;
      OnSessionBoxOk(kSessionBoxLinkLost);
      EXPECT_EQ(screens.shownServerSelect, 1);
      EXPECT_EQ(env().inGame, 0);
      EXPECT_EQ(env().autoReconnect, 0);
    }
    net->Disconnect(nullptr);
  }
}

TEST_F(SessionTest, ARefusedGameConnectIsALostLinkAndALaterPickConnects) {
  using std::chrono::seconds;
  for (int inGame : {0, 1}) {
    SCOPED_TRACE(inGame);
    screens.boxes.clear();
    auto& first = StartGate(Gate(5));
    const uint16_t port = first.Port();
    ServerList({Entry("area", first, 3)});
    net->TestInitialize("area");
    env().inGame = inGame;
    env().autoReconnect = inGame;
    // The gate answers the probe, then refuses connections for a while.
    ASSERT_TRUE(RunUntil([&] { return net->GetTestGate(0) && net->GetTestGate(0)->m_State == 3; }, seconds(10)));
    first.Stop();
    ASSERT_TRUE(
        RunUntil([&] { return Contains(NewLog(), "网络连接OnError:127.0.0.1:" + std::to_string(port)); }, seconds(10)));
    EXPECT_EQ(net->GetGameSession(), nullptr);
    EXPECT_EQ(net->GetMode(), inGame ? 5 : 0);
    if (inGame) {
      EXPECT_TRUE(screens.boxes.empty());
    } else {
      ASSERT_EQ(screens.boxes.size(), 1u);
      EXPECT_EQ(screens.boxes[0].text, "与服务器断开连接");
    }
    // It listens again: the re-test, or the area picked again, connects.
    GameTools::TestGate::Options again = Gate(5);
    again.port = port;
    auto& second = StartGate(again);
    if (!inGame)
      net->TestInitialize("area");
    ASSERT_TRUE(RunUntil([&] { return net->GetMode() == 1 && net->GetHandshakeState() == 3; }, seconds(10)));
    EXPECT_EQ(net->GetRetryConnectNet(), inGame);
    EXPECT_EQ(second.Connections(), 2); // the probe, then the game session
    env().inGame = 0;
    env().autoReconnect = 0;
    net->Disconnect(nullptr);
  }
}

TEST_F(SessionTest, EveryProbeSessionIsClosedWhenItsTestEnds) {
  using std::chrono::seconds;
  // Gate A drops the game session when the keep-alive comes; gate B takes
  // connections and never answers the handshake.
  auto& a = StartGate(Gate(5), "---\nsend 3:254\nexpect 3:204\nclose\n---");
  auto& b = StartGate(Gate(0, 0, false));
  ServerList({Entry("area", a, 1), Entry("area", b, 2)});
  net->TestInitialize("area");
  auto probesAnsweredOrWaiting = [&] {
    return net->GetTestGateCount() == 2 && net->GetTestGate(0)->m_State == 3 && net->GetTestGate(1)->m_State == 1;
  };
  ASSERT_TRUE(RunUntil(probesAnsweredOrWaiting, seconds(10)));
  g_sessionTick += 5001;
  ASSERT_TRUE(RunUntil([&] { return net->GetMode() == 1 && net->GetHandshakeState() == 3; }, seconds(10)));
  env().inGame = 1;
  env().autoReconnect = 1;
  ASSERT_TRUE(RunUntil([&] { return !dispatched.empty(); }, seconds(10))); // the watchdog is armed
  net->SendKeepAlive();
  ASSERT_TRUE(RunUntil([&] { return net->GetMode() == 5; }, seconds(10)));
  // The re-test outlasts the watchdog's 3,000 ms: B's probe waits for its
  // time-out, whatever the watchdog says meanwhile.
  ASSERT_TRUE(RunUntil(probesAnsweredOrWaiting, seconds(10)));
  for (int step = 0; step < 12 && net->IsTesting(); ++step) {
    g_sessionTick += 1000;
    for (int i = 0; i < 20; ++i)
      net->Run();
  }
  ASSERT_TRUE(RunUntil([&] { return net->GetMode() == 1 && net->GetHandshakeState() == 3; }, seconds(10)));
  EXPECT_EQ(net->GetServerId(), 1u);
  // Closed sessions give their sockets up after 50 ms. The system completes
  // a connection before the gate's thread accepts it, so the gate may count
  // the second probe only now.
  g_sessionTick += 100;
  RunUntil([&] { return b.Connections() >= 2 && b.OpenConnections() == 0; }, seconds(10));
  EXPECT_EQ(b.OpenConnections(), 0);
  EXPECT_EQ(b.Connections(), 2); // one probe per test
  env().inGame = 0;
  env().autoReconnect = 0;
  net->Disconnect(nullptr);
}

TEST_F(SessionTest, NoGateAnsweringAsksWhetherToRetry) {
  auto& a = StartGate(Gate(0, 0, false));
  auto& b = StartGate(Gate(0, 0, false));
  ServerList({Entry("area", a, 1), Entry("area", b, 2)});
  net->TestInitialize("area");
  ASSERT_TRUE(RunUntil([&] { return net->GetTestGate(0)->m_State == 1 && net->GetTestGate(1)->m_State == 1; }));
  g_sessionTick += 5000;
  for (int i = 0; i < 10; ++i)
    net->Run();
  EXPECT_TRUE(net->IsTesting()); // 5,000 ms are not yet a time-out
  g_sessionTick += 1;
  net->Run();
  EXPECT_FALSE(net->IsTesting());
  EXPECT_EQ(net->GetMode(), 0);
  ASSERT_EQ(screens.boxes.size(), 1u);
  EXPECT_EQ(screens.boxes[0].text, "无可用网络连接，是否重试？");
  EXPECT_EQ(screens.boxes[0].type, 8);
  EXPECT_EQ(screens.boxes[0].style, 1);
  ASSERT_EQ(screens.checks.size(), 1u);
  EXPECT_EQ(screens.checks[0].type, 8);
  EXPECT_EQ(screens.checks[0].flag, 0);
  EXPECT_EQ(screens.checks[0].boxesBefore, 0u);
  MessageBoxCL* box = net->GetMessageBox();
  ASSERT_NE(box, nullptr);
  const std::string log = NewLog();
  EXPECT_TRUE(Contains(log, "GetBestSessionIndex:-1"));
  EXPECT_TRUE(Contains(log, "m_pTestNetGateData 0  5001   0"));
  EXPECT_TRUE(Contains(log, "m_pTestNetGateData 1  5001   0"));

  // Another box closing leaves the slot; OK tests again and empties it.
  OnSessionBoxClosed(reinterpret_cast<MessageBoxCL*>(&screens.tokens[15]));
  EXPECT_EQ(net->GetMessageBox(), box);
  OnSessionBoxOk(kSessionBoxNoNetwork);
  EXPECT_EQ(net->GetMessageBox(), nullptr);
  EXPECT_EQ(net->GetMode(), 5);
  EXPECT_EQ(net->GetTestGateCount(), 2);
  // A second failure opens a second box; closing it any other way than by
  // OK empties the slot too, so the next failure can ask again.
  ASSERT_TRUE(RunUntil([&] { return net->GetTestGate(0)->m_State == 1 && net->GetTestGate(1)->m_State == 1; }));
  g_sessionTick += 5001;
  net->Run();
  ASSERT_EQ(screens.boxes.size(), 2u);
  OnSessionBoxClosed(net->GetMessageBox());
  EXPECT_EQ(net->GetMessageBox(), nullptr);
}

TEST_F(SessionTest, TheChoiceByLoadAmongTheFastest) {
  struct Probe {
    int latency, penalty, load;
  };
  struct Case {
    const char* name;
    std::vector<Probe> probes;
    int chosen;
  };
  const Case cases[] = {
      {"fastest within 70 ms wins though loaded", {{30, 0, 50}, {110, 0, 10}, {120, 0, 10}}, 0},
      {"an overloaded gate gives way", {{30, 0, 9600}, {60, 0, 100}}, 1},
      {"all overloaded: the least loaded", {{30, 0, 9700}, {40, 0, 9600}, {35, 0, 9800}}, 1},
      {"the penalty counts", {{30, 0, 100}, {50, 60, 10}}, 0},
      {"lowest load among the fast", {{30, 0, 100}, {90, 0, 20}, {101, 0, 10}}, 1},
      {"70 ms behind is still fast", {{30, 0, 100}, {100, 0, 10}}, 1},
      {"a tie: the first", {{30, 0, 40}, {31, 0, 40}}, 0},
      {"4,800 ms still counts", {{4800, 0, 10}}, 0},
      {"above 4,800 ms never", {{4801, 0, 10}}, -1},
      {"all timed out", {{5001, 0, 0}, {5001, 0, 0}}, -1},
      {"a score of 0 stays out", {{1, -1, 10}, {500, 0, 20}}, 1},
      {"load 10,000 never", {{30, 0, 10000}}, -1},
      {"none", {}, -1},
  };
  for (const auto& c : cases) {
    std::vector<TestNetGate> probes(c.probes.size());
    for (size_t i = 0; i < c.probes.size(); ++i) {
      probes[i].m_Latency = c.probes[i].latency;
      probes[i].m_Penalty = c.probes[i].penalty;
      probes[i].m_Load = c.probes[i].load;
    }
    EXPECT_EQ(net->GetBestSessionIndex(probes.data(), static_cast<int>(probes.size())), c.chosen) << c.name;
  }
}

TEST_F(SessionTest, ServerListEntriesOfTheArea) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    std::string area;
    std::vector<GateEntry> gates;
  };
  const Case cases[] = {
      {"three fields with spaces", {" east | 127.0.0.1 | 7000 "}, "east", {{"127.0.0.1", "7000", ""}}},
      {"four fields", {"east|10.0.0.1|7001|42", "west|10.0.0.2|7002|1"}, "east", {{"10.0.0.1", "7001", "42"}}},
      {"too few fields", {"east|10.0.0.1", "east"}, "east", {}},
      {"no such area", {"west|10.0.0.2|7002|1"}, "east", {}},
      {"in file order",
       {"a|1.1.1.1|1", "b|2.2.2.2|2", "a|3.3.3.3|3|7"},
       "a",
       {{"1.1.1.1", "1", ""}, {"3.3.3.3", "3", "7"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CNetMgr::ResetForTest();
    net = CNetMgr::GetInstance();
    ServerList(c.entries);
    net->TestInitialize(c.area);
    ASSERT_EQ(net->GetGateList().size(), c.gates.size());
    for (size_t i = 0; i < c.gates.size(); ++i) {
      EXPECT_EQ(net->GetGateList()[i].ip, c.gates[i].ip);
      EXPECT_EQ(net->GetGateList()[i].port, c.gates[i].port);
      EXPECT_EQ(net->GetGateList()[i].serverId, c.gates[i].serverId);
      const TestNetGate* probe = net->GetTestGate(static_cast<int>(i));
      ASSERT_NE(probe, nullptr);
      EXPECT_EQ(probe->m_Port, std::atoi(c.gates[i].port.c_str()));
      EXPECT_EQ(probe->m_ServerId, static_cast<uint32_t>(std::atoi(c.gates[i].serverId.c_str())));
    }
    EXPECT_EQ(net->GetTestState(), c.gates.empty() ? 0 : 2);
  }
}

TEST_F(SessionTest, HandlersMayRunAndDisconnectInsideTheirDispatch) {
  std::string script;
  for (int i = 0; i < 30; ++i)
    script += "send 3:254\n";
  script += "send 3:1\n";
  auto& g = StartGate(Gate(), script);
  int nested = 0;
  scene->during = [&](int id, const void*) {
    if (id == 254 && nested == 0) {
      ++nested;
      net->Run(); // drains what came behind this frame
      --nested;
    } else if (id == 1) {
      net->Disconnect(nullptr);
    }
  };
  // The messages may come with the handshake reply, in the same pass.
  net->SetMode(1);
  ASSERT_TRUE(net->ConnectToServer("127.0.0.1", g.Port()));
  ASSERT_TRUE(RunUntil([&] { return net->GetMode() == 0; }));
  size_t keepAlives = 0, enters = 0;
  for (const SlotCall& call : dispatched) {
    if (call.object != "GameSence2Server")
      continue;
    keepAlives += call.id == 254;
    enters += call.id == 1;
  }
  EXPECT_EQ(keepAlives, 30u);
  EXPECT_EQ(enters, 1u);
  ASSERT_TRUE(g.WaitForLine("recv 1:2 9", 5000));
}

TEST_F(SessionTest, WithoutASocketManagerNothingGoesOut) {
  CNetMgr::ResetForTest();
  net = CNetMgr::GetInstance(); // Initialize not called
  const uint32_t hello[3] = {12, 1, 0};
  EXPECT_FALSE(net->Write(reinterpret_cast<void*>(16), hello, 12));
  CClientGS::KeepAliveReq keepAlive{};
  EXPECT_FALSE(net->SendPkg(&keepAlive));
  EXPECT_FALSE(net->SetServerAddress("127.0.0.1", 1, 1));
  net->SetMode(1);
  EXPECT_FALSE(net->ConnectToServer("127.0.0.1", 1));
  net->Run();
  net->Disconnect(nullptr);
  EXPECT_EQ(net->GetMode(), 0);
  EXPECT_EQ(net->TestConnect("127.0.0.1", 1), nullptr);
}

} // namespace
