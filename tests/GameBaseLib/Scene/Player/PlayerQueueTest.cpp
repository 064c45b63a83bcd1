// The action queue: what each notification queues, when actions are taken,
// the collapse of moves, the speed factors, the cap of a player that takes
// nothing, and the flush.
#include "PlayerTestSupport.h"

#include "GameBaseLib/Terrain/GameUtilty.h"
#include "GameBaseLib/Terrain/TerrainCL.h"

namespace {

using PlayerQueueTest = PlayerTest;

// The speed factor of a move is set by the queue's length when it is taken:
// the move and the turns queued behind it.
TEST_F(PlayerQueueTest, AMoveTakenWithOthersWaitingWalksFaster) {
  struct Case {
    int turnsBehind;
    float factor;
  };
  for (const Case& c : {Case{0, 1.0f}, Case{1, 1.5f}, Case{2, 2.0f}, Case{5, 2.0f}}) {
    RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
    player->OnMoveAckNtf(12, 10, 1);
    for (int i = 0; i < c.turnsBehind; ++i)
      player->SetDir(i);
    Step(*player);
    EXPECT_EQ(player->GetState(), kStateWalk) << c.turnsBehind;
    EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetSpeedFactor(), c.factor) << c.turnsBehind;
    // Two cells at 415 ms a cell, divided by the factor.
    const int steps = StepWhile(*player, kStateWalk);
    EXPECT_NEAR(steps * 17, 830 / c.factor, 34) << c.turnsBehind;
    scene->ClearLists();
  }
}

// Queue cases: the notifications sent, in order, while the player is in a
// state; then where it ends up after the updates.
TEST_F(PlayerQueueTest, NotificationsAreShownInOrder) {
  struct Note {
    enum Kind { Move, Turn } kind;
    int32_t a = 0, b = 0, mode = 1;
  };
  struct Case {
    const char* name;
    int32_t state; // the state while the notifications arrive
    bool alive;    //
    std::vector<Note> notes;
    // After the first update that takes something:
    int32_t stateAfter;
    float factor;    // the track's speed factor
    int32_t serverX; // the server cell's x
    size_t left;     // actions still queued
  };
  const std::vector<Case> cases = {
      {"five moves during an attack: one move to the fifth cell at 2.0",
       kStateAttack,
       true,
       {{Note::Move, 11, 10}, {Note::Move, 12, 10}, {Note::Move, 13, 10}, {Note::Move, 14, 10}, {Note::Move, 15, 10}},
       kStateWalk,
       2.0f,
       15,
       0},
      {"a turn stops the collapse: the first move is played",
       kStateBattleIdle,
       true,
       {{Note::Move, 11, 10}, {Note::Turn, 3}, {Note::Move, 12, 10}},
       kStateWalk,
       2.0f,
       11,
       2},
      {"a dead player takes nothing",
       kStateDie,
       false,
       {{Note::Move, 11, 10}, {Note::Turn, 2}},
       kStateDie,
       1.0f,
       10,
       2},
      {"a move while not alive moves without a state",
       kStateIdle,
       false,
       {{Note::Move, 12, 10, 0}},
       kStateIdle,
       1.0f,
       12,
       0},
      {"a move of another mode does nothing", kStateIdle, true, {{Note::Move, 12, 10, 3}}, kStateIdle, 1.0f, 10, 0},
  };
  for (const Case& c : cases) {
    RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
    player->SetAlive(c.alive ? 1 : 0);
    player->SetState(c.state);
    for (const Note& n : c.notes) {
      switch (n.kind) {
      case Note::Move: player->OnMoveAckNtf(n.a, n.b, n.mode); break;
      case Note::Turn: player->SetDir(n.a); break;
      }
    }
    // An attack in progress ends first.
    if (c.state == kStateAttack)
      player->SetState(kStateIdle);
    player->PlayerUpdata();
    EXPECT_EQ(player->GetState(), c.stateAfter) << c.name;
    EXPECT_FLOAT_EQ(player->GetMoveTrack()->GetSpeedFactor(), c.factor) << c.name;
    int x = 0, y = 0;
    player->GetGrid(x, y);
    EXPECT_EQ(x, c.serverX) << c.name;
    EXPECT_EQ(player->GetQueuedCount(), c.left) << c.name;
    scene->ClearLists();
  }
}

// A turn between two moves: the first move is walked, the turn is taken
// at its end, then the second move.
TEST_F(PlayerQueueTest, ATurnBetweenTwoMovesIsShownBetweenThem) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  player->OnMoveAckNtf(11, 10, 1);
  player->SetDir(6);
  player->OnMoveAckNtf(11, 11, 1);
  Step(*player);
  Step(*player);
  EXPECT_EQ(player->GetState(), kStateWalk);
  EXPECT_EQ(player->Avatar()->GetDir(), 2);
  EXPECT_EQ(player->GetQueuedCount(), 2u);
  StepWhile(*player, kStateWalk);
  EXPECT_EQ(player->GetState(), kStateIdle);
  EXPECT_EQ(player->Avatar()->GetDir(), 6);
  EXPECT_EQ(player->GetQueuedCount(), 1u);
  Step(*player);
  EXPECT_EQ(player->GetState(), kStateWalk);
  int x = 0, y = 0;
  player->GetGrid(x, y);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 11);
  Step(*player);
  EXPECT_EQ(player->Avatar()->GetDir(), 4);
}

// The cell is taken on the terrain at the notification, before the move is
// shown; the server cell follows only when the move is taken.
TEST_F(PlayerQueueTest, TheCellIsTakenAtTheNotification) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  TerrainCL* terrain = scene->GetTerrain();
  ASSERT_TRUE(terrain);
  EXPECT_TRUE(terrain->IsOccupied(10, 10));
  player->SetState(kStateAttack);
  player->OnMoveAckNtf(12, 10, 1);
  EXPECT_FALSE(terrain->IsOccupied(10, 10));
  EXPECT_TRUE(terrain->IsOccupied(12, 10));
  int x = 0, y = 0;
  player->GetGrid(x, y);
  EXPECT_EQ(x, 10);
  // A player that is not alive takes no cell.
  player->SetAlive(0);
  player->OnMoveAckNtf(13, 10, 1);
  EXPECT_FALSE(terrain->IsOccupied(12, 10));
  EXPECT_FALSE(terrain->IsOccupied(13, 10));
}

// A player that takes nothing keeps the last 1,024 actions; the older ones
// are shown at once, as a flush shows them: turns face, moves place.
TEST_F(PlayerQueueTest, APlayerThatTakesNothingKeepsTheLastActions) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  player->SetState(kStateDie);
  player->SetAlive(0);
  const size_t cap = CPlayer::kMaxQueuedActions;
  for (size_t i = 0; i < cap; ++i)
    player->SetDir(int32_t(i % 8));
  EXPECT_EQ(player->GetQueuedCount(), cap);
  EXPECT_EQ(player->Avatar()->GetDir(), 4);
  player->OnMoveAckNtf(14, 12, 1); // the first turn (0) goes
  EXPECT_EQ(player->GetQueuedCount(), cap);
  EXPECT_EQ(player->Avatar()->GetDir(), 0);
  for (int i = 0; i < 2000; ++i)
    player->OnMoveAckNtf(15 + i % 5, 12, 1);
  EXPECT_EQ(player->GetQueuedCount(), cap);
  // Every turn and the first moves were placed at once; the last placed
  // move was the 2000 - 1024 = 976th of the loop's (cell 15 + 975 % 5).
  int x = 0, y = 0;
  player->GetGrid(x, y);
  EXPECT_EQ(x, 15 + 975 % 5);
  EXPECT_EQ(y, 12);
  Cell(*player, x, y);
  EXPECT_EQ(x, 15 + 975 % 5);
  EXPECT_EQ(player->GetState(), kStateDie);
}

// Hits: every number of kinds 0 and 1 shows at once, misses and heals show
// their own; with switch 12 a flinch is queued at most once a second; during
// a knock-back or a rush nothing shows at all.
TEST_F(PlayerQueueTest, HitsShowTheirNumbersAndFlinchOnceASecond) {
  struct Hit {
    uint32_t after; // ms after the one before
    int32_t value, kind;
  };
  struct Shown {
    int32_t value, kind;
    bool operator==(const Shown&) const = default;
  };
  struct Case {
    const char* name;
    bool flinches;      // switch 12
    const char* pushed; // "", "back" or "rush"
    std::vector<Hit> hits;
    std::vector<Shown> shown;
    size_t flinchesQueued;
  };
  const std::vector<Case> cases = {
      {"600 ms apart: two numbers, one flinch", true, "", {{0, -50, 0}, {600, -70, 1}}, {{50, 0}, {70, 1}}, 1},
      {"1001 ms apart: two flinches", true, "", {{0, -50, 0}, {1001, -70, 0}}, {{50, 0}, {70, 0}}, 2},
      {"without switch 12 no flinch", false, "", {{0, -50, 0}}, {{50, 0}}, 0},
      {"other hit kinds show nothing but flinch", true, "", {{0, -50, 3}}, {}, 1},
      {"a miss and a heal", true, "", {{0, 0, 0}, {10, 40, 0}}, {{0, 8}, {40, 6}}, 0},
      {"the lowest integer counts as the highest", true, "", {{0, INT32_MIN, 0}}, {{INT32_MAX, 0}}, 1},
      {"nothing during a knock-back", true, "back", {{0, -50, 0}, {10, 0, 0}}, {}, 0},
      {"nothing during a rush", true, "rush", {{0, -50, 0}}, {}, 0},
  };
  for (const Case& c : cases) {
    SetOptions(c.flinches ? std::initializer_list<size_t>{0, 3, 12} : std::initializer_list<size_t>{0, 3});
    RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
    if (std::string(c.pushed) == "back")
      player->SetAttackBackState();
    else if (std::string(c.pushed) == "rush")
      player->SetRushState();
    for (const Hit& h : c.hits) {
      Advance(h.after);
      player->BeAttack(7, 0, h.value, h.kind, 25);
    }
    std::vector<Shown> shown;
    for (const RoleHurtNum& n : player->GetHurtNums())
      shown.push_back({n.value, n.kind});
    EXPECT_EQ(shown, c.shown) << c.name;
    size_t flinches = 0;
    for (const PlayerAction& action : player->GetQueuedActions())
      if (action.m_nKind == PlayerAction::kDamage) {
        ++flinches;
        EXPECT_EQ(action.m_nSkillId, 25);
      }
    EXPECT_EQ(flinches, c.flinchesQueued) << c.name;
    scene->ClearLists();
  }
}

// A flinch taken off the queue stops the player where it stands; at the
// hurt action's end it stands, or runs back to the server's cell when it
// was off it.
TEST_F(PlayerQueueTest, AFlinchStopsThePlayerAndReturnsItToTheServerCell) {
  SetOptions({0, 12});
  for (const int32_t off : {0, 40}) {
    RDSmartPtr<CPlayer> player = MakePlayer(2, 14, 10);
    player->GetMoveTrack()->SetPixelPos(14 * 64 + 32 - off, 10 * 32 + 16);
    player->BeAttack(7, 0, -10, 0, 0);
    Step(*player);
    ASSERT_EQ(player->GetState(), kStateDamage) << off;
    EXPECT_EQ(player->GetCurAction(), 3) << off;
    EXPECT_EQ(player->GetMoveTrack()->GetPointCount(), 0) << off;
    StepWhile(*player, kStateDamage);
    EXPECT_EQ(player->GetState(), off ? kStateRun : kStateIdle) << off;
    StepWhile(*player, kStateRun);
    float x = 0, y = 0;
    player->GetMoveTrack()->GetCurPos(x, y);
    EXPECT_NEAR(x, 14 * 64 + 32, 1.0f) << off;
    scene->ClearLists();
  }
}

// Knock-back and rush apply the queue at once: turns face, walk and run
// moves place the player on their cell facing from the cell before; then
// the moves the server sends set the server cell at once and play as the
// knock-back slide or the rush there.
TEST_F(PlayerQueueTest, KnockBackAndRushApplyTheQueueAtOnce) {
  for (const bool rush : {false, true}) {
    RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
    player->SetState(kStateAttack);
    player->OnMoveAckNtf(12, 10, 1);
    player->SetDir(6);
    player->OnMoveAckNtf(13, 11, 0);
    player->OnMoveAckNtf(20, 20, 5); // another mode: not placed
    if (rush)
      player->SetRushState();
    else
      player->SetAttackBackState();
    EXPECT_EQ(player->GetQueuedCount(), 0u) << rush;
    int x = 0, y = 0;
    player->GetGrid(x, y);
    EXPECT_EQ(x, 13) << rush;
    EXPECT_EQ(y, 11) << rush;
    Cell(*player, x, y);
    EXPECT_EQ(x, 13) << rush;
    EXPECT_EQ(player->Avatar()->GetDir(), GameUtilty::Instance().GetAttackDir(12, 10, 13, 11)) << rush;

    player->SetState(kStateIdle);
    player->OnMoveAckNtf(16, 11, 1);
    player->GetGrid(x, y);
    EXPECT_EQ(x, 16) << rush;
    ASSERT_EQ(player->GetQueuedCount(), 1u);
    EXPECT_EQ(player->GetQueuedActions().front().m_nKind,
              rush ? PlayerAction::kRushMove : PlayerAction::kKnockBackMove);
    Step(*player);
    EXPECT_EQ(player->GetState(), rush ? kStateRush : kStateAttackBack) << rush;
    StepWhile(*player, player->GetState());
    Cell(*player, x, y);
    EXPECT_EQ(x, 16) << rush;
    scene->ClearLists();
  }
  // A dead player is neither knocked back nor rushed: its queue stays.
  RDSmartPtr<CPlayer> dead = MakePlayer(3, 10, 10);
  dead->SetAlive(0);
  dead->SetState(kStateDie);
  dead->SetDir(2);
  dead->SetAttackBackState();
  dead->SetRushState();
  EXPECT_EQ(dead->GetQueuedCount(), 1u);
  EXPECT_EQ(dead->GetKnockedBack(), 0);
  EXPECT_EQ(dead->GetRushing(), 0);
}

// A role that leaves the scene lets go of the roles its queued actions, its
// pending skill and its lock target hold: a queued self buff, a monster's
// skill on itself, or two leaving players aimed at each other would keep
// them for good. Only the test's own handles are left.
TEST_F(PlayerQueueTest, ARoleLeavingTheSceneDropsWhatItWasAboutToDo) {
  using Targets = std::vector<RDSmartPtr<AttacAbleObject>>;
  for (const bool byClear : {false, true}) {
    SCOPED_TRACE(byClear ? "the lists cleared" : "removed one by one");
    RDSmartPtr<CPlayer> plain = MakePlayer(2, 10, 10);
    RDSmartPtr<CPlayer> buffer = MakePlayer(3, 12, 10);
    RDSmartPtr<CPlayer> a = MakePlayer(4, 14, 10);
    RDSmartPtr<CPlayer> b = MakePlayer(5, 16, 10);
    RDSmartPtr<CPlayer> locked = MakePlayer(6, 18, 10);
    RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 7, 20, 10);
    ASSERT_TRUE(monster);
    buffer->ReadyToSpellSkill(11, Targets{RDSmartPtr<AttacAbleObject>(buffer.get())});
    a->ReadyToSpellSkill(12, Targets{RDSmartPtr<AttacAbleObject>(b.get())});
    b->ReadyToSpellSkill(13, Targets{RDSmartPtr<AttacAbleObject>(a.get())});
    locked->SetLockTarget(RDSmartPtr<RoleCL>(locked.get()));
    monster->ReadyToSpellSkill(14, Targets{RDSmartPtr<AttacAbleObject>(monster.get())});
    ASSERT_EQ(buffer->GetQueuedCount(), 1u);
    ASSERT_EQ(monster->GetPendingSkill(), 14u);
    if (byClear) {
      scene->ClearLists();
    } else {
      for (uint64_t id : {2, 3, 4, 5, 6})
        scene->RemovePlayer(id);
      scene->RemoveMonster(kMonsterIdBase | 7);
    }
    EXPECT_TRUE(scene->GetPlayerList().empty());
    for (CPlayer* player : {plain.get(), buffer.get(), a.get(), b.get(), locked.get()}) {
      EXPECT_EQ(player->GetRefCount(), 1) << player->GetID();
      EXPECT_EQ(player->GetQueuedCount(), 0u) << player->GetID();
    }
    EXPECT_EQ(monster->GetRefCount(), 1);
    EXPECT_EQ(monster->GetPendingSkill(), 0u);
  }
}

} // namespace
