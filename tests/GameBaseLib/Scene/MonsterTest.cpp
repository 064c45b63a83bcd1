// Monsters: their state procs on fake clocks, the server's walks, death and
// the corpse, hits, attacks and skills, turning, disguises, picking and the
// head information.
#include "HeadCanvas.h"
#include "SceneTestSupport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/ModelSelectRange.h"
#include "Platform/Os/DebugOutput.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/RoleRecords.h"

namespace {

// A monster whose appearance buff the test sets and whose state sounds it
// hears (kind, the source's two halves, the skill).
class LookMonster : public CMonster {
public:
  using CMonster::CMonster;
  void SetLook(int32_t count, uint16_t id) {
    m_nAvatarBuffCount = count;
    m_wAvatarBuffId = id;
  }
  struct Sound {
    int32_t kind;
    uint32_t lo, hi;
    int32_t skill;
    bool operator==(const Sound&) const = default;
  };
  std::vector<Sound> sounds;
  bool PlayStateSound(int32_t kind, uint32_t lo, uint32_t hi, int32_t skill) override {
    sounds.push_back({kind, lo, hi, skill});
    return true;
  }
  size_t SoundsOf(int32_t kind) const {
    return size_t(std::count_if(sounds.begin(), sounds.end(), [kind](const Sound& s) { return s.kind == kind; }));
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
  for (const Case& c : {Case{5, 0, kStateIdle}, Case{6, 0, kStateRun}, Case{0, -5, kStateIdle}, Case{0, 6, kStateRun},
                        Case{-5, 5, kStateIdle}, Case{-6, -6, kStateRun}}) {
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
  for (const Case& c :
       {Case{wolf.get(), false, 1, 2, 2}, Case{wolf.get(), false, 1, -1, 7}, Case{wolf.get(), false, 1, -9, 7},
        Case{wolf.get(), false, 1, 10, 2}, Case{wolf.get(), false, 0, 5, 5}, Case{wolf.get(), true, 1, -3, 5},
        Case{wolf.get(), true, 0, 1, 5}, Case{boss.get(), false, 1, 6, 3}, Case{boss.get(), true, 1, 6, 3}}) {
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
  for (const Case& c :
       {Case{1, FixtureIds::kToadLook, {own, FixtureIds::kNpcBody, 0, FixtureIds::kPlayerBody, 0, 0}, 1.5f},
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
  const uint32_t stand = body * 100000 + 600;                                          // action 0, direction 6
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
  for (const Case& c :
       {Case{1.0f, 240, 190, 1}, Case{1.0f, 239, 190, 0}, Case{1.0f, 271, 259, 1}, Case{1.0f, 272, 200, 0},
        Case{1.0f, 250, 260, 0}, Case{0.5f, 248, 208, 1}, Case{0.5f, 247, 220, 0}, Case{0.5f, 250, 207, 0},
        Case{0.5f, 263, 242, 1}, Case{0.5f, 264, 220, 0}}) {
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

// An attack plays its sound once however many steps the swing lasts, and
// again for the next swing after the stand; a swing that ends off the
// server's cell walks back to it.
TEST_F(MonsterTest, EachSwingPlaysTheAttackSoundOnce) {
  RDSmartPtr<LookMonster> wolf = Wolf();
  for (size_t swing = 1; swing <= 2; ++swing) {
    SCOPED_TRACE(swing);
    wolf->SetState(kStateAttack);
    int steps = 0;
    while (wolf->GetState() == kStateAttack && ++steps < 100) {
      Step(*wolf);
      EXPECT_EQ(wolf->SoundsOf(7), swing);
    }
    EXPECT_GT(steps, 1); // the swing takes its frames
    EXPECT_EQ(wolf->GetState(), kStateIdle);
    for (int i = 0; i < 3; ++i)
      Step(*wolf);
    EXPECT_EQ(wolf->GetCurAction(), 0);
  }
  const int32_t cx = 8 * 64 + 32, cy = 8 * 32 + 16;
  wolf->GetMoveTrack()->SetPixelPos(cx + 11, cy);
  wolf->SetState(kStateAttack);
  for (int i = 0; i < 100 && wolf->GetState() == kStateAttack; ++i)
    Step(*wolf);
  EXPECT_EQ(wolf->SoundsOf(7), 3u);
  EXPECT_EQ(wolf->GetState(), kStateRun);
  ASSERT_EQ(wolf->GetMoveTrack()->GetPointCount(), 2);
  EXPECT_EQ(wolf->GetMoveTrack()->GetPoint(1).x, float(cx));
}

// A hit: damage shows its size for kinds 0 and 1, hurts (state 8) and
// plays the damage sound with the source and skill; a heal or a miss only
// shows its number; a dead monster takes nothing.
TEST_F(MonsterTest, BeAttackShowsTheNumberHurtsAndSounds) {
  GameBasicSetting* basic = CGameSettingMgr::Instance()->GetBasicSetting();
  const bool numbers = basic->m_BasicSettingData[3];
  basic->m_BasicSettingData[3] = true;
  struct Case {
    bool alive;
    int32_t value, kind;
    int32_t shownKind, shownValue; // -1: no number
    bool hurt;
  };
  for (const Case& c :
       {Case{true, -120, 0, 0, 120, true}, Case{true, -120, 1, 1, 120, true}, Case{true, -120, 3, -1, 0, true},
        Case{true, INT32_MIN, 0, 0, INT32_MAX, true}, Case{true, 50, 0, 6, 50, false}, Case{true, 0, 1, 8, 0, false},
        Case{false, -120, 0, -1, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.value) + " kind " + std::to_string(c.kind) + (c.alive ? "" : " dead"));
    scene->RemoveMonster(kMonsterIdBase | 1);
    RDSmartPtr<LookMonster> wolf = Wolf();
    if (!c.alive)
      wolf->ClearAlive();
    wolf->sounds.clear();
    wolf->BeAttack(7, 0x10000000, c.value, c.kind, 25);
    if (c.shownKind < 0) {
      EXPECT_TRUE(wolf->GetHurtNums().empty());
    } else {
      ASSERT_EQ(wolf->GetHurtNums().size(), 1u);
      EXPECT_EQ(wolf->GetHurtNums()[0].kind, c.shownKind);
      EXPECT_EQ(wolf->GetHurtNums()[0].value, c.shownValue);
    }
    EXPECT_EQ(wolf->GetState(), c.hurt ? kStateDamage : kStateIdle);
    if (c.hurt)
      EXPECT_EQ(wolf->sounds, (std::vector<LookMonster::Sound>{{8, 7, 0x10000000, 25}}));
    else
      EXPECT_TRUE(wolf->sounds.empty());
  }
  basic->m_BasicSettingData[3] = numbers;
}

// Knocked back, the server's move slides the monster to the cell (state
// 12) instead of walking it there.
TEST_F(MonsterTest, AKnockedBackMonsterSlidesToTheReportedCell) {
  RDSmartPtr<LookMonster> wolf = Wolf();
  wolf->SetAttackBackState();
  ASSERT_EQ(wolf->GetKnockedBack(), 1);
  wolf->OnMoveAckNtf(10, 8);
  EXPECT_EQ(wolf->GetState(), kStateAttackBack);
  EXPECT_TRUE(scene->GetTerrain()->IsOccupied(10, 8));
  RoleMoveTrack* track = wolf->GetMoveTrack();
  ASSERT_EQ(track->GetPointCount(), 2);
  EXPECT_EQ(track->GetPoint(1).x, float(10 * 64 + 32));
  for (int i = 0; i < 100 && wolf->GetState() == kStateAttackBack; ++i)
    Step(*wolf);
  EXPECT_EQ(wolf->GetState(), kStateIdle);
  float x = 0, y = 0;
  Pos(*wolf, x, y);
  EXPECT_NEAR(x, 10 * 64 + 32, 4.0f); // within its last step
}

// The skill state releases the pending skill and plays the cast action of
// its template as many times as the template says, then stands; a skill
// whose template has no cast action ends at once.
TEST_F(MonsterTest, TheSkillStatePlaysTheTemplatesActionItsCount) {
  RDSmartPtr<LookMonster> wolf = Wolf();
  RDSmartPtr<CMonster> prey = AddMonster(kMonsterIdBase | 2, 10, 8);
  wolf->ReadyToSpellSkill(uint32_t(FixtureIds::kMonsterSkill), {RDSmartPtr<AttacAbleObject>(prey.get())});
  ASSERT_EQ(wolf->GetState(), kStateSkill);
  Step(*wolf);
  EXPECT_EQ(wolf->GetPendingSkill(), 0u);
  EXPECT_EQ(wolf->GetSkillAction(), FixtureIds::kMonsterSkillAction);
  EXPECT_EQ(wolf->GetSkillActionCount(), FixtureIds::kMonsterSkillPlays);
  EXPECT_EQ(wolf->GetCurAction(), FixtureIds::kMonsterSkillAction);
  int lastFrames = 0, steps = 0;
  bool wasLast = false;
  while (wolf->GetState() == kStateSkill && ++steps < 200) {
    const bool last = wolf->Avatar()->IsLastFrame();
    lastFrames += last && !wasLast ? 1 : 0;
    wasLast = last;
    Step(*wolf);
  }
  EXPECT_EQ(lastFrames, FixtureIds::kMonsterSkillPlays);
  EXPECT_EQ(wolf->GetState(), kStateIdle);
  EXPECT_EQ(wolf->GetSkillActionCount(), 0);
  // Skill 25's template has no cast action.
  wolf->ReadyToSpellSkill(25, {});
  Step(*wolf);
  EXPECT_EQ(wolf->GetSkillActionCount(), -1);
  EXPECT_EQ(wolf->GetState(), kStateIdle);
}

// Head information on a canvas with named fonts: the wolf on cell (8, 8)
// has its feet at (544, 272) and a standing picture 40 pixels high; the
// health bar is 50 x 6. Basic switches 0 and 8 start off.
class MonsterHeadTest : public MonsterTest {
protected:
  static constexpr uint32_t kStand = uint32_t(FixtureIds::kMonsterBody) * 100000 + 400;
  static constexpr uint32_t kFill = 1900120000, kFrame = 1900120001;
  static constexpr int32_t kX = 8 * 64 + 32, kY = 8 * 32 + 16;

  void SetUp() override {
    MonsterTest::SetUp();
    scene->SetCanvas(&head);
    scene->makeMonster = [this] { return NewPooledRole<LookMonster>(static_cast<ICanvas*>(&head)); };
    head.Add(kStand, 40, 40);
    head.Add(kFill, 50, 6);
    head.Add(kFrame, 50, 6);
    saved_ = Basic();
    Basic()[0] = Basic()[8] = false;
  }
  void TearDown() override {
    Basic() = saved_;
    MonsterTest::TearDown();
  }
  static std::vector<bool>& Basic() { return CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData; }
  RDSmartPtr<LookMonster> HeadWolf() {
    RDSmartPtr<LookMonster> wolf = Wolf();
    wolf->GetProperty()->GetProp().health = 100;
    wolf->GetProperty()->GetProp().maxHealth = 100;
    return wolf;
  }
  // What one Render draws: the bar's frame, the clipped fill and texts;
  // with `texts`, the texts alone.
  std::vector<std::string> Head(CMonster& monster, bool texts = false) {
    head.ops.clear();
    monster.Render();
    std::vector<std::string> out;
    for (const std::string& op : head.ops)
      if (op.rfind("text ", 0) == 0 || (!texts && (op.rfind("rect ", 0) == 0 || op.rfind("draw 1900120001 ", 0) == 0)))
        out.push_back(op);
    return out;
  }
  void UnderMouse(RoleCL* role) { scene->SetMouseOverRole(RDSmartPtr<RoleCL>(role)); }
  static std::string Text(const std::string& text, uint32_t colour = 0xFFFFFFFF, int32_t y = 252) {
    return HeadCanvas::CentredText(text, kX, y, colour);
  }

  HeadCanvas head;

private:
  std::vector<bool> saved_;
};

// The bar: its frame at (x - w/2, y - 94), the fill clipped to (w - 1) x
// health / max, computed in 64 bits and kept inside the bar; an empty fill
// is not drawn, a maximum of 0 draws no bar.
TEST_F(MonsterHeadTest, TheHealthBarFillsByTheHealthLeft) {
  RDSmartPtr<LookMonster> wolf = HeadWolf();
  SRoleProp& prop = wolf->GetProperty()->GetProp();
  struct Case {
    int32_t health, max;
    int32_t right; // -1: no fill, -2: no bar
  };
  for (const Case& c :
       {Case{50, 100, 24}, Case{100, 100, 49}, Case{3, 100, 1}, Case{1, 100, -1}, Case{2000000000, 2100000000, 46},
        Case{150, 100, 49}, Case{-20, 100, -1}, Case{INT32_MIN, INT32_MAX, -1}, Case{5, 0, -2}}) {
    SCOPED_TRACE(std::to_string(c.health) + "/" + std::to_string(c.max));
    prop.health = c.health;
    prop.maxHealth = c.max;
    std::vector<std::string> want;
    if (c.right != -2)
      want.push_back("draw " + std::to_string(kFrame) + " 519 178 ffffffff");
    if (c.right >= 0)
      want.push_back("rect " + std::to_string(kFill) + " 519 178 0 0 " + std::to_string(c.right) + " 5");
    EXPECT_EQ(Head(*wolf), want);
  }
}

// The name: a summoned monster's "name(owner)" always, a wild one's only
// under the mouse; a disguise's row decides for a disguised one (its
// AvatarType asks basic switch 0, or else the mouse; NameShow; ModifyName
// for the disguise's own name).
TEST_F(MonsterHeadTest, WhichNameAMonsterShows) {
  struct Case {
    std::string owner;
    uint16_t look;
    bool under, showDisguised;
    std::string text; // empty: none
  };
  const std::string longOwner(300, 'a');
  for (const Case& c :
       {Case{"Ann", 0, false, false, "Wolf(Ann)"}, Case{"", 0, true, false, "Wolf"}, Case{"", 0, false, true, ""},
        Case{longOwner, 0, false, false, "Wolf(" + longOwner.substr(0, 250)},
        Case{"", FixtureIds::kToadLook, false, true, "Toad"}, Case{"", FixtureIds::kToadLook, true, false, ""},
        Case{"", FixtureIds::kWispLook, true, false, "Wolf"}, Case{"", FixtureIds::kWispLook, false, true, ""},
        Case{"", FixtureIds::kShadeLook, true, true, ""},
        Case{"Ann", FixtureIds::kToadLook, false, false, "Wolf(Ann)"}}) {
    SCOPED_TRACE(c.owner.substr(0, 8) + " look " + std::to_string(c.look) + (c.under ? " under" : ""));
    scene->RemoveMonster(kMonsterIdBase | 1);
    RDSmartPtr<LookMonster> wolf = HeadWolf();
    wolf->SetOwnerName(c.owner);
    wolf->SetLook(c.look != 0 ? 1 : 0, c.look);
    Basic()[0] = c.showDisguised;
    UnderMouse(c.under ? wolf.get() : nullptr);
    std::vector<std::string> want;
    if (!c.text.empty())
      want.push_back(Text(c.text));
    EXPECT_EQ(Head(*wolf, true), want);
  }
}

// The name's colour by the server's colour word, overridden by buffs 72-74
// (yellow) and 75-77 (red, over yellow); its height half the body over the
// head, never higher than 45 pixels over the feet.
TEST_F(MonsterHeadTest, TheNamesColourAndHeight) {
  struct Case {
    int32_t colourWord;
    std::vector<uint32_t> buffs;
    int32_t pictureHeight;
    float scale;
    uint32_t colour;
    int32_t y;
  };
  for (const Case& c : {Case{0, {}, 40, 1.0f, 0xFFFFFFFF, 252}, Case{1, {}, 40, 1.0f, 0xFF00FFFF, 252},
                        Case{4, {}, 40, 1.0f, 0xFF6D6DCD, 252}, Case{7, {}, 40, 1.0f, 0xFF0008C5, 252},
                        Case{8, {}, 40, 1.0f, 0xFFFFFFFF, 252}, Case{-1, {}, 40, 1.0f, 0xFFFFFFFF, 252},
                        Case{3, {73}, 40, 1.0f, 0xFFFCDC04, 252}, Case{3, {76}, 40, 1.0f, 0xFFF04140, 252},
                        Case{0, {72, 77}, 40, 1.0f, 0xFFF04140, 252}, Case{0, {}, 512, 1.0f, 0xFFFFFFFF, kY - 45},
                        Case{0, {}, 40, 1.5f, 0xFFFFFFFF, 242}, Case{0, {}, 40, 0.5f, 0xFFFFFFFF, 262},
                        Case{0, {}, 40, 1.005f, 0xFFFFFFFF, 252}}) {
    SCOPED_TRACE(std::to_string(c.colourWord) + " h " + std::to_string(c.pictureHeight) + " s " +
                 std::to_string(c.scale));
    scene->RemoveMonster(kMonsterIdBase | 1);
    RDSmartPtr<LookMonster> wolf = HeadWolf();
    head.Add(kStand, 40, c.pictureHeight);
    wolf->Avatar()->SetScale(c.scale, c.scale);
    wolf->SetNameColour(c.colourWord);
    for (uint32_t buff : c.buffs)
      wolf->Buffs().push_back(RoleBuffEntry{{buff}});
    UnderMouse(wolf.get());
    EXPECT_EQ(Head(*wolf, true), std::vector<std::string>{Text("Wolf", c.colour, c.y)});
  }
}

// The health text: for a monster under the mouse or one of the local
// player's three targets, or for all with basic switch 8, while its
// health is not full; a dead monster shows only its name, and that only
// under the mouse.
TEST_F(MonsterHeadTest, TheHealthTextAndTheDead) {
  RDSmartPtr<CPlayerSelf> self = MakeSelf(3, 3);
  RDSmartPtr<LookMonster> wolf = HeadWolf();
  const RDSmartPtr<RoleCL> role(wolf.get());
  struct Case {
    const char* how;
    int32_t health;
    bool text;
  };
  for (const Case& c :
       {Case{"none", 50, false}, Case{"mouse", 50, true}, Case{"mouse", 100, false}, Case{"selected", 50, true},
        Case{"marked", 50, true}, Case{"target", 50, true}, Case{"switch", 50, true}, Case{"switch", 100, false}}) {
    const std::string how = c.how;
    SCOPED_TRACE(how + " " + std::to_string(c.health));
    UnderMouse(how == "mouse" ? wolf.get() : nullptr);
    self->SetSelectedRole(how == "selected" ? role : RDSmartPtr<RoleCL>());
    self->SetMarkedRole(how == "marked" ? role : RDSmartPtr<RoleCL>());
    self->SetTarget(how == "target" ? RDSmartPtr<AttacAbleObject>(wolf.get()) : RDSmartPtr<AttacAbleObject>());
    Basic()[8] = how == "switch";
    wolf->GetProperty()->GetProp().health = c.health;
    const std::vector<std::string> ops = Head(*wolf);
    const bool shown = std::any_of(ops.begin(), ops.end(), [&c](const std::string& op) {
      return op.find(" " + std::to_string(c.health) + "/100") != std::string::npos;
    });
    EXPECT_EQ(shown, c.text);
  }
  self->SetSelectedRole({});
  Basic()[8] = true;
  wolf->GetProperty()->GetProp().health = 50;
  wolf->ClearAlive();
  UnderMouse(nullptr);
  head.ops.clear();
  wolf->Render();
  EXPECT_TRUE(head.ops.empty());
  UnderMouse(wolf.get());
  EXPECT_EQ(Head(*wolf), std::vector<std::string>{Text("Wolf")});
}

} // namespace
