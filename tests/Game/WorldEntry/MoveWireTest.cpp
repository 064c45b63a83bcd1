// The local player's moves on the wire to a test gate, and the server's
// answer echoing the serial.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Core/Env/ClientEnvCL.h"
#include "Game/CPlayerSelfCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

class MoveWireTest : public PlayerSelfTest {
protected:
  void SetUp() override {
    PlayerSelfTest::SetUp();
    CNetMgr::ResetForTest();
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    ClientEnvCL::Instance().autoReconnect = 0;
    gate = std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{}, GameTools::GateScript{});
    ASSERT_TRUE(gate->Start());
    net->SetMode(1);
    ASSERT_TRUE(net->ConnectToServer("127.0.0.1", gate->Port()));
    net->SetServerAddress("127.0.0.1", gate->Port(), 1);
    ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));
  }
  void TearDown() override {
    me.Reset();
    CNetMgr::ResetForTest();
    gate.reset();
    PlayerSelfTest::TearDown();
  }
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      net->Run();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  std::vector<std::vector<uint8_t>> FramesOf(uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : gate->Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == 3 && (f.bytes[6] | f.bytes[7] << 8) == id)
        out.push_back(f.bytes);
    return out;
  }
  CPlayerSelfCL& Me() {
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(1, 10, 10));
    scene->SetPlayerSelfID(1);
    return *me;
  }

  CNetMgr* net = nullptr;
  std::unique_ptr<GameTools::TestGate> gate;
  GameSence2Server handlers;
  RDSmartPtr<CPlayerSelfCL> me;
};

uint32_t WireU32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(MoveWireTest, MoveLeavesAtOnceAndItsEchoedSerialEmptiesThePendingList) {
  CPlayerSelfCL& p = Me();
  p.SendMoveReqToServer(11, 12, 0); // a run step: flag 1
  p.SendMoveReqToServer(12, 12, 1); // waits for the answer
  p.SendTrunDir2Sever(3);           // unpaced: it passes the waiting move
  ASSERT_TRUE(RunUntil([&] { return !FramesOf(20).empty(); }));
  const auto moves = FramesOf(17);
  ASSERT_EQ(moves.size(), 1u);
  const std::vector<uint8_t>& m = moves[0];
  ASSERT_EQ(m.size(), 8u + 1 + 2 + 2 + 4);
  EXPECT_EQ(m[8], 1);
  EXPECT_EQ(m[9] | m[10] << 8, 11);
  EXPECT_EQ(m[11] | m[12] << 8, 12);
  const uint32_t serial = WireU32(m, 13);
  EXPECT_EQ(serial, p.GetPendingAcks().front().serial);
  EXPECT_EQ(FramesOf(20)[0][8], 3);

  CClientGS::MoveAck ack{};
  ack.stepMode = 0;
  ack.cellX = 11;
  ack.cellY = 12;
  ack.serial = serial;
  handlers.OnRecv_MoveAck(&ack);
  EXPECT_TRUE(p.GetPendingAcks().empty());

  // The queued move leaves in the first frame after its due tick.
  Advance(uint32_t(p.GetWalkStepTime()));
  p.OnUpdate();
  ASSERT_TRUE(RunUntil([&] { return FramesOf(17).size() == 2; }));
  EXPECT_EQ(FramesOf(17)[1][8], 0);
}

} // namespace
