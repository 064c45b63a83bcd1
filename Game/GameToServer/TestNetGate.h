#pragma once
// One gate of the current area and its probe: the probe opens a session to
// the gate, sends the handshake and measures the time to the reply, which
// also brings the gate's load and a latency penalty. A gate that does not
// answer within the session manager's probe time-out (5,000 ms) ends its
// probe with the time waited, and is never chosen.
//
// A probe closes its session when it ends (reply or time-out) and forgets
// it; a session that ends before (refused, or closed by the gate) is
// forgotten at once, since its record goes back to the socket manager. Such
// a probe waits for its time-out like a silent gate.
//
// Game thread only: CNetMgr ticks the probes and passes them their
// session's events while a test runs.
#include <cstdint>
#include <string>

// A gate from the server list, as its texts.
struct GateEntry {
  std::string ip;
  std::string port;
  std::string serverId; // empty when the entry has three fields
};

// One line of the choice: a probe's number, score and load.
struct NetTestData {
  int32_t index = -1;
  int32_t score = 9999999;
  int32_t load = 10000;
};

class TestNetGate {
public:
  void SetAddress(const std::string& ip, int port, int serverId);
  // Connects when there is no session yet; ends the probe at the time-out.
  void Tick();
  void OnEstablish(void* session);
  // The handshake reply: a 12-byte payload whose first word is 0.
  void OnRecv(void* session, const uint8_t* payload, int length);
  // The session failed to connect or ended on its own.
  void OnSessionGone();
  // Closes the session when the probe still holds one (its test is over).
  void CloseSession();
  // Latency plus penalty, 0 when that is negative.
  int32_t GetScore() const;

  int32_t m_Latency = 0;
  int32_t m_Load = 0;
  void* m_pSession = nullptr;
  std::string m_Ip;
  int32_t m_Port = 0;
  uint32_t m_ServerId = 0;
  uint32_t m_StartTick = 0;
  int32_t m_Penalty = 0;
  int32_t m_State = 0;        // 0 idle, 1 handshake sent, 3 done
  bool m_SessionGone = false; // its session ended before the probe: no new connect
};
