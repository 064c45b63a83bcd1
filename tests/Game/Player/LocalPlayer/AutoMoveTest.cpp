// The local player's automatic walk: a cell or an NPC reached through the
// resume target the world walks, an unreachable cell given up, and a
// player who may not walk told why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "Platform/Os/TextCodec.h"

namespace {

class AutoMoveTest : public PlayerSelfTest {
protected:
  void SetUp() override {
    PlayerSelfTest::SetUp();
    SetSeamCallSink([this](const std::string& line, bool) {
      if (line.find("Tools::AddTempSystemInfo") != std::string::npos)
        said.push_back(Os::GbkFromUtf8(line));
    });
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(1, 10, 14));
    scene->SetPlayerSelfID(1);
    me->SetAbilityFlag(1, 1);
    SRoleProp& prop = me->GetProperty()->GetProp();
    prop.health = 50;
    prop.maxHealth = 100;
    prop.attributes[0] = 9; // the level, at the minimum
    prop.attributes[20] = 10;
    prop.attributes[21] = 100;
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    me.Reset();
    PlayerSelfTest::TearDown();
  }
  int Said(const std::string& text) const {
    int n = 0;
    for (const std::string& line : said)
      n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  bool Pending() const {
    int32_t x = -1, y = -1, id = -1;
    me->GetResumeTarget(x, y, id);
    return x != -1 || y != -1;
  }
  // Frames of 50 ms, the server accepting every move on the cell the
  // player steps to, until `done` or 20 s of the clock.
  template <class Done>
  bool WalkUntil(Done done) {
    for (int ms = 0; ms < 20000; ms += 50) {
      if (done())
        return true;
      Advance(50);
      me->OnUpdate();
      // The step asked for is the one under way: the track's last point.
      RoleMoveTrack* track = me->GetMoveTrack();
      while (!me->GetPendingAcks().empty() && track->GetPointCount() > 0) {
        const WayPoint& to = track->GetPoint(track->GetPointCount() - 1);
        me->OnMoveAck(to.cellX, to.cellY, 1, int32_t(me->GetPendingAcks().front().serial), 1);
      }
    }
    return done();
  }
  void Cell(int32_t& x, int32_t& y) { me->GetGrid(x, y); }
  // An automatic walk to (16, 14) for the NPC of the table id (0: none)
  // beside it; `talked`: the NPC then talked to.
  void WalksTo(int32_t npcTableId, uint64_t talked) {
    RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase + 9, 17, 15);
    // A held target would keep the player approaching it instead.
    me->SetTarget(RDSmartPtr<AttacAbleObject>(npc.get()));
    me->SetSelectedRole(RDSmartPtr<RoleCL>(npc.get()));
    me->SetAutoMove(npcTableId, 16, 14);
    EXPECT_TRUE(Pending());
    EXPECT_FALSE(me->GetTarget());
    EXPECT_FALSE(me->GetSelectedRole());
    // While it is pending another one changes nothing.
    me->SetAutoMove(7, 12, 20);
    int32_t x = 0, y = 0, id = 0;
    me->GetResumeTarget(x, y, id);
    EXPECT_EQ(std::vector<int32_t>({x, y, id}), std::vector<int32_t>({16, 14, npcTableId}));

    EXPECT_TRUE(WalkUntil([&] {
      int32_t cx = 0, cy = 0;
      Cell(cx, cy);
      return cx == 16 && cy == 14 && me->GetMoving() == 0 && me->GetSteps().empty();
    }));
    EXPECT_FALSE(Pending());
    EXPECT_EQ(me->GetDestNpcID(), talked);
    EXPECT_TRUE(said.empty()) << said.front();
  }

  RDSmartPtr<CPlayerSelfCL> me;
  std::vector<std::string> said;
};

TEST_F(AutoMoveTest, TheWorldWalksToTheCell) { WalksTo(0, 0); }

TEST_F(AutoMoveTest, TheWorldWalksToTheNpcAndTalksToItThere) { WalksTo(1, kNpcIdBase + 9); }

TEST_F(AutoMoveTest, AnUnreachableCellIsGivenUpAndTheNextWalkStillStarts) {
  // A cell beyond the map's edge: no path leads there.
  me->SetAutoMove(0, 45, 14);
  EXPECT_FALSE(WalkUntil([] { return false; }));
  int32_t x = 0, y = 0;
  Cell(x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(10, 14));
  EXPECT_FALSE(Pending());
  EXPECT_TRUE(me->GetPathRecord()->points.empty());
  EXPECT_EQ(me->GetLastSendTick(), 0u) << "no move was asked for";

  me->SetAutoMove(0, 12, 14);
  EXPECT_TRUE(WalkUntil([&] {
    int32_t cx = 0, cy = 0;
    Cell(cx, cy);
    return cx == 12 && cy == 14;
  }));
}

TEST_F(AutoMoveTest, APlayerWhoMayNotWalkIsToldWhyAndNothingChanges) {
  struct Case {
    const char* what;
    int32_t weight, level, canMove, alive;
    const char* line;
  };
  for (const Case& c : {Case{"overweight", 101, 9, 1, 1, "包裹超负重不能自动寻路"},
                        Case{"overweight and below the level", 101, 8, 1, 1, "包裹超负重不能自动寻路"},
                        Case{"below the level", 10, 8, 1, 1, "人物当前状态不能自动寻路"},
                        Case{"unable to move", 10, 9, 0, 1, "人物当前状态不能自动寻路"},
                        Case{"dead", 10, 9, 1, 0, "人物当前状态不能自动寻路"}}) {
    SCOPED_TRACE(c.what);
    said.clear();
    SRoleProp& prop = me->GetProperty()->GetProp();
    prop.attributes[20] = c.weight;
    prop.attributes[0] = c.level;
    me->SetAbilityFlag(1, c.canMove);
    if (!c.alive)
      me->ClearAlive();
    me->SetAutoMove(0, 16, 14);
    EXPECT_FALSE(Pending());
    EXPECT_EQ(Said(c.line), 1);
    EXPECT_EQ(said.size(), 1u) << said.back();
  }
}

TEST_F(AutoMoveTest, TheServersMinimumLetsALowerLevelWalk) {
  me->GetProperty()->GetProp().attributes[0] = 3;
  me->SetAutoMove(0, 16, 14);
  EXPECT_FALSE(Pending());
  ClientEnvCL::Instance().autoWalkMinLevel = 3;
  me->SetAutoMove(0, 16, 14);
  EXPECT_TRUE(Pending());
}

} // namespace
