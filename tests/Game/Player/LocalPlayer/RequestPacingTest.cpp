// The local player's request channel: moves and spells leave at once, wait
// for the answers or wait their gap, and queued ones leave one per frame.
#include <gtest/gtest.h>

#include "Game/GameToServer/CClientGS.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "Platform/Os/Tick.h"

namespace {

// Drives the local player's request channel on the test clock and checks its two lists: requests
// sent and still unanswered, and requests held back with a due tick. A test calls Me() first,
// because Frame() and StepTime() go through the shared pointer it fills. Sends then land in one
// list or the other, and Frame() lets a held request move across once the answer is in and its due
// tick is reached. Answers are played either by OnMoveAck with the sent serial or by
// ClearMoveReqList, which empties both lists but leaves the gap since the last send in force.
class RequestPacingTest : public PlayerSelfTest {
protected:
  // The player is let go before the base tear-down, since it was built on the fixture's canvas and
  // placed in its scene.
  void TearDown() override {
    me.Reset();
    PlayerSelfTest::TearDown();
  }
  CPlayerSelfCL& Me(int32_t cellX = 10, int32_t cellY = 10) {
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(1, cellX, cellY));
    scene->SetPlayerSelfID(1);
    me->GetProperty()->GetProp().health = 9;
    me->GetProperty()->GetProp().maxHealth = 100;
    return *me;
  }
  // The clock moves first, so the update already sees the new tick. Tests call Advance alone where
  // the player's own update must not run.
  void Frame(uint32_t ms) {
    Advance(ms);
    me->OnUpdate();
  }
  // The caller picks a spell's serial, whereas a move takes the tick at which it was asked for.
  static void Spell(CPlayerSelfCL& p, uint32_t serial) {
    CClientGS::SpellGridReq request{};
    p.SendSpellRequest(request, serial);
  }
  // Read from the player rather than fixed, so the expected ticks follow its actual walking speed.
  uint32_t StepTime() const { return uint32_t(me->GetWalkStepTime()); }

  RDSmartPtr<CPlayerSelfCL> me;
};

TEST_F(RequestPacingTest, SecondMoveWaitsForTheAnswerAndItsDueTick) {
  CPlayerSelfCL& p = Me();
  const uint32_t first = Os::GetTickCount();
  p.SendMoveReqToServer(11, 10, 1);
  ASSERT_EQ(p.GetPendingAcks().size(), 1u);
  EXPECT_EQ(p.GetPendingAcks().front().serial, first);
  EXPECT_EQ(p.GetLastSendTick(), first);

  Advance(5);
  p.SendMoveReqToServer(12, 10, 1);
  ASSERT_EQ(p.GetDelayedRequests().size(), 1u);
  const uint32_t due = p.GetDelayedRequests().front().due;
  // Due counts from the first send, not from this call: with a step time of 400 it would be first
  // + 400, not first + 405.
  EXPECT_EQ(due, first + StepTime());

  // The first is not answered: nothing leaves.
  Frame(17);
  EXPECT_EQ(p.GetDelayedRequests().size(), 1u);
  // An answer of another serial removes nothing.
  p.OnMoveAck(11, 10, 1, int32_t(first + 1), 1);
  EXPECT_EQ(p.GetPendingAcks().size(), 1u);
  p.OnMoveAck(11, 10, 1, int32_t(first), 1);
  EXPECT_TRUE(p.GetPendingAcks().empty());
  EXPECT_EQ(p.GetLastMoveAckTick(), Os::GetTickCount());

  // The clock stood at first + 22 (5 + 17), so this frame runs 22 ms past the due tick, with the
  // answer already in.
  Frame(StepTime());
  EXPECT_TRUE(p.GetDelayedRequests().empty());
  ASSERT_EQ(p.GetPendingAcks().size(), 1u);
  EXPECT_EQ(p.GetPendingAcks().front().serial, first + 5); // the queued request's own tick
  EXPECT_EQ(p.GetLastSendTick(), Os::GetTickCount());
}

TEST_F(RequestPacingTest, QueuedMoveLeavesOnlyOnceItsDueTickPassed) {
  CPlayerSelfCL& p = Me();
  const uint32_t first = Os::GetTickCount();
  p.SendMoveReqToServer(11, 10, 1);
  p.SendMoveReqToServer(12, 10, 1);
  p.OnMoveAck(11, 10, 1, int32_t(first), 1);
  // One tick short of due: the answer alone does not release the move. The next frame lands
  // exactly on the due tick, which is enough.
  Frame(StepTime() - 1);
  EXPECT_EQ(p.GetDelayedRequests().size(), 1u);
  EXPECT_TRUE(p.GetPendingAcks().empty());
  Frame(1);
  EXPECT_TRUE(p.GetDelayedRequests().empty());
  EXPECT_EQ(p.GetPendingAcks().size(), 1u);
}

TEST_F(RequestPacingTest, GapsBetweenTheFamilies) {
  struct Case {
    const char* name;
    bool firstIsMove, secondIsMove;
  };
  CPlayerSelfCL& p = Me();
  p.GetProperty()->GetProp().attackInterval = 700;
  for (const Case& c : {Case{"move after move", true, true}, Case{"move after spell", false, true},
                        Case{"spell after move", true, false}, Case{"spell after spell", false, false}}) {
    SCOPED_TRACE(c.name);
    // Without this pause the previous case's last send would still impose its gap, and the first
    // request here would be queued instead of sent.
    Advance(100000); // whatever came before is long past
    const uint32_t start = Os::GetTickCount();
    if (c.firstIsMove)
      p.SendMoveReqToServer(11, 10, 1);
    else
      Spell(p, 77);
    p.ClearMoveReqList(); // the answer came: only the gap is left
    // After a move, either kind waits one step time. After a spell, a move waits the effective
    // attack pause plus 20, and another spell the attack interval plus 20: 700 + 20 = 720.
    uint32_t gap = 0;
    if (c.secondIsMove)
      gap = c.firstIsMove ? StepTime() : uint32_t(p.GetEffectiveAttackPause() + 20);
    else
      gap = c.firstIsMove ? StepTime() : 720u;
    Advance(gap - 1);
    if (c.secondIsMove)
      p.SendMoveReqToServer(12, 10, 1);
    else
      Spell(p, 78);
    ASSERT_EQ(p.GetDelayedRequests().size(), 1u);
    EXPECT_EQ(p.GetDelayedRequests().front().due, start + gap);
    // Drops the request just queued, so the one repeated a tick later is judged on the gap alone,
    // at exactly start + gap.
    p.ClearMoveReqList();
    Advance(1);
    if (c.secondIsMove)
      p.SendMoveReqToServer(12, 10, 1);
    else
      Spell(p, 78);
    EXPECT_TRUE(p.GetDelayedRequests().empty());
    EXPECT_EQ(p.GetPendingAcks().size(), 1u);
    EXPECT_EQ(p.GetLastRequestKind(), c.secondIsMove ? 1 : 2);
    p.ClearMoveReqList();
  }
}

TEST_F(RequestPacingTest, DispatchReBasesTheRestOnTheirOwnIntervals) {
  CPlayerSelfCL& p = Me();
  const uint32_t first = Os::GetTickCount();
  p.SendMoveReqToServer(11, 10, 1);
  for (int i = 0; i < 3; ++i)
    p.SendMoveReqToServer(12 + i, 10, 1);
  ASSERT_EQ(p.GetDelayedRequests().size(), 3u);
  EXPECT_EQ(p.GetDelayedRequests()[2].due, first + 3 * StepTime()); // chained while queued
  p.OnMoveAck(11, 10, 1, int32_t(first), 1);
  // The frame comes 3 ms late and releases one move only. The next was due at first + 2 steps;
  // counted again from this send it becomes first + 2 steps + 3, so a late frame does not shorten
  // the following gap.
  Frame(StepTime() + 3);
  ASSERT_EQ(p.GetDelayedRequests().size(), 2u);
  const uint32_t now = Os::GetTickCount();
  for (const auto& left : p.GetDelayedRequests())
    EXPECT_EQ(left.due, now + left.interval);
}

TEST_F(RequestPacingTest, BusyChannelHoldsTheMovingPoseAndTheWatchdogClearsIt) {
  CPlayerSelfCL& p = Me();
  p.SendMoveReqToServer(11, 10, 1);
  Frame(17);
  EXPECT_EQ(p.GetAnswerWatch(), 0); // one pending: busy, the player waits
  EXPECT_EQ(p.GetActAllowed(), 0);
  // A step that ends while its answer is outstanding keeps walking.
  EXPECT_EQ(p.DOEndMove(), 0);
  EXPECT_EQ(p.GetAvatar()->GetHold(), 1);
  p.ClearMoveReqList();
  // Acting is allowed as soon as the list is empty, while the answer watch changes only with the
  // next frame.
  EXPECT_EQ(p.GetActAllowed(), 1);
  Frame(17);
  EXPECT_EQ(p.GetAnswerWatch(), 1);
  p.DOEndMove();
  EXPECT_EQ(p.GetAvatar()->GetHold(), 0);

  // Answers that never come: the world gives the requests up after 5 s.
  p.SendMoveReqToServer(11, 10, 1);
  Frame(17);
  for (int i = 0; i < 320 && !p.GetPendingAcks().empty(); ++i)
    Frame(17);
  EXPECT_TRUE(p.GetPendingAcks().empty());
}

TEST_F(RequestPacingTest, RefusedMoveWalksBackToTheServersCell) {
  CPlayerSelfCL& p = Me(10, 10);
  p.GetMoveTrack()->SetGridPos(12, 10); // shown ahead, the server says 10,10
  p.OnMoveAck(10, 10, 1, 0, 0);
  int32_t x = 12, y = 10;
  // Starting from (12, 10) makes the loop run at least once; it allows 200 frames of 17 ms, 3400
  // ms, for the walk back.
  for (int i = 0; i < 200 && !(x == 10 && y == 10); ++i) {
    Frame(17);
    float fx = 0, fy = 0;
    me->GetMoveTrack()->GetCurPos(fx, fy);
    // The track gives pixels and a cell is 64 by 32, so x from 640 up to 704 counts as column 10
    // and y from 320 up to 352 as row 10.
    x = int32_t(fx) / 64;
    y = int32_t(fy) / 32;
  }
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
}

TEST_F(RequestPacingTest, ResetsLetGoOfTargetsAndRequests) {
  CPlayerSelfCL& p = Me();
  RDSmartPtr<CPlayer> player = AddPlayer(2, 12, 12);
  ASSERT_TRUE(player);
  RDSmartPtr<RoleCL> other(player.get());
  p.SetSelectedRole(other);
  p.SetMarkedRole(other);
  p.SetTarget(RDSmartPtr<AttacAbleObject>(other.get()));
  p.SendMoveReqToServer(11, 10, 1);
  p.SendMoveReqToServer(12, 10, 1);
  // All three references name the same role, and each must be dropped. The unanswered move stays,
  // which is what separates this reset from the one below.
  p.ResetTargets();
  EXPECT_FALSE(p.GetSelectedRole());
  EXPECT_FALSE(p.GetMarkedRole());
  EXPECT_FALSE(p.GetTarget());
  EXPECT_EQ(p.GetPendingAcks().size(), 1u);
  p.ResetTargetsAndRequests();
  EXPECT_TRUE(p.GetPendingAcks().empty());
  EXPECT_TRUE(p.GetDelayedRequests().empty());
}

} // namespace
