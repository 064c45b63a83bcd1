// Monsters: their state procs on fake clocks, the server's walks, death and
// the corpse, turning, disguises and picking.
#include "SceneTestSupport.h"

#include <cstring>
#include <fstream>

#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/ModelSelectRange.h"
#include "Platform/Os/DebugOutput.h"
#include "data/Table/RoleRecords.h"

namespace {

// A monster whose appearance buff the test sets.
class LookMonster : public CMonster {
public:
  using CMonster::CMonster;
  void SetLook(int32_t count, uint16_t id) {
    m_nAvatarBuffCount = count;
    m_wAvatarBuffId = id;
  }
};

class MonsterTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    CMagicManagerCL::Instance().Clear();
    scene->makeMonster = [this] { return NewPooledRole<LookMonster>(static_cast<ICanvas*>(&canvas)); };
    scene->LoadMap("town");
  }
  void TearDown() override {
    CMagicManagerCL::Instance().Clear();
    ModelSelectRange::Instance()->Load(FixtureFolder() + "\\no-such-file.xml"); // empties it
    SceneTest::TearDown();
  }

  RDSmartPtr<LookMonster> Wolf(int32_t cellX = 8, int32_t cellY = 8, uint64_t id = kMonsterIdBase | 1) {
    RDSmartPtr<CMonster> monster = AddMonster(id, cellX, cellY);
    return RDSmartPtr<LookMonster>(static_cast<LookMonster*>(monster.get()));
  }
  // One logic step of the monster alone.
  static void Step(CMonster& monster, uint32_t ms = 17) {
    Advance(ms);
    monster.OnUpdate();
  }
  static ::MonsterRecord* Row(uint16_t id) {
    return CDBManager::Instance()->GetMonsterTable()->FindByKey<::MonsterRecord>(id);
  }
  static void Pos(CMonster& monster, float& x, float& y) { monster.GetMoveTrack()->GetCurPos(x, y); }
};

// The server kills a walking monster. Told as the pending state, the death
// waits for the walk to end and then falls at once; told by ClearAlive
// alone, the monster stands at the end of its walk until its corpse time is
// over.
TEST_F(MonsterTest, AMonsterKilledWhileWalkingFinishesTheWalkFirst) {
  for (const bool pending : {true, false}) {
    SCOPED_TRACE(pending ? "pending" : "ClearAlive");
    scene->RemoveMonster(kMonsterIdBase | 1);
    RDSmartPtr<LookMonster> wolf = Wolf();
    wolf->OnMoveAckNtf(9, 8);
    ASSERT_EQ(wolf->GetState(), kStateRun);
    for (int i = 0; i < 5; ++i)
      Step(*wolf);
    const uint32_t killed = g_sceneTestTick;
    if (pending)
      wolf->SetPendingState(kStateDie);
    wolf->ClearAlive();
    std::vector<int32_t> states;
    while (wolf->GetState() == kStateRun && states.size() < 100) {
      Step(*wolf);
      states.push_back(wolf->GetState());
    }
    // The walk ends within its last step of the cell's centre.
    float x = 0, y = 0;
    Pos(*wolf, x, y);
    EXPECT_NEAR(x, 9 * 64 + 32, 3.0f);
    EXPECT_EQ(int(y), 8 * 32 + 16);
    EXPECT_LT(g_sceneTestTick - killed, CMonster::kCorpseHold); // the walk ended first
    if (pending) {
      EXPECT_EQ(states.back(), kStateDie);
      EXPECT_EQ(wolf->GetCurAction(), 4);
      EXPECT_EQ(wolf->GetPendingState(), CMonster::kNoPendingState);
      EXPECT_FALSE(scene->GetTerrain()->IsOccupied(9, 8));
      continue;
    }
    EXPECT_EQ(states.back(), kStateIdle);
    EXPECT_TRUE(scene->GetTerrain()->IsOccupied(9, 8));
    while (g_sceneTestTick - killed <= CMonster::kCorpseHold) {
      EXPECT_EQ(wolf->GetState(), kStateIdle);
      Step(*wolf);
    }
    EXPECT_EQ(wolf->GetState(), kStateDie);
    EXPECT_EQ(wolf->GetCurAction(), 4);
    EXPECT_FALSE(scene->GetTerrain()->IsOccupied(9, 8));
  }
}

// A hit pushes a monster off its reported cell: more than 5 pixels off
// either way, it walks back when the hurt action ends; closer, it stands
// where it is.
TEST_F(MonsterTest, AHurtMonsterWalksBackToItsCellWhenPushedFarEnough) {
  struct Case {
    int32_t dx, dy;
    int32_t after;
  };
  const int32_t cx = 8 * 64 + 32, cy = 8 * 32 + 16;
  for (const Case& c : {Case{5, 0, kStateIdle}, Case{6, 0, kStateRun}, Case{0, -5, kStateIdle},
                        Case{0, 6, kStateRun}, Case{-5, 5, kStateIdle}, Case{-6, -6, kStateRun}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    scene->RemoveMonster(kMonsterIdBase | 1);
    RDSmartPtr<LookMonster> wolf = Wolf();
    wolf->GetMoveTrack()->SetPixelPos(cx + c.dx, cy + c.dy);
    wolf->SetState(kStateDamage);
    Os::DebugOutputCapture debug;
    int steps = 0;
    while (wolf->GetState() == kStateDamage && ++steps < 100) {
      Step(*wolf);
      if (wolf->GetState() == kStateDamage) {
        EXPECT_EQ(wolf->GetCurAction(), 3);
      }
    }
    EXPECT_EQ(wolf->GetState(), c.after);
    float x = 0, y = 0;
    Pos(*wolf, x, y);
    EXPECT_EQ(int(x), cx + c.dx);
    EXPECT_EQ(int(y), cy + c.dy);
    if (c.after == kStateIdle) {
      EXPECT_EQ(wolf->GetMoveTrack()->GetPointCount(), 0);
      EXPECT_EQ(debug.Take(), "");
      continue;
    }
    EXPECT_EQ(debug.Take(), "Back To Run\n");
    ASSERT_EQ(wolf->GetMoveTrack()->GetPointCount(), 2);
    EXPECT_EQ(wolf->GetMoveTrack()->GetPoint(1).x, float(cx));
    EXPECT_EQ(wolf->GetMoveTrack()->GetPoint(1).y, float(cy));
    for (int i = 0; i < 30; ++i)
      Step(*wolf);
    Pos(*wolf, x, y);
    EXPECT_NEAR(x, float(cx), 3.0f);
    EXPECT_NEAR(y, float(cy), 3.0f);
    EXPECT_EQ(wolf->GetState(), kStateIdle);
  }
}

// A corpse whose row has something to dig gets the dig mark once, when its
// fall ends; "0" means nothing to dig.
TEST_F(MonsterTest, ACorpseToDigWearsTheDigMarkOnce) {
  ::MonsterRecord* row = Row(1);
  ASSERT_NE(row, nullptr);
  char saved[sizeof row->Dig];
  std::memcpy(saved, row->Dig, sizeof saved);
  for (const char* dig : {"0", "ore"}) {
    SCOPED_TRACE(dig);
    CMagicManagerCL::Instance().Clear();
    std::strcpy(row->Dig, dig);
    scene->RemoveMonster(kMonsterIdBase | 1);
    RDSmartPtr<LookMonster> wolf = Wolf();
    wolf->ClearAlive();
    wolf->SetState(kStateDie);
    for (int i = 0; i < 60; ++i)
      Step(*wolf);
    EXPECT_EQ(wolf->GetCurAction(), 4);
    EXPECT_TRUE(wolf->Avatar()->IsLastFrame());
    EXPECT_EQ(wolf->Avatar()->GetHold(), 1);
    EXPECT_EQ(wolf->GetDieEffectDone(), 1);
    std::vector<int32_t> marks;
    for (const auto& [id, magic] : CMagicManagerCL::Instance().GetLiveMagics())
      if (magic && uint32_t(magic->GetMagicID()) == FixtureIds::kDigMagic) {
        marks.push_back(id);
        EXPECT_EQ(magic->GetRoles()[0].get(), static_cast<AttacAbleObject*>(wolf.get()));
      }
    if (std::strcmp(dig, "0") == 0) {
      EXPECT_TRUE(marks.empty());
      EXPECT_TRUE(wolf->GetMagicsToEnd().empty());
      continue;
    }
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(wolf->GetMagicsToEnd(), std::vector<uint32_t>{uint32_t(marks[0])});
  }
  std::memcpy(row->Dig, saved, sizeof saved);
}

// The corpse blocks its cell and keeps its buffs for 600 ms after the
// death, not a step longer.
TEST_F(MonsterTest, TheCorpseLetsGoOfItsCellAndBuffs600MsAfterDeath) {
  RDSmartPtr<LookMonster> wolf = Wolf();
  wolf->Buffs().push_back(RoleBuffEntry{{71}});
  wolf->ClearAlive();
  const uint32_t stamp = wolf->GetDeathStamp();
  EXPECT_EQ(stamp, GetLogicClock());
  Step(*wolf, 600);
  EXPECT_TRUE(scene->GetTerrain()->IsOccupied(8, 8));
  EXPECT_EQ(wolf->GetBuffs().size(), 1u);
  EXPECT_EQ(wolf->GetDeathStamp(), stamp);
  EXPECT_EQ(wolf->GetState(), kStateIdle); // standing out its corpse time
  Step(*wolf, 1);
  EXPECT_FALSE(scene->GetTerrain()->IsOccupied(8, 8));
  EXPECT_TRUE(wolf->GetBuffs().empty());
  EXPECT_EQ(wolf->GetDeathStamp(), 0u);
  EXPECT_EQ(wolf->GetState(), kStateDie); // then it falls
}

// Only a monster whose row says Direction 8 turns; a negative direction
// counts back from 8.
TEST_F(MonsterTest, OnlyAMonsterOfDirection8Turns) {
  RDSmartPtr<LookMonster> wolf = Wolf();
  RDSmartPtr<CMonster> boss = AddMonster(kMonsterIdBase | 2, 10, 8, false, 2);
  ASSERT_EQ(boss->Avatar()->GetDir(), 3);
  struct Case {
    CMonster* monster;
    bool turn; // TurnTo rather than SetDir
    int32_t turning, direction, want;
  };
  for (const Case& c : {Case{wolf.get(), false, 1, 2, 2}, Case{wolf.get(), false, 1, -1, 7},
                        Case{wolf.get(), false, 1, -9, 7}, Case{wolf.get(), false, 1, 10, 2},
                        Case{wolf.get(), false, 0, 5, 5}, Case{wolf.get(), true, 1, -3, 5},
                        Case{wolf.get(), true, 0, 1, 5}, Case{boss.get(), false, 1, 6, 3},
                        Case{boss.get(), true, 1, 6, 3}}) {
    SCOPED_TRACE(std::to_string(c.monster->GetMonsterID()) + (c.turn ? " TurnTo " : " SetDir ") +
                 std::to_string(c.direction));
    c.monster->SetAbilityFlag(3, c.turning);
    if (c.turn)
      c.monster->TurnTo(c.direction);
    else
      c.monster->SetDir(c.direction);
    EXPECT_EQ(c.monster->Avatar()->GetDir(), c.want);
  }
}

// The server walks a monster cell by cell: the reported and the taken cell
// move at once, the walk starts from where it stands; cells off the map
// move nothing; a dead one takes no cell.
TEST_F(MonsterTest, TheServersWalkMovesTheCellsAndStartsAWalk) {
  RDSmartPtr<LookMonster> wolf = Wolf();
  wolf->OnMoveAckNtf(9, 9);
  int x = 0, y = 0;
  wolf->GetGrid(x, y);
  EXPECT_EQ(x, 9);
  EXPECT_EQ(y, 9);
  EXPECT_FALSE(scene->GetTerrain()->IsOccupied(8, 8));
  EXPECT_TRUE(scene->GetTerrain()->IsOccupied(9, 9));
  EXPECT_EQ(wolf->GetState(), kStateRun);
  RoleMoveTrack* track = wolf->GetMoveTrack();
  ASSERT_EQ(track->GetPointCount(), 2);
  EXPECT_EQ(track->GetStartTick(), GetLogicClock());
  EXPECT_EQ(track->GetPoint(0).x, float(8 * 64 + 32));
  EXPECT_EQ(track->GetPoint(1).y, float(9 * 32 + 16));
  Step(*wolf);
  EXPECT_EQ(wolf->GetCurAction(), 2);
  EXPECT_EQ(wolf->Avatar()->GetDir(), 3); // down and right

  for (const auto& [cx, cy] : {std::pair{-1, 5}, std::pair{5, -1}, std::pair{FixtureIds::kMapWidth, 5},
                               std::pair{5, FixtureIds::kMapHeight}}) {
    SCOPED_TRACE(std::to_string(cx) + "," + std::to_string(cy));
    track->SetGridPos(9, 9);
    wolf->DoMove(cx, cy);
    EXPECT_EQ(track->GetPointCount(), 0);
  }

  wolf->ClearAlive();
  wolf->OnMoveAckNtf(10, 9);
  EXPECT_FALSE(scene->GetTerrain()->IsOccupied(9, 9));
  EXPECT_FALSE(scene->GetTerrain()->IsOccupied(10, 9));
  EXPECT_EQ(track->GetPointCount(), 2);
}

// Disguises: the Avatar row dresses the monster; without one (or without a
// row for its id) the monster's own body comes back alone at scale 1.
TEST_F(MonsterTest, ADisguiseDressesTheMonsterFromItsAvatarRow) {
  RDSmartPtr<LookMonster> wolf = Wolf();
  AvatarCL* avatar = wolf->Avatar();
  const int32_t own = FixtureIds::kMonsterBody;
  struct Case {
    int32_t count;
    uint16_t look;
    int32_t parts[6]; // body, hair, wing, weapon, mount, shadow
    float scale;
  };
  for (const Case& c : {Case{1, FixtureIds::kToadLook, {own, FixtureIds::kNpcBody, 0, FixtureIds::kPlayerBody, 0, 0},
                             1.5f},
                        Case{2, FixtureIds::kWispLook, {0, 0, 0, 0, 0, 0}, 0.8f},
                        Case{1, FixtureIds::kShadeLook, {FixtureIds::kNpcBody, 0, 0, 0, 0, 0}, 1.0f},
                        Case{1, 99, {own, 0, 0, 0, 0, 0}, 1.0f}, Case{0, FixtureIds::kToadLook, {own}, 1.0f}}) {
    SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.look));
    // Parts left from before that the rules take away.
    for (int slot = 1; slot < AvatarCL::kSlots; ++slot)
      avatar->SetPart(slot, 5090 + slot, 0);
    wolf->SetLook(c.count, c.look);
    wolf->UpdateAvatarBuffProperty();
    for (int slot = 0; slot < AvatarCL::kSlots; ++slot)
      EXPECT_EQ(avatar->GetPartId(slot), c.parts[slot]) << slot;
    EXPECT_FLOAT_EQ(avatar->GetScaleX(), c.scale);
    EXPECT_FLOAT_EQ(avatar->GetScaleY(), c.scale);
  }
  // The boss is drawn at 150 % on appearing; without a disguise the rules
  // give it 1.0 again.
  RDSmartPtr<CMonster> boss = AddMonster(kMonsterIdBase | 2, 10, 8, false, 2);
  boss->UpdateAvatarBuffProperty();
  EXPECT_FLOAT_EQ(boss->Avatar()->GetScaleX(), 1.0f);
  // A monster without a row keeps what it has.
  RDSmartPtr<CMonster> stray = AddMonster(kMonsterIdBase | 3, 11, 8, false, 77);
  stray->Avatar()->SetPart(AvatarCL::kHair, 5093, 0);
  stray->UpdateAvatarBuffProperty();
  EXPECT_EQ(stray->Avatar()->GetPartId(AvatarCL::kHair), 5093);
}

// Picking by the model rectangle of the picture shown, shrunk about its
// middle by the avatar's scale; a corpse by its fall's last frame; pictures
// without a rectangle by the avatar's own rectangle test.
TEST_F(MonsterTest, PickingUsesTheModelRectangleShrunkByTheScale) {
  const uint32_t body = uint32_t(FixtureIds::kMonsterBody);
  const uint32_t stand = body * 100000 + 600;                                     // action 0, direction 6
  const uint32_t corpse = body * 100000 + 4600 + uint32_t(FixtureIds::kDieFrames) - 1; // action 4, last frame
  const uint32_t fallback = 6129u * 100000 + 600;
  const std::string file = FixtureFolder() + "\\Setting\\MonsterPickTest.xml";
  std::ofstream(Os::ToSystemPath(file), std::ios::binary)
      << "<Root>\n"
      << "<R id=\"" << stand << "\" left=\"240\" top=\"190\" width=\"32\" height=\"70\"/>\n"
      << "<R id=\"" << corpse << "\" left=\"200\" top=\"230\" width=\"112\" height=\"30\"/>\n"
      << "<R id=\"" << fallback << "\" left=\"0\" top=\"0\" width=\"8\" height=\"8\"/>\n"
      << "</Root>\n";
  ASSERT_TRUE(ModelSelectRange::Instance()->Load(file));
  RDSmartPtr<LookMonster> wolf = Wolf();
  ASSERT_EQ(wolf->Avatar()->GetPictureSize(), 512);
  ASSERT_EQ(wolf->Avatar()->GetDir(), 6);
  // Picture (px, py) lies at scene (x, y) = feet + (px, py) - 256.
  const int32_t feetX = 8 * 64 + 32, feetY = 8 * 32 + 16;
  auto pick = [&](int32_t px, int32_t py) { return wolf->HitTestAvatar(feetX + px - 256, feetY + py - 256); };
  struct Case {
    float scale;
    int32_t px, py;
    int hit;
  };
  // At 0.5 the 32 x 70 rectangle keeps 248..264 across and 207.5..242.5 down.
  for (const Case& c : {Case{1.0f, 240, 190, 1}, Case{1.0f, 239, 190, 0}, Case{1.0f, 271, 259, 1},
                        Case{1.0f, 272, 200, 0}, Case{1.0f, 250, 260, 0}, Case{0.5f, 248, 208, 1},
                        Case{0.5f, 247, 220, 0}, Case{0.5f, 250, 207, 0}, Case{0.5f, 263, 242, 1},
                        Case{0.5f, 264, 220, 0}}) {
    SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.px) + "," + std::to_string(c.py));
    wolf->Avatar()->SetScale(c.scale, c.scale);
    EXPECT_EQ(pick(c.px, c.py), c.hit);
  }
  wolf->Avatar()->SetScale(1.0f, 1.0f);

  wolf->SetCurAction(4);
  EXPECT_EQ(pick(205, 235), 1);
  EXPECT_EQ(pick(245, 200), 0);
  wolf->SetCurAction(0);
  EXPECT_EQ(pick(245, 200), 1);

  // Without a rectangle for direction 2: the avatar's test, which takes
  // the whole picture.
  wolf->SetDir(2);
  Step(*wolf);
  EXPECT_EQ(pick(10, 10), 1);
  EXPECT_EQ(pick(-1, 10), 0);
  // A body without pictures is picked by its fallback's rectangle.
  wolf->SetDir(6);
  wolf->Avatar()->SetPart(AvatarCL::kBody, 5099, 0);
  EXPECT_EQ(pick(4, 4), 1);
  EXPECT_EQ(pick(245, 200), 0);
  // Hidden, it is never picked.
  wolf->Avatar()->SetPart(AvatarCL::kBody, FixtureIds::kMonsterBody, 0);
  scene->SetHideOtherPlayers(1);
  EXPECT_EQ(pick(245, 200), 0);
}

} // namespace
