// The local player's moves on the wire to a test gate, and the server's
// answer echoing the serial.
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/PlayerSelfGateFixture.h"

namespace {

class MoveWireTest : public PlayerSelfGateTest {
protected:
  GameSence2Server handlers;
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
