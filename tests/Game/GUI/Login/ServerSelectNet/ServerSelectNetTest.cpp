// The server selection and the boxes against a test gate on loopback: an
// area's button probes its gates and the established session closes the
// screen; with a session, the quit button and the boxes' answers send their
// requests as the gate sees them.
#include "Game/GUI/Login/ServerSelect/GateRoadFixture.h"

#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/ToolsRequests.h"

namespace loginroad {
namespace {

class ServerSelectNet : public GateRoadTest {
protected:
  void SetUp() override {
    GateRoadTest::SetUp();
    ClientEnvCL::Instance().autoReconnect = 0;
    ASSERT_NO_FATAL_FAILURE(StartGate(std::string()));
  }
  // The session's passes alone (no interface step) until the condition holds.
  bool RunUntil(const std::function<bool()>& done) { return GateRoadTest::RunUntil(done, false); }
};

TEST_F(ServerSelectNet, AnAreasButtonProbesItsGatesAndTheSessionClosesTheScreen) {
  ServerList({"B|127.0.0.1|1|2", Entry("A")});
  ClientEnvCL::Instance().gameHost.clear();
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
  // The chosen gate's address is the latency probe's host.
  EXPECT_EQ(ClientEnvCL::Instance().gameHost, "127.0.0.1");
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
