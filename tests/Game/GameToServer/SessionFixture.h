#pragma once
// What the session manager's tests share: a fresh CNetMgr with a fake tick,
// recording screens, a router whose nine objects record what reaches them,
// test gates on loopback, and the new lines of the process log.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/GameToServer/RecordingHandlers.h"
#include "Game/GameToServer/SessionScreens.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

inline std::atomic<uint32_t> g_sessionTick{5000000};
inline uint32_t SessionTick() { return g_sessionTick.load(); }

// The window manager's seam noting what the session shows; boxes are
// tokens, never opened.
class RecordingScreens : public WindowManagerForm {
public:
  struct Box {
    std::string text;
    int type;
    int style;
  };
  MessageBoxCL* MessageBoxCL_MessageBoxCL(const std::string& layout, int32_t boxType, int32_t buttonStyle) override {
    boxes.push_back({std::string(), boxType, buttonStyle});
    return reinterpret_cast<MessageBoxCL*>(&tokens[boxes.size() % 16]);
  }
  void MessageBoxCL_SetMessageText(MessageBoxCL* box, const std::string& text) override {
    if (!boxes.empty())
      boxes.back().text = text;
  }
  void MessageBoxCL_SetCheckState(int32_t boxType, int32_t flag) override {
    checks.push_back({boxType, flag, boxes.size()});
  }
  void GUIFormManager_CloseServerSelect() override { ++closedServerSelect; }
  void GUIFormManager_ShowLoginGUI() override { ++shownLogin; }
  void GUIFormManager_ShowServerSelect() override { ++shownServerSelect; }

  struct Check {
    int type, flag;
    size_t boxesBefore;
  };
  std::vector<Box> boxes;
  std::vector<Check> checks;
  int closedServerSelect = 0, shownLogin = 0, shownServerSelect = 0;
  int tokens[16] = {};
};

class SessionTest : public testing::Test {
protected:
  void SetUp() override {
    RDLogCL* log = RDLogCL::Instance();
    (void)log;
    logStart_ = LogText().size();
    Os::SetTickSource(&SessionTick);
    ClientEnvCL::ResetForTest();
    CGameSettingMgr::ResetForTest();
    CNetMgr::ResetForTest();
    Seams::InstallWindowManager(&screens);
    MakeRouter();
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    net->SetRouterForTest(router.get());
    env().autoReconnect = 0;
  }
  void TearDown() override {
    CNetMgr::ResetForTest(); // its socket manager's threads end here
    gates.clear();
    Seams::InstallWindowManager(nullptr);
    Os::SetTickSource(nullptr);
  }

  static ClientEnvCL& env() { return ClientEnvCL::Instance(); }

  void MakeRouter() {
    ProtocolRouter::Handlers h;
    h.dbImpl = Make<RecordingDB>("CClientDBImpl");
    h.gsImpl = Make<RecordingGS>("CClientGSImpl");
    h.csImpl = Make<RecordingCS>("CClientCSImpl");
    h.errorImp = Make<RecordingGlobal>("ErrorImp");
    h.login2Server = Make<RecordingDB>("ClientLogin2Server");
    h.sence2Server = Make<RecordingGS>("GameSence2Server", &scene);
    h.chatCSImpl = Make<RecordingCS>("ChatCSImpl");
    h.player2Server = Make<RecordingGS>("GamePlayer2Server");
    h.globalImp = Make<RecordingGlobal>("GlobalProtocalImp");
    router = std::make_unique<ProtocolRouter>(std::move(h));
  }
  template <class R>
  std::unique_ptr<R> Make(const char* name, R** keep = nullptr) {
    auto object = std::make_unique<R>(name, &dispatched);
    if (keep)
      *keep = object.get();
    return object;
  }

  GameTools::TestGate& StartGate(GameTools::TestGate::Options options, const std::string& script = {}) {
    std::string error;
    auto parsed = GameTools::ParseGateScript(script, &error);
    EXPECT_TRUE(parsed) << error;
    gates.push_back(std::make_unique<GameTools::TestGate>(options, parsed ? *parsed : GameTools::GateScript{}));
    EXPECT_TRUE(gates.back()->Start());
    return *gates.back();
  }
  static GameTools::TestGate::Options Gate(uint32_t load = 0, uint32_t replyDelayMs = 0, bool handshake = true) {
    GameTools::TestGate::Options o;
    o.load = load;
    o.replyDelayMs = replyDelayMs;
    o.handshake = handshake;
    return o;
  }
  static std::string Entry(const std::string& area, const GameTools::TestGate& gate, int serverId) {
    return area + "|127.0.0.1|" + std::to_string(gate.Port()) + "|" + std::to_string(serverId);
  }
  static void ServerList(std::vector<std::string> entries) {
    CGameSettingMgr::Instance()->GetServerList()->m_ServerInfo = std::move(entries);
  }

  // Runs the session manager's pass until the condition holds (two minutes of
  // real time at most, or the given time: the network is real, the tick is
  // not).
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      net->Run();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // Connects the game session to a gate directly and runs to the handshake.
  bool ConnectTo(const GameTools::TestGate& gate, int serverId = 1) {
    net->SetMode(1);
    if (!net->ConnectToServer("127.0.0.1", gate.Port()))
      return false;
    net->SetServerAddress("127.0.0.1", gate.Port(), serverId);
    return RunUntil([&] { return net->GetHandshakeState() == 3; });
  }
  // Connected, in the world with reconnection on, and the gate's first
  // frame handled (it arms the watchdog).
  bool InGameOn(const GameTools::TestGate& gate) {
    if (!ConnectTo(gate))
      return false;
    env().inGame = 1;
    env().autoReconnect = 1;
    return RunUntil([&] { return !dispatched.empty(); });
  }

  static std::string LogText() {
    std::ifstream in(Os::ToSystemPath(Os::ExecutableDirectory() + "\\OALog.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The log written since the test began.
  std::string NewLog() const { return LogText().substr(logStart_); }

  // Frames a gate received with that module and id.
  static std::vector<std::vector<uint8_t>> FramesOf(const GameTools::TestGate& gate, uint16_t module, uint16_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : gate.Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == module && (f.bytes[6] | f.bytes[7] << 8) == id)
        out.push_back(f.bytes);
    return out;
  }

  RecordingScreens screens;
  std::vector<SlotCall> dispatched;
  RecordingGS* scene = nullptr;
  std::unique_ptr<ProtocolRouter> router;
  CNetMgr* net = nullptr;
  std::vector<std::unique_ptr<GameTools::TestGate>> gates;

private:
  size_t logStart_ = 0;
};
