// Roles entering and leaving the scene, the look-ups, the target cycling
// and the click on a player's stall.
#include "SceneTestSupport.h"

#include <cstring>

namespace {

using PopulationTest = SceneTest;

// A local player that counts the hooks the scene calls.
class HookedSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
  void DOSelectAttacRole() override { ++selects; }
  void OnQueryPlayerStall(uint64_t owner) override { stalls.push_back(owner); }
  int selects = 0;
  std::vector<uint64_t> stalls;
};

TEST_F(PopulationTest, APlayerIsFilledFromItsAppearRecord) {
  scene->LoadMap("town");
  SRoleProp record = PlayerRecord(2, 9, 7);
  // A family name longer than its field: the cut keeps whole characters.
  const std::string family = std::string(30, 'f') + "\xB0\xA1" + "tail";
  std::strncpy(record.familyName, family.c_str(), sizeof record.familyName); // the record's field is full
  std::strcpy(record.castleName, "East&West");
  std::strcpy(record.familyTitle, "Elder");
  std::strcpy(record.relationText, "friend");
  std::strcpy(record.masterName, "Master");
  std::strcpy(record.spouseName, "Spouse");
  record.hairColorIndex = 3;
  record.sex = 2;
  record.appearDirection = 6;
  record.health = 70;
  record.maxHealth = 90;
  record.appearValue21 = 21;
  record.appearValue24 = 24;
  record.hairLook = 7;
  RDSmartPtr<CPlayer> player = AddPlayer(2, 0, 0); // the record below refills it
  scene->OnPlayerAppear(player, record);
  ASSERT_EQ(scene->GetPlayerList().size(), 1u);
  EXPECT_EQ(player->GetID(), 2u);
  EXPECT_EQ(player->GetRoleName(), "p2");
  EXPECT_EQ(player->GetFamilyName(), std::string(30, 'f'));
  EXPECT_EQ(player->GetCastleSuffix(), "(East,West)");
  EXPECT_EQ(player->GetFamilyTitle(), "Elder");
  EXPECT_EQ(player->GetRelationText(), "friend");
  EXPECT_EQ(player->GetMasterName(), "Master");
  EXPECT_EQ(player->GetSpouseName(), "Spouse");
  // Each carried member lands in the same member of the property record.
  const SRoleProp& prop = player->GetProperty()->GetProp();
  EXPECT_EQ(prop.roleId, 2u);
  EXPECT_EQ(prop.health, 70);
  EXPECT_EQ(prop.appearValue21, 21u);
  EXPECT_EQ(prop.appearValue24, 24u);
  EXPECT_EQ(prop.maxHealth, 0); // not carried
  EXPECT_EQ(prop.hairLook, 7u);
  EXPECT_EQ(prop.sex, 2);

  AvatarCL* avatar = player->Avatar();
  EXPECT_EQ(avatar->GetHairColour(), CPlayer::HairColour(3));
  EXPECT_EQ(avatar->GetFallbackId(AvatarCL::kBody), 8150);
  EXPECT_EQ(avatar->GetPartId(AvatarCL::kBody), FixtureIds::kPlayerBody);
  EXPECT_EQ(avatar->GetPartId(AvatarCL::kHair), 7);
  EXPECT_EQ(avatar->GetDir(), 6);
  int x = 0, y = 0;
  player->GetGrid(x, y);
  EXPECT_EQ(x, 9);
  EXPECT_EQ(y, 7);
  float fx = 0, fy = 0;
  player->GetPos(fx, fy);
  EXPECT_EQ(fx, 9 * 64 + 32);
  EXPECT_EQ(fy, 7 * 32 + 16);
  EXPECT_TRUE(scene->GetTerrain()->IsOccupied(9, 7));
  EXPECT_EQ(player->IsAlive(), 1);

  // A hair colour index past the table keeps the colour.
  player->SetPlayerHairColorIdx(200);
  EXPECT_EQ(avatar->GetHairColour(), CPlayer::HairColour(3));
}

TEST_F(PopulationTest, CastleNamesBecomeABracketedSuffix) {
  RDSmartPtr<CPlayer> player(NewPooledRole<CPlayer>(static_cast<ICanvas*>(&canvas)));
  for (const auto& [text, suffix] : {std::pair{"East", "(East)"}, std::pair{"East&&West", "(East,,West)"},
                                     std::pair{"East&", "(East)"}, std::pair{"", ""}, std::pair{"&", "()"}}) {
    player->SetCastleName(text);
    EXPECT_EQ(player->GetCastleSuffix(), suffix) << text;
    EXPECT_STREQ(player->GetProperty()->GetProp().castleName, text);
  }
}

// A player, monster or NPC lying dead: state 9, action 4 held on its last
// frame, not alive, no cell taken.
TEST_F(PopulationTest, DeadAppearsLieOnTheirLastFrame) {
  scene->LoadMap("town");
  RDSmartPtr<CPlayer> player = AddPlayer(2, 9, 7, true);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 11, 7, true);
  for (RoleCL* role : {static_cast<RoleCL*>(player.get()), static_cast<RoleCL*>(monster.get())}) {
    EXPECT_EQ(role->GetState(), kStateDie);
    EXPECT_EQ(role->GetDeadHandling(), 1);
    EXPECT_EQ(role->IsAlive(), 0);
    EXPECT_EQ(role->Avatar()->GetAction(), 4);
    EXPECT_EQ(role->Avatar()->GetFrame(), FixtureIds::kDieFrames - 1);
    EXPECT_EQ(role->Avatar()->GetHold(), 1);
  }
  EXPECT_FALSE(scene->GetTerrain()->IsOccupied(9, 7));
  EXPECT_FALSE(scene->GetTerrain()->IsOccupied(11, 7));
  // A later draw in state 9 keeps the pose.
  Advance(500);
  Frame(672, 336);
  EXPECT_EQ(player->Avatar()->GetFrame(), FixtureIds::kDieFrames - 1);
}

TEST_F(PopulationTest, MonstersTakeTheirLooksFromTheirRows) {
  scene->LoadMap("town");
  RDSmartPtr<CMonster> wolf = AddMonster(kMonsterIdBase | 1, 8, 8, false, 1);
  RDSmartPtr<CMonster> boss = AddMonster(kMonsterIdBase | 2, 9, 8, false, 2);
  RDSmartPtr<CMonster> unknown = AddMonster(kMonsterIdBase | 3, 10, 8, false, 77);
  struct Case {
    CMonster* monster;
    int32_t body, fallback, dir;
    float scale, moveSpeed, turn;
    int32_t canTalk;
    size_t magics;
    // Stand, attack, damage and die: a "0" in the row leaves the name empty.
    const char* sounds[4];
  };
  for (const Case& c : {Case{wolf.get(),
                             FixtureIds::kMonsterBody,
                             6129,
                             6,
                             1.0f,
                             440.0f,
                             1.0f,
                             0,
                             0,
                             {"Sound/Monster/wolf_stand", "Sound/Monster/wolf_attack", "Sound/Monster/wolf_hurt",
                              "Sound/Monster/wolf_die"}},
                        Case{boss.get(),
                             FixtureIds::kMonsterBody,
                             6129,
                             3,
                             1.5f,
                             300.0f,
                             0.0f,
                             1,
                             1,
                             {"Sound/Monster/stand", "", "Sound/Monster/hurt", ""}},
                        Case{unknown.get(), 0, 0, 4, 1.0f, 0.0f, 1.0f, 0, 0, {"", "", "", ""}}}) {
    SCOPED_TRACE(c.monster->GetMonsterID());
    AvatarCL* avatar = c.monster->Avatar();
    EXPECT_EQ(avatar->GetPartId(AvatarCL::kBody), c.body);
    EXPECT_EQ(avatar->GetFallbackId(AvatarCL::kBody), c.fallback);
    EXPECT_EQ(avatar->GetDir(), c.dir);
    EXPECT_FLOAT_EQ(avatar->GetScaleX(), c.scale);
    EXPECT_FLOAT_EQ(avatar->GetScaleY(), c.scale);
    EXPECT_FLOAT_EQ(c.monster->GetMoveSpeedValue(), c.moveSpeed);
    EXPECT_FLOAT_EQ(c.monster->GetTurnValue(), c.turn);
    EXPECT_EQ(c.monster->GetCanTalk(), c.canTalk);
    EXPECT_EQ(c.monster->GetMagicsToEnd().size(), c.magics);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(c.monster->GetStateSoundName(slot), c.sounds[slot]) << slot;
    EXPECT_EQ(c.monster->GetState(), kStateIdle);
    EXPECT_EQ(c.monster->IsAlive(), 1);
  }
  EXPECT_TRUE(scene->GetTerrain()->IsOccupied(9, 8));
}

// A second appear of a monster replaces it: the old one lets go of its
// buffs, cell and effects, the new one goes to the end of the list.
TEST_F(PopulationTest, ASecondMonsterAppearReplacesTheMonster) {
  scene->LoadMap("town");
  RDSmartPtr<CMonster> first = AddMonster(kMonsterIdBase | 1, 8, 8);
  AddMonster(kMonsterIdBase | 2, 12, 12);
  first->Buffs().push_back(RoleBuffEntry{{71}});
  first->AddMagicToEnd(5);
  scene->OnBeServant(kMonsterIdBase | 1, "Owner", 3);
  EXPECT_EQ(first->GetOwnerName(), "Owner");
  EXPECT_EQ(first->GetServantWord(), 3);

  RDSmartPtr<CMonster> second = AddMonster(kMonsterIdBase | 1, 9, 9);
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->GetBuffs().empty());
  EXPECT_TRUE(first->GetMagicsToEnd().empty());
  EXPECT_FALSE(scene->GetTerrain()->IsOccupied(8, 8));
  EXPECT_TRUE(scene->GetTerrain()->IsOccupied(9, 9));
  ASSERT_EQ(scene->GetMonsterList().size(), 2u);
  EXPECT_EQ(scene->GetMonsterList().back(), second);
}

TEST_F(PopulationTest, ASecondNpcAppearUpdatesTheNpcInPlace) {
  scene->LoadMap("town");
  RDSmartPtr<CNpc> elder = AddNpc(kNpcIdBase | 1, 6, 6);
  AddNpc(kNpcIdBase | 2, 7, 7, "Guard");
  EXPECT_EQ(elder->GetNpcName(), "Elder\\nSage"); // the row's name when the record has none
  EXPECT_EQ(scene->GetNpc(kNpcIdBase | 2)->GetNpcName(), "Guard");
  EXPECT_EQ(elder->Avatar()->GetFallbackId(AvatarCL::kBody), 5603);
  EXPECT_EQ(elder->Avatar()->GetPartId(AvatarCL::kBody), FixtureIds::kNpcBody);
  EXPECT_EQ(elder->Avatar()->GetDir(), 4);
  EXPECT_TRUE(scene->GetTerrain()->IsDynamicBlock(6, 6));
  EXPECT_EQ(elder->GetState(), kStateIdle);

  scene->SetNpcQuestState(1, 2);
  EXPECT_EQ(elder->GetQuestState(), 2);
  EXPECT_EQ(scene->GetNpc(kNpcIdBase | 2)->GetQuestState(), 2);
  elder->SetQuestState(0);
  NpcAppearRecord again;
  again.id = kNpcIdBase | 1;
  again.npcId = 9; // kept: the NPC keeps its table id
  again.cellX = again.cellY = 8;
  again.name = "Renamed";
  scene->OnNPCAppear(again);
  EXPECT_EQ(scene->GetNpcList().front(), elder);
  EXPECT_EQ(scene->GetNpcList().size(), 2u);
  EXPECT_EQ(elder->GetMonsterID(), 1u);
  EXPECT_EQ(elder->GetQuestState(), 2);
  EXPECT_EQ(elder->GetNpcName(), "Renamed");
  int x = 0, y = 0;
  elder->GetGrid(x, y);
  EXPECT_EQ(x, 8);

  scene->RemoveNpc(kNpcIdBase | 1);
  EXPECT_EQ(scene->GetNpcList().size(), 1u);
}

TEST_F(PopulationTest, LookUpsByIdNameAndCell) {
  scene->LoadMap("town");
  RDSmartPtr<CPlayerSelf> self = MakeSelf(5, 5);
  RDSmartPtr<CMonster> m1 = AddMonster(kMonsterIdBase | 1, 8, 8);
  RDSmartPtr<CMonster> m2 = AddMonster(kMonsterIdBase | 2, 8, 8);
  RDSmartPtr<CMonster> deadOnly = AddMonster(kMonsterIdBase | 3, 12, 12, true);
  RDSmartPtr<CMonster> deadWithNpc = AddMonster(kMonsterIdBase | 4, 14, 14, true);
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase | 1, 14, 14);
  // A player whose id has an NPC's kind: the id's kind decides the list.
  RDSmartPtr<CPlayer> odd = AddPlayer(kNpcIdBase | 1, 20, 20);

  EXPECT_FALSE(scene->GetRoleByID(0));
  EXPECT_EQ(scene->GetRoleByID(1), RDSmartPtr<RoleCL>(self));
  EXPECT_EQ(scene->GetRoleByID(kMonsterIdBase | 2), RDSmartPtr<RoleCL>(m2));
  EXPECT_EQ(scene->GetRoleByID(kNpcIdBase | 1), RDSmartPtr<RoleCL>(npc));
  EXPECT_FALSE(scene->GetRoleByID(uint64_t(4) << 60));
  EXPECT_EQ(scene->GetPlayerByName("p1"), RDSmartPtr<CPlayer>(self));
  EXPECT_EQ(scene->GetPlayerByName(odd->GetRoleName()), odd);

  // Two monsters on one cell: the later; a player there wins over both.
  EXPECT_EQ(scene->GetRoleOnGrid(8, 8), RDSmartPtr<RoleCL>(m2));
  RDSmartPtr<CPlayer> onTop = AddPlayer(3, 8, 8);
  EXPECT_EQ(scene->GetRoleOnGrid(8, 8), RDSmartPtr<RoleCL>(onTop));
  EXPECT_EQ(scene->GetRoleOnGrid(5, 5), RDSmartPtr<RoleCL>(self));
  EXPECT_FALSE(scene->GetOtherRoleOnGrid(5, 5));
  EXPECT_EQ(scene->GetRoleOnGrid(14, 14), RDSmartPtr<RoleCL>(deadWithNpc)); // NPCs are not looked at
  EXPECT_EQ(scene->GetRoleOnServerGrid(14, 14), RDSmartPtr<RoleCL>(npc));
  // The first living one on the server cell, else the last dead one.
  EXPECT_EQ(scene->GetAliveRoleOnServerGrid(14, 14), RDSmartPtr<RoleCL>(npc));
  EXPECT_EQ(scene->GetAliveRoleOnServerGrid(12, 12), RDSmartPtr<RoleCL>(deadOnly));
  EXPECT_FALSE(scene->GetAliveRoleOnServerGrid(30, 20));
  EXPECT_FALSE(scene->GetRoleOnGrid(-1, 100000));

  // The local player is never taken out as another player.
  scene->RemovePlayer(1);
  EXPECT_EQ(scene->GetRoleByID(1), RDSmartPtr<RoleCL>(self));
}

TEST_F(PopulationTest, TheNearestMonsterIsANeighbourOrTheShortestWalk) {
  scene->LoadMap("town");
  MakeSelf(5, 5);
  EXPECT_FALSE(scene->GetNearestMonster());
  RDSmartPtr<CMonster> far = AddMonster(kMonsterIdBase | 1, 15, 5);
  RDSmartPtr<CMonster> near = AddMonster(kMonsterIdBase | 2, 9, 5);
  AddMonster(kMonsterIdBase | 3, 7, 5, true);
  EXPECT_EQ(scene->GetNearestMonster(), near);
  RDSmartPtr<CMonster> neighbour = AddMonster(kMonsterIdBase | 4, 6, 6);
  EXPECT_EQ(scene->GetNearestMonster(), neighbour);
}

TEST_F(PopulationTest, TargetCyclingStepsThroughMonstersThenPlayers) {
  scene->LoadMap("town");
  RDSmartPtr<HookedSelf> self(NewPooledRole<HookedSelf>(static_cast<ICanvas*>(&canvas)));
  scene->SetPlayerSelf(self.get());
  scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self), PlayerRecord(1, 5, 5));

  // Nothing selected, one dead monster and a living player: nothing.
  RDSmartPtr<CMonster> dead = AddMonster(kMonsterIdBase | 1, 8, 8, true);
  RDSmartPtr<CPlayer> p1 = AddPlayer(2, 9, 9);
  scene->ChangeSelect();
  EXPECT_FALSE(self->GetSelectedRole());
  EXPECT_EQ(self->selects, 0);

  RDSmartPtr<CMonster> m2 = AddMonster(kMonsterIdBase | 2, 10, 10);
  RDSmartPtr<CPlayer> p2 = AddPlayer(3, 11, 11);
  // First living monster, then the next monsters (dead or not), the first
  // player after the last monster, the players, and the monsters again.
  scene->ChangeSelect();
  EXPECT_EQ(self->GetSelectedRole(), RDSmartPtr<RoleCL>(m2));
  for (const RDSmartPtr<RoleCL>& want :
       {RDSmartPtr<RoleCL>(p1), RDSmartPtr<RoleCL>(p2), RDSmartPtr<RoleCL>(dead), RDSmartPtr<RoleCL>(m2)}) {
    scene->ChangeSelect();
    EXPECT_EQ(self->GetSelectedRole(), want);
  }
  EXPECT_EQ(self->selects, 5);

  // Without players the last monster steps to the first monster again.
  scene->RemovePlayer(2);
  scene->RemovePlayer(3);
  self->SetSelectedRole(m2);
  scene->ChangeSelect();
  EXPECT_EQ(self->GetSelectedRole(), RDSmartPtr<RoleCL>(dead));
  // An NPC stays selected.
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase | 1, 12, 12);
  self->SetSelectedRole(npc);
  scene->ChangeSelect();
  EXPECT_EQ(self->GetSelectedRole(), RDSmartPtr<RoleCL>(npc));
}

TEST_F(PopulationTest, AClickOnAPlayerAsksForItsStallOnlyWhenItKeepsOne) {
  scene->LoadMap("town");
  RDSmartPtr<HookedSelf> self(NewPooledRole<HookedSelf>(static_cast<ICanvas*>(&canvas)));
  scene->SetPlayerSelf(self.get());
  scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self), PlayerRecord(1, 10, 10));
  RDSmartPtr<CPlayer> player = AddPlayer(2, 12, 10);
  scene->SetMouseOverRole(player);
  EXPECT_EQ(scene->OnLBtnClick(800, 330), 0);
  player->SetStallState(1);
  EXPECT_EQ(scene->OnLBtnClick(800, 330), 1);
  EXPECT_EQ(self->stalls, std::vector<uint64_t>{2});
  scene->SetMouseOverRole({});
  EXPECT_EQ(scene->OnLBtnClick(800, 330), 0);
}

} // namespace
