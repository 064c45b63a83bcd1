// The local player's attacks and spells as the server receives them, the
// skill state's first frames and the automatic skills of the battle
// settings.
#include "CombatTestSupport.h"

namespace {

constexpr uint64_t kWolf = kMonsterIdBase + 7;

// 3:77: skill, cell x, cell y, serial, target id.
struct GridReq {
  uint32_t skill, x, y, serial;
  uint64_t target;
};
// The skill, cell and serial are little-endian 16-bit fields at payload offsets 0, 2, 4 and 6; the
// 64-bit target follows at 8. SentFrame::U takes bytes past the end of the body as zero.
GridReq GridOf(const SentFrame& f) { return {f.U(0, 2), f.U(2, 2), f.U(4, 2), f.U(6, 2), f.U64(8)}; }

TEST_F(CombatTest, AttackModesSendTheirSkillOnTheTargetsCell) {
  struct Case {
    const char* name;
    int32_t mode;
    bool learned;   // the four special attacks learned
    bool tool;      // item 1204 worn
    uint32_t skill; // 0: nothing is sent
  };
  // A special attack that is not learned and a stroke without the tool are refused outright. They
  // do not fall back to skill 25, which only mode 0 sends.
  const Case cases[] = {
      {"plain", 0, false, false, 25},
      {"family 59", 1, true, false, CombatIds::kFlame},
      {"family 59 unlearned", 1, false, false, 0},
      {"family 57", 2, true, false, CombatIds::kThrust},
      {"family 58", 3, true, false, CombatIds::kSweep},
      {"family 56", 4, true, false, CombatIds::kCharge},
      {"family 56 unlearned", 4, false, false, 0},
      {"stroke with the tool", 5, false, true, 68},
      {"stroke without it", 5, false, false, 0},
      {"unknown mode", 6, true, true, 0},
      {"negative mode", -1, true, true, 0},
  };
  CPlayerSelfCL& p = Me();
  RDSmartPtr<CMonster> wolf = AddMonster(kWolf, 11, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.GetSkillList()->clear();
    if (c.learned)
      for (auto [skill, family] : {std::pair{CombatIds::kFlame, 59},
                                   {CombatIds::kThrust, 57},
                                   {CombatIds::kSweep, 58},
                                   {CombatIds::kCharge, 56}})
        Learn(skill, uint16_t(family));
    // The equipment store is a singleton that outlives a row, so the slot is written in both
    // cases; otherwise the item of one row would still be worn in the next.
    ItemGUIDataStore::GetInstance()->GetEquipSlots()[7].ObjID = c.tool ? 1204 : 0;
    // The long step takes the row past the gap started by the attack before it. Within that gap
    // the attack would be put among the delayed requests and no frame would be seen here.
    Advance(100000);
    p.ClearMoveReqList();
    net.frames.clear();
    p.SendAttacObj2Sever(RDSmartPtr<AttacAbleObject>(wolf.get()), c.mode);
    const auto sent = Sent(77);
    // A refused attack must leave no frame of any id and no pending entry, since an entry without
    // a request behind it would wait for an answer that never comes.
    if (c.skill == 0) {
      EXPECT_TRUE(net.frames.empty());
      EXPECT_TRUE(p.GetPendingAcks().empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    const GridReq r = GridOf(sent[0]);
    EXPECT_EQ(r.skill, c.skill);
    EXPECT_EQ(r.x, 11u);
    EXPECT_EQ(r.y, 12u);
    // The serial is the low 16 bits of the tick at the request. The comparison holds because the
    // fake tick moves only through Advance.
    EXPECT_EQ(r.serial, Os::GetTickCount() & 0xFFFFu);
    EXPECT_EQ(r.target, 0u);
    ASSERT_EQ(p.GetPendingAcks().size(), 1u);
    EXPECT_EQ(p.GetPendingAcks().front().kind, CPlayerSelfCL::kKindSpell);
    EXPECT_EQ(p.GetPendingAcks().front().serial, r.serial);
  }
  // Without a target nothing goes.
  net.frames.clear();
  p.ClearMoveReqList();
  p.SendAttacObj2Sever({}, 0);
  EXPECT_TRUE(net.frames.empty());
}

TEST_F(CombatTest, DelayedAttackKeepsItsSerialAndWaitsTheAttackSpeed) {
  CPlayerSelfCL& p = Me();
  p.GetProperty()->GetProp().attackInterval = 700;
  RDSmartPtr<CMonster> wolf = AddMonster(kWolf, 11, 10);
  // The low 16 bits wrap between the two attacks.
  Advance(0x10000u + ((0xFFF0u - (Os::GetTickCount() & 0xFFFFu)) & 0xFFFFu));
  // The step above leaves the low 16 bits at 0xFFF0. Forty ms later they are 0x0018 (0xFFF0 + 0x28
  // = 0x10018), so the second serial is smaller than the first although it is newer.
  const uint32_t first = Os::GetTickCount();
  p.SendAttacObj2Sever(RDSmartPtr<AttacAbleObject>(wolf.get()), 0);
  Advance(40);
  const uint32_t second = Os::GetTickCount();
  p.SendAttacObj2Sever(RDSmartPtr<AttacAbleObject>(wolf.get()), 0);
  ASSERT_EQ(p.GetDelayedRequests().size(), 1u);
  // The due time counts from the first attack, not from the second request, and is 20 ms longer
  // than the attack interval of 700.
  EXPECT_EQ(p.GetDelayedRequests()[0].due, first + 720);
  EXPECT_EQ(p.GetDelayedRequests()[0].serial, second & 0xFFFFu);

  // The answer echoes the first serial; the second leaves once its gap ran.
  CClientGS::SpellAck ack{};
  ack.skillId = 25;
  ack.serial = uint16_t(first);
  Receive(ack);
  EXPECT_TRUE(p.GetPendingAcks().empty());
  // With the 40 ms already gone this reaches 719 ms after the first attack, one short of the due
  // time; the next frame of 1 ms reaches 720 and lets the request out.
  Frame(720 - 40 - 1);
  EXPECT_EQ(Sent(77).size(), 1u);
  Frame(1);
  const auto sent = Sent(77);
  ASSERT_EQ(sent.size(), 2u);
  // The frame leaves at first + 720 but still carries the serial taken when the attack was asked
  // for, and the pending entry must hold the same one for the answer to match.
  EXPECT_EQ(GridOf(sent[1]).serial, second & 0xFFFFu);
  ASSERT_EQ(p.GetPendingAcks().size(), 1u);
  EXPECT_EQ(p.GetPendingAcks().front().serial, second & 0xFFFFu);
  // An answer of another serial, or of a move with it, removes nothing.
  p.OnMoveAck(10, 10, 1, int32_t(second & 0xFFFFu), 1);
  p.OnRoleSpellAck(25, int32_t(first & 0xFFFFu));
  EXPECT_EQ(p.GetPendingAcks().size(), 1u);
}

TEST_F(CombatTest, SpellsAreAimedAndSentAtOnce) {
  CPlayerSelfCL& p = Me(10, 10);
  RDSmartPtr<CMonster> wolf = AddMonster(kWolf, 14, 10);
  mouse.SetMousePos(600, 300);
  int32_t mouseX = 0, mouseY = 0;
  mouse.GetWorldPos(mouseX, mouseY);
  // The own cell is aimed at the mouse and other cells at their corner. If the mouse stood on 640,
  // 320 (10 * 64, 10 * 32), the first row could not tell the two apart.
  ASSERT_FALSE(mouseX == 640 && mouseY == 320); // not the own cell's corner
  struct Case {
    const char* name;
    bool onRole;
    int32_t x, y;    // the cell (SpellOnGrid)
    uint64_t target; // the role (SpellOnRole)
    bool aimed;
    int32_t aimX, aimY;
  };
  // Another cell is aimed at its corner, 13 * 64 = 832 and 8 * 32 = 256, while a monster is aimed
  // at the centre of its cell, 14 * 64 + 32 = 928 and 10 * 32 + 16 = 336. For an unknown role the
  // frame is still sent with the id given, but no aim is set.
  const Case cases[] = {
      {"own cell", false, 10, 10, 0, true, mouseX, mouseY},
      {"another cell", false, 13, 8, 0, true, 13 * 64, 8 * 32},
      {"the player", true, 0, 0, 1, true, mouseX, mouseY},
      {"a monster", true, 0, 0, kWolf, true, 14 * 64 + 32, 10 * 32 + 16},
      {"unknown role", true, 0, 0, kWolf + 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Advance(20000); // past the first step's gap (10000 until the speed is known)
    p.ClearMoveReqList();
    // The aim is emptied so that one left by the row before cannot satisfy, or spoil, the check of
    // this row.
    p.SetSkillTarget({});
    net.frames.clear();
    // A request waits in the channel: spells do not.
    p.SendMoveReqToServer(11, 10, 1);
    p.SendMoveReqToServer(12, 10, 1);
    if (c.onRole)
      p.SpellOnRole(CombatIds::kAimed, c.target);
    else
      p.SpellOnGrid(CombatIds::kAimed, c.x, c.y, 99);
    const auto spells = Sent(c.onRole ? 76 : 77);
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0].U(0, 2), CombatIds::kAimed);
    if (c.onRole) {
      EXPECT_EQ(spells[0].U64(2), c.target);
      EXPECT_EQ(spells[0].U(10, 2), 0u);
    } else {
      const GridReq r = GridOf(spells[0]);
      EXPECT_EQ(r.x, uint32_t(c.x));
      EXPECT_EQ(r.y, uint32_t(c.y));
      // Unlike an attack, a spell on a cell sends serial 0 and passes on the target id it was
      // given.
      EXPECT_EQ(r.serial, 0u);
      EXPECT_EQ(r.target, 99u);
    }
    // Two moves were asked for and one awaits its answer; the spell adds no entry of its own.
    EXPECT_EQ(p.GetPendingAcks().size(), 1u); // the move only
    EXPECT_EQ(p.GetSkillStamp(), GetLogicClock());
    RDSmartPtr<AttacAbleObject> aim = p.GetSkillTarget();
    ASSERT_EQ(bool(aim), c.aimed);
    if (c.aimed) {
      int32_t x = 0, y = 0;
      aim->GetPixelPos(x, y);
      EXPECT_EQ(x, c.aimX);
      EXPECT_EQ(y, c.aimY);
    }
  }
  // A skill without the aim flag aims nowhere.
  p.SetSkillTarget({});
  p.SpellOnGrid(CombatIds::kGridSpell, 13, 8, 0);
  EXPECT_FALSE(p.GetSkillTarget());
  p.ClearMoveReqList();
}

TEST_F(CombatTest, SwitchAndCoolDownAndCostNotice) {
  CPlayerSelfCL& p = Me();
  p.SwithSkill(CombatIds::kFlame, 1);
  const auto sw = Sent(67);
  ASSERT_EQ(sw.size(), 1u);
  // The payload is the skill in two bytes, then the second argument in one.
  EXPECT_EQ(sw[0].U(0, 2), CombatIds::kFlame);
  EXPECT_EQ(sw[0].U(2, 1), 1u);

  p.SkillOnCD(CombatIds::kStiffSkill);
  EXPECT_TRUE(p.IsSkillCoolingDown(CombatIds::kStiffSkill));
  EXPECT_EQ(Calls("call ObserverMgr::NotifySkillUsed").size(), 1u);

  p.ShowSkillCostNotice();
  EXPECT_EQ(Calls("call Tools::ShowMessage 100034 null").size(), 1u);
}

TEST_F(CombatTest, SkillStateHoldsThenGoesToTheCastHoldOrTheRelease) {
  CPlayerSelfCL& p = Me();
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "free");
    Advance(5000);
    // The stamp, the lock and the state are set at one clock value, so the steps of 149 and 1 ms
    // below both count from here and find the edge at 150 ms.
    p.StampSkillTime(CombatIds::kAtOnce);
    p.SetSkillLock(locked ? 400 : 0);
    p.SetState(kStateSkill);
    Advance(149);
    p.SkillProc();
    EXPECT_EQ(p.GetState(), kStateSkill);
    ASSERT_TRUE(p.GetAvatar());
    EXPECT_EQ(p.GetAvatar()->GetAction(), 5);
    EXPECT_EQ(p.GetAvatar()->GetFrame(), 0);
    EXPECT_EQ(p.GetAvatar()->GetHold(), 1);
    Advance(1);
    p.SkillProc();
    // The 150 ms hold is the same in both passes; only the lock decides which state follows it.
    EXPECT_EQ(p.GetState(), locked ? kStateCastHold : kStateRelease);
  }
}

TEST_F(CombatTest, AutomaticStrikeWaitsForTheChargesAndItsPace) {
  CPlayerSelfCL& p = Me();
  Learn(CombatIds::kFlame, 59);
  SetBattle({1});
  // The frames are not cleared in this test, so the count is a running total; other skills cast
  // with message 76 are left out.
  auto strikes = [&] {
    size_t n = 0;
    for (const SentFrame& f : Sent(76))
      n += f.U(0, 2) == CombatIds::kFlame ? 1 : 0;
    return n;
  };
  p.IncCharge59(); // a strike is ready
  Frame(2000);
  EXPECT_EQ(strikes(), 0u);
  p.DecCharge59(); // used up now
  // Once the charge is gone the first strike comes at exactly 1500 ms: none after 1499, one after
  // 1 more.
  Frame(1499);
  EXPECT_EQ(strikes(), 0u);
  Frame(1);
  EXPECT_EQ(strikes(), 1u);
  EXPECT_EQ(p.GetLastAutoStrike(), GetLogicClock());
  // Between two automatic strikes the gap must be more than 1000 ms: at 1000 nothing goes, at 1001
  // the second strike does.
  Frame(1000);
  EXPECT_EQ(strikes(), 1u);
  Frame(1);
  EXPECT_EQ(strikes(), 2u);
  // While a request is outstanding nothing automatic runs.
  RDSmartPtr<CMonster> wolf = AddMonster(kWolf, 11, 10);
  p.SendAttacObj2Sever(RDSmartPtr<AttacAbleObject>(wolf.get()), 0);
  p.SendAttacObj2Sever(RDSmartPtr<AttacAbleObject>(wolf.get()), 0);
  // This is well past the 1000 ms pace, so only the unanswered attack can be holding the strike
  // back.
  Frame(2000);
  EXPECT_EQ(strikes(), 2u);
  p.ClearMoveReqList();
}

TEST_F(CombatTest, ShieldIsKeptUpOnlyWhileNoMagicShieldIsOn) {
  CPlayerSelfCL& p = Me();
  Learn(CombatIds::kShield, 75);
  SetBattle({2});
  auto shields = [&] {
    size_t n = 0;
    for (const SentFrame& f : Sent(77))
      n += f.U(0, 2) == CombatIds::kShield ? 1 : 0;
    return n;
  };
  Frame(2000);
  EXPECT_EQ(shields(), 1u);
  RoleBuffEntry bind;
  bind.words[0] = FixtureIds::kBindBuff; // its row carries a magic shield
  p.AddBuffState(bind);
  // The same wait brought a shield above, so it is the buff that prevents a second one here.
  Frame(2000);
  EXPECT_EQ(shields(), 1u);
  // The setting goes off before the buff is removed. In the other order a frame in between could
  // cast the shield again, and the last check would no longer show that the setting alone stops
  // it.
  SetBattle({});
  p.DoDestoryBuff(FixtureIds::kBindBuff, 0);
  Frame(2000);
  EXPECT_EQ(shields(), 1u);
}

} // namespace
