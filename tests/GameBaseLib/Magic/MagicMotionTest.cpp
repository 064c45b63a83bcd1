// Motion and collision of live effects on a real terrain: position kinds,
// straight flights and how far they go, homing, arrival, what each
// collision type meets and what each result does.
#include <cstdlib>

#include "GameBaseLib/Magic/MagicPixel.h"
#include "MagicWorldSupport.h"

namespace {

using namespace magictest;

// PositionKinds repeats this number as text, so both have to change together.
constexpr uint32_t kMotionAni = 3000000;

class MagicMotionTest : public MagicWorld {
protected:
  void SetUp() override {
    MagicWorld::SetUp();
    Pictures(kMotionAni, 1, 10);
  }
  static void Mover(int32_t id, const MagicMembers& more) {
    MagicMembers members = {{"m_MagicID", std::to_string(id)},
                            {"m_AniID", std::to_string(kMotionAni)},
                            {"m_FramePerDir", "10"},
                            {"m_AniSortType", "7"}};
    members.insert(members.end(), more.begin(), more.end());
    Template(members);
  }
  // Index 0 is the source and index 1 the target, for points as for roles. The result is null when
  // no effect was made. The pointer keeps the effect readable after the manager has dropped it,
  // which the tests use to look at its last position and state.
  RDSmartPtr<CMagicCL> Cast(int32_t id, Point from, Point to, RDSmartPtr<AttacAbleObject> source = nullptr,
                            RDSmartPtr<AttacAbleObject> target = nullptr) {
    MagicRequest request;
    request.m_Canvas = &screen;
    request.m_MagicID = id;
    request.m_Points = {from, to};
    request.m_Roles = {source, target};
    return Live(Magics().CreateMagic(request));
  }
  // Updates every `ms` until the effect is gone (at most `frames`); its
  // last position.
  static Point FlyUntilGone(const RDSmartPtr<CMagicCL>& magic, uint32_t ms, int frames) {
    for (int i = 0; i < frames && Live(magic->GetInstanceID()); ++i)
      Frame(ms);
    EXPECT_FALSE(Live(magic->GetInstanceID()));
    return magic->GetPosPoint();
  }
  // A part with `frames` die frames, every picture there.
  uint32_t DyingBody(int frames) {
    const uint32_t p = FreshPartId();
    Promise(p, {{4, frames}});
    canvas.AddRange(p, 4, frames);
    return p;
  }
};

} // namespace

// The line is carried on from the second point, here 1000 pixels along the longer way and in
// proportion along the other. The direction comes from whole pixels, but the result is added to
// the uncut point. In the last case 75 - 10 is 65 and the rise 32, so y is -32.7 - 1000 * 32 / 65
// = -525.0077. In the first case the half pixel is cut off, so the line goes straight down.
TEST_F(MagicMotionTest, ExtendLineGoesOnPastTheSecondPoint) {
  struct Case {
    MagicPointF a, b, want;
  } cases[] = {
      {{0, 0}, {0.5f, 10}, {0.5f, 1010}},                   // straight down
      {{0, 10}, {0, 0}, {0, -1000}},                        // straight up
      {{100, 100}, {0, 100}, {-1000, 100}},                 // to the left
      {{0, 0}, {64, 32}, {1064, 532}},                      // a cell's diagonal: half as far down
      {{10.9f, 0}, {75.2f, -32.7f}, {1075.2f, -525.0077f}}, // whole pixels: 65 across, 64 (doubled) up
  };
  for (const Case& c : cases) {
    const MagicPointF got = CMagicCL::ExtendLine(1000, c.a, c.b);
    EXPECT_NEAR(got.x, c.want.x, 0.01) << c.b.x << "," << c.b.y;
    EXPECT_NEAR(got.y, c.want.y, 0.01) << c.b.x << "," << c.b.y;
  }
}

TEST_F(MagicMotionTest, PositionKinds) {
  // Both roles stand at fractions of a pixel, so a rounded position can be told from a cut one:
  // 720.9 must give 720.
  const auto source = scene.Add(kRoleTypePlayer, 1, 720.9f, 410.6f);
  const auto target = scene.Add(kRoleTypeMonster, 2ull << 60, 1010.2f, 505.7f);
  // The points differ from the role positions, so the result shows which of them a kind takes.
  // Kinds 5 and 6 leave this open: (992, 496) is the centre of cell (15, 15), which holds both the
  // target point and the target role.
  const Point s = {700, 400}, t = {1000, 500};
  struct Case {
    int32_t kind;
    bool withRoles;
    Point source, target; // {-1, -1}: the set-up fails
  } cases[] = {
      {0, true, s, t},
      {1, true, t, t},
      {2, true, s, s},
      {3, true, {720, 410}, {720, 410}},
      {4, true, {1010, 505}, {1010, 505}},
      {5, true, {992, 496}, {992, 496}},
      {6, true, {992, 496}, {992, 496}},
      {9, true, {0, 0}, {0, 0}},
      {0x103, true, {720, 410}, {720, 410}}, // only the low byte counts
      {3, false, {-1, -1}, {-1, -1}},
      {4, false, {-1, -1}, {-1, -1}},
  };
  int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.withRoles ? "" : " without roles"));
    ++id;
    CMagicTemplateCL tpl = MakeMagicTemplate({{"m_MagicID", std::to_string(id)}, {"m_AniID", "3000000"}});
    tpl.m_SourcePosition = c.kind;
    tpl.m_TargetPosition = c.kind;
    CMagicTemplateManagerCL::Instance().AddTemplate(tpl);
    const auto magic = c.withRoles ? Cast(id, s, t, source, target) : Cast(id, s, t);
    // Kinds 3 and 4 take a role's position, so without roles there is no effect at all rather than
    // one at some other place.
    if (c.source.x == -1) {
      EXPECT_FALSE(magic);
      continue;
    }
    ASSERT_TRUE(magic);
    EXPECT_EQ(MagicTrunc(magic->GetSource()), c.source);
    EXPECT_EQ(MagicTrunc(magic->GetDestination()), c.target);
    EXPECT_EQ(magic->GetAnchor(), c.source);
  }
}

TEST_F(MagicMotionTest, StraightFlightGoesOnUntilTheMapOrTheWidenedViewEnds) {
  // The view is 800 x 600 around the camera; widened by 400 on every side.
  // The map's bounds are tested before a frame's move, the view after it.
  struct Case {
    const char* destroy;
    int32_t cameraX, startX;
    // The view's right edge is 1280 + 400 = 1680, and 400 more gives 2080. In the third case the
    // widened view reaches past the map, whose last column of pixels is 2559.
    int32_t limit; // the largest x the effect lives at
  } cases[] = {
      {"MAGIC_DESTROYOCCASION_NULL", 1280, 1280, 2080},    // the widened view's right edge
      {"MAGIC_DESTROYOCCASION_OUTVIEW", 1280, 1280, 1680}, // the view's own edge
      {"MAGIC_DESTROYOCCASION_NULL", 2400, 2100, 2559},    // the map ends first
  };
  int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    ViewCamera::Instance().MoveTo(c.cameraX, 480, 1);
    Mover(++id, {{"m_MoveType", "MAGIC_MOVETYPE_STRAIGHT"}, {"m_Speed", "50"}, {"m_DestroyOccasion", c.destroy}});
    const auto magic = Cast(id, {c.startX, 496}, {c.startX + 100, 496});
    ASSERT_TRUE(magic);
    // Aimed 100 pixels on, it flies the map's width (2560) beyond that.
    EXPECT_EQ(MagicTrunc(magic->GetDestination()), (Point{c.startX + 100 + 2560, 496}));
    std::vector<int32_t> xs = {magic->GetPosPoint().x};
    for (int i = 0; i < 100 && Live(magic->GetInstanceID()); ++i) {
      Frame(17);
      // Only changed positions are kept. The effect may spend its last frame without moving, and
      // with a repeated entry the last but one would no longer be the last place inside the limit.
      if (magic->GetPosPoint().x != xs.back())
        xs.push_back(magic->GetPosPoint().x);
    }
    EXPECT_FALSE(Live(magic->GetInstanceID()));
    ASSERT_GE(xs.size(), 3u);
    EXPECT_GT(xs.back(), c.limit);
    EXPECT_LE(xs[xs.size() - 2], c.limit);
    // Speed works as the milliseconds for one cell of 64 pixels: 17 ms at 50 give 17 * 64 / 50,
    // about 22 pixels. The margin of 40 allows one such step but not two.
    EXPECT_GT(xs[xs.size() - 2], c.limit - 40); // about 22 pixels a frame
  }
}

// Losing the target turns move type 4 into 3. The new line goes through the two points of the
// request, not through the place where the role last stood: from (1000, 496) over (1200, 496) and
// then 2560 pixels, the map's width, further.
TEST_F(MagicMotionTest, HomingOnARoleThatLeavesFliesStraightThroughTheTargetPoint) {
  Mover(1, {{"m_MoveType", "MAGIC_MOVETYPE_TRACE"}, {"m_Speed", "400"}});
  const auto target = scene.Add(kRoleTypeMonster, 2ull << 60, 1300, 400);
  const auto magic = Cast(1, {1000, 496}, {1200, 496}, nullptr, target);
  ASSERT_TRUE(magic);
  EXPECT_EQ(magic->GetMoveType(), 4);
  EXPECT_EQ(magic->GetTargetPosKind(), 4); // aims at the role
  Frame(100);
  Frame(100);
  EXPECT_EQ(MagicTrunc(magic->GetDestination()), (Point{1300, 400}));
  scene.Remove(target);
  Frame(100);
  EXPECT_EQ(magic->GetMoveType(), 3);
  EXPECT_EQ(MagicTrunc(magic->GetDestination()), (Point{1200 + 2560, 496}));
  // Looked up after the change, because the target's place in the list now holds a new object
  // standing at the end of the line.
  const auto& point = magic->GetRoles()[1];
  ASSERT_TRUE(point);
  EXPECT_NE(point.get(), target.get());
  EXPECT_EQ(point->GetRoleType(), kRoleTypeTargetPoint);
  float x = 0, y = 0;
  point->GetPos(x, y);
  EXPECT_EQ(x, 3760.0f);
  EXPECT_EQ(y, 496.0f);
  // Homing on a plain point is a straight flight from the start.
  const RDSmartPtr<AttacAbleObject> ground(new AttacAbleObject());
  ground->SetPos(1200, 496);
  const auto straight = Cast(1, {1000, 496}, {1200, 496}, nullptr, ground);
  ASSERT_TRUE(straight);
  EXPECT_EQ(straight->GetMoveType(), 3);
}

// Meeting a role takes two frames here. In the first the flight only changes from type 3 to 4,
// with no collision counted and no role recorded; in the next the homing effect collides and
// starts to finish.
TEST_F(MagicMotionTest, StraightFlightThatMeetsARoleHomesInOnItsTarget) {
  Mover(1, {{"m_MoveType", "MAGIC_MOVETYPE_STRAIGHT"},
            {"m_Speed", "200"},
            {"m_CollideType", "MAGIC_COLLIDETYPE_ROLE"},
            {"m_CollideResult", "MAGIC_COLLIDERESULT_FINISH"}});
  const auto caster = scene.Add(kRoleTypePlayer, 1, 1000, 496);
  const auto target = scene.Add(kRoleTypeMonster, 2ull << 60, 1300, 560);
  const auto passer = scene.Add(kRoleTypeMonster, 3ull << 60 | 2ull << 60, 1130, 496); // cell (17, 15)
  const auto magic = Cast(1, {1000, 496}, {1100, 496}, caster, target);
  ASSERT_TRUE(magic);
  // At 200 ms a cell a frame covers about 5.4 pixels. Cell 17 begins at x 1088, 88 pixels on, so
  // the change comes after about 17 frames, well inside the 40.
  for (int i = 0; i < 40 && magic->GetMoveType() == 3; ++i)
    Frame(17);
  ASSERT_EQ(magic->GetMoveType(), 4);
  EXPECT_EQ(magic->GetPosPoint().x / 64, 17); // where the passer stands
  EXPECT_EQ(magic->GetCollideCount(), 0u);
  EXPECT_FALSE(magic->GetLastHitRole());
  // Homing now (on its target), it meets the role of the cell in the next
  // frame and finishes there.
  Frame(17);
  EXPECT_EQ(magic->GetCollideCount(), 1u);
  EXPECT_EQ(magic->GetState(), 2);
  EXPECT_EQ(magic->GetPosPoint().x / 64, 17);
}

TEST_F(MagicMotionTest, CollisionTypesAndTheRolesTheyMeet) {
  // A slow effect over roles standing in its first cell.
  struct Case {
    const char* type;
    bool casterThere, otherThere, selfThere;
    bool hits;
  } cases[] = {
      {"MAGIC_COLLIDETYPE_ROLE", true, false, false, false},   // passes its caster
      {"MAGIC_COLLIDETYPE_ANYROLE", true, false, false, true}, // hits it
      {"MAGIC_COLLIDETYPE_ROLE", false, true, false, true},
      {"MAGIC_COLLIDETYPE_SELFPLAYER", false, true, false, false},
      {"MAGIC_COLLIDETYPE_SELFPLAYER", false, false, true, true},
      {"MAGIC_COLLIDETYPE_FLYBLOCK", false, true, false, false},
      {"MAGIC_COLLIDETYPE_NONE", false, true, false, false},
  };
  int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " caster " << c.casterThere << " other " << c.otherThere << " self "
                                    << c.selfThere);
    // At 5000 ms a cell the effect moves about 0.2 pixels in the frame and stays in cell (15, 15),
    // which spans x 960 to 1023 and y 480 to 511. Roles placed at x 1000 to 1010 share it; a
    // caster at x 100 does not.
    Mover(++id, {{"m_MoveType", "MAGIC_MOVETYPE_TOTARGET"}, {"m_Speed", "5000"}, {"m_CollideType", c.type}});
    const auto caster = scene.Add(kRoleTypePlayer, 1, c.casterThere ? 1000.0f : 100.0f, 496);
    if (c.otherThere)
      scene.Add(kRoleTypeMonster, 2ull << 60, 1010, 490);
    scene.Add(kRoleTypeNpc, 3ull << 60, 1000, 496); // NPCs are never hit
    scene.self = c.selfThere ? RDSmartPtr<StandInRole>(new StandInRole(kRoleTypePlayer, 9, 1005, 500)) : nullptr;
    const auto magic = Cast(id, {1000, 496}, {1256, 496}, caster);
    ASSERT_TRUE(magic);
    Frame(17);
    EXPECT_EQ(magic->GetCollideCount() > 0, c.hits);
    scene.roles.clear();
    scene.self = nullptr;
  }
}

TEST_F(MagicMotionTest, ResultNoneCollidesEveryFrameTheCellHoldsARole) {
  Mover(1,
        {{"m_MoveType", "MAGIC_MOVETYPE_TOTARGET"}, {"m_Speed", "5000"}, {"m_CollideType", "MAGIC_COLLIDETYPE_ROLE"}});
  const auto target = scene.Add(kRoleTypeMonster, 2ull << 60, 1000, 496);
  const auto magic = Cast(1, {1000, 496}, {1256, 496}, nullptr, target);
  ASSERT_TRUE(magic);
  // The effect hardly moves and so stays on the role, and with no collide result set nothing ends
  // it or switches the tests off. The count must therefore equal the number of frames.
  for (uint32_t n = 1; n <= 4; ++n) {
    Frame(17);
    EXPECT_EQ(magic->GetCollideCount(), n);
  }
  // The first hit went to the target through the arrival test; the same
  // role is never taken twice in a row there, but the cell's role always.
  EXPECT_EQ(magic->GetLastHitRole().get(), target.get());
}

TEST_F(MagicMotionTest, CollisionResultsOnAFlightThroughBlockedCells) {
  // Row 10 has two cells that block flying magic, at x 1920 to 2047.
  struct Case {
    const char* result;
    uint32_t collisions; // after crossing them
    int state;
    bool moves;
  } cases[] = {
      {"MAGIC_COLLIDERESULT_NONE", 0, 1, true},       // every frame inside (counted below)
      {"MAGIC_COLLIDERESULT_NOMORETEST", 1, 1, true}, // no more tests, still flying
      {"MAGIC_COLLIDERESULT_STOP", 1, 5, false},      // stopped where it hit
      {"MAGIC_COLLIDERESULT_FINISH", 1, 2, false},    // finishing: it moves no more
  };
  ViewCamera::Instance().MoveTo(1800, 480, 1);
  int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Mover(++id, {{"m_MoveType", "MAGIC_MOVETYPE_STRAIGHT"},
                 {"m_Speed", "200"},
                 {"m_CollideType", "MAGIC_COLLIDETYPE_FLYBLOCK"},
                 {"m_CollideResult", c.result}});
    const auto magic = Cast(id, {1800, 336}, {1900, 336});
    ASSERT_TRUE(magic);
    // The first blocked cell begins 120 pixels on, and at about 5.4 pixels a frame it is entered
    // in frame 23. Its column is 1920 / 64 = 30, and y 336 / 32 gives row 10.
    for (int i = 0; i < 40 && magic->GetCollideCount() == 0; ++i)
      Frame(17);
    ASSERT_EQ(magic->GetCollideCount(), 1u);
    EXPECT_EQ(magic->GetPosPoint().x / 64, 30);
    const Point hit = magic->GetPosPoint();
    // Runs only while the state is 0 or 1, so a stopped (5) or finishing (2) effect leaves it
    // early. The others need some 24 frames for the 128 blocked pixels, which the 30 allow.
    for (int i = 0; i < 30 && magic->GetState() <= 1 && magic->GetPosPoint().x < 2100; ++i)
      Frame(17);
    if (c.collisions == 0)
      EXPECT_GT(magic->GetCollideCount(), 3u);
    else
      EXPECT_EQ(magic->GetCollideCount(), c.collisions);
    EXPECT_EQ(magic->GetState(), c.state);
    EXPECT_EQ(magic->GetPosPoint().x > hit.x, c.moves);
    EXPECT_EQ(magic->IsCollisionOff(), std::string(c.result) == "MAGIC_COLLIDERESULT_NOMORETEST");
    Magics().Clear();
  }
}

// The death has 3 frames, so index 2 is the last. A living role is hit even there, a dead one is
// still hit at index 1, and at index 2 it no longer is.
TEST_F(MagicMotionTest, DeadRoleIsHitOnlyWhileItsDeathPlays) {
  const uint32_t body = DyingBody(3);
  struct Case {
    bool alive;
    int32_t frame;
    bool hit;
  } cases[] = {{true, 2, true}, {false, 1, true}, {false, 2, false}};
  int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alive " << c.alive << " frame " << c.frame);
    const auto role = scene.Add(kRoleTypeMonster, 2ull << 60, 1000, 496);
    role->alive = c.alive;
    role->avatar = RDSmartPtr<AvatarCL>(new AvatarCL(&canvas, &order));
    role->avatar->SetPart(AvatarCL::kBody, int32_t(body), 0);
    role->avatar->SetAction(4);
    role->avatar->ResetFrame(c.frame);
    // Guards the set-up: were the avatar not on the intended frame, the dead cases would prove
    // nothing.
    ASSERT_EQ(role->avatar->IsLastFrame(), c.frame == 2);
    Mover(++id, {{"m_MoveType", "MAGIC_MOVETYPE_TOTARGET"},
                 {"m_Speed", "5000"},
                 {"m_CollideType", "MAGIC_COLLIDETYPE_ANYROLE"}});
    const auto magic = Cast(id, {1000, 496}, {1256, 496}, nullptr, role);
    ASSERT_TRUE(magic);
    Frame(17);
    EXPECT_EQ(magic->GetLastHitRole().get() == role.get(), c.hit);
    scene.roles.clear();
  }
}

TEST_F(MagicMotionTest, ArrivalAtAPointFinishesWithTheArrivalFlag) {
  Mover(1, {{"m_MoveType", "MAGIC_MOVETYPE_TOTARGET"},
            {"m_Speed", "50"},
            {"m_DestroyOccasion", "MAGIC_DESTROYOCCASION_ARRIVE"}});
  Mover(2, {{"m_MoveType", "MAGIC_MOVETYPE_TOTARGET"}, {"m_Speed", "50"}});
  const auto finishing = Cast(1, {1000, 496}, {1128, 496});
  const auto staying = Cast(2, {1000, 496}, {1128, 496});
  // The way is 128 pixels, two cells at 50 ms each. Five frames are 85 ms, short of the 100
  // needed; eleven are 187 ms and past it.
  for (int i = 0; i < 5; ++i)
    Frame(17);
  EXPECT_EQ(finishing->GetState(), 1);
  for (int i = 0; i < 6; ++i)
    Frame(17);
  // The track ends in the destination's cell.
  EXPECT_EQ(staying->GetPosPoint().x / 64, 17);
  // Arriving alone does not end an effect: without the destroy occasion it stays in state 1 at its
  // goal.
  EXPECT_TRUE(staying->HasArrived());
  EXPECT_EQ(staying->GetState(), 1);
  EXPECT_TRUE(finishing->HasArrived());
  EXPECT_GE(finishing->GetState(), 2);
  EXPECT_EQ(finishing->GetDestroyFlags() & 4, 0);
}

TEST_F(MagicMotionTest, ScopeCollisionArrivesNearItsTarget) {
  Mover(1, {{"m_MoveType", "MAGIC_MOVETYPE_TOTARGET"},
            {"m_Speed", "200"},
            {"m_CollideType", "MAGIC_COLLIDETYPE_SCOPE"},
            {"m_CollideScopeX", "40"},
            {"m_CollideScopeY", "20"},
            {"m_CollideResult", "MAGIC_COLLIDERESULT_FINISH"}});
  // The target stands in the row above the way (cell (18, 14)); it is met
  // within the scope.
  const auto target = scene.Add(kRoleTypeMonster, 2ull << 60, 1200, 478);
  const auto magic = Cast(1, {1000, 496}, {1200, 496}, nullptr, target);
  ASSERT_TRUE(magic);
  int frames = 0;
  for (; frames < 60 && magic->GetState() <= 1; ++frames)
    Frame(17);
  EXPECT_EQ(magic->GetState(), 2);
  EXPECT_TRUE(magic->HasArrived());
  // The vertical gap is at most 496 - 478 = 18, within the scope of 20, so the distance in x
  // decides. The target is met at 40 or less, and with steps of about 5.4 pixels the first such
  // position is still more than 30 away.
  EXPECT_LE(std::abs(magic->GetPosPoint().x - 1200), 40);
  EXPECT_GT(std::abs(magic->GetPosPoint().x - 1200), 30);
  // Arrival by scope is not recorded as a hit on the role.
  EXPECT_FALSE(magic->GetLastHitRole());
}

TEST_F(MagicMotionTest, NoEffectOnAStaticBlockUnlessTheTemplateAllowsIt) {
  Mover(1, {{"m_CanCreateOnFbd", "false"}});
  Mover(2, {});
  // The centre of cell (5, 5), which is (352, 176). Adding 64 to x gives the cell beside it, where
  // template 1 may be created.
  const Point block = {5 * 64 + 32, 5 * 32 + 16};
  EXPECT_EQ(Magics().AddMagicToPoint(&screen, 1, block.x, block.y, 0, 0, true), 0);
  EXPECT_GT(Magics().AddMagicToPoint(&screen, 1, block.x + 64, block.y, 0, 0, true), 0);
  EXPECT_GT(Magics().AddMagicToPoint(&screen, 2, block.x, block.y, 0, 0, true), 0);
  EXPECT_EQ(Magics().GetLiveMagics().size(), 2u);
}

TEST_F(MagicMotionTest, PointsAtTheEndsOfTheRangeEndQuietly) {
  // No particular path is asked for, only that extreme values do not leave an effect alive outside
  // the map. A request that makes no effect is accepted too.
  const int32_t big = INT32_MAX, small = INT32_MIN;
  struct Case {
    MagicMembers members;
    Point from, to;
  } cases[] = {
      {{{"m_MoveType", "3"}}, {big, big}, {small, small}},
      {{{"m_MoveType", "3"}}, {1000, 496}, {1000, small}}, // straight up, forever
      {{{"m_MoveType", "2"}, {"m_Speed", "-5"}}, {small, 0}, {big, 0}},
      {{{"m_CenterOffsets", "2147483647|-2147483648"}, {"m_DrawOffsets", "2147483647|2147483647"}},
       {1000, 496},
       {0, 0}},
      {{{"m_MoveType", "4"}, {"m_CenterOffsets", "-2147483648|5"}}, {big, 496}, {small, 496}},
  };
  int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(id + 1);
    MagicMembers members = c.members;
    members.push_back({"m_AniXScale", "2147483647"});
    Mover(++id, members);
    // As a float INT32_MAX becomes 2147483648, one more than int32_t can hold, so turning the
    // role's position back into whole pixels meets a value out of range.
    const auto target = scene.Add(kRoleTypeMonster, 2ull << 60, float(c.to.x), float(c.to.y));
    const auto magic = Cast(id, c.from, c.to, nullptr, target);
    if (!magic)
      continue;
    for (int i = 0; i < 5; ++i) {
      Magics().RenderGround();
      Frame(17);
    }
    // Gone, or still flying over the map.
    if (Live(magic->GetInstanceID())) {
      const Point at = magic->GetPosPoint();
      EXPECT_TRUE(at.x > 0 && at.x < 2560 && at.y > 0 && at.y < 960) << at.x << "," << at.y;
    }
    scene.roles.clear();
  }
}
