#pragma once
// The client's one session manager: the only way the client talks to its
// servers. It owns the socket manager (made once, never released), keeps
// the chosen gate, opens the one game session to it, performs the
// handshake ([12][1][server id], answered by [16][0][load][penalty]),
// frames outgoing message records and hands incoming payloads to the
// message router. In game it sends the keep-alive, watches for 3,000 ms of
// silence, tests the gates again and reconnects when the link dies, and
// then logs in again with the user id and the server's random code.
//
// Gate tests: TestInitialize (the initial test of an area) and RetryConnect
// (the reconnect test) probe every gate of the area at once (TestNetGate);
// TestRun, on every pass of Run, chooses a gate when all probes are done
// (GetBestSessionIndex) and connects to it, or asks the player whether to
// retry.
//
// Limits: frames of 1 MiB or more are refused; the game session has a
// receive buffer of 128 KiB and a send ring of 64 KiB.
//
// Failures: SendPkg and Write return false and send nothing for a record
// that does not encode, a frame too long or no socket manager; a frame that
// does not fit the send ring closes the session (-3), reported like any
// broken link. Operations that can fail inside log the error line of the
// catch-all convention and throw int 0 on.
//
// A game connect that fails is a lost link like a session that ends: with
// auto-reconnect (in game) the gates are tested again, otherwise the player
// is told and the mode goes back to 0. Every probe session is closed when
// its test ends, and the receive watchdog holds still while a test runs.
//
// Threads: the game thread only. The socket manager calls the
// ISessionManager operations from Pump, which Run and Disconnect call;
// handlers running inside may call Run and Disconnect again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/GameToServer/TestNetGate.h"
#include "net/CPacketParser.h"
#include "net/INetManager.h"

class MessageBoxCL;
class ProtocolRouter;

class CNetMgr : public ISessionManager {
public:
  static constexpr int kRecvBufferSize = 0x20000;
  static constexpr int kSendBufferSize = 0x10000;
  static constexpr int kFrameLimit = 0x100000;
  static constexpr uint32_t kKeepAliveTimeoutMs = 3000;
  // Handlers re-enter the event drain (Run, Disconnect); a drain this many
  // levels deep leaves the queued events to the drains around it, which
  // take them next, in order. A peer answering every message with another
  // that re-enters cannot nest decode areas without end.
  static constexpr int kMaxDrainDepth = 4;

  // The session manager, made on the first call, never destroyed.
  static CNetMgr* GetInstance();
  // A fresh object in place of the old one, whose socket manager is
  // released (its threads end), for tests. The game never calls it.
  static void ResetForTest();

  // Makes the socket manager (kind 0) when there is none; whether one exists.
  bool Initialize();
  void SetMode(int mode) { m_Mode = mode; }
  // Stores the gate to use (its address also as the client environment's
  // gameHost, which the latency probe pings) and clears the re-login-sent
  // flag; false without a socket manager.
  bool SetServerAddress(const std::string& address, int port, int serverId);
  // Opens the game session (mode 1, no session yet): true when a session
  // was made; the outcome comes later (OnEstablish or OnError).
  bool ConnectToServer(const std::string& address, int port);

  const std::string& GetServerAddress() const { return m_ServerAddress; }
  uint32_t GetServerPort() const { return m_ServerPort; }
  uint32_t GetServerId() const { return m_ServerId; }
  MessageBoxCL* GetMessageBox() const { return m_pMessageBox; }
  void SetMessageBox(MessageBoxCL* box) { m_pMessageBox = box; }
  int GetTestTimeOut() const { return m_TestTimeOut; }
  int GetReLoginSent() const { return m_ReLoginSent; }
  void SetReLoginSent(int flag) { m_ReLoginSent = flag; }

  // Encodes the record (header first) with the router, frames it and sends
  // it on the game session; see the failures above.
  bool SendPkg(const void* record, uint8_t* frameBuffer = nullptr);
  // Raw bytes on any session (the probes' handshake); false only without a
  // socket manager.
  bool Write(void* session, const void* bytes, int length);
  // The keep-alive {3, 204}, in game, after the handshake, unless a
  // re-login answer is awaited.
  void SendKeepAlive();
  // A message that proves the link alive refreshes the watchdog.
  void OnReciveKeepAlive();
  void OnReciveMove();
  void OnReciveUseSkill();

  // The per-pass step: watchdog, re-login, the gate test, then every socket
  // event (and so every message handler).
  void Run();
  // With a session: closes it. With null: sends the leave message, hands
  // over what is queued, closes the game session; mode and handshake 0.
  void Disconnect(void* session);
  bool IsTesting() const { return m_TestState == 2 || m_Mode == 5; }
  // How many event drains are running, one inside another (0 outside).
  int GetDrainDepth() const { return m_DrainDepth; }

  // Gate tests.
  void TestInitialize(const std::string& areaName);
  void RetryConnect();
  void TestRun();
  int GetBestSessionIndex(TestNetGate* probes, int count);
  void* TestConnect(const std::string& ip, int port);

  // ISessionManager.
  void OnEstablish(void* owner, void* session) override;
  void OnTerminate(void* session) override;
  void OnError(void* owner, void* session, int code, int socketError) override;
  void OnRecv(void* session, const uint8_t* frame, int length) override;

  // State, for the game's screens, diagnostics and tests.
  int GetMode() const { return m_Mode; }
  int GetHandshakeState() const { return m_HandshakeState; }
  int GetTestState() const { return m_TestState; }
  void* GetGameSession() const { return m_pGameSession; }
  int GetRetryConnectNet() const { return m_RetryConnectNet; }
  uint32_t GetLastReciveKeepAliveTick() const { return m_LastReciveKeepAliveTick; }
  const std::vector<GateEntry>& GetGateList() const { return m_GateList; }
  int GetTestGateCount() const { return m_TestNetGateCount; }
  const TestNetGate* GetTestGate(int index) const;
  INetManager* GetNetManager() const { return m_pNetManager; }
  // Tests put a router with their own handler objects in place of the
  // game's (null: ProtocolRouter::Instance).
  void SetRouterForTest(ProtocolRouter* router) { m_pRouter = router; }
  // Tests put a socket manager of their own in place of the one Initialize
  // makes (null: none); it is released like the game's own (Release).
  void SetNetManagerForTest(INetManager* manager) { m_pNetManager = manager; }

  ~CNetMgr() override;

private:
  CNetMgr() = default;
  ProtocolRouter& Router();
  void MakeProbes();
  // Closes what the probes still hold, then drops them.
  void DestroyProbes();
  // A probe's session that failed or ended on its own.
  void ForgetProbeSession(void* session);
  // The game session is gone (ended, or never connected): reconnect in
  // game, else tell the player and leave.
  void OnGameLinkLost();
  // Hands the queued events to their handlers, unless kMaxDrainDepth drains
  // are running already.
  void DrainEvents();

  int m_TestTimeOut = 5000;
  std::string m_ServerAddress;
  uint32_t m_ServerPort = 0;
  uint32_t m_ServerId = 0;
  int m_ReLoginSent = 0;
  MessageBoxCL* m_pMessageBox = nullptr;
  CPacketParser m_Parser;
  INetManager* m_pNetManager = nullptr;
  void* m_pGameSession = nullptr;
  int m_HandshakeState = 0; // 0 none, 1 sent, 3 done
  int m_Mode = 0;           // 0 idle, 1 game connection, 5 reconnect test
  int m_TestState = 0;      // 2 while the initial test runs
  uint32_t m_LastReciveKeepAliveTick = 0;
  // The tick of the last watchdog pass (0 before the first).
  uint32_t m_LastRunTick = 0;
  int m_RetryConnectNet = 0;
  std::vector<GateEntry> m_GateList;
  std::unique_ptr<TestNetGate[]> m_pTestNetGateData;
  int m_TestNetGateCount = 0;
  std::string m_RandomCode;
  ProtocolRouter* m_pRouter = nullptr;
  int m_DrainDepth = 0;
};
