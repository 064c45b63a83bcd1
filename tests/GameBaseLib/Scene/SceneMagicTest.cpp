// The scene and the magic effect manager: the jump-point marks a map load
// starts (and replaces), the effects a map load or leaving the world ends,
// a monster's own effect ended with it, the crowd level, the three drawing
// passes in the frame, and the scene's answers to the effects.
#include "SceneTestSupport.h"

#include "GameBaseLib/Magic/CMagicManagerCL.h"

namespace {

class SceneMagicTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    Magics().Clear();
  }
  void TearDown() override {
    Magics().Clear();
    SceneTest::TearDown();
  }
  static CMagicManagerCL& Magics() { return CMagicManagerCL::Instance(); }
  // The live effects of a template: their instance ids and anchors.
  static std::vector<std::pair<int32_t, Point>> LiveOf(uint32_t magicId) {
    std::vector<std::pair<int32_t, Point>> out;
    for (const auto& [id, magic] : Magics().GetLiveMagics())
      if (magic && uint32_t(magic->GetMagicID()) == magicId)
        out.push_back({id, magic->GetAnchor()});
    return out;
  }
};

TEST_F(SceneMagicTest, AMapLoadStartsTheJumpMarksAndEndsTheEffectsBefore) {
  const int32_t cx = FixtureIds::kJumpLeft + FixtureIds::kJumpWidth / 2;
  const int32_t cy = FixtureIds::kJumpTop + FixtureIds::kJumpHeight / 2;
  scene->LoadMap("town");
  auto marks = LiveOf(FixtureIds::kJumpMagic);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].second.x, cx * 64 + 32);
  EXPECT_EQ(marks[0].second.y, cy * 32 + 16);
  // Made again, the marks replace the ones at their points.
  scene->AddJumpPointEffect();
  marks = LiveOf(FixtureIds::kJumpMagic);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].second.x, cx * 64 + 32);
  // Another effect, ended by the next map load.
  ASSERT_GT(Magics().AddMagicToPoint(&canvas, int32_t(FixtureIds::kJumpMagic), 640, 320, 0, 0, true), 0);
  EXPECT_EQ(LiveOf(FixtureIds::kJumpMagic).size(), 2u);
  scene->LoadMap("void"); // no map file: the effects stay
  EXPECT_EQ(LiveOf(FixtureIds::kJumpMagic).size(), 2u);
  scene->LoadMap("town");
  marks = LiveOf(FixtureIds::kJumpMagic);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].second.y, cy * 32 + 16);
  // Leaving the world ends them all.
  scene->ClearAll();
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
}

// A Type 2 monster wears its mark until it leaves the scene, by removal or
// after its fade-out.
TEST_F(SceneMagicTest, AMonstersOwnEffectEndsWithIt) {
  scene->LoadMap("town");
  MakeSelf(5, 5);
  RDSmartPtr<CMonster> boss = AddMonster(kMonsterIdBase | 2, 9, 8, false, 2);
  ASSERT_EQ(boss->GetMagicsToEnd().size(), 1u);
  const auto worn = LiveOf(FixtureIds::kBossMagic);
  ASSERT_EQ(worn.size(), 1u);
  EXPECT_EQ(uint32_t(worn[0].first), boss->GetMagicsToEnd()[0]);
  scene->RemoveMonster(kMonsterIdBase | 2);
  EXPECT_TRUE(LiveOf(FixtureIds::kBossMagic).empty());

  // Dying: the removal's first step ends it.
  boss = AddMonster(kMonsterIdBase | 3, 9, 8, false, 2);
  ASSERT_EQ(LiveOf(FixtureIds::kBossMagic).size(), 1u);
  boss->SetState(kStateDie);
  boss->ClearAlive();
  boss->OnDeleteRole();
  EXPECT_TRUE(LiveOf(FixtureIds::kBossMagic).empty());
  EXPECT_TRUE(boss->GetMagicsToEnd().empty());
}

// The ground pass after the region marks and before the terrain's items,
// the sorted effects among the roles, the crowd level handed over.
TEST_F(SceneMagicTest, TheFrameRunsTheThreePassesInTheirPlaces) {
  scene->LoadMap("town");
  scene->SetViewOffset(0, 0);
  MakeSelf(28, 6);
  RDSmartPtr<CMonster> boss = AddMonster(kMonsterIdBase | 2, 27, 6, false, 2);
  Advance(17);
  Frame(28 * 64 + 32, 6 * 32 + 16);
  ASSERT_EQ(LiveOf(FixtureIds::kBossMagic).size(), 1u);
  canvas.ops.clear();
  Advance(17);
  Frame(28 * 64 + 32, 6 * 32 + 16);
  size_t jumpMark = std::string::npos, bossMark = std::string::npos, lastRegionPop = std::string::npos;
  size_t selfDraw = std::string::npos;
  for (size_t i = 0; i < canvas.ops.size(); ++i) {
    const std::string& op = canvas.ops[i];
    if (op.rfind("draw 31000", 0) == 0 && jumpMark == std::string::npos)
      jumpMark = i;
    if (op.rfind("draw 32000", 0) == 0 && bossMark == std::string::npos)
      bossMark = i;
    if (op == "pop 20" && jumpMark == std::string::npos)
      lastRegionPop = i;
    if (op.rfind("draw 5001", 0) == 0 && selfDraw == std::string::npos)
      selfDraw = i;
  }
  ASSERT_NE(jumpMark, std::string::npos);
  ASSERT_NE(bossMark, std::string::npos);
  ASSERT_NE(selfDraw, std::string::npos);
  EXPECT_LT(lastRegionPop, jumpMark);
  // The boss's row (6) holds the local player too; the mark was filed after
  // the roles of the row.
  EXPECT_GT(bossMark, selfDraw);
  EXPECT_EQ(Magics().GetCrowdLevel(), 1);
  for (int i = 0; i < 41; ++i)
    AddPlayer(uint64_t(100 + i), 2 + i % 30, 20 + i / 30);
  Advance(17);
  Frame(28 * 64 + 32, 6 * 32 + 16);
  EXPECT_EQ(Magics().GetCrowdLevel(), 2);
}

TEST_F(SceneMagicTest, TheSceneAnswersTheEffectsQuestions) {
  IGameSence* services = GetGameSence();
  ASSERT_EQ(services, &scene->Services());
  EXPECT_FALSE(services->HasPlayerSelf());
  EXPECT_EQ(services->GetTerrain(), nullptr);
  EXPECT_FALSE(services->GetPlayerSelf());
  scene->LoadMap("town");
  EXPECT_EQ(services->GetTerrain(), scene->GetTerrain());
  RDSmartPtr<CPlayerSelf> self = MakeSelf(5, 5);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 8, 8);
  EXPECT_TRUE(services->HasPlayerSelf());
  EXPECT_EQ(services->GetPlayerSelf().get(), self.get());
  EXPECT_EQ(services->GetRoleByID(kMonsterIdBase | 1).get(), monster.get());
  EXPECT_EQ(services->GetRoleOnGrid(5, 5).get(), self.get());
  EXPECT_FALSE(services->GetRoleOnGrid(30, 20));
  EXPECT_EQ(services->GetRoleAvatar(*monster).get(), monster->Avatar());
  EXPECT_EQ(services->GetRoleManager(), RoleManagerCL::Instance());
  services->AttachMagicBehind(*monster, 7);
  services->AttachMagicInFront(*monster, 8);
  EXPECT_EQ(monster->GetBackMagics(), std::vector<uint32_t>{7});
  EXPECT_EQ(monster->GetFrontMagics(), std::vector<uint32_t>{8});
  // A target point is no role.
  RDSmartPtr<AttacAbleObject> point(new AttacAbleObject());
  EXPECT_FALSE(services->GetRoleAvatar(*point));
  services->AttachMagicBehind(*point, 9);
}

} // namespace
