/*
 * Runs the client's link to its game server: gate probing, connection, handshake, framing, the
 * silence watchdog and re-login. TestInitialize or RetryConnect starts the probes; TestRun waits
 * for them, picks a gate and connects; OnEstablish and OnRecv then carry m_HandshakeState from 0
 * through 1 to 3, the only state in which payloads reach the router. m_Mode and m_TestState decide
 * whether a socket event belongs to a probe or to the game session, so both must be set before
 * events are pumped. Run drives all this once per pass, and a lost link leads to RetryConnect or
 * Disconnect.
 */
#include "Game/GameToServer/CNetMgr.h"

#include <cstdlib>
#include <cstring>

#include "Core/Base/LittleEndian.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/GameToServer/SessionScreens.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/Tick.h"
#include "Platform/Socket/TcpSocket.h"
#include "data/Setting/GameServerList.h"
#include "data/Setting/GameSettingMgr.h"
#include "net/NetEvent.h"

namespace {

CNetMgr* g_instance = nullptr;

// Every frame SendPkg builds without a buffer of the caller's.
uint8_t g_FrameBuffer[CNetMgr::kFrameLimit];

RDLogCL* Log() { return RDLogCL::Instance(); }

} // namespace

CNetMgr* CNetMgr::GetInstance() {
  if (!g_instance)
    g_instance = new CNetMgr;
  return g_instance;
}

void CNetMgr::ResetForTest() {
  delete g_instance;
  g_instance = nullptr;
}

CNetMgr::~CNetMgr() {
  if (m_pNetManager)
    m_pNetManager->Release();
}

ProtocolRouter& CNetMgr::Router() { return m_pRouter ? *m_pRouter : ProtocolRouter::Instance(); }

bool CNetMgr::Initialize() {
  if (!m_pNetManager)
    m_pNetManager = CreateNetManager(kNetManagerCompletion, this, 1);
  return m_pNetManager != nullptr;
}

bool CNetMgr::SetServerAddress(const std::string& address, int port, int serverId) {
  if (!m_pNetManager)
    return false;
  m_ServerAddress = address;
  ClientEnvCL::Instance().gameHost = address;
  m_ServerPort = static_cast<uint32_t>(port);
  m_ServerId = static_cast<uint32_t>(serverId);
  // A set flag holds back the keep-alive and the watchdog, so it must not carry over from the last
  // gate to this one.
  m_ReLoginSent = 0;
  Log()->LogF("初始化链接:%s：%d", address.c_str(), port);
  return true;
}

bool CNetMgr::ConnectToServer(const std::string& address, int port) {
  RD_TRY
  if (m_Mode != 1 || m_pGameSession || !m_pNetManager)
    return false;
  // The pointer is kept before the link is up, because OnEstablish, OnRecv and OnError recognise
  // the game session by comparing against it.
  m_pGameSession =
      m_pNetManager->Connect(address.c_str(), static_cast<uint16_t>(port), kRecvBufferSize, kSendBufferSize, &m_Parser);
  Log()->LogF("连接网络: %s:%d", address.c_str(), port);
  return m_pGameSession != nullptr;
  RD_CATCH("CNetMgr::ConnectToServer")
}

bool CNetMgr::SendPkg(const void* record, uint8_t* frameBuffer) {
  RD_TRY
  uint8_t* payload = nullptr;
  const int length = Router().Encode(record, &payload);
  if (length < 0 || !m_pNetManager)
    return false;
  // The sum is widened to 64 bits so that a length near the int maximum cannot wrap past the test.
  // The longest payload accepted is 1,048,571 bytes, which makes a frame of 1,048,575.
  if (static_cast<int64_t>(length) + 4 >= kFrameLimit)
    return false;
  // A caller's buffer must hold the payload plus 4 bytes. Without one, the shared buffer is used
  // and the next such call overwrites it.
  uint8_t* frame = frameBuffer ? frameBuffer : g_FrameBuffer;
  // The length word counts itself: an 8-byte payload is sent as 12 followed by the 8 bytes.
  StoreU32(frame, static_cast<uint32_t>(length + 4));
  std::memcpy(frame + 4, payload, static_cast<size_t>(length));
  return m_pNetManager->Send(m_pGameSession, frame, length + 4);
  RD_CATCH("CNetMgr::SendPkg")
}

bool CNetMgr::Write(void* session, const void* bytes, int length) {
  if (!m_pNetManager)
    return false;
  m_pNetManager->Send(session, bytes, length);
  return true;
}

void CNetMgr::SendKeepAlive() {
  // While a re-login awaits its answer no keep-alive goes out, and Run keeps the watchdog fresh
  // for the same time.
  if (m_pGameSession && ClientEnvCL::Instance().inGame && m_HandshakeState == 3 && !m_ReLoginSent) {
    CClientGS::KeepAliveReq keepAlive{};
    SendPkg(&keepAlive);
  }
}

void CNetMgr::OnReciveKeepAlive() {
  if (m_pGameSession && m_HandshakeState == 3)
    m_LastReciveKeepAliveTick = Os::GetTickCount();
  else
    Log()->LogF("%d: Updata m_LastReciveKeepAliveTick Error", static_cast<int>(Os::GetTickCount()));
}

void CNetMgr::OnReciveMove() {
  Log()->LogF("%d: OnReciveMove()", static_cast<int>(Os::GetTickCount()));
  if (m_pGameSession && m_HandshakeState == 3)
    m_LastReciveKeepAliveTick = Os::GetTickCount();
  else
    Log()->LogF("%d: Updata OnReciveMove() Error", static_cast<int>(Os::GetTickCount()));
}

void CNetMgr::OnReciveUseSkill() {
  Log()->LogF("%d: OnReciveUseSkill()", static_cast<int>(Os::GetTickCount()));
  if (m_pGameSession && m_HandshakeState == 3)
    m_LastReciveKeepAliveTick = Os::GetTickCount();
  else
    Log()->LogF("%d: Updata OnReciveUseSkill() Error", static_cast<int>(Os::GetTickCount()));
}

// ---- session events ---------------------------------------------------------

void CNetMgr::OnEstablish(void* owner, void* session) {
  RD_TRY
  if (IsTesting()) {
    // During a test the event goes to the probe that owns the session, and the return keeps the
    // game handshake off probe connections.
    for (int i = 0; i < m_TestNetGateCount; ++i)
      if (m_pTestNetGateData[i].m_pSession == session) {
        m_pTestNetGateData[i].OnEstablish(session);
        break;
      }
    return;
  }
  if (m_Mode != 1 || session != m_pGameSession)
    return;
  // Turns off Nagle's algorithm, so small frames leave without waiting to be merged with later
  // ones.
  Sock::SetNoDelay(m_pNetManager->GetSocket(session), true);
  Log()->LogF("网络连接OnEstablish:%s : %d", m_ServerAddress.c_str(), static_cast<int>(m_ServerPort));
  if (!ClientEnvCL::Instance().inGame) {
    // A login on this connection is proved with this connection's code:
    // the last one's is gone (the login window waits for the new one).
    ClientEnvCL::Instance().randomCode.clear();
    WindowManagerSeam& windows = Seams::WindowManager();
    windows.GUIFormManager_CloseServerSelect();
    windows.GUIFormManager_ShowLoginGUI();
  }
  // The frame length is 4 bytes for this word plus 8 for the two words after it. Both parts are
  // written raw, past the router, since the handshake is not a message record.
  const uint32_t length = 12;
  const uint32_t words[2] = {1, m_ServerId};
  Write(session, &length, 4);
  Write(session, words, 8);
  m_HandshakeState = 1;
  RD_CATCH("CNetMgr::OnEstablish")
}

void CNetMgr::OnRecv(void* session, const uint8_t* frame, int length) {
  RD_TRY
  const uint8_t* payload = frame + 4;
  // The length covers the whole frame, so the handshake answer of 16 bytes has a payload of 12.
  const int payloadLength = length - 4;
  if (IsTesting()) {
    for (int i = 0; i < m_TestNetGateCount; ++i)
      if (m_pTestNetGateData[i].m_pSession == session)
        m_pTestNetGateData[i].OnRecv(session, payload, payloadLength);
    return;
  }
  if (session != m_pGameSession)
    return;
  // In state 1 a frame is read only as the handshake answer and never dispatched. One with another
  // size or a first word other than 0 leaves the state at 1.
  if (m_HandshakeState == 1) {
    if (payloadLength == 12 && LoadU32(payload) == 0) {
      m_HandshakeState = 3;
      Log()->LogF("网络连接握手成功");
    }
    return;
  }
  if (m_HandshakeState != 3)
    return;
  // A frame of 1 to 3 bytes carries no header: nothing to offer.
  if (payloadLength >= 4)
    Router().Dispatch(payload, payloadLength);
  // Any frame after the handshake proves the link alive in game, even one too short to dispatch.
  if (ClientEnvCL::Instance().inGame)
    m_LastReciveKeepAliveTick = Os::GetTickCount();
  RD_CATCH("CNetMgr::OnRecv")
}

void CNetMgr::OnError(void* owner, void* session, int code, int socketError) {
  if (session && session == m_pGameSession)
    Log()->LogF("网络连接OnError:%s:%d", m_ServerAddress.c_str(), static_cast<int>(m_ServerPort));
  // Every other error is followed by OnTerminate; a failed connect is not,
  // and its record goes back to the socket manager now.
  if (code != kNetConnectFailure || !session)
    return;
  // The probe has to drop the pointer before the record is reused, or a later session at the same
  // address could be taken for its own.
  ForgetProbeSession(session);
  if (m_Mode == 1 && session == m_pGameSession) {
    // A link that never came up is a lost link: holding the dead session
    // would refuse every later connect and leave the player unaware.
    m_pGameSession = nullptr;
    OnGameLinkLost();
  }
}

void CNetMgr::ForgetProbeSession(void* session) {
  for (int i = 0; i < m_TestNetGateCount; ++i)
    if (m_pTestNetGateData[i].m_pSession == session)
      m_pTestNetGateData[i].OnSessionGone();
}

void CNetMgr::OnTerminate(void* session) {
  Log()->LogF("OnTerminate : %d\n", m_Mode);
  if (session)
    ForgetProbeSession(session);
  // Sessions already replaced or given up end here silently; only the current game session in mode
  // 1 counts as a lost link.
  if (m_Mode != 1 || !session || session != m_pGameSession)
    return;
  OnGameLinkLost();
}

void CNetMgr::OnGameLinkLost() {
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (env.autoReconnect) {
    Log()->LogF("Do RetryConnect");
    // Starts a new gate test if the area's gates are known; with an empty gate list the mode just
    // stays 0.
    RetryConnect();
    env.autoReconnect = 1;
    m_pGameSession = nullptr;
    return;
  }
  OpenSessionBox("与服务器断开连接", kSessionBoxLinkLost, 0);
  // After a failed connect OnError has already cleared the session, so this sends no leave message
  // and only resets the state.
  Disconnect(nullptr);
}

// ---- the pass and leaving ---------------------------------------------------

void CNetMgr::Run() {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  // A running re-test is what the watchdog would start: it holds still
  // meanwhile, so the test is never started over with its probes open.
  const auto silent = [&](uint32_t now) {
    // Outside the game, during a re-login or during a test the tick is moved up to now, so the
    // silence starts from zero once those end.
    if (!env.inGame || m_ReLoginSent || IsTesting())
      m_LastReciveKeepAliveTick = now;
    // Tick 0 means the watchdog is disarmed. The unsigned difference survives the tick counter's
    // wrap: from 0xFFFFFF00 to 0x00000C00 is 3,328 ms, which is over the limit.
    return m_LastReciveKeepAliveTick != 0 && now - m_LastReciveKeepAliveTick > kKeepAliveTimeoutMs;
  };
  // This thread away longer than the watchdog's time (a pass stalled on a
  // loaded machine) asked the gate nothing meanwhile: that time is not the
  // gate's silence, which is measured again from here.
  const uint32_t start = Os::GetTickCount();
  const bool away = m_LastRunTick != 0 && start - m_LastRunTick > kKeepAliveTimeoutMs;
  m_LastRunTick = start;
  if (away && m_LastReciveKeepAliveTick != 0)
    m_LastReciveKeepAliveTick = start;
  if (silent(start)) {
    // What arrived while this thread was busy (a long pass on a loaded
    // machine) answers for the link: read before the silence is judged.
    DrainEvents();
    // The tick is read again because the drain may have taken time, and its handlers may have
    // refreshed the last-received tick.
    const uint32_t now = Os::GetTickCount();
    if (silent(now)) {
      Log()->LogF("%d: KeepAlive Delay", static_cast<int>(now));
      if (env.autoReconnect)
        RetryConnect();
      // Disarmed, so one silence is reported once and not on each pass; the next received frame
      // arms it again.
      m_LastReciveKeepAliveTick = 0;
    }
  }
  // Reached on the first pass after a reconnect test has chosen a gate and its handshake is done.
  if (m_pGameSession && m_RetryConnectNet && m_HandshakeState == 3) {
    Log()->LogF("重连包UserID:%d", static_cast<int>(env.userId));
    if (env.userId != 0) {
      // The random code is a login credential: it is sent, never logged.
      CClientDB::ReLoginReq relogin{};
      relogin.userId = env.userId;
      // The record starts zeroed and the copy stops one byte short, so a code that fills the field
      // still ends in a NUL.
      std::strncpy(relogin.randomCode, m_RandomCode.c_str(), sizeof(relogin.randomCode) - 1);
      SendPkg(&relogin);
      m_ReLoginSent = 1;
    }
    // Cleared even for user id 0, so the re-login is tried once for each reconnect.
    m_RetryConnectNet = 0;
    m_LastReciveKeepAliveTick = 0;
  }
  TestRun();
  DrainEvents();
  RD_CATCH("CNetMgr::Run")
}

void CNetMgr::DrainEvents() {
  // At the limit nothing is lost: the events stay queued for the outer drains.
  if (!m_pNetManager || m_DrainDepth >= kMaxDrainDepth)
    return;
  ++m_DrainDepth;
  // The destructor lowers the depth even when a handler throws; otherwise a few failures would
  // reach the limit and stop event delivery for good.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{m_DrainDepth};
  m_pNetManager->Pump(0xFFFFFFFF);
}

void CNetMgr::Disconnect(void* session) {
  RD_TRY
  if (session) {
    Log()->LogF("Disconect Session");
    if (m_pNetManager)
      m_pNetManager->Close(session);
    // Closing a given session leaves the mode, the handshake state and m_pGameSession as they are;
    // when it is the game session, OnTerminate deals with the loss.
    m_ReLoginSent = 0;
    return;
  }
  Log()->LogF("Disconect All");
  if (m_pGameSession && m_pNetManager) {
    CNetMgr* self = GetInstance();
    // The leave message depends on how far the player got: the game server's once entered, the
    // login server's before that.
    if (ClientEnvCL::Instance().gameServerEntered) {
      CClientGS::ExitGSReq leave{};
      leave.exitKind = 1;
      self->SendPkg(&leave);
    } else {
      CClientDB::LogoutReq leave{};
      leave.exitKind = 0;
      self->SendPkg(&leave);
    }
    DrainEvents();
    // A handler run by the drain may have ended the session through OnTerminate or a nested
    // Disconnect, so the pointer is tested again.
    if (m_pGameSession)
      m_pNetManager->Close(m_pGameSession);
    m_pGameSession = nullptr;
  }
  // The game server is left with the session: the next leave, on a new
  // session, is the login server's.
  ClientEnvCL::Instance().gameServerEntered = 0;
  m_Mode = 0;
  m_HandshakeState = 0;
  RD_CATCH("CNetMgr::Disconnect")
}

// ---- gate tests -------------------------------------------------------------

const TestNetGate* CNetMgr::GetTestGate(int index) const {
  return index >= 0 && index < m_TestNetGateCount ? &m_pTestNetGateData[index] : nullptr;
}

void CNetMgr::DestroyProbes() {
  // A probe still holding a session (its test ended early) closes it: a
  // dropped probe must not leave its connection open.
  for (int i = 0; i < m_TestNetGateCount; ++i) {
    TestNetGate& probe = m_pTestNetGateData[i];
    if (probe.m_pSession && m_pNetManager)
      m_pNetManager->Close(probe.m_pSession);
    probe.m_pSession = nullptr;
  }
  m_pTestNetGateData.reset();
  m_TestNetGateCount = 0;
}

void CNetMgr::MakeProbes() {
  DestroyProbes();
  m_pTestNetGateData = std::make_unique<TestNetGate[]>(m_GateList.size());
  m_TestNetGateCount = static_cast<int>(m_GateList.size());
  for (size_t i = 0; i < m_GateList.size(); ++i) {
    const GateEntry& gate = m_GateList[i];
    // Probe i belongs to gate i of m_GateList; TestRun relies on this shared order to turn the
    // best probe into an address.
    m_pTestNetGateData[i].SetAddress(gate.ip, std::atoi(gate.port.c_str()), std::atoi(gate.serverId.c_str()));
  }
}

void CNetMgr::TestInitialize(const std::string& areaName) {
  RD_TRY
  m_GateList.clear();
  // The old gates and probes go first, so an area without a match leaves nothing for a later
  // RetryConnect to test.
  DestroyProbes();
  const GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  if (!list || list->m_ServerInfo.empty())
    return;
  for (const std::string& text : list->m_ServerInfo) {
    ServerEntry entry;
    if (ParseServerEntry(text, entry) && entry.name == areaName)
      m_GateList.push_back(GateEntry{entry.address, entry.port, entry.serverId});
  }
  if (!m_GateList.empty()) {
    MakeProbes();
    m_TestState = 2;
  }
  RD_CATCH("CNetMgr::TestInitialize")
}

void CNetMgr::RetryConnect() {
  RD_TRY
  if (m_pNetManager && m_pGameSession)
    m_pNetManager->Close(m_pGameSession);
  m_pGameSession = nullptr;
  m_Mode = 0;
  m_HandshakeState = 0;
  // Kept for the re-login in Run, which uses the code held when the link was lost whatever the
  // environment holds by then.
  m_RandomCode = ClientEnvCL::Instance().randomCode;
  if (m_GateList.empty())
    return;
  MakeProbes();
  // Set only when there are probes, since mode 5 makes IsTesting true and sends socket events to
  // them.
  m_Mode = 5;
  RD_CATCH("CNetMgr::RetryConnect")
}

void* CNetMgr::TestConnect(const std::string& ip, int port) {
  if (!m_pNetManager)
    return nullptr;
  void* session =
      m_pNetManager->Connect(ip.c_str(), static_cast<uint16_t>(port), kRecvBufferSize, kSendBufferSize, &m_Parser);
  Log()->LogF("测试连接IP:%s:%d", ip.c_str(), port);
  return session;
}

void CNetMgr::TestRun() {
  RD_TRY
  if (!IsTesting())
    return;
  // Each probe advances one step a pass, and no gate is chosen until the last one reaches state 3.
  for (int i = 0; i < m_TestNetGateCount; ++i)
    m_pTestNetGateData[i].Tick();
  for (int i = 0; i < m_TestNetGateCount; ++i)
    if (m_pTestNetGateData[i].m_State != 3)
      return;
  const int best = GetBestSessionIndex(m_pTestNetGateData.get(), m_TestNetGateCount);
  Log()->LogF("GetBestSessionIndex:%d", best);
  if (best == -1) {
    m_Mode = 0;
    // The box is opened only when none is recorded, so repeated failed tests do not stack boxes.
    if (!m_pMessageBox) {
      Seams::WindowManager().MessageBoxCL_SetCheckState(kSessionBoxNoNetwork, 0);
      m_pMessageBox = OpenSessionBox("无可用网络连接，是否重试？", kSessionBoxNoNetwork, 1);
    }
  } else {
    Log()->LogF("Net Status:%d", m_Mode);
    // Read before the mode becomes 1, because only a reconnect test is followed by a re-login.
    if (m_Mode == 5) {
      Log()->LogF("m_RetryConnectNet = TRUE;");
      m_RetryConnectNet = 1;
    }
    // ConnectToServer refuses to connect in any mode but 1.
    m_Mode = 1;
    const GateEntry gate = m_GateList[static_cast<size_t>(best)];
    const int port = std::atoi(gate.port.c_str());
    SetServerAddress(gate.ip, port, std::atoi(gate.serverId.c_str()));
    ConnectToServer(gate.ip, port);
  }
  DestroyProbes();
  // Must be cleared before the next pump, or OnEstablish would look for the new game session among
  // the probes.
  m_TestState = 0;
  RD_CATCH("CNetMgr::TestRun")
}

int CNetMgr::GetBestSessionIndex(TestNetGate* probes, int count) {
  RD_TRY
  if (!probes || count <= 0)
    return -1;
  std::vector<NetTestData> a(static_cast<size_t>(count));
  std::vector<NetTestData> b;
  b.reserve(static_cast<size_t>(count));
  // With the default time-out of 5,000 the threshold is 4,800. A score above it gets load 10,000,
  // which lowestLoad never picks; the unsigned comparison puts negative scores there too.
  const int32_t threshold = m_TestTimeOut - 200;
  int32_t min = 10000;
  for (int j = 0; j < count; ++j) {
    const int32_t score = probes[j].GetScore();
    // A score of 0 keeps the gate out of the choice altogether.
    if (score == 0)
      continue;
    NetTestData& d = a[static_cast<size_t>(j)];
    d = NetTestData{j, score, probes[j].m_Load};
    if (static_cast<uint32_t>(score) > static_cast<uint32_t>(threshold))
      d.load = 10000;
    if (d.score < min)
      min = d.score;
  }
  // Overloaded gates, then the slow ones, go to the second choice.
  for (auto& d : a)
    if (d.index != -1 && d.load > 9500) {
      b.push_back(d);
      d = NetTestData{};
    }
  // With a best score of 40, a gate scoring 110 stays and one scoring 111 moves to the second
  // choice.
  for (auto& d : a)
    if (d.index != -1 && static_cast<int64_t>(d.score) > static_cast<int64_t>(min) + 70) {
      b.push_back(d);
      d = NetTestData{};
    }
  auto lowestLoad = [](const std::vector<NetTestData>& list) {
    const NetTestData* best = nullptr;
    // The strict comparison lets the earlier entry win when loads are equal.
    for (const auto& d : list)
      if (static_cast<uint32_t>(d.load) < 10000u &&
          (!best || static_cast<uint32_t>(d.load) < static_cast<uint32_t>(best->load)))
        best = &d;
    return best ? best->index : -1;
  };
  // Among near-equal scores the load decides: scores 40, 60 and 150 with loads 5000, 3000 and 100
  // move the third gate to the second list and choose index 1.
  int chosen = lowestLoad(a);
  if (chosen == -1)
    chosen = lowestLoad(b);
  if (chosen != -1)
    return chosen;
  for (int j = 0; j < count; ++j)
    Log()->LogF("m_pTestNetGateData %d  %d   %d", j, probes[j].GetScore(), probes[j].m_Load);
  return -1;
  RD_CATCH("CNetMgr::GetBestSessionIndex")
}
