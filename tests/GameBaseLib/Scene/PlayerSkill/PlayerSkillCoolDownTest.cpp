// Cool-downs of a skill and its chain on the fake tick, the skill stamp, the
// skill lock and the mana cost.
#include <gtest/gtest.h>

#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "data/DBManager/DBManager.h"

namespace {

using SkillIds = GameTools::PlayerSkillFixtureIds;
using PlayerSkillCoolDownTest = PlayerSelfTest;

void Learn(RecordingSelf& p, std::initializer_list<uint16_t> skills) {
  for (uint16_t skill : skills)
    p.GetSkillList()->push_back(LearnedSkill{skill, 0, 0, {}});
}

// The used skill cools for its CD + 100, the other learned skill of its
// chain for that one's ChainCD + 100, a skill of another chain not at all;
// the skill is looked up by its low 16 bits.
TEST_F(PlayerSkillCoolDownTest, AChainCoolsDownTogether) {
  RecordingSelf& p = Self(10, 10);
  Learn(p, {SkillIds::kLone, SkillIds::kChainB, SkillIds::kChainA});
  p.StartSkillCoolDown(SkillIds::kChainA);
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainA));
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainA + 0x10000));
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainB));
  EXPECT_FALSE(p.IsSkillCoolingDown(SkillIds::kLone));

  Advance(SkillIds::kChainAChainCd + 99); // 399 ms: the other still cools
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainB));
  Advance(1);
  EXPECT_FALSE(p.IsSkillCoolingDown(SkillIds::kChainB));
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainA));
  Advance(SkillIds::kChainACd - SkillIds::kChainAChainCd - 1); // 899 ms
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainA));
  Advance(1);
  EXPECT_FALSE(p.IsSkillCoolingDown(SkillIds::kChainA));

  // The other way round: B's own CD, A's chain CD.
  p.StartSkillCoolDown(SkillIds::kChainB);
  Advance(SkillIds::kChainBChainCd + 100);
  EXPECT_FALSE(p.IsSkillCoolingDown(SkillIds::kChainA));
  Advance(SkillIds::kChainBCd - SkillIds::kChainBChainCd - 1);
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainB));
}

// A skill that is not learned (or without learned skills at all) cools for
// its own CD + 100 and still starts its learned chain partner; a skill the
// table lacks starts nothing.
TEST_F(PlayerSkillCoolDownTest, AnUnlearnedSkillCoolsForItsOwnLength) {
  RecordingSelf& p = Self(10, 10);
  p.StartSkillCoolDown(SkillIds::kLone);
  Advance(SkillIds::kLoneCd + 99);
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kLone));
  Advance(1);
  EXPECT_FALSE(p.IsSkillCoolingDown(SkillIds::kLone));

  Learn(p, {SkillIds::kChainB});
  p.StartSkillCoolDown(SkillIds::kChainA);
  Advance(SkillIds::kChainAChainCd + 99);
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainB));
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainA));
  Advance(SkillIds::kChainACd - SkillIds::kChainAChainCd); // 899 ms
  EXPECT_TRUE(p.IsSkillCoolingDown(SkillIds::kChainA));
  Advance(1);
  EXPECT_FALSE(p.IsSkillCoolingDown(SkillIds::kChainA));

  p.StartSkillCoolDown(9999);
  EXPECT_FALSE(p.IsSkillCoolingDown(9999));
}

// FireTime 0 starts the skill lock and drops the planned steps; a skill with
// a fire time only stamps.
TEST_F(PlayerSkillCoolDownTest, StampingASkillWithoutFireTimeStartsTheLock) {
  RecordingSelf& p = Self(10, 10);
  p.GetSteps().push_back(PathStep{1, 11, 10});
  Advance(40);
  const uint32_t first = GetLogicClock();
  p.StampSkillTime(SkillIds::kChainA);
  EXPECT_EQ(p.GetSkillStamp(), first);
  EXPECT_NE(p.GetSkillLockStart(), first);
  EXPECT_EQ(p.GetSteps().size(), 1u);

  Advance(40);
  p.StampSkillTime(SkillIds::kChainB);
  EXPECT_EQ(p.GetSkillStamp(), GetLogicClock());
  EXPECT_EQ(p.GetSkillLockStart(), GetLogicClock());
  EXPECT_TRUE(p.GetSteps().empty());
}

TEST_F(PlayerSkillCoolDownTest, TheSkillLockAddsItsMargin) {
  RecordingSelf& p = Self(10, 10);
  const struct { int32_t ms, length; } cases[] = {{300, 350}, {1, 51}, {0, 0}, {-5, 0}, {INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) {
    Advance(10);
    p.SetSkillLock(c.ms);
    EXPECT_EQ(p.GetSkillLockLength(), c.length) << c.ms;
    EXPECT_EQ(p.GetSkillLockStart(), GetLogicClock());
  }
}

// Only the costs of attribute 4 (mana) count, all of them together.
TEST_F(PlayerSkillCoolDownTest, TheManaCostSumsTheManaColumns) {
  RecordingSelf& p = Self(10, 10);
  const SkillRecord* row = CDBManager::Instance()->FindSkill(SkillIds::kCostly);
  ASSERT_NE(row, nullptr);
  p.GetProperty()->GetProp().mana = SkillIds::kCostlyMana - 1;
  EXPECT_FALSE(p.HasSkillCost(row));
  p.GetProperty()->GetProp().mana = SkillIds::kCostlyMana;
  EXPECT_TRUE(p.HasSkillCost(row));
  p.GetProperty()->GetProp().mana = 0;
  EXPECT_TRUE(p.HasSkillCost(CDBManager::Instance()->FindSkill(SkillIds::kLone)));
  EXPECT_TRUE(p.HasSkillCost(nullptr));
}

} // namespace
