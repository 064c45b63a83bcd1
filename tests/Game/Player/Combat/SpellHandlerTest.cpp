// The spell and hit messages of the game server through the real router:
// what the scene's roles, the local player and the system messages show.
#include <chrono>
#include <climits>
#include <filesystem>
#include <sstream>
#include <thread>

#include "CombatTestSupport.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "Platform/Os/DebugOutput.h"
#include "SoundTestSupport.h"
#include "tools/SoundCommands.h"

namespace {

// SetUp puts kFoe, kOther and kDeadOther into the scene and leaves kUnknown out, so a message can
// name a living role, a dead one and an id the scene cannot resolve. Id 1 in the messages below is
// the local player.
constexpr uint64_t kFoe = kMonsterIdBase + 31;
constexpr uint64_t kOther = 40, kDeadOther = 41, kUnknown = 42;

// Fields not set here stay zero. The ids are copied without a bound, so a list must fit the
// message's targetIds array, and a longer count has to be written into the message by hand.
CClientGS::SpellNtf SpellFrom(uint64_t caster, uint16_t skill, int32_t x, int32_t y,
                              std::initializer_list<uint64_t> targets) {
  CClientGS::SpellNtf m{};
  m.casterId = caster;
  m.skillId = skill;
  m.cellX = uint16_t(x);
  m.cellY = uint16_t(y);
  m.targetCount = uint16_t(targets.size());
  int i = 0;
  for (uint64_t t : targets)
    m.targetIds[i++] = t;
  return m;
}

// The targets of the skill another player was told to cast (its queued
// skill action), or none when nothing was queued.
std::vector<RDSmartPtr<AttacAbleObject>> QueuedSkillTargets(CPlayer& player, bool& queued) {
  queued = false;
  for (const PlayerAction& action : player.GetQueuedActions())
    if (action.m_nKind == PlayerAction::kSkill) {
      // The flag tells a queued skill without targets from no queued skill at all, as both give an
      // empty list. The first skill action ends the search, so leftovers of an earlier message
      // must be drained before the next one is checked.
      queued = true;
      return action.m_targets;
    }
  return {};
}

// Everyone stands on row 10: the local player at x 10, the other player at 12, the dead one at 13
// and the monster at 14. The expected directions, pixel positions and sound sides follow from
// these cells. The other player starts in the die state so that its queued actions stay readable;
// a case that wants it to act sets it idle first.
class SpellHandlerTest : public CombatTest {
protected:
  void SetUp() override {
    CombatTest::SetUp();
    Me(10, 10);
    other = AddPlayer(kOther, 12, 10);
    other->SetState(kStateDie); // takes no action off its queue
    AddPlayer(kDeadOther, 13, 10, true);
    // This player stays in the scene but is not alive, so a spell naming it checks the drop of
    // dead targets separately from that of unknown ids.
    scene->GetPlayer(kDeadOther)->ClearAlive();
    foe = AddMonster(kFoe, 14, 10);
  }
  void TearDown() override {
    // The fixture's own references go before the base class tears down the scene that the roles
    // belong to.
    other.Reset();
    foe.Reset();
    CombatTest::TearDown();
  }
  RDSmartPtr<CPlayer> other;
  RDSmartPtr<CMonster> foe;
};

TEST_F(SpellHandlerTest, SpellTargetsAreTheLivingKnownRolesOrTheCell) {
  struct Case {
    const char* name;
    uint16_t skill;
    std::initializer_list<uint64_t> ids;
    bool queued;
    std::vector<uint64_t> want; // role ids; 0 a point on the cell's centre
  };
  // The first row names three ids and keeps only the living monster. The grid skill drops even a
  // living target for the cell. The last three rows queue nothing, although a living target is
  // named.
  const Case cases[] = {
      {"living, dead and unknown", CombatIds::kStiffSkill, {kFoe, kDeadOther, kUnknown}, true, {kFoe}},
      {"no target", CombatIds::kStiffSkill, {}, true, {0}},
      {"grid skill", CombatIds::kGridSpell, {kFoe}, true, {0}},
      {"corpse skill", 62, {kFoe}, false, {}},
      {"targets only", 3013, {kFoe}, false, {}},
      {"unknown skill", 5999, {kFoe}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Receive(SpellFrom(kOther, c.skill, 20, 21, c.ids));
    bool queued = false;
    const auto targets = QueuedSkillTargets(*other, queued);
    EXPECT_EQ(queued, c.queued);
    // Stops the case on a wrong count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(targets.size(), c.want.size());
    for (size_t i = 0; i < targets.size(); ++i) {
      EXPECT_EQ(targets[i]->GetID(), c.want[i]);
      // Id 0 marks a point instead of a role. A cell is 64 by 32 pixels, so the centre of cell 20,
      // 21 is 1312, 688.
      if (c.want[i] == 0) {
        int32_t x = 0, y = 0;
        targets[i]->GetPixelPos(x, y);
        EXPECT_EQ(x, 20 * 64 + 32);
        EXPECT_EQ(y, 21 * 32 + 16);
      }
    }
    // Empties the queue for the next case, or QueuedSkillTargets would find this case's action
    // first. The player has to be idle for PlayerUpdata to take an action off, and goes back to
    // the die state after each round so that the next message stays queued.
    other->ClearTargets();
    while (other->GetQueuedCount() != 0)
      other->SetState(kStateIdle), other->PlayerUpdata(), other->SetState(kStateDie);
  }
  // The corpse skill of the local player changes nothing either.
  Receive(SpellFrom(1, 62, 10, 10, {}));
  EXPECT_EQ(me->GetState(), kStateIdle);
}

TEST_F(SpellHandlerTest, TargetListsStopAtTheCarriedCount) {
  CClientGS::SpellNtf m = SpellFrom(kOther, CombatIds::kStiffSkill, 0, 0, {});
  m.targetCount = 60; // more than the message can carry
  // Fills the 50 slots with one and the same id. The expected 50 targets show both that reading
  // stops at the slots despite the count of 60, and that repeated ids are not merged.
  for (int i = 0; i < 50; ++i)
    m.targetIds[i] = kFoe;
  Receive(m);
  bool queued = false;
  EXPECT_EQ(QueuedSkillTargets(*other, queued).size(), 50u);
}

TEST_F(SpellHandlerTest, CommonAttacks) {
  // The local player's: stiff for ClientStiffCD + 50.
  Receive(SpellFrom(1, CombatIds::kBlow, 11, 10, {kFoe}));
  EXPECT_EQ(me->GetNoActionLength(), CombatIds::kBlowStiff + 50);

  // Another player swings at the role on the cell, else at the cell.
  other->SetState(kStateIdle);
  // Seen from the other player's cell 12, 10, the monster at 14, 10 lies in direction 2 and the
  // empty cell 12, 14 in direction 4. The message carries no target ids, so the direction can come
  // only from the cell.
  for (const auto& [x, dir] : {std::pair{14, 2}, std::pair{12, 4}}) {
    SCOPED_TRACE(x);
    const int32_t y = x == 14 ? 10 : 14; // the foe's cell, then an empty one south
    Receive(SpellFrom(kOther, CombatIds::kBlow, x, y, {}));
    EXPECT_EQ(other->GetState(), kStateAttack);
    EXPECT_EQ(other->GetAvatar()->GetDir(), dir);
    // Without this the attack state of the first round would still hold in the second and prove
    // nothing there.
    other->SetState(kStateIdle);
  }

  // A monster enters its attack state.
  Receive(SpellFrom(kFoe, CombatIds::kBlow, 10, 10, {}));
  EXPECT_EQ(foe->GetState(), kStateAttack);
}

TEST_F(SpellHandlerTest, LocalCasterPreparesOrStiffens) {
  // ClientStiffCD above 0 and FireTime 0: prepared, cooling, stamped, stiff.
  Receive(SpellFrom(1, CombatIds::kStiffSkill, 14, 10, {kFoe}));
  EXPECT_EQ(me->GetPendingSkill(), CombatIds::kStiffSkill);
  EXPECT_TRUE(me->IsSkillCoolingDown(CombatIds::kStiffSkill));
  EXPECT_EQ(me->GetSkillStamp(), GetLogicClock());
  // The margin added to the skill's stiff time is 100 here, against 50 for the common attack.
  EXPECT_EQ(me->GetNoActionLength(), CombatIds::kStiffSkillStiff + 100);
  // ClientStiffCD 0: shown at once, not prepared, cooling.
  Advance(5000);
  Receive(SpellFrom(1, CombatIds::kAtOnce, 14, 10, {kFoe}));
  // Still the skill of the first cast: one shown at once does not replace the pending skill.
  EXPECT_EQ(me->GetPendingSkill(), CombatIds::kStiffSkill);
  EXPECT_TRUE(me->IsSkillCoolingDown(CombatIds::kAtOnce));
  // Linkage 96 with Initiative: the action once, nothing more.
  Receive(SpellFrom(1, CombatIds::kPlayOnce, 14, 10, {kFoe}));
  EXPECT_EQ(me->GetSkillAction(), 7);
  EXPECT_EQ(me->GetSkillActionCount(), 1);
  EXPECT_FALSE(me->IsSkillCoolingDown(CombatIds::kPlayOnce));
}

TEST_F(SpellHandlerTest, CryingSkillIsHeardAtTheCasterBySex) {
  std::vector<std::pair<SoundPlayParam, int>> plays;
  // The observer holds a reference to the local list, so it is taken off again before the first
  // ASSERT, which could leave the function early.
  CSoundManagerCL::Instance()->SetPlayObserver([&](const SoundPlayParam& p, int kind) { plays.push_back({p, kind}); });
  other->GetProperty()->GetProp().sex = 2;
  Receive(SpellFrom(kOther, CombatIds::kCrying, 14, 10, {kFoe}));
  // A second spell from the same caster with a skill that has no cry; the single recorded play
  // must therefore come from the first.
  Receive(SpellFrom(kOther, CombatIds::kStiffSkill, 14, 10, {kFoe}));
  CSoundManagerCL::Instance()->SetPlayObserver({});
  ASSERT_EQ(plays.size(), 1u);
  const SoundPlayParam& p = plays[0].first;
  EXPECT_EQ(plays[0].second, 3);
  EXPECT_EQ(p.eventPath, "Sound/Skills/ZS/gongxinzhan_qishou");
  EXPECT_EQ(p.flags, SoundPlayParam::kParameter);
  EXPECT_EQ(p.mode, 1);
  // The caster's cell 12, 10 gives 800, 336. The spell's own cell is 14, 10, so a sound placed at
  // the target would fail here.
  EXPECT_EQ(p.x, 12 * 64 + 32);
  EXPECT_EQ(p.y, 10 * 32 + 16);
  EXPECT_EQ(p.parameterName, "sex");
  // Sex 2, set above, arrives as the parameter value 1.
  EXPECT_EQ(p.parameterValue, 1.0f);
}

// On real output: the cry comes from the caster's side. The caster stands
// two cells to the listener's right.
TEST_F(SpellHandlerTest, CryingSkillIsHeardFromTheCastersSide) {
  // Outside the wave child the test only hands itself over and returns; everything below runs
  // where InWaveChild is true.
  if (!soundtest::InWaveChild())
    return soundtest::RunCurrentTestWithWaveOutput();
  const std::string media = Os::ExecutableDirectory() + "\\combat-sound";
  const std::filesystem::path sys(Os::ToSystemPath(media));
  std::filesystem::create_directories(sys / "zs");
  // The tone is written first because the sound project names its file. The event carries the same
  // path that the cry plays, with the sex parameter declared.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"tone", (sys / "zs" / "qishou.wav").string(), "--hz", "440", "--ms", "400"},
        std::vector<std::string>{"sound-project", (sys / "Sound.events.xml").string(),
                                 "Skills/ZS/gongxinzhan_qishou=zs/qishou.wav,3d,param=sex"}}) {
    std::ostringstream err;
    ASSERT_EQ(GameTools::RunSoundCommand(args, err), 0) << err.str();
  }
  Os::SetTickSource(nullptr); // the manager meets real output
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->Init(media, "Sound.fev", std::string(), false, false);
  ASSERT_TRUE(sound->IsInitialised());
  // The listener is at 672, 336 and the caster at 800, 336: 128 pixels to the right on the same
  // row.
  sound->Set3DListenerPosition(10 * 64 + 32, 10 * 32 + 16);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Receive(SpellFrom(kOther, CombatIds::kCrying, 14, 10, {kFoe}));
  sound->Update();
  // Real time has to pass here, as the output is real; 900 ms outlasts the 400 ms tone.
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  sound->Release();
  const auto windows = soundtest::RecordedEnergy(50);
  const soundtest::Energy heard = soundtest::Sum(windows, 0, windows.size());
  // A floor on the total keeps a nearly silent recording from passing on the ratio of the sides
  // alone.
  EXPECT_GT(heard.Total(), 1.0) << soundtest::Describe(windows);
  EXPECT_GT(heard.right, 2 * heard.left) << soundtest::Describe(windows);
}

TEST_F(SpellHandlerTest, SpellAnswers) {
  Os::DebugOutputCapture debug;
  // A failed server-timed skill: the skill wait, the text, the error.
  CClientGS::SpellAck failed{};
  failed.skillId = CombatIds::kDelayed;
  failed.result = 7;
  // The raw bytes of the literal go into the message, while the expected window line holds their
  // UTF-8 form, so the conversion on the way is checked too.
  std::snprintf(failed.text, sizeof failed.text, "%s", "距离太远");
  Receive(failed);
  EXPECT_EQ(me->GetState(), kStateSkillWait);
  EXPECT_FALSE(me->IsSkillCoolingDown(CombatIds::kDelayed));
  EXPECT_EQ(Calls("call Tools::AddSysMsg").size(), 1u);
  EXPECT_EQ(Calls("call Tools::AddSysMsg")[0], "call Tools::AddSysMsg \"" + Utf8("距离太远") + "\"");
  EXPECT_NE(debug.Take().find("_PlayerSelf->OnSpellError()\n"), std::string::npos);

  // A failure in the cast pose ends it.
  me->SetState(kStateCast);
  // Only the skill changes; the failing result and the text are still those of the first answer.
  failed.skillId = CombatIds::kStiffSkill;
  Receive(failed);
  EXPECT_EQ(me->GetState(), kStateRelease);

  struct Case {
    const char* name;
    uint16_t skill;
    bool cooling;
  };
  const Case cases[] = {{"plain", CombatIds::kStiffSkill, true},
                        {"linkage 59", CombatIds::kNoCoolDown59, false},
                        {"linkage 48", CombatIds::kForward48, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Advance(5000);
    calls.clear();
    // A wait of 1 serves as a marker: the linkage 48 skill must reset it to 0, and the other two
    // must leave it alone.
    me->SetCastWait(1);
    CClientGS::SpellAck ok{};
    ok.skillId = c.skill;
    Receive(ok);
    EXPECT_EQ(me->IsSkillCoolingDown(c.skill), c.cooling);
    // The observers are told exactly when a cool-down starts, so both expectations hang on the
    // same column.
    EXPECT_EQ(Calls("call ObserverMgr::NotifySkillUsed").size(), c.cooling ? 1u : 0u);
    EXPECT_EQ(me->GetCastWait(), c.skill == CombatIds::kForward48 ? 0 : 1);
    EXPECT_TRUE(Calls("call Tools::AddSysMsg").empty());
  }
}

TEST_F(SpellHandlerTest, AttributeShowsNumbersAndHitPoints) {
  auto show = [](uint64_t attacker, uint64_t target, uint16_t skill, uint8_t kind, int32_t value, uint32_t hp) {
    CClientGS::AttrShowNtf m{};
    m.attackerId = attacker;
    m.targetId = target;
    m.skillId = skill;
    m.showKind = kind;
    // The signed change travels in an unsigned field: -35 goes out as 4294967261 and has to be
    // read back as signed.
    m.valueShown = uint32_t(value);
    m.targetHp = hp;
    return m;
  };
  struct Case {
    const char* name;
    uint64_t target;
    uint16_t skill;
    int32_t value;
    bool shown;   // a hit queued in the scene
    bool hpLater; // the hit points 600 ms later
  };
  // The number and the hit points are decided separately. A zero from the Type 0 skill shows no
  // number, yet the monster still gets its new hit points; another player gets the number for
  // damage but keeps its 500 hit points.
  const Case cases[] = {
      {"monster, zero of a Type 0 skill", kFoe, CombatIds::kStiffSkill, 0, false, true},
      {"monster, zero of a Type 1 skill", kFoe, CombatIds::kShownAtZero, 0, true, true},
      {"monster, damage", kFoe, CombatIds::kStiffSkill, -35, true, true},
      {"player, zero of a Type 0 skill", kOther, CombatIds::kStiffSkill, 0, false, false},
      {"player, damage", kOther, CombatIds::kStiffSkill, -35, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RDSmartPtr<RoleCL> target = scene->GetRoleByID(c.target);
    // Set again for every case, because the monster's earlier cases leave it at 77.
    target->GetProperty()->GetProp().health = 500;
    // Compared as a difference, since hits queued by earlier cases may still be in the list.
    const size_t hits = scene->GetDelayedHits().size();
    Receive(show(1, c.target, c.skill, 0, c.value, 77));
    EXPECT_EQ(scene->GetDelayedHits().size(), hits + (c.shown ? 1 : 0));
    // Checks both sides of the limit: at 599 ms the old value still stands, and one more
    // millisecond brings the new one.
    Advance(599);
    target->OnUpdate();
    EXPECT_EQ(target->GetProperty()->GetProp().health, 500);
    Advance(1);
    target->OnUpdate();
    EXPECT_EQ(target->GetProperty()->GetProp().health, c.hpLater ? 77 : 500);
  }

  // The local player: the number at once, the hit points set, the windows
  // told each time.
  SetBasic({3}); // numbers shown
  calls.clear();
  Receive(show(kFoe, 1, CombatIds::kStiffSkill, 0, -12, 66));
  EXPECT_EQ(me->GetProperty()->GetProp().health, 66);
  ASSERT_FALSE(me->GetHurtNums().empty());
  // The number is kept without its sign: -12 is shown as 12.
  EXPECT_EQ(me->GetHurtNums().back().value, 12);
  EXPECT_EQ(Calls("call ObserverMgr::NotifyRoleProperty").size(), 2u);
  Receive(show(kFoe, 1, CombatIds::kStiffSkill, 0, 0, 65));
  EXPECT_EQ(me->GetProperty()->GetProp().health, 65);
  // The recorded calls are not cleared in between, so the zero change adds one notice to the two
  // of the damage.
  EXPECT_EQ(Calls("call ObserverMgr::NotifyRoleProperty").size(), 3u);

  // Show kind 1 marks the attacking player's heavy swing.
  EXPECT_EQ(other->GetSecondAttack(), 0);
  Receive(show(kOther, kFoe, 25, 1, -5, 10));
  EXPECT_EQ(other->GetSecondAttack(), 1);
}

TEST_F(SpellHandlerTest, ServerTimedSkillsPlayTheirEffect) {
  CMagicManagerCL& magics = CMagicManagerCL::Instance();
  magics.Clear();
  const RDSmartPtr<AttacAbleObject> target(foe.get());
  // The deletion doubles as the check: it reports whether the effect was on the monster and
  // removes it, so each later check sees only what the latest message added.
  auto effectOnFoe = [&] { return magics.DelMagicFromRole(int32_t(FixtureIds::kItemMagic), target, true); };

  CClientGS::AttrShowNtf hit{};
  hit.attackerId = 1;
  hit.targetId = kFoe;
  hit.skillId = CombatIds::kDelayed;
  hit.valueShown = uint32_t(-3);
  Receive(hit);
  EXPECT_TRUE(effectOnFoe());
  hit.skillId = CombatIds::kStiffSkill;
  Receive(hit);
  EXPECT_FALSE(effectOnFoe());

  CClientGS::MissNtf miss{};
  miss.targetId = kFoe;
  miss.skillId = CombatIds::kDelayed;
  miss.missKind = 1;
  Receive(miss);
  EXPECT_TRUE(effectOnFoe());

  CClientGS::SpellDelayLostNtf lost{};
  lost.skillId = CombatIds::kDelayed;
  lost.cellX = 5;
  lost.cellY = 6;
  Receive(lost);
  // The lost skill plays at the centre of its cell: 5, 6 gives 352, 208. Removing the effect here
  // lets the same point be checked for the next skill.
  EXPECT_TRUE(magics.DelMagicFromPoint(int32_t(FixtureIds::kItemMagic), 5 * 64 + 32, 6 * 32 + 16, true));
  lost.skillId = CombatIds::kStiffSkill;
  Receive(lost);
  EXPECT_FALSE(magics.DelMagicFromPoint(int32_t(FixtureIds::kItemMagic), 5 * 64 + 32, 6 * 32 + 16, true));

  // The delayed hit: the caster waits and releases on the roles there are.
  CClientGS::SpellDelayHitNtf delayed{};
  delayed.casterId = kFoe;
  delayed.skillId = CombatIds::kDelayed;
  delayed.targetCount = 2;
  // One target is the local player and the other is not in the scene; the unknown id must not keep
  // the caster from its wait.
  delayed.targetIds[0] = 1;
  delayed.targetIds[1] = kUnknown;
  Receive(delayed);
  EXPECT_EQ(foe->GetState(), kStateSkillWait);
  EXPECT_EQ(foe->GetLastSkillTick(), GetLogicClock());
  magics.Clear();
}

TEST_F(SpellHandlerTest, MissesShowTheirMark) {
  struct Case {
    uint64_t target;
    uint8_t kind;
    int32_t mark; // -1: none
  };
  SetBasic({3}); // numbers shown
  // Kinds 1 and 2 give marks 8 and 10 on the monster, and one higher, 9 and 11, on the local
  // player. Kind 3 adds no mark.
  for (const Case& c : {Case{kFoe, 1, 8}, Case{kFoe, 2, 10}, Case{1, 1, 9}, Case{1, 2, 11}, Case{kFoe, 3, -1}}) {
    SCOPED_TRACE(std::to_string(c.target) + " kind " + std::to_string(c.kind));
    RDSmartPtr<RoleCL> role = scene->GetRoleByID(c.target);
    // The monster comes up three times and keeps its earlier marks, so only the growth of the list
    // counts.
    const size_t before = role->GetHurtNums().size();
    CClientGS::MissNtf miss{};
    miss.targetId = c.target;
    miss.missKind = c.kind;
    Receive(miss);
    if (c.mark < 0) {
      EXPECT_EQ(role->GetHurtNums().size(), before);
      continue;
    }
    ASSERT_EQ(role->GetHurtNums().size(), before + 1);
    EXPECT_EQ(role->GetHurtNums().back().kind, c.mark);
  }
}

TEST_F(SpellHandlerTest, CurrencyChangesInTheSystemMessages) {
  struct Case {
    uint16_t index;
    int64_t change;
    const char* text; // null: nothing shown
  };
  // The sign picks the word and the text shows the magnitude. For INT64_MIN that is
  // 9223372036854775808, one more than an int64_t can hold, so plain negation would overflow.
  // Index 7 shows nothing despite a change, and neither does a change of 0.
  const Case cases[] = {
      {4, -250, "金币减少250"},
      {0, 5, "经验增加5"},
      {6, INT64_MIN, "仓库金币减少9223372036854775808"},
      {1, INT64_MAX, "元宝增加9223372036854775807"},
      {7, 100, nullptr},
      {2, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    calls.clear();
    CClientGS::RoleAttrExtRefNtf m{};
    m.currencyIndex = c.index;
    m.change = c.change;
    Receive(m);
    const auto lines = Calls("call SysMsgWindow::AddMsg");
    if (!c.text) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"" + Utf8(c.text) + "\""), std::string::npos) << lines[0];
  }
  // Without the heads-up display nothing is shown.
  windows.SetEveryWindowOpen(false);
  calls.clear();
  CClientGS::RoleAttrExtRefNtf m{};
  // Index 4 does show a line in the first case above, so the silence here comes from the closed
  // windows.
  m.currencyIndex = 4;
  m.change = 9;
  Receive(m);
  EXPECT_TRUE(Calls("call SysMsgWindow::AddMsg").empty());
}

} // namespace
