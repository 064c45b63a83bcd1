// The procs every role shares: casting a skill, the wait after it, the
// battle stand, knock-back and rush, following and the walk back to the
// server's cell. Each step runs the proc, then the role's update, as the
// roles' own updates do.
#include "RoleTestSupport.h"

#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"

namespace {

// A monster that notes the far cells it is asked to follow to.
class FollowingMonster : public CMonster {
public:
  explicit FollowingMonster(ICanvas* canvas) : CMonster(canvas) {}
  void OnFollowStep(int cellX, int cellY) override { steps.push_back({cellX, cellY}); }
  std::vector<std::pair<int, int>> steps;
};

class RoleActionTest : public RoleLooksTest {
protected:
  void SetUp() override {
    RoleLooksTest::SetUp();
    scene->LoadMap("town");
    // Skill 30 casts without an action and starts a jump mark; skill 40
    // plays the attack twice.
    CSkillTemplateManagerCL::Instance();
    CSkillTemplateCL plain;
    plain.m_nID = FixtureIds::kEffectSkill;
    plain.m_nStartMagic = int32_t(FixtureIds::kJumpMagic);
    CSkillTemplateManagerCL::GetManager().AddTemplate(plain);
    CSkillTemplateCL cast;
    cast.m_nID = FixtureIds::kCastSkill;
    cast.m_nUseSkillAction = 6;
    cast.m_nUseSkillActionCount = 2;
    CSkillTemplateManagerCL::GetManager().AddTemplate(cast);
    monster = AddMonster(kMonsterIdBase | 1, 12, 10);
    target = AddMonster(kMonsterIdBase | 2, 14, 10);
  }
  void TearDown() override {
    monster.Reset();
    target.Reset();
    RoleLooksTest::TearDown();
  }
  // One frame of the role: `ms` later, the proc, then the update.
  template <class Proc>
  void Step(RoleCL& role, uint32_t ms, Proc proc) {
    Advance(ms);
    proc();
    role.OnUpdate();
  }
  std::vector<RDSmartPtr<AttacAbleObject>> Targets() { return {RDSmartPtr<AttacAbleObject>(target.get())}; }

  RDSmartPtr<CMonster> monster;
  RDSmartPtr<CMonster> target;
};

TEST_F(RoleActionTest, ASkillIsReleasedOnItsFirstStepAndItsCastActionPlaysItsCount) {
  const size_t marks = Live(FixtureIds::kJumpMagic).size();
  monster->ReadyToSpellSkill(FixtureIds::kEffectSkill, Targets());
  EXPECT_EQ(monster->GetState(), kStateSkill);
  EXPECT_EQ(monster->GetPendingSkill(), uint32_t(FixtureIds::kEffectSkill));
  monster->SkillProc();
  EXPECT_EQ(Live(FixtureIds::kJumpMagic).size(), marks + 1);
  EXPECT_EQ(monster->GetState(), kStateIdle); // no cast action: over the same step
  EXPECT_EQ(monster->GetPendingSkill(), 0u);

  // The attack plays twice: the step that finds the second pass at its
  // last frame ends the skill.
  monster->ReadyToSpellSkill(FixtureIds::kCastSkill, Targets());
  int passes = 0;
  for (int i = 0; i < 30 && monster->GetState() == kStateSkill; ++i) {
    Advance(100);
    const bool atLast = monster->Avatar()->GetAction() == 6 && monster->Avatar()->IsLastFrame();
    monster->SkillProc();
    passes += atLast ? 1 : 0;
    EXPECT_EQ(monster->GetState(), passes == 2 ? kStateIdle : kStateSkill) << i;
    EXPECT_EQ(monster->Avatar()->GetAction(), 6) << i;
    monster->OnUpdate();
  }
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(monster->GetSkillAction(), 6);

  // No skill row: nothing is released, and without a cast action the
  // skill is over.
  monster->ReadyToSpellSkill(4321, Targets());
  monster->SkillProc();
  EXPECT_EQ(monster->GetState(), kStateIdle);

  // Released by the server: the template straight away, unless there is
  // nobody to aim at.
  std::vector<RDSmartPtr<AttacAbleObject>> none;
  const uint32_t before = monster->GetLastSkillTick();
  Advance(50);
  EXPECT_EQ(monster->ReleaseSkill(FixtureIds::kEffectSkill, none, 0, 0), 0);
  EXPECT_EQ(monster->GetLastSkillTick(), before);
  std::vector<RDSmartPtr<AttacAbleObject>> targets = Targets();
  const size_t marksBefore = Live(FixtureIds::kJumpMagic).size();
  monster->ReleaseSkill(FixtureIds::kEffectSkill, targets, 0, 0);
  EXPECT_EQ(monster->GetLastSkillTick(), GetLogicClock());
  EXPECT_EQ(Live(FixtureIds::kJumpMagic).size(), marksBefore + 1);
  monster->ReleaseSkill(FixtureIds::kEffectSkill, targets, 1, 0); // no start effect
  EXPECT_EQ(Live(FixtureIds::kJumpMagic).size(), marksBefore + 1);
}

TEST_F(RoleActionTest, SkillWaitsPlayTheirActionThenTheStandAndFallBackAfterTwoSeconds) {
  struct Case {
    int32_t kind, action;
  } cases[] = {{1, 6}, {2, 7}, {3, 10}, {4, 10}, {9, 8}, {0, 5}};
  for (const Case& c : cases) {
    monster->Avatar()->SetAction(0); // the attack would otherwise play to its end first
    monster->StartSkillWait(c.kind);
    EXPECT_EQ(monster->GetState(), kStateSkillWait);
    Step(*monster, 17, [&] { monster->SkillWaitProc(); });
    EXPECT_EQ(monster->Avatar()->GetAction(), c.action) << c.kind;
  }
  // Kind 2: the wait action plays to its last frame, then the battle stand
  // holds.
  monster->Avatar()->SetAction(0);
  monster->StartSkillWait(2);
  Step(*monster, 100, [&] { monster->SkillWaitProc(); });
  const uint32_t start = GetLogicClock();
  EXPECT_EQ(monster->Avatar()->GetAction(), 7);
  int steps = 1;
  while (monster->Avatar()->GetAction() == 7 && steps < 20) {
    Step(*monster, 100, [&] { monster->SkillWaitProc(); });
    ++steps;
  }
  EXPECT_LE(steps, monster->Avatar()->GetFirstFrameCount(7));
  EXPECT_EQ(monster->Avatar()->GetAction(), 5);
  EXPECT_EQ(monster->GetSkillWaitKind(), 0);
  EXPECT_EQ(monster->Avatar()->GetHold(), 1);
  // Then the plain stand once two seconds have passed; the state stays.
  Step(*monster, start + 2000 - GetLogicClock(), [&] { monster->SkillWaitProc(); });
  EXPECT_EQ(monster->Avatar()->GetAction(), 5);
  Step(*monster, 1, [&] { monster->SkillWaitProc(); });
  EXPECT_EQ(monster->Avatar()->GetAction(), 0);
  EXPECT_EQ(monster->GetState(), kStateSkillWait);

  // A speed rate that is not positive counts as 1: the wait lasts the
  // action's frames at their own pace. The frames do not step at that rate,
  // so only the play time ends it.
  for (float rate : {0.0f, -2.0f}) {
    monster->Avatar()->SetAction(0);
    monster->Avatar()->SetSpeedFactor(rate);
    monster->StartSkillWait(2);
    Step(*monster, 17, [&] { monster->SkillWaitProc(); });
    const uint32_t playTime = uint32_t(monster->Avatar()->GetFrameCount() * monster->Avatar()->GetInterval(7));
    ASSERT_GT(playTime, 0u);
    Step(*monster, playTime - 1, [&] { monster->SkillWaitProc(); });
    EXPECT_EQ(monster->Avatar()->GetAction(), 7) << rate;
    Step(*monster, 1, [&] { monster->SkillWaitProc(); });
    EXPECT_EQ(monster->Avatar()->GetAction(), 5) << rate;
  }
  monster->Avatar()->SetSpeedFactor(1.0f);
}

TEST_F(RoleActionTest, TheBattleStandLastsTwoHundredMilliseconds) {
  monster->SetState(kStateBattleIdle);
  Step(*monster, 17, [&] { monster->BattleIdleProc(); });
  EXPECT_EQ(monster->Avatar()->GetAction(), 5);
  Step(*monster, 200, [&] { monster->BattleIdleProc(); });
  EXPECT_EQ(monster->GetState(), kStateBattleIdle);
  Step(*monster, 1, [&] { monster->BattleIdleProc(); });
  EXPECT_EQ(monster->GetState(), kStateIdle);
}

TEST_F(RoleActionTest, AKnockBackSlidesAwayAndEndsWithTheSavedSpeed) {
  monster->SetBaseMoveDuration(440);
  monster->GetProperty()->SetMoveInterval(440);
  monster->SetAttackBackState();
  EXPECT_EQ(monster->GetSavedMoveDuration(), 440);
  EXPECT_FLOAT_EQ(monster->GetMoveTrack()->GetCellTime(), 200.0f);
  // Pushed one cell to the left; turning is forbidden while knocked back.
  const int32_t dir = monster->Avatar()->GetDir();
  monster->DoRoleBack(11, 10);
  EXPECT_EQ(monster->GetState(), kStateAttackBack);
  EXPECT_EQ(monster->GetMoveTrack()->GetPointCount(), 2);
  EXPECT_EQ(monster->Avatar()->GetDir(), dir);
  int steps = 0;
  while (monster->GetState() == kStateAttackBack && steps < 100) {
    Step(*monster, 17, [&] { monster->AttactBackProc(); });
    // The step that ends the slide runs the monster's update again, which
    // stands it.
    if (monster->GetState() == kStateAttackBack) {
      EXPECT_EQ(monster->Avatar()->GetAction(), 2);
    }
    ++steps;
  }
  EXPECT_EQ(monster->GetState(), kStateIdle);
  float x = 0, y = 0;
  monster->GetPos(x, y);
  // The track stops at the last step before its end, at most one step of
  // 17 ms (5.44 pixels) short of the cell's centre.
  EXPECT_NEAR(x, 11 * 64 + 32, 5.5f);
  EXPECT_EQ(monster->GetKnockedBack(), 1); // until its buff ends
  monster->SetSavedMoveDuration(220);
  monster->CancleAttackBackState();
  EXPECT_EQ(monster->GetProperty()->GetMoveInterval(), 220);
  EXPECT_FLOAT_EQ(monster->Avatar()->GetSpeedFactor(), 2.0f);
  EXPECT_EQ(monster->GetAbilityFlag(3), 1);

  // The slide of a role no longer knocked back ends with its saved speed;
  // pushed right, it faces left, back where it came from.
  monster->SetSavedMoveDuration(440);
  monster->DoRoleBack(12, 10);
  EXPECT_EQ(monster->Avatar()->GetDir(), 6);
  while (monster->GetState() == kStateAttackBack && steps < 200) {
    Step(*monster, 17, [&] { monster->AttactBackProc(); });
    ++steps;
  }
  EXPECT_EQ(monster->GetProperty()->GetMoveInterval(), 440);

  // A dead role is neither knocked back nor rushed; ending a rush still
  // frees it.
  monster->SetAlive(0);
  monster->SetAttackBackState();
  monster->SetRushState();
  EXPECT_EQ(monster->GetKnockedBack(), 0);
  EXPECT_EQ(monster->GetRushing(), 0);
  monster->SetAbilityFlag(2, 0);
  monster->SetSavedMoveDuration(220);
  monster->CancleRushState();
  EXPECT_EQ(monster->GetAbilityFlag(2), 1);
  EXPECT_EQ(monster->GetProperty()->GetMoveInterval(), 220);
}

TEST_F(RoleActionTest, FollowingStandsBesideTheTargetAndAsksToStepToAFarOne) {
  RDSmartPtr<FollowingMonster> follower(NewPooledRole<FollowingMonster>(static_cast<ICanvas*>(&canvas)));
  follower->GetMoveTrack()->SetGridPos(13, 10);
  follower->Avatar()->SetPart(AvatarCL::kBody, FixtureIds::kMonsterBody, 0);
  // A monster that is not in the scene: the id is kept, the state too.
  follower->SetState(kStateIdle);
  follower->SetFollowPlayerID(kMonsterIdBase | 77);
  EXPECT_EQ(follower->GetFollowPlayerID(), kMonsterIdBase | 77);
  EXPECT_EQ(follower->GetState(), kStateIdle);
  // Ids of no kind to follow, and 0, forget the target.
  follower->SetFollowPlayerID(uint64_t(4) << 60 | 1);
  EXPECT_EQ(follower->GetFollowPlayerID(), 0u);

  follower->SetFollowPlayerID(kMonsterIdBase | 2); // beside it
  EXPECT_EQ(follower->GetState(), kStateFollow);
  follower->Avatar()->SetAction(6);
  follower->Avatar()->ResetFrame(follower->Avatar()->GetFrameCount() - 1);
  follower->FollowProc();
  EXPECT_EQ(follower->Avatar()->GetAction(), 0);
  EXPECT_TRUE(follower->steps.empty());
  target->GetMoveTrack()->SetGridPos(18, 12);
  follower->FollowProc();
  EXPECT_EQ(follower->steps, (std::vector<std::pair<int, int>>{{18, 12}}));
  scene->RemoveMonster(kMonsterIdBase | 2);
  follower->FollowProc();
  EXPECT_EQ(follower->GetState(), kStateIdle);
}

TEST_F(RoleActionTest, TheWalkBackToTheServersCellStartsBeyondItsMargin) {
  monster->GetMoveTrack()->SetServerCell(10, 10);
  struct Case {
    int32_t dx, dy;
    int walks;
  } cases[] = {{-10, -5, 0}, {10, 5, 0}, {-11, 0, 1}, {0, -6, 1}, {0, 6, 1}, {11, 0, 1}};
  for (const Case& c : cases) {
    monster->GetMoveTrack()->SetPixelPos(10 * 64 + 32 + c.dx, 10 * 32 + 16 + c.dy);
    monster->SetState(kStateIdle);
    EXPECT_EQ(monster->BackToServerPos(), c.walks) << c.dx << " " << c.dy;
    EXPECT_EQ(monster->GetState(), c.walks ? kStateRun : kStateIdle);
    if (c.walks) {
      EXPECT_EQ(monster->GetMoveTrack()->GetPointCount(), 2);
      EXPECT_EQ(monster->BackToServerPos(), 0); // already on its way
    }
  }
  // Facing the server's direction, while turning is allowed.
  monster->GetMoveTrack()->SetDirection(3);
  monster->SetAbilityFlag(3, 0);
  monster->FaceServerDir();
  EXPECT_NE(monster->Avatar()->GetDir(), 3);
  monster->SetAbilityFlag(3, 1);
  monster->FaceServerDir();
  EXPECT_EQ(monster->Avatar()->GetDir(), 3);
}

} // namespace
