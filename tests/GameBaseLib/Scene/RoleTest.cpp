// The role base: construction from the settings and tables, the state
// rule, actions that play to their end, attack timing, the fade-out,
// delayed HP, taken cells, directions and the run speed.
#include "SceneTestSupport.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

using RoleTest = SceneTest;

// Reads a role's values straight after construction, before any update, appear record or map load
// in this test, so each expected number is a default that later calls start from.
TEST_F(RoleTest, ARoleStartsFromTheDefaultAvatarSpeedsAndThePlainAttack) {
  RDSmartPtr<CMonster> monster(NewPooledRole<CMonster>(static_cast<ICanvas*>(&canvas)));
  ASSERT_TRUE(monster);
  EXPECT_EQ(monster->GetAttackFrameTime(), FixtureIds::kAttackFrameTime);
  EXPECT_EQ(monster->GetAttackPause(), FixtureIds::kPlainAttackStiff);
  // No update has run yet, so nothing has stretched the pause to an attack interval and the
  // effective value still equals the plain one.
  EXPECT_EQ(monster->GetEffectiveAttackPause(), FixtureIds::kPlainAttackStiff);
  EXPECT_EQ(monster->GetRoleType(), kRoleTypeMonster);
  EXPECT_EQ(monster->GetColour(), 0xFFFFFFFFu);
  EXPECT_EQ(monster->IsAlive(), 1);
  EXPECT_EQ(monster->GetSkillAction(), -1);
  EXPECT_EQ(monster->GetProperty()->GetMoveInterval(), 440);
  int x = 0, y = 0;
  // x and y start at 0, so reading -1 proves the call wrote them. (-1, -1) stands for no cell
  // taken.
  monster->GetTakenCell(x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);

  RDSmartPtr<CPlayer> player(NewPooledRole<CPlayer>(static_cast<ICanvas*>(&canvas)));
  EXPECT_EQ(player->GetRoleType(), kRoleTypePlayer);
  EXPECT_EQ(player->GetProperty()->GetMoveInterval(), 220);
  EXPECT_EQ(player->GetProperty()->GetProp().walkStepTime, FixtureIds::kWalkStep);
  // Run mode at first: 220 - 25 ms a cell.
  EXPECT_EQ(player->GetWalkMode(), 0);
  EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetCellTime(), 195.0f);
  player->SetState(kStateWalk);
  EXPECT_EQ(player->GetWalkMode(), 1);
  // Walking takes 415 ms a cell, which equals 2 * 220 - 25: twice the move interval, less the same
  // 25 as in run mode.
  EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetCellTime(), 415.0f);
  player->SetState(kStateRun);
  EXPECT_EQ(player->GetWalkMode(), 0);

  RDSmartPtr<CNpc> npc(NewPooledRole<CNpc>(static_cast<ICanvas*>(&canvas)));
  EXPECT_EQ(npc->GetRoleType(), kRoleTypeNpc);
  // NPCs stand 16 to 24 whole seconds before their random action.
  std::set<int32_t> intervals;
  // The range holds only nine whole-second values, 16 to 24. Forty draws need to show just four of
  // them, so the random choice is tested without failing by chance.
  for (int i = 0; i < 40; ++i) {
    RDSmartPtr<CNpc> n(NewPooledRole<CNpc>(static_cast<ICanvas*>(&canvas)));
    const int32_t ms = n->GetIdleInterval();
    EXPECT_GE(ms, 16000);
    EXPECT_LE(ms, 24000);
    EXPECT_EQ(ms % 1000, 0);
    intervals.insert(ms);
  }
  EXPECT_GT(intervals.size(), 3u);
}

TEST_F(RoleTest, ADeadRoleRefusesToMoveAttackOrBeHurt) {
  RDSmartPtr<CMonster> role(NewPooledRole<CMonster>(static_cast<ICanvas*>(&canvas)));
  struct Case {
    int32_t from, to;
    bool accepted;
    int32_t after;
  };
  // From state 9 the monster refuses 4, 5 and 8 and stays at 9, but accepts 0, 3, 10 and 9 itself.
  // The last two rows show that 5 is refused only because of the starting state, and that 9 can be
  // entered from 7.
  for (const Case& c :
       {Case{9, 9, true, 9}, Case{9, 5, false, 9}, Case{9, 4, false, 9}, Case{9, 8, false, 9}, Case{9, 0, true, 0},
        Case{9, 3, true, 3}, Case{9, 10, true, 10}, Case{0, 5, true, 5}, Case{7, 9, true, 9}}) {
    // One role runs through all the rows, so each row first puts it into its starting state. This
    // result is not checked: a new row needs a start that the role accepts from where the previous
    // row left it.
    role->SetState(c.from);
    EXPECT_EQ(role->SetState(c.to), c.accepted) << c.from << " -> " << c.to;
    EXPECT_EQ(role->GetState(), c.after) << c.from << " -> " << c.to;
  }
  // Players store every state.
  RDSmartPtr<CPlayer> player(NewPooledRole<CPlayer>(static_cast<ICanvas*>(&canvas)));
  player->SetState(kStateDie);
  EXPECT_TRUE(player->SetState(kStateRun));
  EXPECT_EQ(player->GetState(), kStateRun);
}

TEST_F(RoleTest, HurtAndAttackActionsPlayToTheirLastFrame) {
  scene->LoadMap("town");
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 8, 8);
  AvatarCL* avatar = monster->Avatar();
  ASSERT_NE(avatar, nullptr);
  monster->SetCurAction(6);
  ASSERT_EQ(avatar->GetAction(), 6);
  // Back at frame 0 the attack has frames left to play, so the request for action 0 below must not
  // replace action 6.
  avatar->ResetFrame(0);
  monster->SetCurAction(0);
  EXPECT_EQ(avatar->GetAction(), 6);
  // Frames count from 0, so the last is the frame count less one. From here the same request for
  // action 0 goes through.
  avatar->ResetFrame(FixtureIds::kAttackFrames - 1);
  ASSERT_TRUE(avatar->IsLastFrame());
  monster->SetCurAction(0);
  EXPECT_EQ(avatar->GetAction(), 0);
  EXPECT_EQ(monster->GetCurAction(), 0);
}

// The attack animation and its pause stretch to the attack interval; a
// length of zero or less, or a ratio that is not finite, keeps the times.
TEST_F(RoleTest, AttackTimingStretchesToTheAttackInterval) {
  scene->LoadMap("town");
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 8, 8);
  AvatarCL* avatar = monster->Avatar();
  ASSERT_EQ(avatar->GetFirstFrameCount(6), FixtureIds::kAttackFrames);
  struct Case {
    int32_t interval, frameTime, pause;
    // Rows with changes set to false leave out the last two fields. They become zero and are not
    // read, because the checks then compare with the earlier pause and with 77.
    bool changes;
    int32_t wantPause, wantFrameTime;
  };
  // Three frames of 100 plus a pause of 100 last 400. An interval of 1000 scales both by 2.5 to
  // 250, and an interval of 400 leaves them at 100. With frames of -100, a pause of 200 gives a
  // length of -100 and a pause of 300 gives 0, so neither is stretched. The numbers depend on the
  // fixture's frame count.
  for (const Case& c :
       {Case{1000, 100, 100, true, 250, 250}, Case{400, 100, 100, true, 100, 100}, Case{0, 100, 100, false},
        Case{1000, 0, 0, false}, Case{1000, -100, 200, false}, Case{1000, -100, 300, false}}) {
    SCOPED_TRACE(std::to_string(c.interval) + " " + std::to_string(c.frameTime) + " " + std::to_string(c.pause));
    // 77 is a marker that no stretched row expects, so finding it after the update proves the
    // frame interval was left alone.
    avatar->SetInterval(6, 77);
    monster->SetAttackTiming(c.frameTime, c.pause);
    monster->GetProperty()->GetProp().attackInterval = c.interval;
    // Read after SetAttackTiming and before OnUpdate, so a row without a change is compared with
    // the pause in force just before the update, not with one from an earlier row.
    const int32_t pauseBefore = monster->GetEffectiveAttackPause();
    monster->OnUpdate();
    EXPECT_EQ(monster->GetEffectiveAttackPause(), c.changes ? c.wantPause : pauseBefore);
    EXPECT_EQ(avatar->GetInterval(6), c.changes ? c.wantFrameTime : 77);
  }
}

TEST_F(RoleTest, ARemovedRoleFadesOutOverTwoSeconds) {
  RDSmartPtr<CMonster> role(NewPooledRole<CMonster>(static_cast<ICanvas*>(&canvas)));
  role->SetColour(0xFF123456u);
  // This call only starts the fade: the colour stays whole until time passes and OnUpdate runs.
  role->OnDeleteRole();
  EXPECT_EQ(role->GetColour(), 0xFF123456u);
  struct Step {
    uint32_t advance, alpha;
    int deleted;
  };
  // The advances add up to 1000, 1999 and 2000 ms. Alpha is 255 * (1 - 1000 / 2000) = 127.5, cut
  // to 127, at the first step and already 0 at 1999, yet the role counts as deleted only at the
  // full 2000.
  for (const Step& s : {Step{1000, 127, 0}, Step{999, 0, 0}, Step{1, 0, 1}}) {
    Advance(s.advance);
    role->OnUpdate();
    EXPECT_EQ(role->GetColour() >> 24, s.alpha);
    EXPECT_EQ(role->GetColour() & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(role->IsDeleted(), s.deleted);
  }
}

TEST_F(RoleTest, DelayedHpLandsWhenItsDelayHasPassed) {
  RDSmartPtr<CMonster> role(NewPooledRole<CMonster>(static_cast<ICanvas*>(&canvas)));
  role->GetProperty()->GetProp().health = 50;
  // The longer delay is queued first, so entries must land by their own due time and not in queue
  // order. Each value replaces the health instead of being added to it.
  role->QueueDelayedHp(40, 300);
  role->QueueDelayedHp(30, 100);
  Advance(100);
  role->OnUpdate();
  EXPECT_EQ(role->GetProperty()->GetProp().health, 30);
  // Now 299 ms after queueing, one short of the first entry's delay. The next millisecond reaches
  // exactly 300, which is enough for it to land.
  Advance(199);
  role->OnUpdate();
  EXPECT_EQ(role->GetProperty()->GetProp().health, 30);
  Advance(1);
  role->OnUpdate();
  EXPECT_EQ(role->GetProperty()->GetProp().health, 40);
}

// Cells off the map are stored but mark nothing; NPCs also block theirs.
TEST_F(RoleTest, TakenCellsOnAndOffTheMap) {
  scene->LoadMap("town");
  TerrainCL* terrain = scene->GetTerrain();
  RDSmartPtr<CMonster> monster(NewPooledRole<CMonster>(static_cast<ICanvas*>(&canvas)));
  // The extreme pair checks that the bounds test copes with any int. Clearing runs for each pair
  // too, so releasing a cell off the map must be as harmless as taking it.
  for (const auto& [x, y] : {std::pair{-1, 5}, std::pair{40, 5}, std::pair{5, 30}, std::pair{INT32_MIN, INT32_MAX}}) {
    monster->TakeGrid(x, y);
    int tx = 0, ty = 0;
    monster->GetTakenCell(tx, ty);
    EXPECT_EQ(tx, x);
    EXPECT_EQ(ty, y);
    monster->ClearTakeGrid();
  }
  monster->TakeGrid(6, 6);
  EXPECT_TRUE(terrain->IsOccupied(6, 6));
  EXPECT_FALSE(terrain->IsDynamicBlock(6, 6));
  monster->ClearTakeGrid();
  EXPECT_FALSE(terrain->IsOccupied(6, 6));

  RDSmartPtr<CNpc> npc(NewPooledRole<CNpc>(static_cast<ICanvas*>(&canvas)));
  npc->ClearTakeGrid(); // (-1, -1): nothing
  npc->TakeGrid(7, 7);
  EXPECT_TRUE(terrain->IsOccupied(7, 7));
  EXPECT_TRUE(terrain->IsDynamicBlock(7, 7));
  npc->ClearTakeGrid();
  EXPECT_FALSE(terrain->IsDynamicBlock(7, 7));
  EXPECT_FALSE(terrain->IsOccupied(7, 7));
}

TEST_F(RoleTest, DirectionsAreKeptInZeroToSeven) {
  RDSmartPtr<CMonster> role(NewPooledRole<CMonster>(static_cast<ICanvas*>(&canvas)));
  role->SetMonsterID(1); // a monster that turns
  // Directions wrap modulo 8, also below zero: 9 gives 1 and -9 gives 7. A plain C++ remainder
  // would give -1 for -9. INT32_MIN is a multiple of 8 and gives 0.
  for (const auto& [d, want] : {std::pair{9, 1}, std::pair{-1, 7}, std::pair{-9, 7}, std::pair{16, 0},
                                std::pair{INT32_MIN, 0}, std::pair{INT32_MAX, 7}, std::pair{3, 3}}) {
    role->SetDir(d);
    EXPECT_EQ(role->Avatar()->GetDir(), want) << d;
  }
  // With flag 3 at 0, TurnTo does nothing, so the direction stays at the 3 set by the last row
  // above. Keep that row last.
  role->SetAbilityFlag(3, 0);
  role->TurnTo(5);
  EXPECT_EQ(role->Avatar()->GetDir(), 3);
  role->SetAbilityFlag(3, 1);
  role->TurnTo(5);
  EXPECT_EQ(role->Avatar()->GetDir(), 5);
}

// A shorter move duration than the base runs faster; a duration of zero or
// less, or no base, leaves everything as it was.
TEST_F(RoleTest, TheRunSpeedFollowsTheMoveDuration) {
  RDSmartPtr<CMonster> role(NewPooledRole<CMonster>(static_cast<ICanvas*>(&canvas)));
  ASSERT_EQ(role->GetBaseMoveDuration(), 440);
  struct Case {
    int32_t base, d, interval;
    float cellTime;
  };
  // The interval is the base divided by the speed ratio: 440 / 220 = 2 gives 220, and 440 / 880 =
  // 0.5 gives 880. The last three rows are refused and expect the 880 left by the third, so the
  // order of the rows matters.
  for (const Case& c : {Case{440, 440, 440, 440.0f}, Case{440, 220, 220, 220.0f}, Case{440, 880, 880, 880.0f},
                        Case{440, 0, 880, 880.0f}, Case{440, -220, 880, 880.0f}, Case{0, 220, 880, 880.0f}}) {
    role->SetBaseMoveDuration(c.base);
    role->SetRunSpeed(c.d);
    EXPECT_EQ(role->GetProperty()->GetMoveInterval(), c.interval) << c.base << " " << c.d;
    EXPECT_FLOAT_EQ(role->GetMoveTrack()->GetCellTime(), c.cellTime) << c.base << " " << c.d;
  }
}

} // namespace

namespace {

// While others are hidden, other players are not shown, nor monsters that
// the local player does not own; the local player, NPCs and its own
// summons are.
TEST_F(RoleTest, HidingOthersKeepsTheLocalPlayerAndItsOwnSummons) {
  scene->LoadMap("town");
  RDSmartPtr<CPlayerSelf> self = MakeSelf(5, 5);
  RDSmartPtr<CPlayer> other = AddPlayer(2, 6, 6);
  RDSmartPtr<CMonster> wild = AddMonster(kMonsterIdBase | 1, 7, 7);
  RDSmartPtr<CMonster> mine = AddMonster(kMonsterIdBase | 2, 8, 8);
  RDSmartPtr<CMonster> theirs = AddMonster(kMonsterIdBase | 3, 9, 9);
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase | 1, 10, 10);
  // The owner's name decides: p1 matches the local player, p2 does not, and the wild monster is
  // given no owner.
  mine->SetOwnerName("p1");
  theirs->SetOwnerName("p2");
  struct Case {
    RoleCL* role;
    bool hidden;
  };
  for (int hide : {0, 1}) {
    // The switch works at once, with no frame run before the checks. The first pass, with hiding
    // off, shows that all six roles are visible otherwise.
    scene->SetHideOtherPlayers(hide);
    for (const Case& c : {Case{self.get(), false}, Case{other.get(), true}, Case{wild.get(), true},
                          Case{mine.get(), false}, Case{theirs.get(), true}, Case{npc.get(), false}}) {
      EXPECT_EQ(c.role->GetShowAvater(), !(hide && c.hidden)) << hide << " " << c.role->GetID();
      // A hidden role must not be picked either, so a point 10 above its position has to miss.
      if (hide && c.hidden) {
        float x = 0, y = 0;
        c.role->GetPos(x, y);
        EXPECT_EQ(c.role->HitTestAvatar(int(x), int(y) - 10), 0);
      }
    }
  }
  // The draw level of each kind.
  ClientStateCL::Instance().playerAvatarLevel = 2;
  // The two levels differ so that each result shows its source: other players follow the player
  // level and monsters the monster level, while the local player and NPCs stay at 1.
  ClientStateCL::Instance().monsterAvatarLevel = 4;
  EXPECT_EQ(self->GetAvatarDrawLevel(), 1);
  EXPECT_EQ(other->GetAvatarDrawLevel(), 2);
  EXPECT_EQ(wild->GetAvatarDrawLevel(), 4);
  EXPECT_EQ(npc->GetAvatarDrawLevel(), 1);
}

} // namespace
