// Asking for a skill and sending its cast: the gates, switch skills, the
// target choice, the cast hooks and the waits for a step or a swing.
#include <gtest/gtest.h>

#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "data/DBManager/DBManager.h"

namespace {

using SkillIds = GameTools::PlayerSkillFixtureIds;

class PlayerSkillCastTest : public PlayerSelfTest {
protected:
  RecordingSelf& Player() {
    RecordingSelf& p = Self(10, 10);
    p.GetProperty()->GetProp().mana = 1000;
    return p;
  }
  // A living monster on the cell, under the cursor.
  RDSmartPtr<CMonster> Hover(int32_t cellX, int32_t cellY, uint64_t id = kMonsterIdBase + 1) {
    RDSmartPtr<CMonster> monster = AddMonster(id, cellX, cellY);
    PointAt(cellX, cellY);
    scene->SetMouseOverRole(RDSmartPtr<RoleCL>(monster.get()));
    return monster;
  }
  static std::string Id(uint64_t id) { return std::to_string(id); }
  // The cast requests sent (SpellOnRole and SpellOnGrid), in order.
  static std::vector<std::string> Sent(const RecordingSelf& p) {
    std::vector<std::string> out;
    for (const std::string& line : p.hooks)
      if (line.rfind("hook Spell", 0) == 0)
        out.push_back(line);
    return out;
  }
};

// Every gate stops the cast before anything is sent; the ungated player
// sends it.
TEST_F(PlayerSkillCastTest, CastSkillGates) {
  const struct {
    const char* name;
    std::function<void(RecordingSelf&)> setup;
    int32_t skill;
  } cases[] = {
      {"ungated", [](RecordingSelf&) {}, SkillIds::kBolt},
      {"fourth ability flag off", [](RecordingSelf& p) { p.SetAbilityFlag(4, 0); }, SkillIds::kBolt},
      {"dead", [](RecordingSelf& p) { p.SetAlive(0); }, SkillIds::kBolt},
      {"mounted",
       [](RecordingSelf& p) {
         p.Avatar()->SetPart(AvatarCL::kMount, FixtureIds::kPlainMount, 0);
         p.OnRideHorseNtf(1);
       },
       SkillIds::kBolt},
      {"stall", [](RecordingSelf& p) { p.SetStalling(1); }, SkillIds::kBolt},
      {"rush", [](RecordingSelf& p) { p.SetRushState(); }, SkillIds::kBolt},
      {"knock-back", [](RecordingSelf& p) { p.SetAttackBackState(); }, SkillIds::kBolt},
      {"no row", [](RecordingSelf&) {}, 9999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSelf& p = Player();
    RDSmartPtr<CMonster> monster = Hover(12, 10);
    c.setup(p);
    const int result = p.CastSkill(c.skill, 0);
    if (std::string(c.name) == "ungated") {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(p.Calls("SpellOnRole"),
                std::vector<std::string>{"hook SpellOnRole " + Id(SkillIds::kBolt) + " " + Id(monster->GetID())});
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(Sent(p).empty());
    }
    TearDown();
    SetUp();
  }
}

// A switch skill flips its switch flag and tells the server, on then off,
// and never casts; an unlearned one changes nothing.
TEST_F(PlayerSkillCastTest, ASwitchSkillOnlyFlipsItsFlag) {
  RecordingSelf& p = Player();
  EXPECT_EQ(p.CastSkill(SkillIds::kSwitch, 0), 0);
  EXPECT_EQ(p.GetSwitchFlag(2), 0);
  p.GetSkillList()->push_back(LearnedSkill{SkillIds::kSwitch, 0, 0, {}});
  EXPECT_EQ(p.CastSkill(SkillIds::kSwitch, 0), 0);
  EXPECT_EQ(p.GetSwitchFlag(2), 1);
  EXPECT_EQ(p.CastSkill(SkillIds::kSwitch, 0), 0);
  EXPECT_EQ(p.GetSwitchFlag(2), 0);
  const std::string s = Id(SkillIds::kSwitch);
  EXPECT_EQ(p.hooks, (std::vector<std::string>{"hook CastSkill " + s + " 0", "hook CastSkill " + s + " 0",
                                               "hook SwithSkill " + s + " 1", "hook CastSkill " + s + " 0",
                                               "hook SwithSkill " + s + " 0"}));
}

// Cooling gives 0, an unpaid cost calls the cost hook, linkage 59 sends the
// own id and asks for the cool-down.
TEST_F(PlayerSkillCastTest, CoolingCostAndTheSelfOnlyLinkage) {
  RecordingSelf& p = Player();
  Hover(12, 10);
  p.StartSkillCoolDown(SkillIds::kBolt);
  EXPECT_EQ(p.CastSkill(SkillIds::kBolt, 0), 0);
  EXPECT_TRUE(Sent(p).empty());

  p.GetProperty()->GetProp().mana = SkillIds::kCostlyMana - 1;
  EXPECT_EQ(p.CastSkill(SkillIds::kCostly, 0), 0);
  EXPECT_EQ(p.Calls("OnSkillCostFail").size(), 1u);
  EXPECT_EQ(p.CastSkillNow(SkillIds::kCostly), 0);
  EXPECT_EQ(p.Calls("OnSkillCostFail").size(), 2u);
  EXPECT_TRUE(Sent(p).empty());

  EXPECT_EQ(p.CastSkill(SkillIds::kSelfOnly, 0), 0);
  EXPECT_EQ(p.Calls("SpellOnRole"), std::vector<std::string>{"hook SpellOnRole " + Id(SkillIds::kSelfOnly) + " 1"});
  EXPECT_EQ(p.Calls("SkillOnCD"), std::vector<std::string>{"hook SkillOnCD " + Id(SkillIds::kSelfOnly)});
}

// A ground skill at the cursor: its target point lies on the top-left pixel
// of the cursor's cell (of the own cell with atOwnCell), and the cast names
// that cell; the lock follows the row's ClientStiffCD.
TEST_F(PlayerSkillCastTest, AGroundSkillAimsAtTheCellsTopLeftPixel) {
  RecordingSelf& p = Player();
  PointAt(14, 12);
  EXPECT_EQ(p.CastSkill(SkillIds::kGround, 0), 1);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(p.GetSkillTarget());
  p.GetSkillTarget()->GetPixelPos(x, y);
  EXPECT_EQ(x, 14 * 64);
  EXPECT_EQ(y, 12 * 32);
  EXPECT_EQ(p.GetSkillTarget()->GetSkillId(), SkillIds::kGround);
  EXPECT_EQ(p.Calls("SpellOnGrid"), std::vector<std::string>{"hook SpellOnGrid " + Id(SkillIds::kGround) + " 14 12 0"});
  EXPECT_EQ(p.GetSkillLockLength(), SkillIds::kGroundStiff + 50);
  EXPECT_EQ(p.GetCastSent(), 1);

  Advance(1000);
  EXPECT_EQ(p.CastSkill(SkillIds::kDash, 1), 1); // the own cell: a point on it, sent as it stands
  EXPECT_EQ(p.Calls("SpellOnGrid").back(), "hook SpellOnGrid " + Id(SkillIds::kDash) + " 10 10 0");
  p.GetSkillTarget()->GetPixelPos(x, y);
  EXPECT_EQ(x, 10 * 64);
  EXPECT_EQ(y, 10 * 32);
}

// 1000 ms between casts: 999 refused, 1000 not; passive skills never.
TEST_F(PlayerSkillCastTest, CastsAreAtLeastASecondApart) {
  RecordingSelf& p = Player();
  PointAt(14, 12);
  ASSERT_EQ(p.CastSkill(SkillIds::kGround, 0), 1);
  Advance(999);
  EXPECT_EQ(p.CastSkill(SkillIds::kGround, 0), 0);
  Advance(1);
  EXPECT_EQ(p.CastSkill(SkillIds::kGround, 0), 1);
  EXPECT_EQ(p.Calls("SpellOnGrid").size(), 2u);
  Advance(1000);
  EXPECT_EQ(p.CastSkillNow(SkillIds::kPassive), 0);
  EXPECT_EQ(p.Calls("SpellOnGrid").size(), 2u);
}

// What CastSkillNow sends for the skill target it finds.
TEST_F(PlayerSkillCastTest, CastSkillNowSendsByTarget) {
  const std::string self = "1";
  const std::string mob = Id(kMonsterIdBase + 1);
  struct Case {
    const char* name;
    int32_t skill;
    int32_t targetKind; // 0 the player, 1 the monster at (12, 10), 2 a point
    int32_t pointX, pointY;
    std::vector<std::string> hooks;
    int result;
    int32_t lock;
  };
  auto s = [](int32_t skill) { return std::to_string(skill); };
  const Case cases[] = {
      {"role skill on a monster",
       SkillIds::kBolt,
       1,
       0,
       0,
       {"hook SpellOnRole " + s(SkillIds::kBolt) + " " + mob},
       1,
       SkillIds::kBoltStiff + 50},
      {"role skill on a point sends nothing", SkillIds::kBolt, 2, 14, 10, {}, 1, 0},
      {"quiet self skill on the player", SkillIds::kQuietSelf, 0, 0, 0, {}, 1, 0},
      {"ground skill on the player",
       SkillIds::kGround,
       0,
       0,
       0,
       {"hook SpellOnGrid " + s(SkillIds::kGround) + " 10 10 0"},
       1,
       SkillIds::kGroundStiff + 50},
      {"ground skill on a monster",
       SkillIds::kGround,
       1,
       0,
       0,
       {"hook SpellOnGrid " + s(SkillIds::kGround) + " 12 10 " + mob},
       1,
       SkillIds::kGroundStiff + 50},
      {"Type 1 point on the own cell", SkillIds::kOwnCellSelf, 2, 10, 10, {}, 1, 0},
      {"linkage 53 point on the own cell",
       SkillIds::kOwnCell53,
       2,
       10,
       10,
       {"hook SpellOnGrid " + s(SkillIds::kOwnCell53) + " 10 10 0"},
       1,
       0},
      {"Type 1 point elsewhere",
       SkillIds::kOwnCellSelf,
       2,
       13,
       10,
       {"hook SpellOnGrid " + s(SkillIds::kOwnCellSelf) + " 13 10 0"},
       1,
       0},
      {"dash one cell toward the point",
       SkillIds::kDash,
       2,
       15,
       15,
       {"hook SpellOnGrid " + s(SkillIds::kDash) + " 11 11 0"},
       1,
       0},
      {"whirl",
       SkillIds::kWhirl,
       2,
       14,
       10,
       {"hook SkillOnCD " + s(SkillIds::kWhirl), "hook SpellOnRole " + s(SkillIds::kWhirl) + " " + self},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSelf& p = Player();
    RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 12, 10);
    if (c.targetKind == 0)
      p.SetSkillTarget(RDSmartPtr<AttacAbleObject>(&p));
    else if (c.targetKind == 1)
      p.SetSkillTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
    else {
      RDSmartPtr<AttacAbleObject> point(new AttacAbleObject);
      point->SetPos(c.pointX * 64, c.pointY * 32);
      p.SetSkillTarget(point);
    }
    p.hooks.clear();
    EXPECT_EQ(p.CastSkillNow(c.skill), c.result);
    std::vector<std::string> sent;
    for (const std::string& line : p.hooks)
      if (line.rfind("hook Spell", 0) == 0 || line.rfind("hook SkillOnCD", 0) == 0)
        sent.push_back(line);
    EXPECT_EQ(sent, c.hooks);
    EXPECT_EQ(p.GetSkillLockLength(), c.lock);
    // The whirl is settled by the server's answer: no cast-sent mark.
    EXPECT_EQ(p.GetCastSent(), c.skill == SkillIds::kWhirl ? 0 : 1);
    if (c.skill == SkillIds::kWhirl) {
      EXPECT_EQ(p.GetState(), kStateSkill);
      EXPECT_EQ(p.GetSkillAction(), 7);
      EXPECT_EQ(p.GetSkillActionCount(), 1);
      EXPECT_FALSE(p.IsSkillCoolingDown(SkillIds::kWhirl)); // the server's SkillOnCD starts it
    } else {
      EXPECT_TRUE(p.IsSkillCoolingDown(c.skill));
    }
    TearDown();
    SetUp();
  }
}

// The forward linkage casts on the cell ahead and waits; a dead target is
// let go with nothing sent; a talisman skill needs the talisman.
TEST_F(PlayerSkillCastTest, ForwardDeadTargetAndTalisman) {
  RecordingSelf& p = Player();
  p.SetDir(2); // right
  EXPECT_EQ(p.CastSkillNow(SelfIds::kFollowUpSkill), 1);
  EXPECT_EQ(p.Calls("SpellOnGrid"),
            std::vector<std::string>{"hook SpellOnGrid " + Id(SelfIds::kFollowUpSkill) + " 11 10 0"});
  EXPECT_EQ(p.GetCastWait(), 1);

  RDSmartPtr<CMonster> dead = AddMonster(kMonsterIdBase + 2, 12, 10, true);
  p.SetSkillTarget(RDSmartPtr<AttacAbleObject>(dead.get()));
  EXPECT_EQ(p.CastSkillNow(SkillIds::kBolt), 0);
  EXPECT_FALSE(p.GetSkillTarget());

  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 12, 11);
  p.SetSkillTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
  p.talismanOk = 0;
  EXPECT_EQ(p.CastSkillNow(SkillIds::kCharm), 0);
  p.talismanOk = 1;
  EXPECT_EQ(p.CastSkillNow(SkillIds::kCharm), 1);
  EXPECT_EQ(p.Calls("SpellOnRole"),
            std::vector<std::string>{"hook SpellOnRole " + Id(SkillIds::kCharm) + " " + Id(monster->GetID())});
}

// Target_Place selects the monster it aims at, or the one standing on the
// aimed cell.
TEST_F(PlayerSkillCastTest, TargetPlaceSelectsTheRoleThere) {
  RecordingSelf& p = Player();
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 12, 10);
  RDSmartPtr<AttacAbleObject> point(new AttacAbleObject);
  point->SetPos(12 * 64, 10 * 32);
  p.SetSkillTarget(point);
  EXPECT_EQ(p.CastSkillNow(SkillIds::kPlacer), 1);
  EXPECT_EQ(p.GetSelectedRole().get(), static_cast<RoleCL*>(monster.get()));

  p.SetSelectedRole({});
  Advance(1000);
  p.SetSkillTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
  EXPECT_EQ(p.CastSkillNow(SkillIds::kPlacer), 1);
  EXPECT_EQ(p.GetSelectedRole().get(), static_cast<RoleCL*>(monster.get()));
}

// The target choice of CastSkill without a role under the cursor.
TEST_F(PlayerSkillCastTest, TheTargetChoiceWithoutAHoveredRole) {
  RecordingSelf& p = Player();
  RDSmartPtr<CMonster> selected = AddMonster(kMonsterIdBase + 1, 13, 13);
  PointAt(14, 12);
  // Type 3: the player itself.
  EXPECT_EQ(p.CastSkill(SkillIds::kFallBack, 0), 1);
  EXPECT_EQ(p.GetSkillTarget().get(), static_cast<AttacAbleObject*>(&p));
  EXPECT_TRUE(!Sent(p).empty());
  // BeforeCaging with a selected role: that role.
  p.SetSelectedRole(RDSmartPtr<RoleCL>(selected.get()));
  Advance(1000);
  EXPECT_EQ(p.CastSkill(SkillIds::kCaging, 0), 1);
  EXPECT_EQ(p.GetSkillTarget().get(), static_cast<AttacAbleObject*>(selected.get()));
  EXPECT_EQ(p.Calls("SpellOnGrid").back(),
            "hook SpellOnGrid " + Id(SkillIds::kCaging) + " 13 13 " + Id(selected->GetID()));
  // A role skill with a hovered role of linkage 52 aims at the player.
  p.GetSkillList()->push_back(LearnedSkill{SkillIds::kAuto52, 52, 0, {}});
  Hover(12, 10, kMonsterIdBase + 3);
  Advance(1000);
  EXPECT_EQ(p.CastSkill(SkillIds::kAuto52, 0), 1);
  EXPECT_EQ(p.Calls("SpellOnRole").back(), "hook SpellOnRole " + Id(SkillIds::kAuto52) + " 1");
  // A hovered dead role counts as none: a ground skill goes to the cell.
  RDSmartPtr<CMonster> dead = AddMonster(kMonsterIdBase + 4, 15, 12, true);
  PointAt(15, 12);
  scene->SetMouseOverRole(RDSmartPtr<RoleCL>(dead.get()));
  p.SetSelectedRole({});
  Advance(1000);
  EXPECT_EQ(p.CastSkill(SkillIds::kGround, 0), 1);
  EXPECT_EQ(p.Calls("SpellOnGrid").back(), "hook SpellOnGrid " + Id(SkillIds::kGround) + " 15 12 0");
}

// Asked for during a walk step, the skill waits for the step's end and is
// cast from the new cell; during a swing it waits for the swing's end.
TEST_F(PlayerSkillCastTest, ASkillWaitsForTheStepOrTheSwing) {
  RecordingSelf& p = Player();
  ASSERT_EQ(p.StartWalkStep(11, 10), 1);
  ASSERT_NE(p.GetMoving(), 0);
  PointAt(10, 14);
  EXPECT_EQ(p.CastSkill(SkillIds::kDash, 0), 0);
  EXPECT_TRUE(p.Calls("SpellOnGrid").empty());
  StepUntil([&] { return !p.Calls("SpellOnGrid").empty(); });
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  EXPECT_EQ(x, 11);
  // From (11, 10) one cell toward (10, 14): straight down.
  EXPECT_EQ(p.Calls("SpellOnGrid"), std::vector<std::string>{"hook SpellOnGrid " + Id(SkillIds::kDash) + " 11 11 0"});

  Advance(1000);
  p.SetCurAction(6);
  EXPECT_EQ(p.CastSkill(SkillIds::kDash, 0), 0);
  EXPECT_EQ(p.Calls("SpellOnGrid").size(), 1u);
  p.EndSwing();
  EXPECT_EQ(p.Calls("SpellOnGrid").size(), 2u);
}

// The automatic casts cast their learned skill when their battle bit is on.
TEST_F(PlayerSkillCastTest, AutomaticCastsFollowTheBattleBits) {
  RecordingSelf& p = Player();
  SetBattle({3, 4, 5});
  p.AutoCastLinkage46();
  p.AutoCastLinkage47();
  p.AutoCastLinkage52();
  EXPECT_TRUE(p.Calls("CastSkill").empty());
  p.GetSkillList()->push_back(LearnedSkill{SkillIds::kAuto46, 46, 0, {}});
  p.GetSkillList()->push_back(LearnedSkill{SkillIds::kAuto47, 47, 0, {}});
  p.GetSkillList()->push_back(LearnedSkill{SkillIds::kAuto52, 52, 0, {}});
  SetBattle({});
  p.AutoCastLinkage46();
  p.AutoCastLinkage47();
  p.AutoCastLinkage52();
  EXPECT_TRUE(p.Calls("CastSkill").empty());
  SetBattle({3, 4, 5});
  p.AutoCastLinkage46();
  p.AutoCastLinkage47();
  p.AutoCastLinkage52();
  EXPECT_EQ(p.Calls("CastSkill"), (std::vector<std::string>{"hook CastSkill " + Id(SkillIds::kAuto46) + " 1",
                                                            "hook CastSkill " + Id(SkillIds::kAuto47) + " 1",
                                                            "hook CastSkill " + Id(SkillIds::kAuto52) + " 0"}));
  EXPECT_EQ(p.Calls("SpellOnGrid").front(), "hook SpellOnGrid " + Id(SkillIds::kAuto46) + " 10 10 0");
}

} // namespace

namespace {

using PlayerSkillShowTest = PlayerSelfTest;

// The server's cast report: 10018 is ignored; otherwise the skill waits on
// the role, and state 10 follows only for a standing player outside the
// cast state.
TEST_F(PlayerSkillShowTest, ReadyToSpellSkillEntersTheSkillStateWhenStanding) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 12, 10);
  const std::vector<RDSmartPtr<AttacAbleObject>> targets{RDSmartPtr<AttacAbleObject>(monster.get())};
  p.ReadyToSpellSkill(10018, targets);
  EXPECT_EQ(p.GetPendingSkill(), 0u);
  EXPECT_EQ(p.GetState(), kStateIdle);

  p.SetMoving(1);
  p.ReadyToSpellSkill(FixtureIds::kCastSkill, targets);
  EXPECT_EQ(p.GetPendingSkill(), uint32_t(FixtureIds::kCastSkill));
  EXPECT_EQ(p.GetState(), kStateIdle);
  p.SetMoving(0);
  p.SetState(kStateCast);
  p.ReadyToSpellSkill(FixtureIds::kCastSkill, targets);
  EXPECT_EQ(p.GetState(), kStateCast);
  p.SetState(kStateIdle);
  p.ReadyToSpellSkill(FixtureIds::kCastSkill, targets);
  EXPECT_EQ(p.GetState(), kStateSkill);
}

// UseSkill shows a skill at most once a second after the last, clears the
// cast-sent mark and lets a Target_Place skill select its first target
// unless that is the player.
TEST_F(PlayerSkillShowTest, UseSkillShowsOnceASecondAndSelects) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 12, 10);
  const std::vector<RDSmartPtr<AttacAbleObject>> targets{RDSmartPtr<AttacAbleObject>(monster.get())};
  p.UseSkill(FixtureIds::kCastSkill, targets, 1);
  const uint32_t first = p.GetLastSkillTick();
  EXPECT_EQ(first, GetLogicClock());
  Advance(1000);
  p.UseSkill(FixtureIds::kCastSkill, targets, 1);
  EXPECT_EQ(p.GetLastSkillTick(), first);
  Advance(1);
  p.UseSkill(FixtureIds::kCastSkill, targets, 1);
  EXPECT_EQ(p.GetLastSkillTick(), GetLogicClock());
  EXPECT_FALSE(p.GetSelectedRole());

  PointAt(14, 12);
  Advance(1000);
  ASSERT_EQ(p.CastSkill(GameTools::PlayerSkillFixtureIds::kGround, 0), 1);
  EXPECT_EQ(p.GetCastSent(), 1);
  p.UseSkill(GameTools::PlayerSkillFixtureIds::kPlacer, {RDSmartPtr<AttacAbleObject>(&p)}, 0);
  EXPECT_EQ(p.GetCastSent(), 0);
  EXPECT_FALSE(p.GetSelectedRole());
  p.UseSkill(GameTools::PlayerSkillFixtureIds::kPlacer, targets, 0);
  EXPECT_EQ(p.GetSelectedRole().get(), static_cast<RoleCL*>(monster.get()));
}

} // namespace
