#pragma once
// What the login handlers' tests share: the real session manager, router and
// handler objects against a test gate on loopback that plays a script of
// tools/testgate/login/, the test acting as the login and role windows (it
// sends their requests through CNetMgr::SendPkg), and the window seams'
// logging forms recording every call in order, each with the session's state
// at that moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/GameToServer/RoleNameMap.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Window/MessageBox.h"
#include "tests/TestPaths.h"
#include "tools/PrintingSeams.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

using Lines = std::vector<std::string>;

// The bytes of a text of the program (GB2312) as the seams print it.
inline std::string Utf8(const char* gbk) { return Os::Utf8FromGbk(gbk); }

class LoginGateTest : public testing::Test {
protected:
  // One window call, and whether the session had a game session then.
  struct Call {
    std::string line;
    bool connected;
    void* session;
  };

  void SetUp() override {
    RDLogCL::Instance();
    logStart_ = LogText().size();
    ClientEnvCL::ResetForTest();
    CNetMgr::ResetForTest();
    RoleNameMap::Instance().Clear();
    seams_ = std::make_unique<GameTools::PrintingSeams>(
        [this](const std::string& line) {
          calls.push_back({line, net->GetGameSession() != nullptr, net->GetGameSession()});
        },
        GameTools::PrintingSeams::Options{false});
    // Boxes with buttons are shown (and count as answered at once).
    Wnd::SetMessageBoxSink([this](std::string_view text, std::string_view) { boxes.push_back(Os::Utf8FromGbk(text)); });
    router_ = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    net->SetRouterForTest(router_.get());
  }
  void TearDown() override {
    CNetMgr::ResetForTest(); // its socket manager's threads end here
    gate_.reset();
    seams_.reset();
    Wnd::ClearMessageBoxSink();
  }

  static ClientEnvCL& env() { return ClientEnvCL::Instance(); }
  WindowManagerForm& windows() { return seams_->Windows(); }

  // Starts a gate playing tools/testgate/login/<name>.
  GameTools::TestGate& StartGate(const std::string& name) {
    std::ifstream in(std::string(LOGIN_GATES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto script = GameTools::ParseGateScript(text.str(), &error);
    EXPECT_TRUE(script) << name << ": " << error;
    gate_ = std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{},
                                                  script ? *script : GameTools::GateScript{});
    EXPECT_TRUE(gate_->Start());
    return *gate_;
  }
  GameTools::TestGate& gate() { return *gate_; }

  // Runs the session manager's pass until the condition holds (20 s of real
  // time at most).
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      net->Run();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // Connects the game session to the gate, as the gate test does once it
  // chose it, and runs to the handshake; the window calls of connecting are
  // forgotten.
  bool Connect(int serverId = 3) {
    net->SetMode(1);
    if (!net->SetServerAddress("127.0.0.1", gate_->Port(), serverId) ||
        !net->ConnectToServer("127.0.0.1", gate_->Port()))
      return false;
    const bool done = RunUntil([&] { return net->GetHandshakeState() == 3; });
    calls.clear();
    return done;
  }
  // What the login window does: the request, then the login counter raised.
  void SendLogin() {
    CClientDB::LoginReq login{};
    std::strcpy(login.accountName, "player1");
    login.digestLength = 16;
    EXPECT_TRUE(net->SendPkg(&login));
    ++env().loginCounter;
  }
  // A request of module 1 with its fields 0, as the role windows and the
  // session send them.
  void SendHeader(uint16_t id) {
    const MsgHeader header{CClientDB::kModuleId, id};
    alignas(std::max_align_t) uint8_t record[CClientDB::kLargestRecord] = {};
    std::memcpy(record, &header, sizeof header);
    EXPECT_TRUE(net->SendPkg(record));
  }

  // Runs until a window call begins with the text; false on time-out.
  bool RunUntilCall(const std::string& start) {
    return RunUntil([&] { return FindCall(start) >= 0; });
  }
  // The index of the first window call beginning with the text, or -1.
  int FindCall(const std::string& start) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].line.compare(0, start.size(), start) == 0)
        return static_cast<int>(i);
    return -1;
  }
  Lines CallLines() const {
    Lines lines;
    for (const Call& c : calls)
      lines.push_back(c.line);
    return lines;
  }

  static std::string LogText() {
    std::ifstream in(Os::ToSystemPath(Os::ExecutableDirectory() + "\\OALog.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The log written since the test began (program text).
  std::string NewLog() const { return LogText().substr(logStart_); }
  bool Logged(const char* gbk) const { return NewLog().find(gbk) != std::string::npos; }

  // Frames the gate received with that module and id.
  std::vector<std::vector<uint8_t>> FramesOf(uint16_t module, uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : gate_->Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == module && (f.bytes[6] | f.bytes[7] << 8) == id)
        out.push_back(f.bytes);
    return out;
  }

  CNetMgr* net = nullptr;
  std::vector<Call> calls;
  std::vector<std::string> boxes; // texts of the boxes shown, UTF-8

private:
  std::unique_ptr<GameTools::PrintingSeams> seams_;
  std::unique_ptr<ProtocolRouter> router_;
  std::unique_ptr<GameTools::TestGate> gate_;
  size_t logStart_ = 0;
};
