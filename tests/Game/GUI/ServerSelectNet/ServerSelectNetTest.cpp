// The server selection and the boxes against a test gate on loopback: an
// area's button probes its gates and the established session closes the
// screen; with a session, the quit button and the boxes' answers send their
// requests as the gate sees them.
#include "Game/GUI/ServerSelect/LoginRoadFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "Game/GUI/ServerSelect.h"
#include "Game/GUIFormManager.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/ToolsRequests.h"
#include "Platform/Os/Tick.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace loginroad {
namespace {

std::atomic<uint32_t> g_netTick{7000000};
uint32_t NetTick() { return g_netTick.load(); }

class ServerSelectNet : public LoginRoadTest {
protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    Os::SetTickSource(&NetTick);
    ClientEnvCL::Instance().pkNoticeAccepted = 1;
    ClientEnvCL::Instance().autoReconnect = 0;
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    gate = std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{}, GameTools::GateScript{});
    ASSERT_TRUE(gate->Start());
  }
  void TearDown() override {
    CNetMgr::ResetForTest(); // its socket threads end here
    gate.reset();
    Os::SetTickSource(nullptr);
    LoginRoadTest::TearDown();
  }
  // The session's passes (the tick moves 10 ms each) until the condition
  // holds; real time bounds it.
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      g_netTick += 10;
      net->Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  std::vector<std::vector<uint8_t>> FramesOf(uint16_t module, uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : gate->Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == module && (f.bytes[6] | f.bytes[7] << 8) == id)
        out.push_back(f.bytes);
    return out;
  }
  std::string Entry(const std::string& area) const {
    return area + "|127.0.0.1|" + std::to_string(gate->Port()) + "|1";
  }

  CNetMgr* net = nullptr;
  std::unique_ptr<GameTools::TestGate> gate;
};

TEST_F(ServerSelectNet, AnAreasButtonProbesItsGatesAndTheSessionClosesTheScreen) {
  ServerList({"B|127.0.0.1|1|2", Entry("A")});
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowServerSelect();
  ::ServerSelect* screen = forms->GetServerSelect();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->GetAreaNames(), (std::vector<std::string>{"B", "A"}));
  auto* button = Child<RDWnd2DButtonCL>(screen, "ServerBtn1");
  ASSERT_NE(button, nullptr);
  // No canvas here: a button without a picture takes every point of its size.
  button->SetImageID(0);
  button->SetSizeM(128, 32);
  screen->OnSelectServer(EventDataD(button, 0, 200, 5)); // released off the button
  EXPECT_FALSE(net->IsTesting());
  screen->OnSelectServer(EventDataD(button, 0, 5, 5));
  ASSERT_TRUE(net->IsTesting());
  ASSERT_TRUE(RunUntil([&] { return forms->GetServerSelect() == nullptr; }));
  EXPECT_TRUE(gate->WaitForLine("handshake 1", 10000));
  EXPECT_EQ(net->GetServerPort(), gate->Port());
}

TEST_F(ServerSelectNet, WithASessionTheQuitButtonAndTheBoxesSendTheirRequests) {
  net->SetMode(1);
  ASSERT_TRUE(net->ConnectToServer("127.0.0.1", gate->Port()));
  net->SetServerAddress("127.0.0.1", gate->Port(), 1);
  ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));

  GUIFormManager::GetInstance()->ShowServerSelect();
  GUIFormManager::GetInstance()->GetServerSelect()->OnQuitGame(EventDataD());
  EXPECT_TRUE(gate->WaitForLine("recv 3:2 9", 10000));
  ASSERT_EQ(FramesOf(3, 2).size(), 1u);
  EXPECT_EQ(FramesOf(3, 2)[0].back(), 1); // leave the game

  // Discarding a bound item: 3:34 with the box's 64-bit id.
  auto* discard = new ::MessageBoxCL("MessageBox", 1, ::MessageBoxCL::kOkCancel);
  discard->SetUserData(::MessageBoxCL::MakeUserData(uint64_t(0x1122334455667788ull)));
  discard->OnOkButton(EventDataD());
  EXPECT_TRUE(gate->WaitForLine("recv 3:34 16", 10000));
  const std::vector<uint8_t> id = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
  const auto discards = FramesOf(3, 34);
  ASSERT_EQ(discards.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(discards[0].begin() + 8, discards[0].end()), id);
  Step();

  // A purchase box sends its whole prepared record; one without a record
  // sends nothing.
  auto* empty = new ::MessageBoxCL("MessageBox", 5, ::MessageBoxCL::kOkCancel);
  empty->OnOkButton(EventDataD());
  CClientGS::AttackModeReq prepared{};
  prepared.attackMode = 6;
  auto* buy = new ::MessageBoxCL("MessageBox", 4, ::MessageBoxCL::kOkCancel);
  buy->SetUserData(::MessageBoxCL::MakeUserData(prepared));
  buy->OnOkButton(EventDataD());
  // And the attack mode helper sends its own.
  Tools::ChangeAttacMode(2);
  ASSERT_TRUE(gate->WaitForLine("recv 3:115 9", 10000));
  ASSERT_TRUE(RunUntil([&] { return FramesOf(3, 115).size() == 2; }));
  EXPECT_EQ(FramesOf(3, 115)[0].back(), 6);
  EXPECT_EQ(FramesOf(3, 115)[1].back(), 2);
  size_t gameServerFrames = 0;
  for (const auto& f : gate->Frames())
    gameServerFrames += f.bytes.size() >= 8 && f.bytes[4] == 3 ? 1 : 0;
  EXPECT_EQ(gameServerFrames, 4u); // 3:2, 3:34 and the two 3:115
}

} // namespace
} // namespace loginroad
