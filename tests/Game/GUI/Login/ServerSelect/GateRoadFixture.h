#pragma once
// The login road's windows against a test gate on loopback: a fake tick that
// the passes move 10 ms each, the free-combat notice agreed, the session
// manager running (its socket threads end with each test), the gate playing
// a test's script, and the server selection's area button that leads to the
// login window. Frames the client sent are read back from the gate.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Login/LoginGUI.h"
#include "Game/GUI/Login/ServerSelect.h"
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"
#include "Platform/Os/Tick.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace loginroad {

inline std::atomic<uint32_t> g_gateRoadTick{9000000};
inline uint32_t GateRoadTick() { return g_gateRoadTick.load(); }

class GateRoadTest : public LoginRoadTest {
protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    Os::SetTickSource(&GateRoadTick);
    ClientEnvCL::Instance().pkNoticeAccepted = 1;
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
  }
  void TearDown() override {
    CNetMgr::ResetForTest(); // its socket threads end here
    gate.reset();
    Os::SetTickSource(nullptr);
    LoginRoadTest::TearDown();
  }

  // A gate playing the script (the gate script's text form); `dump` adds
  // each message's payload to its lines.
  void StartGate(const std::string& script, bool dump = false) {
    std::string error;
    std::optional<GameTools::GateScript> parsed = GameTools::ParseGateScript(script, &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    GameTools::TestGate::Options options;
    options.dump = dump;
    gate = std::make_unique<GameTools::TestGate>(options, *parsed);
    ASSERT_TRUE(gate->Start());
  }
  // The server list's entry of the area on the gate.
  std::string Entry(const std::string& area) const {
    return area + "|127.0.0.1|" + std::to_string(gate->Port()) + "|1";
  }

  // The session's passes (and, with `step`, the interface's) until the
  // condition holds; real time bounds it.
  bool RunUntil(const std::function<bool()>& done, bool step = true) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      g_gateRoadTick += 10;
      net->Run();
      if (step)
        Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // From the server selection's area button (area "A" on the gate) to the
  // login window with the gate's code "R4nd" in hand (unless `withCode` is
  // false); null when it did not come.
  ::LoginGUI* ToTheLoginWindow(bool withCode = true) {
    ServerList({Entry("A")});
    GUIFormManager* forms = GUIFormManager::GetInstance();
    forms->ShowServerSelect();
    ::ServerSelect* screen = forms->GetServerSelect();
    auto* button = screen != nullptr ? Child<RDWnd2DButtonCL>(screen, "ServerBtn0") : nullptr;
    if (button == nullptr)
      return nullptr;
    button->SetImageID(0); // no canvas: a button without a picture takes its points
    button->SetSizeM(128, 32);
    screen->OnSelectServer(EventDataD(button, 0, 5, 5));
    if (!RunUntil([&] {
          return forms->GetLoginGUI() != nullptr && (!withCode || ClientEnvCL::Instance().randomCode == "R4nd");
        }))
      return nullptr;
    return forms->GetLoginGUI();
  }

  // The whole frames of that message the client sent.
  std::vector<std::vector<uint8_t>> FramesOf(uint16_t module, uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : gate->Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == module && (f.bytes[6] | f.bytes[7] << 8) == id)
        out.push_back(f.bytes);
    return out;
  }
  // Their payloads (after the 8-byte header).
  std::vector<std::vector<uint8_t>> Sent(uint16_t module, uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& frame : FramesOf(module, id))
      out.emplace_back(frame.begin() + 8, frame.end());
    return out;
  }

  CNetMgr* net = nullptr;
  std::unique_ptr<GameTools::TestGate> gate;
};

} // namespace loginroad
