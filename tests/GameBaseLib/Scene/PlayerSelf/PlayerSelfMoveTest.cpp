// The local player's movement on the town map: when it may run and step,
// the steps it plans and asks the server for, the step times and what
// follows a finished step.
#include "PlayerSelfTestSupport.h"

#include "GameBaseLib/Terrain/SearchMapPath.h"

namespace {

using PlayerSelfMoveTest = PlayerSelfTest;

TEST_F(PlayerSelfMoveTest, RunningNeedsTheAbilityNoBlockAndEnoughHealth) {
  RecordingSelf& p = Self(10, 10);
  struct Case {
    const char* what;
    int32_t ability, blockA, blockB, hp, minRun;
    bool runs;
  };
  for (const Case& c : {Case{"HP 9", 1, 0, 0, 9, 9, true}, Case{"HP 8", 1, 0, 0, 8, 9, false},
                        Case{"the server's minimum", 1, 0, 0, 8, 5, true}, Case{"no ability", 0, 0, 0, 9, 9, false},
                        Case{"run block A > B", 1, 2, 1, 9, 9, false}, Case{"A = B", 1, 1, 1, 9, 9, true}}) {
    SCOPED_TRACE(c.what);
    p.SetAbilityFlag(2, c.ability);
    p.GetProperty()->GetProp().runBlockA = c.blockA;
    p.GetProperty()->GetProp().runBlockB = c.blockB;
    p.GetProperty()->GetProp().health = c.hp;
    ClientEnvCL::Instance().autoWalkMinLevel = c.minRun;
    Step(); // the update takes the run block from the property
    EXPECT_EQ(p.CanRun(), c.runs);
  }
}

// Occupied first (even a forced-walkable cell), then the forced-walkable
// flag over a block, then the block and the soft block.
TEST_F(PlayerSelfMoveTest, StepTestsGoInTheirOrder) {
  RecordingSelf& p = Self(10, 10);
  TerrainCL* terrain = scene->GetTerrain();
  EXPECT_TRUE(p.CanStepOn(11, 10));
  EXPECT_FALSE(p.CanStepOn(0, 0)); // the blocked edge
  EXPECT_FALSE(p.CanStepOn(FixtureIds::kWallLeft, FixtureIds::kWallTop));
  EXPECT_TRUE(p.CanStepOn(SelfIds::kPassX, SelfIds::kPassY));
  terrain->SetDynamicBlock(12, 10, 1);
  EXPECT_FALSE(p.CanStepOn(12, 10));
  AddPlayer(7, SelfIds::kPassX, SelfIds::kPassY);
  AddPlayer(8, 13, 10);
  EXPECT_FALSE(p.CanStepOn(SelfIds::kPassX, SelfIds::kPassY));
  EXPECT_FALSE(p.CanStepOn(13, 10));
}

// The right button held toward a cell four away: with HP 9 each step is a
// run asking for the far cell, with HP 8 a walk asking for each cell.
TEST_F(PlayerSelfMoveTest, AHeldRightButtonRunsOrWalksByHealth) {
  for (const int32_t hp : {9, 8}) {
    SCOPED_TRACE(hp);
    RecordingSelf& p = Self(10, 10);
    p.GetProperty()->GetProp().health = hp;
    PointAt(14, 10);
    Press(Wnd::kVkRButton);
    p.OnRBtnDown();
    StepUntil([&] { return p.Calls("SendMoveReqToServer").size() >= 2; });
    const std::vector<std::string> asked = p.Calls("SendMoveReqToServer");
    ASSERT_GE(asked.size(), 2u);
    if (hp == 9) {
      EXPECT_EQ(asked[0], "hook SendMoveReqToServer 12 10 0");
      EXPECT_EQ(asked[1], "hook SendMoveReqToServer 14 10 0");
    } else {
      EXPECT_EQ(asked[0], "hook SendMoveReqToServer 11 10 1");
      EXPECT_EQ(asked[1], "hook SendMoveReqToServer 12 10 1");
    }
    Lift(Wnd::kVkRButton);
    scene->ClearLists();
  }
}

TEST_F(PlayerSelfMoveTest, ClicksPlanNothingOnTheOwnCellAndTurnWhenNoStepIsFree) {
  RecordingSelf& p = Self(10, 10);
  p.DoLbtnClickTerrain(scene->GetTerrain(), 10, 10);
  EXPECT_TRUE(p.hooks.empty());
  EXPECT_EQ(p.GetState(), kStateIdle);
  EXPECT_EQ(p.GetMoving(), 0);

  // Left of the wall: the cell ahead and both sides are blocked.
  RecordingSelf& q = Self(FixtureIds::kWallLeft - 1, FixtureIds::kWallTop + 1, 2);
  PointAt(FixtureIds::kWallLeft + 1, FixtureIds::kWallTop + 1);
  q.DoLbtnClickTerrain(scene->GetTerrain(), FixtureIds::kWallLeft + 1, FixtureIds::kWallTop + 1);
  EXPECT_EQ(q.hooks, std::vector<std::string>{"hook SendTrunDir2Sever 2"});
  EXPECT_EQ(q.Avatar()->GetDir(), 2);
  EXPECT_EQ(q.GetMoving(), 0);
  // A goal off the map plans nothing either.
  q.hooks.clear();
  q.DoPlayerMove(FixtureIds::kMapWidth, 5, 1);
  EXPECT_TRUE(q.GetSteps().empty());
}

// A walk step onto the cell the server already has asks for nothing, yet
// the player walks there; off it, it asks (x, y, 1).
TEST_F(PlayerSelfMoveTest, AWalkStepAsksOnlyOffTheServerCell) {
  RecordingSelf& p = Self(10, 10);
  p.OnMoveAckNtf(11, 10, 1);
  EXPECT_EQ(p.StartWalkStep(11, 10), 1);
  EXPECT_EQ(p.GetState(), kStateWalk);
  EXPECT_TRUE(p.Calls("SendMoveReqToServer").empty());
  StepUntil([&] { return p.GetState() != kStateWalk; });
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(p.StartWalkStep(12, 11), 1);
  EXPECT_EQ(p.Calls("SendMoveReqToServer"), std::vector<std::string>{"hook SendMoveReqToServer 12 11 1"});
  // More than one cell away: nothing.
  EXPECT_EQ(p.StartWalkStep(15, 11), 0);
}

// A run step whose cells are not in line with the player becomes two walk
// steps; with HP 8 a straight run does too.
TEST_F(PlayerSelfMoveTest, ARunStepOutOfLineBecomesTwoWalkSteps) {
  struct Case {
    const char* what;
    int32_t hp;
    PathStep step;
    const char* asked;
    size_t left;
  };
  for (const Case& c : {Case{"out of line", 9, {0, 11, 11, 12, 10}, "hook SendMoveReqToServer 11 11 1", 1},
                        Case{"in line", 9, {0, 11, 11, 12, 12}, "hook SendMoveReqToServer 12 12 0", 0},
                        Case{"in line, HP 8", 8, {0, 11, 11, 12, 12}, "hook SendMoveReqToServer 11 11 1", 1}}) {
    SCOPED_TRACE(c.what);
    RecordingSelf& p = Self(10, 10);
    p.GetProperty()->GetProp().health = c.hp;
    p.GetSteps().push_back(c.step);
    p.TakeNextStep();
    EXPECT_EQ(p.Calls("SendMoveReqToServer"), std::vector<std::string>{c.asked});
    EXPECT_EQ(p.GetSteps().size(), c.left);
    if (c.left == 1) {
      EXPECT_EQ(p.GetSteps().front().x, 12);
    }
    scene->ClearLists();
  }
}

// Chasing a monster plans one step at a time with the 3000-node budget,
// and plans again after each until it stands next to it.
TEST_F(PlayerSelfMoveTest, AChaseTakesOneStepAndPlansAgain) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 15, 10);
  SearchMapPath::Instance()->SetBudget(100);
  p.SetTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
  p.GoToTarget(0);
  EXPECT_EQ(SearchMapPath::Instance()->GetBudget(), 3000);
  // The path's first two cells in line: one run step, nothing more planned.
  EXPECT_EQ(p.Calls("SendMoveReqToServer"), std::vector<std::string>{"hook SendMoveReqToServer 12 10 0"});
  EXPECT_TRUE(p.GetSteps().empty());
  StepUntil([&] { return p.GetState() == kStateAttack; });
  EXPECT_EQ(p.Calls("SendMoveReqToServer"),
            (std::vector<std::string>{"hook SendMoveReqToServer 12 10 0", "hook SendMoveReqToServer 14 10 0"}));
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  EXPECT_EQ(x, 14);
}

// Walking takes 2S / D per cell, running S / D; the walk step field is the
// integer part of 2S / D; an interval that is not positive keeps the times
// (here the run's, set last).
TEST_F(PlayerSelfMoveTest, StepTimesFollowTheMoveInterval) {
  RecordingSelf& p = Self(10, 10);
  struct Case {
    int32_t interval;
    float walk, run;
    int32_t field;
  };
  for (const Case& c :
       {Case{220, 440, 220, 440}, Case{333, 666, 333, 666}, Case{0, 333, 333, 666}, Case{-5, 333, 333, 666}}) {
    SCOPED_TRACE(c.interval);
    p.GetProperty()->SetMoveInterval(c.interval);
    EXPECT_EQ(p.StartWalkStep(11, 10), 1);
    EXPECT_FLOAT_EQ(p.GetMoveTrack()->GetCellTime(), c.walk);
    EXPECT_EQ(p.GetWalkStepTime(), c.field);
    EXPECT_EQ(p.StartRunStep(11, 10, 12, 10), 1);
    EXPECT_FLOAT_EQ(p.GetMoveTrack()->GetCellTime(), c.run);
  }
}

// What follows a step: a skill waiting for it first, then the approach to
// an attack target, a held button's next step, else the pick-up request.
TEST_F(PlayerSelfMoveTest, AFinishedStepRunsWhatWaitsInOrder) {
  RecordingSelf& p = Self(10, 10);
  p.SetSkillAfterStep(1020, {});
  p.SetTarget(RDSmartPtr<AttacAbleObject>(AddMonster(kMonsterIdBase + 1, 14, 10).get()));
  EXPECT_EQ(p.DOEndMove(), 1);
  EXPECT_EQ(p.hooks, std::vector<std::string>{"hook CastSkillNow 1020"});

  p.hooks.clear();
  p.DOEndMove(); // the approach: a walk toward the monster
  ASSERT_FALSE(p.Calls("SendMoveReqToServer").empty());

  RecordingSelf& q = Self(20, 20, 2);
  q.DOEndMove();
  EXPECT_EQ(q.hooks, std::vector<std::string>{"hook DoPickUpItem 1"});
  q.hooks.clear();
  PointAt(24, 20);
  Press(Wnd::kVkRButton);
  q.OnRBtnDown();
  q.DOEndMove();
  EXPECT_EQ(q.Calls("SendMoveReqToServer").size(), 1u);
  EXPECT_TRUE(q.Calls("DoPickUpItem").empty());
}

// Idle with battle setting 4 casts the learned skill of linkage 52 when its
// talisman is at hand.
TEST_F(PlayerSelfMoveTest, IdleCastsTheTalismanSkillWithBattleSetting4) {
  RecordingSelf& p = Self(10, 10);
  p.GetSkillList()->push_back(LearnedSkill{SelfIds::kTalismanSkill, 52, 0, {}});
  Step();
  EXPECT_TRUE(p.Calls("CastSkill").empty());
  SetBattle({4});
  p.talismanOk = 0;
  Step();
  EXPECT_TRUE(p.Calls("CastSkill").empty());
  p.talismanOk = 1;
  Step();
  EXPECT_EQ(p.Calls("CastSkill"), std::vector<std::string>{"hook CastSkill 2052 0"});
}

} // namespace

namespace {

using PlayerSelfRouteTest = PlayerSelfTest;

// A resume target is walked along a long-route path from the server cell;
// at its end the NPCs of the target's table id are selected.
TEST_F(PlayerSelfRouteTest, AResumedPathEndsBySelectingItsNpc) {
  RecordingSelf& p = Self(10, 14);
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase + 9, 17, 15);
  p.SetResumeTarget(16, 14, 1);
  Step();
  ASSERT_FALSE(p.GetPathRecord()->points.empty());
  EXPECT_EQ(p.GetPathRecord()->targetId, 1);
  int32_t x = -1, y = -1, id = 0;
  p.GetResumeTarget(x, y, id);
  EXPECT_EQ(x, -1);
  StepUntil([&] { return !p.Calls("SelectNPC").empty(); });
  EXPECT_EQ(p.Calls("SelectNPC"), std::vector<std::string>{"hook SelectNPC " + std::to_string(kNpcIdBase + 9)});
  OwnCell(x, y);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 14);
}

// A step that cannot start (its cell more than one away) leaves the player
// free to plan again rather than moving for ever.
TEST_F(PlayerSelfRouteTest, AStepThatCannotStartLeavesNothingMoving) {
  RecordingSelf& p = Self(10, 10);
  p.GetSteps().push_back(PathStep{1, 13, 10, -1, -1});
  p.TakeNextStep();
  EXPECT_EQ(p.GetMoving(), 0);
  EXPECT_TRUE(p.Calls("SendMoveReqToServer").empty());
  PointAt(14, 10);
  Press(Wnd::kVkRButton);
  p.OnRBtnDown();
  Step();
  EXPECT_FALSE(p.Calls("SendMoveReqToServer").empty());
}

} // namespace

namespace {

class ArrivingSelf : public RecordingSelf {
public:
  using RecordingSelf::RecordingSelf;
  RDSmartPtr<RoleCL> arrival;
  int IsAutoMoving() override { return 1; }
  RDSmartPtr<RoleCL> FindAutoMoveArrival() override { return arrival; }
};

using PlayerSelfArrivalTest = PlayerSelfTest;

// An auto-move whose role has been reached stops at the end of the step.
TEST_F(PlayerSelfArrivalTest, AnAutoMoveStopsWhereTheShellFindsItsRole) {
  for (const bool arrived : {false, true}) {
    SCOPED_TRACE(arrived);
    RDSmartPtr<ArrivingSelf> p(NewPooledRole<ArrivingSelf>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(p.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(p.get()), PlayerRecord(1, 10, 10));
    p->GetProperty()->GetProp().health = 9;
    if (arrived)
      p->arrival = RDSmartPtr<RoleCL>(AddNpc(kNpcIdBase + 1, 14, 10).get());
    p->GetPathRecord()->points.push_back(PathRecord::Point{13, 10, 0});
    p->GetSteps().push_back(PathStep{1, 11, 10, -1, -1});
    p->DOEndMove();
    EXPECT_EQ(p->GetSteps().empty(), true);
    EXPECT_EQ(p->GetPathRecord()->points.empty(), arrived);
    EXPECT_EQ(p->Calls("SendMoveReqToServer").size(), arrived ? 0u : 1u);
    scene->SetPlayerSelf(nullptr);
    scene->ClearLists();
  }
}

} // namespace

namespace {

using PlayerSelfIdleTest = PlayerSelfTest;

// Standing idle on another role's cell, the player walks back to the
// server's cell; on a forced-walkable cell it stays.
TEST_F(PlayerSelfIdleTest, IdleStepsBackOffAnotherRolesCell) {
  RecordingSelf& p = Self(10, 10);
  AddMonster(kMonsterIdBase + 1, 11, 10);
  p.GetMoveTrack()->SetGridPos(11, 10);
  Step();
  EXPECT_EQ(p.GetState(), kStateRun);
  StepUntil([&] { return p.GetState() != kStateRun; });
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_TRUE(p.Calls("SendMoveReqToServer").empty()); // a walk back asks nothing

  RecordingSelf& q = Self(SelfIds::kPassX - 1, SelfIds::kPassY, 2);
  AddPlayer(9, SelfIds::kPassX, SelfIds::kPassY);
  q.GetMoveTrack()->SetGridPos(SelfIds::kPassX, SelfIds::kPassY);
  Step();
  EXPECT_EQ(q.GetState(), kStateIdle);
  OwnCell(x, y);
  EXPECT_EQ(x, SelfIds::kPassX);
}

} // namespace
