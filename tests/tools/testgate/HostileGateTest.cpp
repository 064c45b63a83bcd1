// tools/testgate/hostile.gate against the client: every fault of the file
// ends the session with -1 or -2 and a termination, the client lives on,
// and only payloads that decode reach a handler.
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "Game/GameToServer/SessionFixture.h"
#include "net/CIOCPNetManager.h"
#include "net/CPacketParser.h"
#include "tests/TestPaths.h"

namespace {

GameTools::GateScript Hostile() {
  std::ifstream in(HOSTILE_GATE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto script = GameTools::ParseGateScript(text.str(), &error);
  EXPECT_TRUE(script) << error;
  return script ? *script : GameTools::GateScript{};
}

// Notes the socket manager's events, and answers nothing.
class Events : public ISessionManager {
public:
  void OnEstablish(void*, void*) override { ++established; }
  void OnTerminate(void*) override { ++terminated; }
  void OnError(void*, void*, int code, int) override { codes.push_back(code); }
  void OnRecv(void*, const uint8_t*, int length) override { lengths.push_back(length); }
  int established = 0, terminated = 0;
  std::vector<int> codes, lengths;
};

TEST(HostileGateTest, EveryPartEndsTheSessionWithABrokenStream) {
  const GameTools::GateScript script = Hostile();
  ASSERT_EQ(script.parts.size(), 5u);
  GameTools::TestGate gate({}, script);
  ASSERT_TRUE(gate.Start());
  Events events;
  CPacketParser parser;
  INetManager* manager = CreateNetManager(kNetManagerCompletion, &events, 1);
  ASSERT_NE(manager, nullptr);
  for (int part = 0; part < 5; ++part) {
    SCOPED_TRACE(part);
    events = Events();
    void* s = manager->Connect("127.0.0.1", gate.Port(), 0x20000, 0x10000, &parser);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool greeted = false;
    while (events.terminated == 0 && std::chrono::steady_clock::now() < end) {
      manager->Pump(0xFFFFFFFF);
      if (events.established == 1 && !greeted) {
        const uint32_t hello[3] = {12, 1, 0};
        ASSERT_TRUE(manager->Send(s, hello, 12));
        greeted = true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(events.terminated, 1);
    ASSERT_EQ(events.codes.size(), 1u);
    EXPECT_TRUE(events.codes[0] == kNetBrokenStream || events.codes[0] == kNetFrameTooLong) << events.codes[0];
    if (part == 0) {
      // The reply, the good and bad messages, the two short frames and the
      // burst all arrive whole before the final fault.
      EXPECT_GT(events.lengths.size(), 20000u);
      EXPECT_EQ(events.lengths.front(), 16);
    }
  }
  manager->Release();
}

class HostileSessionTest : public SessionTest {};

TEST_F(HostileSessionTest, TheClientReconnectsThroughEveryFaultAndDispatchesOnlyWhatDecodes) {
  auto& gate = gates.emplace_back(std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{}, Hostile()));
  ASSERT_TRUE(gate->Start());
  ServerList({Entry("area", *gate, 1)});
  env().inGame = 1;
  env().autoReconnect = 1;
  net->TestInitialize("area");
  // Connections alternate: a probe, then the game session. The game
  // sessions get parts 1, 3, 0, 2 and 4.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (gate->Connections() < 11 && std::chrono::steady_clock::now() < end) {
    net->Run();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_GE(gate->Connections(), 11);
  std::multiset<std::string> seen;
  for (const SlotCall& call : dispatched)
    if (call.object == "CClientGSImpl" || call.object == "CClientCSImpl" || call.object == "CClientDBImpl")
      seen.insert(std::to_string(call.module) + ":" + std::to_string(call.id));
  // What decodes: the oversized counts (carried at their room), the text of
  // 255 bytes, the record with trailing bytes, the burst and the last 3:254.
  EXPECT_EQ(seen.count("3:27"), 1u);
  EXPECT_EQ(seen.count("2:51"), 1u);
  EXPECT_EQ(seen.count("1:11"), 1u);
  EXPECT_EQ(seen.count("3:254"), 20002u);
  EXPECT_EQ(seen.size(), 20005u);
  const std::string log = NewLog();
  size_t errors = 0;
  for (size_t at = log.find("网络连接OnError"); at != std::string::npos; at = log.find("网络连接OnError", at + 1))
    ++errors;
  EXPECT_GE(errors, 5u);
}

} // namespace
