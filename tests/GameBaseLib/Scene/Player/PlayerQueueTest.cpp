// The action queue: what each notification queues, when actions are taken,
// the collapse of moves, the speed factors, the cap of a player that takes
// nothing, and the flush.
#include "PlayerTestSupport.h"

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

} // namespace
