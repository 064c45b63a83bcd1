/*
 * Probes one gate: Tick opens the session, OnEstablish sends the handshake, and OnRecv or the
 * time-out in Tick ends the probe. m_State goes from 0 to 1 to 3, and at 3 Tick does nothing more.
 * The latency counts from m_StartTick, taken right after TestConnect returns.
 */
#include "Game/GameToServer/TestNetGate.h"

#include "Core/Base/LittleEndian.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Platform/Os/Tick.h"

namespace {

// Sessions appear in the probes' log lines by the low word of their handle.
int SessionNumber(void* session) { return static_cast<int>(reinterpret_cast<uintptr_t>(session)); }

} // namespace

void TestNetGate::SetAddress(const std::string& ip, int port, int serverId) {
  m_Ip = ip;
  m_Port = port;
  m_ServerId = static_cast<uint32_t>(serverId);
}

void TestNetGate::Tick() {
  CNetMgr* net = CNetMgr::GetInstance();
  if (m_State == 3)
    return;
  if (!m_pSession && !m_SessionGone) {
    m_pSession = net->TestConnect(m_Ip, m_Port);
    m_StartTick = Os::GetTickCount();
    return;
  }
  // Unsigned subtraction survives a wrap of the tick counter: a start of 0xFFFFFFF0 and a now of
  // 0x10 give 32.
  const uint32_t waited = Os::GetTickCount() - m_StartTick;
  if (waited > static_cast<uint32_t>(net->GetTestTimeOut())) {
    m_Latency = static_cast<int32_t>(waited);
    CloseSession();
    m_State = 3;
    m_StartTick = 0;
  }
}

void TestNetGate::OnSessionGone() {
  m_pSession = nullptr;
  m_SessionGone = true;
}

void TestNetGate::CloseSession() {
  if (!m_pSession)
    return;
  // The member is cleared before Disconnect, so an event that comes back during the call finds no
  // session to close.
  void* session = m_pSession;
  m_pSession = nullptr;
  CNetMgr::GetInstance()->Disconnect(session);
}

void TestNetGate::OnEstablish(void* session) {
  CNetMgr* net = CNetMgr::GetInstance();
  // The length counts itself: 4 bytes plus the 8 of the two words.
  const uint32_t length = 12;
  const uint32_t words[2] = {1, m_ServerId};
  net->Write(session, &length, 4);
  net->Write(session, words, 8);
  m_State = 1;
  RDLogCL::Instance()->LogF("Test On Establish:%d  %s : %d", SessionNumber(session), m_Ip.c_str(), m_Port);
}

void TestNetGate::OnRecv(void* session, const uint8_t* payload, int length) {
  if (m_State != 1 || length != 12 || LoadU32(payload) != 0)
    return;
  RDLogCL* log = RDLogCL::Instance();
  log->LogF("Test 收到握手回应%d  %s : %d", SessionNumber(session), m_Ip.c_str(), m_Port);
  m_Load = static_cast<int32_t>(LoadU32(payload + 4));
  m_State = 3;
  m_Latency = static_cast<int32_t>(Os::GetTickCount() - m_StartTick);
  if (m_Latency == 0)
    m_Latency = 1;
  m_Penalty = static_cast<int32_t>(LoadU32(payload + 8));
  log->LogF("测试网络延时: %s:%d  %d  %d", m_Ip.c_str(), m_Port, m_Latency, m_Load);
  CloseSession();
  log->LogF("测试连接断开:%d  %s : %d", SessionNumber(session), m_Ip.c_str(), m_Port);
}

int32_t TestNetGate::GetScore() const {
  // Added in 64 bits, so large values clamp instead of overflowing; a latency of 40 with a penalty
  // of -100 scores 0.
  const int64_t score = static_cast<int64_t>(m_Latency) + m_Penalty;
  return score < 0 ? 0 : static_cast<int32_t>(score > INT32_MAX ? INT32_MAX : score);
}
