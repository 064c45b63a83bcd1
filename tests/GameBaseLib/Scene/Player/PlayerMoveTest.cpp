// The walk/run switch and its step times, the state procs of moving,
// standing, dying and keeping a stall, and the update's order.
#include "PlayerTestSupport.h"

#include "GameBaseLib/Magic/CMagicCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"

namespace {

using PlayerMoveTest = PlayerTest;

// S is the property's move interval: walking steps take 2S - 25 ms, running
// ones S - 25, and the avatar runs at 220 / S (its run interval divided by
// it, and all its frame times once more). Step times below 1 ms count as 1;
// an interval that is not positive keeps the times (here the run's, set
// last).
TEST_F(PlayerMoveTest, StepTimesFollowTheMoveInterval) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  struct Case {
    int32_t interval;
    float walk, run;
    int32_t walkField;
    int32_t runInterval; // the avatar's action 2, from 100 ms
  };
  for (const Case& c :
       {Case{220, 415, 195, 415, 100}, Case{110, 195, 85, 195, 50}, Case{440, 855, 415, 855, 200},
        Case{20, 15, 1, 15, 9}, Case{12, 1, 1, 1, 5}, Case{0, 195, 195, 415, 100}, Case{-40, 195, 195, 415, 100}}) {
    player->GetProperty()->SetMoveInterval(220);
    player->SetPlayerWalk(1);
    player->SetPlayerWalk(0);
    player->GetProperty()->SetMoveInterval(c.interval);
    player->SetPlayerWalk(1);
    EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetCellTime(), c.walk) << c.interval;
    EXPECT_EQ(player->GetWalkStepTime(), c.walkField) << c.interval;
    player->SetPlayerWalk(0);
    EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetCellTime(), c.run) << c.interval;
    EXPECT_EQ(player->Avatar()->GetInterval(2), c.runInterval) << c.interval;
    EXPECT_EQ(player->GetWalkMode(), 0);
  }
  // States 4 and 5 switch the mode.
  player->GetProperty()->SetMoveInterval(220);
  player->SetState(kStateWalk);
  EXPECT_EQ(player->GetWalkMode(), 1);
  EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetCellTime(), 415.0f);
  player->SetState(kStateRun);
  EXPECT_EQ(player->GetWalkMode(), 0);
  EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetCellTime(), 195.0f);
}

// A walk that ends with nothing queued holds the last frame for 150 ms; a
// move arriving meanwhile walks on without the stand action in between;
// without one the player stands.
TEST_F(PlayerMoveTest, AWalkWaitsOnItsLastFrameForTheNextMove) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  Step(*player);
  player->OnMoveAckNtf(11, 10, 1);
  Step(*player);
  EXPECT_EQ(player->GetState(), kStateWalk);
  EXPECT_EQ(player->GetCurAction(), 1);
  std::set<int32_t> actions;
  const int steps = StepWhile(*player, kStateWalk);
  // 64 pixels at 415 ms a cell.
  EXPECT_NEAR(steps * 17, 415, 34);
  ASSERT_EQ(player->GetState(), kStateMoveWait);
  AvatarCL* avatar = player->Avatar();
  EXPECT_EQ(avatar->GetPause(), 1);
  EXPECT_EQ(avatar->GetHold(), 1);
  int x = 0, y = 0;
  Cell(*player, x, y);
  EXPECT_EQ(x, 11);

  Step(*player, 50);
  player->OnMoveAckNtf(12, 10, 1);
  for (int i = 0; i < 5; ++i) {
    Step(*player, 17);
    actions.insert(player->GetCurAction());
  }
  // 135 ms after the wait began: still waiting, the move queued.
  EXPECT_EQ(player->GetState(), kStateMoveWait);
  EXPECT_EQ(player->GetQueuedCount(), 1u);
  Step(*player, 17); // 152 ms: the wait ends
  actions.insert(player->GetCurAction());
  EXPECT_EQ(player->GetState(), kStateIdle);
  EXPECT_EQ(avatar->GetPause(), 0);
  Step(*player, 17); // the move is taken before the stand action is asked for
  actions.insert(player->GetCurAction());
  EXPECT_EQ(player->GetState(), kStateWalk);
  EXPECT_EQ(actions, std::set<int32_t>{1});

  StepWhile(*player, kStateWalk);
  ASSERT_EQ(player->GetState(), kStateMoveWait);
  StepWhile(*player, kStateMoveWait);
  EXPECT_EQ(player->GetState(), kStateIdle);
  Step(*player);
  EXPECT_EQ(player->GetCurAction(), 0);
}

// Running: the run action, 195 ms a cell; with actions waiting at the end
// of the track the next one is taken in the same update.
TEST_F(PlayerMoveTest, ARunTakesTheNextActionAtItsEnd) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  player->OnMoveAckNtf(12, 10, 0);
  Step(*player);
  EXPECT_EQ(player->GetState(), kStateRun);
  EXPECT_EQ(player->GetCurAction(), 2);
  EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetCellTime(), 195.0f);
  player->SetDir(1);
  const int steps = StepWhile(*player, kStateRun);
  EXPECT_NEAR(steps * 17, 2 * 195, 34);
  // The turn was taken at once: idle, facing 1, nothing queued.
  EXPECT_EQ(player->GetState(), kStateIdle);
  EXPECT_EQ(player->Avatar()->GetDir(), 1);
  EXPECT_EQ(player->GetQueuedCount(), 0u);
}

// Mounted players use actions 20 to 24; a special mount stands for its
// standing, walking and running and uses the plain hurt and die actions.
// A ride flag without a mount part clears the ride state.
TEST_F(PlayerMoveTest, MountedActionsAndTheSpecialMount) {
  struct Case {
    int32_t mount; // mount look; 0 rides without a mount part
    int32_t stand, walk, run, hurt, die;
  };
  for (const Case& c : {Case{FixtureIds::kPlainMount, 20, 21, 22, 23, 24},
                        Case{FixtureIds::kSpecialMount, 0, 0, 0, 3, 4}, Case{0, 0, 1, 2, 3, 4}}) {
    RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
    player->GetProperty()->GetProp().mountLook = uint16_t(c.mount);
    player->Avatar()->SetPart(AvatarCL::kMount, c.mount, 0);
    player->OnRideHorseNtf(1);
    EXPECT_EQ(player->RoleOnHourse(), c.mount != 0) << c.mount;
    EXPECT_EQ(player->GetRideState(), c.mount != 0 ? 1 : 0) << c.mount;
    EXPECT_EQ(player->IsSpecialMount(), c.mount == FixtureIds::kSpecialMount) << c.mount;
    const std::pair<int32_t, int32_t> states[] = {
        {kStateIdle, c.stand}, {kStateWalk, c.walk}, {kStateRun, c.run}, {kStateDamage, c.hurt}, {kStateDie, c.die}};
    for (const auto& [state, action] : states) {
      player->Avatar()->SetAction(0);
      player->Avatar()->ResetFrame(0);
      player->GetMoveTrack()->SetGridPos(10, 10);
      player->SetState(state);
      switch (state) {
      case kStateIdle: player->IdleProc(); break;
      case kStateWalk: player->WalkProc(); break;
      case kStateRun: player->RunProc(); break;
      case kStateDamage: player->DamageProc(); break;
      default: player->DieProc(); break;
      }
      EXPECT_EQ(player->GetCurAction(), action) << c.mount << " state " << state;
    }
    scene->ClearLists();
  }
}

// The die proc holds the body on its last frame and marks it done; the
// stall proc stands facing 5 where the player is.
TEST_F(PlayerMoveTest, DyingHoldsTheLastFrameAndAStallFacesFive) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  player->SetState(kStateDie);
  Step(*player);
  EXPECT_EQ(player->GetCurAction(), 4);
  for (int i = 0; i < 40 && !player->Avatar()->IsLastFrame(); ++i)
    Step(*player, 50);
  Step(*player, 50);
  EXPECT_TRUE(player->Avatar()->IsLastFrame());
  EXPECT_EQ(player->Avatar()->GetHold(), 1);
  EXPECT_EQ(player->GetDeadHandling(), 1);
  const int32_t frame = player->Avatar()->GetFrame();
  Step(*player, 500);
  EXPECT_EQ(player->Avatar()->GetFrame(), frame);

  RDSmartPtr<CPlayer> keeper = MakePlayer(3, 14, 10);
  keeper->OnMoveAckNtf(16, 10, 1);
  Step(*keeper);
  Step(*keeper, 100);
  keeper->EnterStallState();
  Step(*keeper);
  EXPECT_EQ(keeper->GetState(), kStateStall);
  EXPECT_EQ(keeper->GetMoveTrack()->GetPointCount(), 0);
  EXPECT_EQ(keeper->Avatar()->GetDir(), 5);
  EXPECT_EQ(keeper->GetCurAction(), 0);
  int x = 0, y = 0;
  Cell(*keeper, x, y);
  Step(*keeper, 1000);
  int x2 = 0, y2 = 0;
  Cell(*keeper, x2, y2);
  EXPECT_EQ(x2, x);
}

// A rush move runs at 1.5 and goes back to 1.0 at its end unless the rush
// goes on; a state of 22 or more runs only the role's own update.
TEST_F(PlayerMoveTest, ARushEndsAtNormalSpeedAndUnknownStatesOnlyAnimate) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  player->DoPlayerRash(13, 10);
  EXPECT_EQ(player->GetState(), kStateRush);
  EXPECT_EQ(player->Avatar()->GetDir(), 2);
  EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetCellTime(), 150.0f);
  Step(*player);
  EXPECT_EQ(player->GetCurAction(), 2);
  EXPECT_EQ(player->Avatar()->GetInterval(2), 66); // 100 / 1.5
  StepWhile(*player, kStateRush);
  EXPECT_EQ(player->GetState(), kStateIdle);
  EXPECT_EQ(player->Avatar()->GetInterval(2), 100);
  int x = 0, y = 0;
  Cell(*player, x, y);
  EXPECT_EQ(x, 13);

  player->SetState(22);
  player->OnMoveAckNtf(12, 10, 1);
  player->GetProperty()->GetProp().pkValue = 250;
  const int32_t frame = player->Avatar()->GetFrame();
  for (int i = 0; i < 10; ++i)
    Step(*player, 50);
  EXPECT_EQ(player->GetQueuedCount(), 1u);
  EXPECT_EQ(player->GetNameColor(), CPlayer::kNameWhite);
  EXPECT_NE(player->Avatar()->GetFrame(), frame);
}

// The live effects of a magic template.
size_t LiveMagics(uint32_t magicId) {
  size_t n = 0;
  for (const auto& [id, magic] : CMagicManagerCL::GetManager().GetLiveMagics())
    n += magic && uint32_t(magic->GetMagicID()) == magicId;
  return n;
}

// Buff 71 plays its effect once at the player, and goes in the same update:
// the local player's magic on it, another player's skill onto the point.
TEST_F(PlayerMoveTest, BuffSeventyOnePlaysOnceAndGoes) {
  // The local player by its id (its own update comes with the local
  // player's behaviour).
  RDSmartPtr<CPlayer> self = MakePlayer(5, 8, 8);
  scene->SetPlayerSelfID(5);
  RDSmartPtr<CPlayer> other = MakePlayer(2, 12, 10);
  struct Case {
    CPlayer* player;
    uint32_t magic;
  };
  for (const Case& c : {Case{self.get(), FixtureIds::kKeptBuffMagic}, Case{other.get(), FixtureIds::kSparkleMagic}}) {
    const size_t before = LiveMagics(c.magic);
    RoleBuffEntry buff;
    buff.words[0] = FixtureIds::kKeptBuff;
    c.player->AddBuffState(buff);
    ASSERT_TRUE(c.player->HasBuff(FixtureIds::kKeptBuff));
    Step(*c.player);
    EXPECT_FALSE(c.player->HasBuff(FixtureIds::kKeptBuff)) << c.magic;
    EXPECT_EQ(LiveMagics(c.magic), before + 1) << c.magic;
    EXPECT_EQ(c.player->GetLastSkillTick(), GetLogicClock());
    Step(*c.player);
    EXPECT_EQ(LiveMagics(c.magic), before + 1) << c.magic;
  }
}

// A cast skill: the cast action holds its pose (frame 4) until 400 ms after
// the release, then plays on and the player stands; a skill without a cast
// action ends at once.
TEST_F(PlayerMoveTest, TheCastPoseHoldsFourHundredMilliseconds) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  RDSmartPtr<CPlayer> target = MakePlayer(3, 14, 10);
  player->ReadyToSpellSkill(FixtureIds::kChantSkill, {RDSmartPtr<AttacAbleObject>(target.get())});
  EXPECT_EQ(player->GetState(), kStateIdle); // queued, not cast
  const uint32_t released = GetLogicClock() + 17;
  Step(*player);
  EXPECT_EQ(player->GetState(), kStateSkill);
  EXPECT_EQ(player->GetCurAction(), FixtureIds::kCastAction);
  EXPECT_EQ(player->GetPendingSkill(), 0u);
  AvatarCL& avatar = *player->Avatar();
  while (avatar.GetFrame() < 4 && GetLogicClock() - released < 2000)
    Step(*player);
  ASSERT_EQ(avatar.GetFrame(), 4);
  while (GetLogicClock() - released < 390) {
    Step(*player, 10);
    EXPECT_EQ(avatar.GetFrame(), 4) << GetLogicClock() - released;
  }
  StepWhile(*player, kStateSkill);
  EXPECT_EQ(player->GetState(), kStateIdle);
  EXPECT_GT(GetLogicClock() - released, 400u);

  player->ReadyToSpellSkill(FixtureIds::kCastSkill, {RDSmartPtr<AttacAbleObject>(target.get())});
  Step(*player);
  EXPECT_EQ(player->GetState(), kStateIdle);
  EXPECT_EQ(player->GetQueuedCount(), 0u);
}

// A physical attack is taken at once when the player stands, and ends in
// the battle stand for 3 s. The stop pose is not taken while casting
// (state 15).
TEST_F(PlayerMoveTest, AttacksAndTheStopPose) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  EXPECT_EQ(player->OnPhyAttac(), 1);
  EXPECT_EQ(player->GetState(), kStateAttack);
  EXPECT_EQ(player->GetCurAction(), 6);
  StepWhile(*player, kStateAttack);
  EXPECT_EQ(player->GetState(), kStateBattleIdle);
  EXPECT_EQ(player->Avatar()->GetAction(), 5);
  EXPECT_NEAR(StepWhile(*player, kStateBattleIdle) * 17, 3000, 17);

  player->SetState(kStateCast);
  player->Avatar()->SetAction(0);
  player->RoleStopAction();
  EXPECT_EQ(player->Avatar()->GetAction(), 0);
  player->SetState(kStateIdle);
  player->RoleStopAction();
  EXPECT_EQ(player->Avatar()->GetAction(), 5);
  EXPECT_EQ(player->Avatar()->GetHold(), 1);
}

// A straight move only to a cell on the terrain: any other leaves the track
// as it was.
TEST_F(PlayerMoveTest, AMoveOffTheTerrainLeavesTheTrack) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  for (const auto& [x, y] : {std::pair{-1, 5}, std::pair{40, 5}, std::pair{5, 30}, std::pair{INT32_MAX, INT32_MIN}}) {
    player->DoPlayerMove(x, y);
    EXPECT_EQ(player->GetMoveTrack()->GetPointCount(), 0) << x << "," << y;
  }
  player->DoPlayerMove(39, 29);
  EXPECT_EQ(player->GetMoveTrack()->GetPointCount(), 2);
}

} // namespace
