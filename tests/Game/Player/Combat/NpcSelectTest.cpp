// Selecting an NPC asks the game server for its talk (3:132 with the NPC's
// id); a role that is no NPC asks nothing, and nothing is asked while the
// item exchange is open.
#include <algorithm>

#include "CombatTestSupport.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/Forwarders/RoleWindowForwarder.h"
#include "Game/Forwarders/StateForwarder.h"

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

// A quest walk that ends at an NPC opens the quest's dialog, filled for
// finishing when the quest is visible, and asks the server nothing.
TEST_F(CombatTest, AQuestWalkEndingAtAnNpcOpensTheVisibleQuestsDialog) {
  StateForwarder stores;
  RoleWindowForwarder roles;
  Seams::InstallState(&stores);
  Seams::InstallRoleWindows(&roles);
  QuestDefinitionTable::Create();
  QuestDefinitionTable::Instance()->Get(21) = QuestDefinition();
  QuestDefinitionTable::Instance()->Get(21).id = 21;
  QuestDefinitionTable::Instance()->Get(22).id = 22;
  QuestDefinitionTable::Instance()->Get(22).visible = false;
  NpcAppearRecord elder;
  elder.id = (uint64_t(3) << 60) | 1;
  elder.name = "Elder";
  elder.npcId = 7;
  elder.cellX = 12;
  elder.cellY = 10;
  scene->OnNPCAppear(elder);
  windows.SetEveryWindowOpen(false);
  for (const uint16_t quest : {21, 22}) {
    SCOPED_TRACE(quest);
    net.frames.clear();
    calls.clear();
    QuestData::GetInstance()->SetNextAutoMoveData({quest, "<to the elder>", AutoMoveData::kWalkToNpc});
    Me().SelectNpcByTableId(7);
    EXPECT_TRUE(Sent(132).empty());
    const bool filled =
        std::find(calls.begin(), calls.end(), "call TaskOperationDlg::SetQuest obj obj 1") != calls.end();
    EXPECT_EQ(filled, quest == 21);
    AutoMoveData left;
    QuestData::GetInstance()->GetNextAutoMoveData(left);
    EXPECT_EQ(left.kind, AutoMoveData::kNone);
  }
  // No target: the NPC's talk is asked for.
  Me().SelectNpcByTableId(7);
  EXPECT_EQ(Sent(132).size(), 1u);
  QuestDefinitionTable::Instance()->Clear();
  QuestData::GetInstance()->ResetForTest();
  Seams::InstallRoleWindows(nullptr);
  Seams::InstallState(nullptr);
}

} // namespace
