// The local player's automatic walk: started once, walked through the
// resume target, refused with its reason when the player may not walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/CPlayerSelfCL.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "Platform/Os/TextCodec.h"

namespace {

// Each test drives one local player registered in the scene. Seam calls are collected as text in
// `lines`, and the pending walk is read back through Resume, where an x of -1 means none is
// pending.
class AutoMoveTest : public PlayerSelfTest {
protected:
  void SetUp() override {
    PlayerSelfTest::SetUp();
    // Lines are stored in GBK and Said compares bytes, so the text passed to Said must be GBK too.
    SetSeamCallSink([this](const std::string& line, bool) { lines.push_back(Os::GbkFromUtf8(line)); });
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(1, 10, 14));
    scene->SetPlayerSelfID(1);
    me->SetAbilityFlag(2, 1);
    me->GetProperty()->GetProp().health = 50;
    me->GetProperty()->GetProp().maxHealth = 100;
    ClientEnvCL::Instance().autoWalkMinLevel = 9;
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed before the members go; the player is let go
    // before the base tears down.
    SetSeamCallSink(nullptr);
    me.Reset();
    PlayerSelfTest::TearDown();
  }
  // Counts lines holding the text, so two matches within one line count once.
  int Said(const std::string& text) const {
    int n = 0;
    for (const std::string& line : lines)
      n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  void Resume(int32_t& x, int32_t& y, int32_t& id) const { me->GetResumeTarget(x, y, id); }

  RDSmartPtr<CPlayerSelfCL> me;
  std::vector<std::string> lines;
};

TEST_F(AutoMoveTest, AWalkIsStartedOnceAndTheWorldWalksIt) {
  me->SetTarget(RDSmartPtr<AttacAbleObject>(me.get()));
  me->SetAutoMove(0, 16, 14);
  int32_t x = -1, y = -1, id = -1;
  Resume(x, y, id);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 14);
  EXPECT_EQ(id, 0);
  EXPECT_FALSE(me->GetTarget()) << "a held target would keep the player approaching it";
  // While one is pending a second changes nothing.
  me->SetAutoMove(7, 20, 20);
  Resume(x, y, id);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(lines.empty());

  // The world takes the target and plans the path to it.
  for (int i = 0; i < 5 && me->GetPathRecord()->points.empty(); ++i) {
    // Planning may take more than one update, so up to five steps of 100 ms are allowed; the loop
    // ends at the first path point.
    Advance(100);
    me->OnUpdate();
  }
  EXPECT_FALSE(me->GetPathRecord()->points.empty());
  EXPECT_EQ(me->GetPathRecord()->targetX, 16);
  Resume(x, y, id);
  EXPECT_EQ(x, -1);
}

TEST_F(AutoMoveTest, APlayerWhoMayNotWalkIsToldWhyAndNothingChanges) {
  struct Case {
    const char* what;
    int32_t weight, maxWeight, health;
    const char* line;
  };
  // The middle case fails both checks (101 over 100, health 1) and expects the weight message, so
  // weight is tested before health.
  for (const Case& c : {Case{"overweight", 101, 100, 50, "包裹超负重不能自动寻路"},
                        Case{"overweight and too weak", 101, 100, 1, "包裹超负重不能自动寻路"},
                        Case{"too weak", 10, 100, 1, "人物当前状态不能自动寻路"}}) {
    SCOPED_TRACE(c.what);
    lines.clear();
    SRoleProp& prop = me->GetProperty()->GetProp();
    prop.attributes[20] = c.weight;
    prop.attributes[21] = c.maxWeight;
    prop.health = c.health;
    me->SetAutoMove(0, 16, 14);
    // Starting from 0 shows that the -1 comes from the player and not from the initial value.
    int32_t x = 0, y = 0, id = 0;
    Resume(x, y, id);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(Said(c.line), 1);
  }
}

} // namespace
