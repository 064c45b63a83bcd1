// The cast states: the cast pose (15), the release (16) and the cast hold
// (17), on the players' chant action (6 frames) of skill 41's template.
#include <gtest/gtest.h>

#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"

namespace {

using SkillIds = GameTools::PlayerSkillFixtureIds;
using PlayerSkillCastStateTest = PlayerSelfTest;

constexpr int32_t kChant = FixtureIds::kChantSkill;
constexpr int32_t kReleaseFrame = FixtureIds::kCastFrames - 4;

TEST_F(PlayerSkillCastStateTest, StartCastSkipsSkillsWithoutAPose) {
  for (int32_t skill : {62, 9999, int32_t(SkillIds::kPassive), int32_t(SkillIds::kSelfOnly), int32_t(SkillIds::kWhirl),
                        int32_t(SelfIds::kFollowUpSkill)}) {
    RecordingSelf& p = Self(10, 10);
    p.StartCast(skill);
    EXPECT_EQ(p.GetState(), kStateIdle) << skill;
  }
  RecordingSelf& p = Self(10, 10);
  p.StartCast(SkillIds::kGround); // no template: action 7
  EXPECT_EQ(p.GetState(), kStateCast);
  EXPECT_EQ(p.GetCastAction(), 7);
  EXPECT_EQ(p.GetCastEndMargin(), 4);
  EXPECT_EQ(p.Avatar()->GetAction(), 7);
  p.StartCast(kChant);
  EXPECT_EQ(p.GetCastAction(), FixtureIds::kCastAction);
}

// The pose stops on its release frame and waits there; the server's report
// (kept while casting) then releases the skill through state 10.
TEST_F(PlayerSkillCastStateTest, TheCastPoseWaitsOnItsReleaseFrame) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 12, 10);
  p.GetSteps().push_back(PathStep{1, 11, 10});
  p.StartCast(kChant);
  EXPECT_TRUE(p.GetSteps().empty());
  StepUntil([&] { return p.Avatar()->GetHold() == 1; });
  EXPECT_EQ(p.GetState(), kStateCast);
  EXPECT_EQ(p.Avatar()->GetFrame(), kReleaseFrame);
  Step(200);
  EXPECT_EQ(p.Avatar()->GetFrame(), kReleaseFrame);

  p.ReadyToSpellSkill(kChant, {RDSmartPtr<AttacAbleObject>(monster.get())});
  EXPECT_EQ(p.GetState(), kStateCast);
  Step();
  EXPECT_NE(p.GetState(), kStateCast);
  EXPECT_EQ(p.GetPendingSkill(), 0u);
}

// Without a report the pose ends in the battle stand after 3000 ms.
TEST_F(PlayerSkillCastStateTest, AnUnansweredCastEndsAfterThreeSeconds) {
  RecordingSelf& p = Self(10, 10);
  p.StartCast(kChant);
  Advance(2999);
  p.CastProc();
  EXPECT_EQ(p.GetState(), kStateCast);
  Advance(1);
  p.CastProc();
  EXPECT_EQ(p.GetState(), kStateBattleIdle);
}

// EndCast releases: the pending skill is shown with word 1, the pose (the
// default cast action 7, two frames) plays on from its release frame and
// ends in 3000 ms of battle stand, or in the attack on a target in reach.
TEST_F(PlayerSkillCastStateTest, TheReleasePlaysOnAndEnds) {
  for (bool withTarget : {false, true}) {
    SCOPED_TRACE(withTarget);
    RecordingSelf& p = Self(10, 10);
    RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 11, 10);
    p.StartCast(SkillIds::kGround);
    p.SetMoving(1);
    p.EndCast();
    EXPECT_EQ(p.GetState(), kStateCast); // not while moving
    p.SetMoving(0);
    p.ReadyToSpellSkill(kChant, {RDSmartPtr<AttacAbleObject>(monster.get())});
    if (withTarget)
      p.SetTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
    p.EndCast();
    EXPECT_EQ(p.GetState(), kStateRelease);
    EXPECT_EQ(p.GetSkillLockLength(), 200);
    EXPECT_EQ(p.GetSkillLockStart(), 0u);
    Advance(1000);
    p.ReleaseProc();
    EXPECT_EQ(p.Calls("UseSkill"), std::vector<std::string>{"hook UseSkill " + std::to_string(kChant) + " " +
                                                            std::to_string(monster->GetID()) + " 11 10 1"});
    EXPECT_EQ(p.GetPendingSkill(), 0u);
    EXPECT_EQ(p.Avatar()->GetAction(), 7);
    EXPECT_EQ(p.Avatar()->GetFrame(), 0); // two frames: the release frame clamps to the first
    EXPECT_EQ(p.Avatar()->GetHold(), 0);
    const int frames = StepUntil([&] { return p.GetState() != kStateRelease; }, 100);
    EXPECT_LT(frames, 100);
    if (withTarget) {
      EXPECT_EQ(p.GetState(), kStateAttack);
    } else {
      EXPECT_EQ(p.GetState(), kStateBattleIdle);
      Step(2990);
      EXPECT_EQ(p.GetState(), kStateBattleIdle);
    }
    TearDown();
    SetUp();
  }
}

// While the skill lock runs the player holds the release frame (17), then
// releases (16).
TEST_F(PlayerSkillCastStateTest, TheCastHoldKeepsTheReleaseFrame) {
  RecordingSelf& p = Self(10, 10);
  p.StartCast(kChant);
  p.SetState(kStateIdle);
  p.SetSkillLock(300);
  Step();
  EXPECT_EQ(p.GetState(), kStateCastHold);
  Step();
  EXPECT_EQ(p.Avatar()->GetAction(), FixtureIds::kCastAction);
  EXPECT_EQ(p.Avatar()->GetFrame(), kReleaseFrame);
  EXPECT_EQ(p.Avatar()->GetHold(), 1);
  Step(400);
  EXPECT_EQ(p.GetState(), kStateRelease);
}

} // namespace

namespace {

// A template's swing action (6) keeps one frame more back (margin 5), and a
// skill lock set during it counts from the swing's end: ms less the frames
// left times the frame time, plus 50; nothing when that is not positive.
TEST_F(PlayerSkillCastStateTest, ASwingCastWidensTheMarginAndShortensTheLock) {
  RecordingSelf& p = Self(10, 10);
  p.StartCast(FixtureIds::kMonsterSkill);
  ASSERT_EQ(p.GetState(), kStateCast);
  EXPECT_EQ(p.GetCastAction(), FixtureIds::kMonsterSkillAction);
  EXPECT_EQ(p.GetCastEndMargin(), 5);
  const int32_t frameTime = p.Avatar()->GetInterval(FixtureIds::kMonsterSkillAction);
  ASSERT_GT(frameTime, 0);
  Step();
  ASSERT_EQ(p.Avatar()->GetAction(), FixtureIds::kMonsterSkillAction);
  const int32_t frame = p.Avatar()->GetFrame();
  ASSERT_TRUE(frame >= 0 && frame < FixtureIds::kAttackFrames) << frame;
  const int32_t swingLeft = (FixtureIds::kAttackFrames - frame) * frameTime;
  const struct {
    int32_t ms, length;
  } cases[] = {{swingLeft + 300, 350}, {swingLeft - 50, 0}, {swingLeft - 49, 1}, {swingLeft - 200, 0}, {0, 0}};
  for (const auto& c : cases) {
    p.SetSkillLock(c.ms);
    EXPECT_EQ(p.GetSkillLockLength(), c.length) << c.ms;
  }
}

} // namespace
