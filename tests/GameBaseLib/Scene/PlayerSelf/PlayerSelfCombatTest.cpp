// The local player's fighting: what it may attack, the walk next to a
// target, the swings it asks the server for and their kinds, work strokes,
// and the battle stand.
#include "PlayerSelfTestSupport.h"

#include <algorithm>

#include "GameBaseLib/Audio/SoundManagerCL.h"

namespace {

using PlayerSelfCombatTest = PlayerSelfTest;

TEST_F(PlayerSelfCombatTest, WhatThePlayerMayAttack) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> wild = AddMonster(kMonsterIdBase + 1, 12, 10);
  RDSmartPtr<CMonster> summoned = AddMonster(kMonsterIdBase + 2, 12, 11);
  scene->OnBeServant(kMonsterIdBase + 2, "owner", 1);
  RDSmartPtr<CMonster> dead = AddMonster(kMonsterIdBase + 3, 12, 12, true);
  RDSmartPtr<CPlayer> other = AddPlayer(5, 12, 13);
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase + 1, 12, 14);
  RDSmartPtr<AttacAbleObject> tree(new AttacAbleObject), work(new AttacAbleObject), air(new AttacAbleObject);
  tree->SetPos(CellCenterX(SelfIds::kTreeX), CellCenterY(SelfIds::kTreeY));
  work->SetPos(CellCenterX(SelfIds::kWorkX), CellCenterY(SelfIds::kWorkY));
  air->SetPos(CellCenterX(15), CellCenterY(15));
  struct Case {
    const char* what;
    AttacAbleObject* target;
    int32_t shift, needShift, equipped, state;
    bool yes;
  };
  for (const Case& c : {
           Case{"none", nullptr, 0, 0, 0, kStateIdle, false},
           Case{"a wild monster", wild.get(), 0, 1, 0, kStateIdle, true},
           Case{"a dead monster", dead.get(), 0, 0, 0, kStateIdle, false},
           Case{"a summoned monster without Shift", summoned.get(), 0, 1, 0, kStateIdle, false},
           Case{"a summoned monster with Shift", summoned.get(), 1, 1, 0, kStateIdle, true},
           Case{"a summoned monster with setting 4", summoned.get(), 0, 0, 0, kStateIdle, true},
           Case{"a player without Shift", other.get(), 0, 1, 0, kStateIdle, false},
           Case{"a player with Shift", other.get(), 1, 1, 0, kStateIdle, true},
           Case{"a player with setting 4", other.get(), 0, 0, 0, kStateIdle, true},
           Case{"an NPC", npc.get(), 1, 0, 0, kStateIdle, false},
           Case{"a blocked work cell with the tool", tree.get(), 0, 1, 1204, kStateIdle, true},
           Case{"a blocked work cell with the tool while walking", tree.get(), 0, 1, 1204, kStateWalk, true},
           Case{"a work cell", work.get(), 0, 1, 0, kStateIdle, true},
           Case{"open ground", air.get(), 0, 1, 1204, kStateIdle, false},
       }) {
    SCOPED_TRACE(c.what);
    if (c.shift)
      Press(Wnd::kVkShift);
    else
      Lift(Wnd::kVkShift);
    p.OnKeyUp(0); // nothing: only Shift's own release updates
    p.SetNeedShiftForPlayers(c.needShift);
    p.equipped = c.equipped;
    p.SetState(c.state);
    Step();
    EXPECT_EQ(p.CanAttack(c.target), c.yes);
  }
  // Without the attacking ability nothing may be attacked.
  p.SetAbilityFlag(4, 0);
  EXPECT_FALSE(p.CanAttack(wild.get()));
}

// The cheapest free neighbour of the target; the earlier one (starting from
// the side facing the player, then clockwise) on equal cost.
TEST_F(PlayerSelfCombatTest, TheWalkGoesToTheCheapestFreeNeighbourTheEarlierOnTies) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 13, 10);
  scene->GetTerrain()->SetDynamicBlock(12, 10, 1);
  p.SetTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
  p.GoToTarget(0);
  StepUntil([&] { return p.GetState() == kStateAttack; });
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  // (12, 9) and (12, 11) cost the same; the first comes first.
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 9);
}

// Standing on the target's own cell: back onto the server's cell, then the
// attack.
TEST_F(PlayerSelfCombatTest, OnTheTargetsCellThePlayerGoesBackToTheServerCellAndAttacks) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 11, 10);
  p.GetMoveTrack()->SetGridPos(11, 10); // drawn on the monster, the server says (10, 10)
  p.SetTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
  p.ApproachTarget();
  EXPECT_EQ(p.GetState(), kStateAttack);
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
}

struct SwingSetup {
  const char* what;
  int32_t switchFlag; // -1 none
  int32_t charges56, charges59;
  int32_t cleaveNeedsTwo;
  bool secondEnemy, behind;
  int32_t kind;
  const char* skill; // the UseSkill line, or ""
};

// One request per swing, its kind by the special strike that applies.
TEST_F(PlayerSelfCombatTest, SwingsAskOncePerSendDelayWithTheirKind) {
  const uint64_t mob = kMonsterIdBase + 1;
  const std::string target = std::to_string(mob) + " 11 10";
  for (const SwingSetup& c : {
           SwingSetup{"plain", -1, 0, 0, 0, false, false, 0, ""},
           SwingSetup{"heart strike on, no charges", 2, 0, 0, 0, false, false, 0, ""},
           SwingSetup{"heart strike with a charge", 2, 1, 0, 0, false, false, 4, "hook UseSkill 1010"},
           SwingSetup{"charged", -1, 0, 1, 0, false, false, 1, "hook UseSkill 1050"},
           SwingSetup{"pierce with a role behind", 3, 0, 0, 0, false, true, 2, ""},
           SwingSetup{"pierce with nobody behind", 3, 0, 0, 0, false, false, 0, ""},
           SwingSetup{"cleave, one enemy, setting 8", 4, 0, 0, 1, false, false, 0, ""},
           SwingSetup{"cleave, one enemy", 4, 0, 0, 0, false, false, 3, ""},
           SwingSetup{"cleave, two enemies, setting 8", 4, 0, 0, 1, true, false, 3, ""},
       }) {
    SCOPED_TRACE(c.what);
    RecordingSelf& p = Self(10, 10);
    p.GetProperty()->GetProp().mana = SelfIds::kCleaveCost;
    p.GetSkillList()->push_back(LearnedSkill{SelfIds::kCleaveSkill, 58, 0, {}});
    RDSmartPtr<CMonster> monster = AddMonster(mob, 11, 10);
    if (c.secondEnemy)
      AddMonster(kMonsterIdBase + 2, 11, 9);
    if (c.behind)
      AddMonster(kMonsterIdBase + 3, 12, 10);
    if (c.switchFlag >= 0)
      p.SetSwitchFlag(c.switchFlag, 1);
    for (int i = 0; i < c.charges56; ++i)
      p.IncCharge56();
    for (int i = 0; i < c.charges59; ++i)
      p.IncCharge59();
    p.SetCleaveNeedsTwo(c.cleaveNeedsTwo);
    p.SetTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
    Step();
    ASSERT_EQ(p.GetState(), kStateAttack);
    StepUntil([&] { return !p.Calls("SendAttacObj2Sever").empty(); }, 20);
    EXPECT_EQ(p.Calls("SendAttacObj2Sever"),
              std::vector<std::string>{"hook SendAttacObj2Sever " + target + " " + std::to_string(c.kind)});
    const std::vector<std::string> used = p.Calls("UseSkill");
    if (*c.skill) {
      ASSERT_EQ(used.size(), 1u);
      EXPECT_EQ(used[0], std::string(c.skill) + " " + target + " 0");
    } else {
      EXPECT_TRUE(used.empty());
    }
    if (c.charges59) {
      EXPECT_EQ(p.GetCharges59(), 0);
    }
    // The swing's frames pass: no second request within them.
    for (int i = 0; i < 8; ++i)
      Step();
    EXPECT_EQ(p.Calls("SendAttacObj2Sever").size(), 1u);
    scene->ClearLists();
  }
}

// The heart strike's swing plays its sound at the player, with the "sex"
// parameter one less than the player's sex word.
TEST_F(PlayerSelfCombatTest, TheHeartStrikeSoundsWithTheSexParameter) {
  std::vector<std::pair<SoundPlayParam, int>> played;
  CSoundManagerCL::Instance()->SetPlayObserver([&](const SoundPlayParam& request, int kind) {
    played.push_back({request, kind});
  });
  RecordingSelf& p = Self(10, 10);
  p.GetProperty()->GetProp().sex = 2;
  p.SetSwitchFlag(2, 1);
  p.IncCharge56();
  p.SetTarget(RDSmartPtr<AttacAbleObject>(AddMonster(kMonsterIdBase + 1, 11, 10).get()));
  StepUntil([&] { return !p.Calls("SendAttacObj2Sever").empty(); }, 20);
  CSoundManagerCL::Instance()->SetPlayObserver(nullptr);
  const auto heart = std::find_if(played.begin(), played.end(), [](const auto& entry) {
    return entry.first.eventPath == "Sound/Skills/ZS/gongxinzhan_qishou";
  });
  ASSERT_NE(heart, played.end());
  EXPECT_EQ(heart->second, 3);
  EXPECT_EQ(heart->first.mode, 1);
  EXPECT_EQ(heart->first.x, CellCenterX(10));
  EXPECT_EQ(heart->first.y, CellCenterY(10));
  EXPECT_EQ(heart->first.parameterName, "sex");
  EXPECT_FLOAT_EQ(heart->first.parameterValue, 1.0f);
  EXPECT_NE(heart->first.flags & SoundPlayParam::kParameter, 0u);
}

// The follow-up skill of linkage 48 goes with each swing at a role while
// the flag is set.
TEST_F(PlayerSelfCombatTest, TheFollowUpSkillGoesWithTheSwing) {
  RecordingSelf& p = Self(10, 10);
  p.GetSkillList()->push_back(LearnedSkill{SelfIds::kFollowUpSkill, 48, 0, {}});
  p.SetFollowUpSkill(1);
  p.SetTarget(RDSmartPtr<AttacAbleObject>(AddMonster(kMonsterIdBase + 1, 11, 10).get()));
  StepUntil([&] { return !p.Calls("SendAttacObj2Sever").empty(); }, 20);
  EXPECT_EQ(p.Calls("CastSkill"), std::vector<std::string>{"hook CastSkill 2048 0"});
}

// Shift with the left button at the air: one swing at a target point, which
// goes once the swing ends.
TEST_F(PlayerSelfCombatTest, AnAirSwingHitsOnceAndItsPointGoes) {
  RecordingSelf& p = Self(10, 10);
  PointAt(12, 10);
  Press(Wnd::kVkShift);
  Step();
  p.DoForceAttackStep(scene->GetTerrain(), 12, 10);
  ASSERT_TRUE(p.GetTarget());
  EXPECT_EQ(p.GetTarget()->GetRoleType(), kRoleTypeTargetPoint);
  EXPECT_EQ(p.GetState(), kStateAttack);
  Lift(Wnd::kVkShift);
  StepUntil([&] { return !p.GetTarget(); }, 40);
  EXPECT_FALSE(p.GetTarget());
  EXPECT_EQ(p.Calls("SendAttacObj2Sever"), std::vector<std::string>{"hook SendAttacObj2Sever 0 11 10 0"});
}

// With the tool, a click next to the tree works it: strokes of kind 5,
// each at least row 68's CD + 100 ms after the last, and the point stays.
TEST_F(PlayerSelfCombatTest, WorkStrokesComeEveryCdPlus100WhileTheToolIsOn) {
  RecordingSelf& p = Self(SelfIds::kTreeX - 1, SelfIds::kTreeY);
  p.equipped = 1204;
  p.DoLbtnHoldStep(scene->GetTerrain(), SelfIds::kTreeX, SelfIds::kTreeY);
  EXPECT_EQ(p.GetState(), kStateWork);
  std::vector<uint32_t> sent;
  size_t seen = 0;
  for (int i = 0; i < 200; ++i) {
    Step();
    if (p.Calls("SendAttacObj2Sever").size() > seen) {
      seen = p.Calls("SendAttacObj2Sever").size();
      sent.push_back(g_sceneTestTick);
    }
  }
  ASSERT_GE(sent.size(), 3u);
  for (size_t i = 1; i < sent.size(); ++i)
    EXPECT_GE(sent[i] - sent[i - 1], uint32_t(SelfIds::kWorkCd + 100));
  EXPECT_EQ(p.Calls("SendAttacObj2Sever")[0], "hook SendAttacObj2Sever 0 34 20 5");
  ASSERT_TRUE(p.GetTarget());
}

// A target that dies ends the swing: the battle stand for 3000 ms, then
// standing without a target.
TEST_F(PlayerSelfCombatTest, ADeadTargetEndsInTheBattleStandFor3000Ms) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 11, 10);
  p.SetTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
  StepUntil([&] { return !p.Calls("SendAttacObj2Sever").empty(); }, 20);
  monster->SetAlive(0);
  StepUntil([&] { return p.GetState() == kStateBattleIdle; }, 40);
  ASSERT_EQ(p.GetState(), kStateBattleIdle);
  const uint32_t start = g_sceneTestTick;
  StepUntil([&] { return p.GetState() != kStateBattleIdle; }, 400);
  EXPECT_EQ(p.GetState(), kStateIdle);
  EXPECT_GE(g_sceneTestTick - start, 2990u);
  EXPECT_LE(g_sceneTestTick - start, 3040u);
  EXPECT_FALSE(p.GetTarget());
}

} // namespace

namespace {

using PlayerSelfWorkTest = PlayerSelfTest;

// A work cell farther away: the player walks next to it and works it.
TEST_F(PlayerSelfWorkTest, AFarWorkCellIsWalkedToAndWorked) {
  RecordingSelf& p = Self(SelfIds::kTreeX - 4, SelfIds::kTreeY);
  p.equipped = 1204;
  p.DoLbtnHoldStep(scene->GetTerrain(), SelfIds::kTreeX, SelfIds::kTreeY);
  ASSERT_TRUE(p.GetTarget());
  EXPECT_FALSE(p.Calls("SendMoveReqToServer").empty());
  StepUntil([&] { return !p.Calls("SendAttacObj2Sever").empty(); });
  EXPECT_EQ(p.GetState(), kStateWork);
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  EXPECT_EQ(GameUtilty::Instance().GetGridDistance(x, y, SelfIds::kTreeX, SelfIds::kTreeY), 1);
  EXPECT_EQ(p.Calls("SendAttacObj2Sever"), std::vector<std::string>{"hook SendAttacObj2Sever 0 34 20 5"});
}

// With Shift held and no button, the marked player becomes the attack
// target and is approached.
TEST_F(PlayerSelfWorkTest, AMarkedPlayerIsAttackedWhileShiftIsHeld) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CPlayer> other = AddPlayer(5, 11, 10);
  p.SetMarkedRole(RDSmartPtr<RoleCL>(other.get()));
  Step();
  EXPECT_FALSE(p.GetTarget());
  Press(Wnd::kVkShift);
  Step();
  Step();
  EXPECT_EQ(p.GetTarget().get(), other.get());
  EXPECT_EQ(p.GetState(), kStateAttack);
}

// Inside the skill lock the player holds its cast (state 17); after it the
// release follows (state 16).
TEST_F(PlayerSelfWorkTest, TheSkillLockHoldsTheCastThenReleases) {
  RecordingSelf& p = Self(10, 10);
  p.SetSkillLock(300);
  Step();
  EXPECT_EQ(p.GetState(), kStateCastHold);
  EXPECT_EQ(p.Avatar()->GetHold(), 1);
  Step(300 + 50 - 18); // the lock's 50 ms margin: still held
  EXPECT_EQ(p.GetState(), kStateCastHold);
  Step(1);
  EXPECT_EQ(p.GetState(), kStateRelease);
}

} // namespace

namespace {

using PlayerSelfProcTest = PlayerSelfTest;

// Hurt: the hurt action to its end, then the attack with a living target,
// else standing. Death: the dying action held on its last frame. Rush: 200
// ms a cell at speed 1.5, standing once the track is walked.
TEST_F(PlayerSelfProcTest, HurtDeathAndRush) {
  for (const bool withTarget : {true, false}) {
    SCOPED_TRACE(withTarget);
    RecordingSelf& p = Self(10, 10);
    if (withTarget)
      p.SetTarget(RDSmartPtr<AttacAbleObject>(AddMonster(kMonsterIdBase + 1, 11, 10).get()));
    p.SetActAllowed(0); // no swing after it
    p.SetState(kStateDamage);
    p.SetCurAction(3); // the update rests while the player flinches
    Step();
    EXPECT_EQ(p.GetCurAction(), 3);
    StepUntil([&] { return p.GetState() != kStateDamage; }, 100);
    EXPECT_EQ(p.GetState(), withTarget ? kStateAttack : kStateIdle);
    scene->ClearLists();
  }

  RecordingSelf& p = Self(10, 10);
  p.SetState(kStateDie);
  StepUntil([&] { return p.Avatar()->IsLastFrame(); }, 100);
  Step();
  EXPECT_EQ(p.GetCurAction(), 4);
  EXPECT_EQ(p.Avatar()->GetHold(), 1);
  const int32_t frame = p.Avatar()->GetFrame();
  for (int i = 0; i < 20; ++i)
    Step();
  EXPECT_EQ(p.Avatar()->GetFrame(), frame);

  RecordingSelf& q = Self(20, 20, 2);
  q.DoPlayerRash(22, 20);
  Step();
  EXPECT_EQ(q.GetState(), kStateRush);
  EXPECT_FLOAT_EQ(q.GetMoveTrack()->GetCellTime(), 200.0f);
  EXPECT_EQ(q.GetCurAction(), 2);
  StepUntil([&] { return q.GetState() != kStateRush; }, 100);
  EXPECT_EQ(q.GetState(), kStateIdle);
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  EXPECT_EQ(x, 22);
}

} // namespace
