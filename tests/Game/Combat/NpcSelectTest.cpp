// Selecting an NPC asks the game server for its talk (3:132 with the NPC's
// id); a role that is no NPC asks nothing, and nothing is asked while the
// item exchange is open.
#include "CombatTestSupport.h"

namespace {

TEST_F(CombatTest, SelectingAnNpcAsksTheServerForItsTalk) {
  constexpr uint64_t kElder = (uint64_t(3) << 60) | 1;
  CPlayerSelfCL& p = Me();
  NpcAppearRecord elder;
  elder.id = kElder;
  elder.name = "Elder";
  elder.npcId = 7;
  elder.cellX = 12;
  elder.cellY = 10;
  scene->OnNPCAppear(elder);
  RDSmartPtr<CMonster> wolf = AddMonster(kMonsterIdBase + 3, 11, 12);
  net.frames.clear();

  // The fixture's windows all answer as open: the exchange among them.
  p.SelectNpcByTableId(7);
  EXPECT_TRUE(Sent(132).empty());
  windows.SetEveryWindowOpen(false);
  p.SelectNpcByTableId(7);
  p.SelectNPC(RDSmartPtr<RoleCL>(wolf.get()));
  p.SelectNPC(RDSmartPtr<RoleCL>());
  const auto sent = Sent(132);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body.size(), 8u);
  EXPECT_EQ(sent[0].U64(0), kElder);
  EXPECT_EQ(net.frames.size(), 1u);
}

} // namespace
