// The buffs the server puts on a role: the list, the looks and flags a
// Buff row gives while it lasts, the late end of rush and knock-back, and
// the appearance buffs.
#include "RoleTestSupport.h"

namespace {

class BuffTest : public RoleLooksTest {
protected:
  void SetUp() override {
    RoleLooksTest::SetUp();
    scene->LoadMap("town");
    monster = AddMonster(kMonsterIdBase | 1, 12, 10);
  }
  void TearDown() override {
    monster.Reset();
    RoleLooksTest::TearDown();
  }

  static RoleBuffEntry Message(uint32_t id, uint32_t a = 0, uint32_t b = 0, uint64_t source = 0) {
    RoleBuffEntry m;
    m.words[0] = id;
    m.words[1] = a;
    m.words[2] = b;
    m.words[6] = uint32_t(source);
    m.words[7] = uint32_t(source >> 32);
    return m;
  }
  void Add(RoleCL& role, uint32_t id, uint64_t source = 0) { role.AddBuffState(Message(id, 0, 0, source)); }
  void End(RoleCL& role, uint32_t id) { role.EndBuffState(Message(id)); }
  std::vector<uint32_t> Listed(const RoleCL& role) const {
    std::vector<uint32_t> out;
    for (const RoleBuffEntry& e : role.GetBuffList())
      out.push_back(e.words[0]);
    return out;
  }
  std::vector<int32_t> Flags(const RoleCL& role) const {
    return {role.GetAbilityFlag(1), role.GetAbilityFlag(2), role.GetAbilityFlag(3), role.GetAbilityFlag(4),
            role.GetAbilityFlag(5)};
  }

  RDSmartPtr<CMonster> monster;
};

TEST_F(BuffTest, ARefreshedBuffKeepsOneEntryTakesTheNewValuesAndRestartsItsEffect) {
  monster->AddBuffState(Message(FixtureIds::kGreenBuff, 5, 6));
  ASSERT_EQ(Live(FixtureIds::kBuffMagic).size(), 1u);
  const uint32_t first = monster->BuffMagics().at(FixtureIds::kBuffMagic);
  Advance(300);
  monster->AddBuffState(Message(FixtureIds::kGreenBuff, 7, 8));
  ASSERT_EQ(monster->GetBuffList().size(), 1u);
  const RoleBuffEntry& entry = monster->GetBuffList()[0];
  EXPECT_EQ(entry.words[1], 7u);
  EXPECT_EQ(entry.words[2], 8u);
  EXPECT_EQ(entry.words[3], GetLogicClock());
  EXPECT_EQ(Live(FixtureIds::kBuffMagic).size(), 1u);
  EXPECT_NE(monster->BuffMagics().at(FixtureIds::kBuffMagic), first);
  EXPECT_EQ(monster->GetColour(), 0xFF00FF00u);

  // Its end ends the effect, plays the disappear effect and takes the tint.
  End(*monster, FixtureIds::kGreenBuff);
  EXPECT_TRUE(monster->GetBuffList().empty());
  EXPECT_TRUE(Live(FixtureIds::kBuffMagic).empty());
  EXPECT_EQ(Live(FixtureIds::kBuffEndMagic).size(), 1u);
  EXPECT_EQ(monster->GetColour(), 0xFFFFFFFFu);

  // A buff the table does not know is listed and does nothing else.
  Add(*monster, 999);
  EXPECT_EQ(Listed(*monster), std::vector<uint32_t>{999});
  End(*monster, 999);
  EXPECT_TRUE(monster->GetBuffList().empty());
  // The sets the local player asks about.
  Add(*monster, 35);
  Add(*monster, 103);
  EXPECT_TRUE(monster->HasBuffOfSetA());
  EXPECT_TRUE(monster->HasBuffOfSetB());
  End(*monster, 35);
  EXPECT_FALSE(monster->HasBuffOfSetA());
}

TEST_F(BuffTest, TintsGreyTranslucenceAndBlockedAbilitiesFollowTheBuffsThatRemain) {
  struct Step {
    char op; // '+' add, '-' end
    uint32_t buff;
    uint32_t colour;
    int32_t grey;
    bool translucent;
    std::vector<int32_t> flags;
    bool shield;
  };
  const std::vector<int32_t> free = {1, 1, 1, 1, 1}, bound = {0, 0, 0, 1, 0};
  const Step steps[] = {
      {'+', FixtureIds::kRedBuff, 0xFFFF0000u, 0, false, free, false},
      {'+', FixtureIds::kPurpleBuff, 0xFFC679E8u, 0, false, free, false},
      // Ending the second: white, then the first one's tint again.
      {'-', FixtureIds::kPurpleBuff, 0xFFFF0000u, 0, false, free, false},
      {'+', FixtureIds::kGreyBuff, 0xFFFF0000u, 1, false, free, false},
      {'+', FixtureIds::kBindBuff, 0xFFFF0000u, 1, false, bound, true},
      {'+', FixtureIds::kTranslucentABuff, 0xFFFF0000u, 1, true, bound, true},
      {'+', FixtureIds::kTranslucentBBuff, 0xFFFF0000u, 1, true, bound, true},
      {'-', FixtureIds::kTranslucentABuff, 0xFFFF0000u, 1, true, bound, true},
      {'-', FixtureIds::kTranslucentBBuff, 0xFFFF0000u, 1, false, bound, true},
      {'-', FixtureIds::kGreyBuff, 0xFFFF0000u, 0, false, bound, true},
      {'-', FixtureIds::kBindBuff, 0xFFFF0000u, 0, false, free, false},
      {'-', FixtureIds::kRedBuff, 0xFFFFFFFFu, 0, false, free, false},
  };
  for (const Step& s : steps) {
    if (s.op == '+')
      Add(*monster, s.buff);
    else
      End(*monster, s.buff);
    SCOPED_TRACE(std::string(1, s.op) + std::to_string(s.buff));
    EXPECT_EQ(monster->GetColour(), s.colour);
    EXPECT_EQ(monster->GetGrey(), s.grey);
    EXPECT_EQ(monster->Avatar()->GetTranslucent(), s.translucent);
    EXPECT_EQ(Flags(*monster), s.flags);
    EXPECT_EQ(monster->IsMagicShieldOnRole(), s.shield);
  }
  // A translucent avatar draws at alpha 80.
  Add(*monster, FixtureIds::kTranslucentBBuff);
  Advance(17);
  monster->OnUpdate();
  canvas.ops.clear();
  monster->Draw(0, 0, 0xFFFFFFFFu);
  const std::vector<std::string> bodies =
      canvas.DrawsOf(uint32_t(FixtureIds::kMonsterBody) * 100000u + uint32_t(monster->Avatar()->GetDir()) * 100u +
                     uint32_t(monster->Avatar()->GetFrame()));
  ASSERT_FALSE(bodies.empty());
  EXPECT_EQ(bodies[0].substr(bodies[0].rfind(' ') + 1), "50ffffff");

  // Buff 71 undoes its row's flags when it ends but stays listed.
  Add(*monster, FixtureIds::kKeptBuff);
  EXPECT_TRUE(monster->Avatar()->GetTranslucent());
  End(*monster, FixtureIds::kTranslucentBBuff);
  EXPECT_TRUE(monster->Avatar()->GetTranslucent()); // flag A of buff 71
  End(*monster, FixtureIds::kKeptBuff);
  EXPECT_FALSE(monster->Avatar()->GetTranslucent());
  EXPECT_EQ(Listed(*monster), std::vector<uint32_t>{FixtureIds::kKeptBuff});
  monster->ClearBuff();
  EXPECT_TRUE(monster->GetBuffList().empty());
}

TEST_F(BuffTest, RushAndKnockBackEndTwoHundredMillisecondsAfterTheirEndMessage) {
  monster->GetProperty()->SetMoveInterval(440);
  monster->SetBaseMoveDuration(440);
  Add(*monster, FixtureIds::kRushBuff);
  EXPECT_EQ(monster->GetState(), kStateRush);
  EXPECT_EQ(monster->GetRushing(), 1);
  EXPECT_FLOAT_EQ(monster->Avatar()->GetSpeedFactor(), 1.5f);
  EXPECT_FLOAT_EQ(monster->GetMoveTrack()->GetCellTime(), 200.0f);
  EXPECT_EQ(Flags(*monster), (std::vector<int32_t>{0, 0, 1, 1, 0}));
  EXPECT_EQ(monster->GetSavedMoveDuration(), 440);
  monster->GetProperty()->SetMoveInterval(300); // a speed change during the rush
  monster->SetSavedMoveDuration(220);
  End(*monster, FixtureIds::kRushBuff);
  EXPECT_EQ(Listed(*monster), std::vector<uint32_t>{FixtureIds::kRushBuff});
  Advance(200);
  monster->OnUpdate();
  EXPECT_EQ(monster->GetRushing(), 1);
  Advance(1);
  monster->OnUpdate();
  EXPECT_EQ(monster->GetRushing(), 0);
  EXPECT_TRUE(monster->GetBuffList().empty());
  EXPECT_EQ(Flags(*monster), (std::vector<int32_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(monster->GetProperty()->GetMoveInterval(), 220);
  EXPECT_FLOAT_EQ(monster->Avatar()->GetSpeedFactor(), 2.0f);

  // A knock-back turns the role to its source when the source is in the
  // scene; without it the knock-back still starts.
  RDSmartPtr<CPlayer> source = AddPlayer(7, 14, 10);
  monster->SetDir(6);
  Add(*monster, FixtureIds::kKnockBackBuff, 99);
  EXPECT_EQ(monster->Avatar()->GetDir(), 6);
  EXPECT_EQ(monster->GetKnockedBack(), 1);
  EXPECT_TRUE(monster->Avatar()->GetKnockBack());
  EXPECT_EQ(monster->Avatar()->GetAction(), 2);
  EXPECT_EQ(Flags(*monster), (std::vector<int32_t>{0, 0, 0, 1, 0}));
  End(*monster, FixtureIds::kKnockBackBuff);
  Advance(201);
  monster->OnUpdate();
  EXPECT_EQ(monster->GetKnockedBack(), 0);
  EXPECT_FALSE(monster->Avatar()->GetKnockBack());
  monster->SetDir(6);
  Add(*monster, FixtureIds::kKnockBackBuff, 7);
  EXPECT_EQ(monster->Avatar()->GetDir(), 2); // the source stands to the right
}

TEST_F(BuffTest, AppearanceBuffsStackAndEachRoleKeepsTheLookItWasSent) {
  RDSmartPtr<CMonster> other = AddMonster(kMonsterIdBase | 2, 14, 10);
  // The look of buff 10 comes with the message (word 6): two roles, two
  // looks; the table keeps its own value.
  Add(*monster, FixtureIds::kLookBuff, 55);
  Add(*other, FixtureIds::kLookBuff, 66);
  EXPECT_EQ(monster->GetAvatarBuffID(), 55);
  EXPECT_EQ(other->GetAvatarBuffID(), 66);
  EXPECT_EQ(CDBManager::Instance()->GetBuffTable()->FindByKey<BuffRecord>(FixtureIds::kLookBuff)->AttValue1, 0);

  struct Step {
    char op;
    uint32_t buff;
    int32_t count;
    uint16_t look;
  } steps[] = {
      {'+', FixtureIds::kAvatarBuff, 2, FixtureIds::kAvatarBuffLook},
      {'+', FixtureIds::kAvatarBuff, 2, FixtureIds::kAvatarBuffLook}, // a refresh counts once
      {'-', FixtureIds::kAvatarBuff, 1, 55},                          // the other one shows again
      {'-', FixtureIds::kLookBuff, 0, 0},
  };
  for (const Step& s : steps) {
    if (s.op == '+')
      Add(*monster, s.buff);
    else
      End(*monster, s.buff);
    EXPECT_EQ(monster->GetAvatarBuffCount(), s.count) << s.op << s.buff;
    EXPECT_EQ(monster->GetAvatarBuffID(), s.look) << s.op << s.buff;
    EXPECT_EQ(monster->HasAvatarBuff(), s.count > 0);
  }
  EXPECT_EQ(other->GetAvatarBuffID(), 66);
}

} // namespace
