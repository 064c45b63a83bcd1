// What the frame pass does to the scene over time: crowd levels, the
// scrolling background, delayed hits, the fade-out and removal of dead
// monsters and NPCs, lists changed by a role's own update, and appears
// without a pool block.
#include "SceneTestSupport.h"

namespace {

using SceneLifeTest = SceneTest;

struct Hit {
  uint64_t target;
  uint32_t lo, hi;
  int32_t value, kind, skill;
};

class HitPlayer : public CPlayer {
public:
  HitPlayer(ICanvas* canvas, std::vector<Hit>* hits) : CPlayer(canvas), hits_(hits) {}
  void BeAttack(uint32_t lo, uint32_t hi, int32_t value, int32_t kind, int32_t skill) override {
    hits_->push_back({GetID(), lo, hi, value, kind, skill});
  }
  void OnUpdate() override {
    CPlayer::OnUpdate();
    if (onUpdate)
      onUpdate();
  }
  std::function<void()> onUpdate;

private:
  std::vector<Hit>* hits_;
};

class HitMonster : public CMonster {
public:
  HitMonster(ICanvas* canvas, std::vector<Hit>* hits) : CMonster(canvas), hits_(hits) {}
  void BeAttack(uint32_t lo, uint32_t hi, int32_t value, int32_t kind, int32_t skill) override {
    hits_->push_back({GetID(), lo, hi, value, kind, skill});
  }

private:
  std::vector<Hit>* hits_;
};

TEST_F(SceneLifeTest, CrowdLevelsFollowThePlayersAndMonstersInView) {
  scene->LoadMap("town");
  MakeSelf(5, 5);
  struct Case {
    int players, monsters, playerLevel, monsterLevel;
  };
  for (const Case& c : {Case{20, 0, 1, 1}, Case{21, 0, 2, 1}, Case{21, 19, 2, 1}, Case{20, 21, 1, 2},
                        Case{30, 30, 2, 2}, Case{30, 31, 2, 4}}) {
    SCOPED_TRACE(std::to_string(c.players) + " + " + std::to_string(c.monsters));
    scene->ClearLists();
    for (int i = 0; i < c.players; ++i)
      AddPlayer(uint64_t(100 + i), 2 + i % 30, 2 + i / 30);
    for (int i = 0; i < c.monsters; ++i)
      AddMonster(kMonsterIdBase | uint64_t(100 + i), 2 + i % 30, 20 + i / 30);
    Advance(17);
    Frame(352, 176);
    EXPECT_EQ(ClientStateCL::Instance().playerAvatarLevel.load(), c.playerLevel);
    EXPECT_EQ(ClientStateCL::Instance().monsterAvatarLevel.load(), c.monsterLevel);
  }
}

// The background stands still on the first frame after a load and then
// moves against the camera at half its speed, in screen space.
TEST_F(SceneLifeTest, TheBackgroundScrollsAtHalfTheCameraStep) {
  scene->LoadMap("town");
  Frame(600, 400);
  EXPECT_TRUE(canvas.DrawsOf(FixtureIds::kBackground).empty());
  struct Step {
    int32_t x, y, offsetX, offsetY;
  };
  for (const Step& s : {Step{603, 400, -1, 0}, Step{606, 397, -2, 1 - 192}, Step{606, 397, -2, 1 - 192}}) {
    canvas.ops.clear();
    Frame(s.x, s.y);
    int32_t ox = 0, oy = 0;
    scene->GetBackSceneOffset(ox, oy);
    EXPECT_EQ(ox, s.offsetX);
    EXPECT_EQ(oy, s.offsetY);
    const std::vector<std::string> tiles = canvas.DrawsOf(FixtureIds::kBackground);
    const int nx = (1024 - s.offsetX) / 256 + 1, ny = (768 - s.offsetY) / 192 + 1;
    ASSERT_EQ(tiles.size(), size_t(nx * ny));
    EXPECT_EQ(tiles.front(), std::to_string(s.offsetX) + " " + std::to_string(s.offsetY) + " ffffffff");
  }
  // A new map: still again.
  scene->LoadMap("void");
  scene->LoadMap("town");
  canvas.ops.clear();
  Frame(900, 900);
  EXPECT_TRUE(canvas.DrawsOf(FixtureIds::kBackground).empty());
  // A picture without size draws nothing (and divides by nothing).
  canvas.pictures[FixtureIds::kBackground] = FakePicture{0, 192, {}};
  Frame(910, 900);
  EXPECT_TRUE(canvas.DrawsOf(FixtureIds::kBackground).empty());
  int32_t ox = 0, oy = 0;
  scene->GetBackSceneOffset(ox, oy);
  EXPECT_EQ(ox, -5);
}

// A hit queued at t is shown on the first frame past t + 300, on a role of
// the target's kind that is still there and alive; others are dropped.
TEST_F(SceneLifeTest, DelayedHitsLandAfterThreeHundredMilliseconds) {
  std::vector<Hit> hits;
  scene->makePlayer = [&] { return NewPooledRole<HitPlayer>(static_cast<ICanvas*>(&canvas), &hits); };
  scene->makeMonster = [&] { return NewPooledRole<HitMonster>(static_cast<ICanvas*>(&canvas), &hits); };
  scene->LoadMap("town");
  MakeSelf(5, 5);
  AddPlayer(2, 6, 6);
  AddPlayer(3, 7, 6);
  AddMonster(kMonsterIdBase | 1, 8, 6);
  AddMonster(kMonsterIdBase | 2, 9, 6);
  AddNpc(kNpcIdBase | 1, 10, 6);
  const uint64_t source = 0x0000000500000007ull;
  for (uint64_t target :
       {uint64_t(2), uint64_t(3), kMonsterIdBase | 1, kMonsterIdBase | 2, kNpcIdBase | 1, uint64_t(0), uint64_t(99)})
    scene->AddDelayedBeAttack(source, target, -12, 1, 25);
  scene->RemovePlayer(3);
  scene->GetMonster(kMonsterIdBase | 2)->SetAlive(0);

  Advance(300);
  Frame(352, 176);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(scene->GetDelayedHits().size(), 7u);
  Advance(1);
  Frame(352, 176);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].target, 2u);
  EXPECT_EQ(hits[1].target, kMonsterIdBase | 1);
  EXPECT_EQ(hits[0].lo, 7u);
  EXPECT_EQ(hits[0].hi, 5u);
  EXPECT_EQ(hits[0].value, -12);
  EXPECT_EQ(hits[0].kind, 1);
  EXPECT_EQ(hits[0].skill, 25);
  EXPECT_TRUE(scene->GetDelayedHits().empty());
  // Without a map the hits are still processed.
  scene->AddDelayedBeAttack(source, 2, -1, 0, 25);
  scene->LoadMap("void");
  Advance(301);
  Frame(352, 176);
  EXPECT_EQ(hits.size(), 3u);
}

// A dead monster stays and fades for 2000 ms after its removal starts; the
// frame after the fade it is dropped with one OnRoleRemoved. A dead NPC is
// dropped the same way without it.
TEST_F(SceneLifeTest, DeadMonstersFadeThenLeaveWithOneNotice) {
  scene->LoadMap("town");
  MakeSelf(5, 5);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 8, 6);
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase | 1, 10, 6);
  for (RoleCL* role : {static_cast<RoleCL*>(monster.get()), static_cast<RoleCL*>(npc.get())}) {
    role->SetState(kStateDie);
    role->ClearAlive();
    role->OnDeleteRole();
  }
  EXPECT_EQ(monster->GetColour(), 0xFFFFFFFFu); // the first call only stamps
  Advance(1000);
  Frame(352, 176);
  EXPECT_EQ(monster->GetColour() >> 24, 127u);
  Advance(999);
  Frame(352, 176);
  EXPECT_EQ(scene->GetMonsterList().size(), 1u);
  EXPECT_FALSE(monster->IsDeleted());
  Advance(1);
  Frame(352, 176); // the fade ends in this frame's update
  EXPECT_TRUE(monster->IsDeleted());
  EXPECT_EQ(scene->GetMonsterList().size(), 1u);
  EXPECT_TRUE(scene->removed.empty());
  Advance(17);
  Frame(352, 176);
  EXPECT_TRUE(scene->GetMonsterList().empty());
  EXPECT_TRUE(scene->GetNpcList().empty());
  ASSERT_EQ(scene->removed.size(), 1u);
  EXPECT_EQ(scene->removed[0], std::make_pair(kMonsterIdBase | 1, int32_t(1)));
  Advance(17);
  Frame(352, 176);
  EXPECT_EQ(scene->removed.size(), 1u);
}

// A role's update may reach handlers that change the lists being walked.
TEST_F(SceneLifeTest, ARoleUpdateMayChangeTheLists) {
  std::vector<Hit> hits;
  std::vector<HitPlayer*> made;
  scene->makePlayer = [&] {
    HitPlayer* p = NewPooledRole<HitPlayer>(static_cast<ICanvas*>(&canvas), &hits);
    made.push_back(p);
    return p;
  };
  scene->LoadMap("town");
  MakeSelf(5, 5);
  for (uint64_t id = 2; id <= 5; ++id)
    AddPlayer(id, int32_t(id) + 4, 6);
  int updates = 0;
  made[0]->onUpdate = [&] {
    ++updates;
    scene->RemovePlayer(3);
    scene->RemovePlayer(2); // itself
    AddPlayer(9, 12, 8);
  };
  Advance(17);
  Frame(352, 176);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(scene->GetPlayer(2));
  EXPECT_FALSE(scene->GetPlayer(3));
  EXPECT_TRUE(scene->GetPlayer(9));
  EXPECT_EQ(scene->GetPlayerList().size(), 3u);
  Advance(17);
  Frame(352, 176);
  EXPECT_EQ(updates, 1);
}

TEST_F(SceneLifeTest, WithoutAPoolBlockNothingAppears) {
  scene->makePlayer = [] { return nullptr; };
  scene->makeMonster = [] { return nullptr; };
  scene->makeNpc = [] { return nullptr; };
  scene->LoadMap("town");
  scene->OnPlayerAppear({}, PlayerRecord(2, 6, 6));
  scene->OnMonsterAppear(MonsterRecord(kMonsterIdBase | 1, 1, 7, 7));
  AddNpc(kNpcIdBase | 1, 8, 8);
  EXPECT_TRUE(scene->GetPlayerList().empty());
  EXPECT_TRUE(scene->GetMonsterList().empty());
  EXPECT_TRUE(scene->GetNpcList().empty());
  for (int x : {6, 7, 8})
    EXPECT_FALSE(scene->GetTerrain()->IsOccupied(x, x));
}

} // namespace
