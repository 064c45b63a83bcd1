// The scene's frame pass as the canvas sees it: the covered cells, the
// ground layers, the region marks, the object rows drawn twice, the dead and
// living passes, the picking, the ghosts, the terrain's own effects, the
// debug grid and the terrain's items.
#include "SceneTestSupport.h"

#include <cstdio>
#include <set>
#include <tuple>

namespace {

using FramePassTest = SceneTest;

struct DrawSpot {
  int x, y;
  bool operator<(const DrawSpot& o) const { return x != o.x ? x < o.x : y < o.y; }
  bool operator==(const DrawSpot&) const = default;
};

std::set<DrawSpot> Positions(const std::vector<std::string>& draws) {
  std::set<DrawSpot> out;
  for (const std::string& d : draws) {
    std::istringstream in(d);
    DrawSpot p{};
    in >> p.x >> p.y;
    out.insert(p);
  }
  return out;
}

// With the camera at (32, 16) the pass covers columns -9 ... 13 and rows
// (offset - 15) ... (offset + 17); the first ground layer sits on every
// second column of every fourth row.
TEST_F(FramePassTest, TheCoveredCellsFollowTheCameraAndTheViewOffset) {
  scene->LoadMap("town");
  struct Case {
    int32_t offsetY;
    int lastRow;
  };
  for (const Case& c : {Case{0, 16}, Case{-3, 12}}) {
    SCOPED_TRACE(c.offsetY);
    scene->SetViewOffset(0, c.offsetY);
    canvas.ops.clear();
    Frame(32, 16);
    std::set<DrawSpot> want;
    for (int cx = 0; cx <= 12; cx += 2)
      for (int cy = 0; cy <= c.lastRow; cy += 4)
        want.insert({cx * 64, cy * 32});
    EXPECT_EQ(Positions(canvas.DrawsOf(FixtureIds::kGround)), want);
    // The layer is flushed before anything else is drawn over it.
    const size_t lastGround = canvas.IndexOf("draw " + std::to_string(FixtureIds::kGround) + " 768 " +
                                             std::to_string(c.lastRow * 32) + " ffffffff");
    ASSERT_NE(lastGround, std::string::npos);
    EXPECT_EQ(canvas.ops[lastGround + 1], "flush");
  }
}

TEST_F(FramePassTest, RegionBordersAreMarkedCentredAndAdditive) {
  scene->LoadMap("town");
  canvas.ops.clear();
  Frame(300, 200);
  const size_t push = canvas.IndexOf("push 19 2");
  ASSERT_NE(push, std::string::npos);
  std::vector<std::string> expect{"push 19 2", "push 20 2", "centre 16 8", "offsets 0"};
  char line[64];
  for (const SceneCell& c : scene->GetSafeBorders()) {
    std::snprintf(line, sizeof line, "draw %u %d %d ffffffff", FixtureIds::kBorderMark, c.x * 64 + 32, c.y * 32 + 16);
    expect.push_back(line);
  }
  for (const SceneCell& c : scene->GetAthleticsBorders()) {
    std::snprintf(line, sizeof line, "draw %u %d %d ffff0000", FixtureIds::kBorderMark, c.x * 64 + 32, c.y * 32 + 16);
    expect.push_back(line);
  }
  for (const char* op : {"flush", "centre 0 0", "offsets 1", "pop 19", "pop 20"})
    expect.push_back(op);
  ASSERT_GE(canvas.ops.size(), push + expect.size());
  EXPECT_EQ(std::vector<std::string>(canvas.ops.begin() + long(push), canvas.ops.begin() + long(push + expect.size())),
            expect);
  // Immediate loading for the marks.
  EXPECT_EQ(canvas.ops[push - 1], "load 0");

  // Borders outside the covered rectangle are not marked.
  canvas.ops.clear();
  Frame(2000, 700);
  EXPECT_TRUE(canvas.DrawsOf(FixtureIds::kBorderMark).empty());
}

// The objects of a row are drawn in both passes, the second with pictures
// loaded in the background; the rows end at twice the last covered row.
TEST_F(FramePassTest, ObjectRowsAreDrawnTwiceUpToTwiceTheLastRow) {
  scene->LoadMap("town");
  struct Case {
    int32_t cameraY, offsetY;
    int lastWallRow;
  };
  for (const Case& c : {Case{400, 0, FixtureIds::kWallBottom}, Case{-320, -1, FixtureIds::kWallTop}}) {
    SCOPED_TRACE(c.cameraY);
    scene->SetViewOffset(0, c.offsetY);
    canvas.ops.clear();
    Frame(1376, c.cameraY);
    std::vector<std::string> want;
    for (int pass = 0; pass < 2; ++pass)
      for (int row = FixtureIds::kWallTop; row <= c.lastWallRow; ++row)
        for (int col = FixtureIds::kWallLeft; col <= FixtureIds::kWallRight; ++col)
          want.push_back(std::to_string(col * 64) + " " + std::to_string((row + 1) * 32 - FixtureIds::kWallHeight) +
                         " ffffffff");
    EXPECT_EQ(canvas.DrawsOf(FixtureIds::kWall), want);
  }
  // The first pass's objects load at once, the second's in the background.
  const std::string firstWall = "draw " + std::to_string(FixtureIds::kWall) + " 1280 256 ffffffff";
  const size_t first = canvas.IndexOf(firstWall);
  const size_t second = canvas.IndexOf(firstWall, first + 1);
  ASSERT_NE(second, std::string::npos);
  auto loadBefore = [&](size_t at) {
    for (size_t i = at; i-- > 0;)
      if (canvas.ops[i].rfind("load ", 0) == 0)
        return canvas.ops[i];
    return std::string();
  };
  EXPECT_EQ(loadBefore(first), "load 0");
  EXPECT_EQ(loadBefore(second), "load 1");
}

// Dead roles are drawn in the first pass and living ones in the second,
// each by row; the living pick replaces the dead one; the local player and
// the role under the mouse are drawn again, faint, after both passes; the
// terrain's own effects come last.
TEST_F(FramePassTest, DeadThenLivingThenGhostsThenTheTerrainsEffects) {
  scene->LoadMap("town");
  scene->SetViewOffset(0, 0);
  RDSmartPtr<CPlayerSelf> self = MakeSelf(10, 10);
  RDSmartPtr<CPlayer> living = AddPlayer(2, 12, 10);
  RDSmartPtr<CPlayer> dead = AddPlayer(3, 12, 10, true);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 11, 12);
  RDSmartPtr<CMonster> deadMonster = AddMonster(kMonsterIdBase | 2, 13, 9, true);
  std::vector<SceneDrawEvent> events;
  scene->SetDrawObserver([&](const SceneDrawEvent& e) { events.push_back(e); });
  // The cursor on the feet of the two players of cell (12, 10).
  mouse.SetMousePos(640, 370);
  scene->OnMouseEnterScene();
  // The avatars show their first frames once updated: the pick is the
  // second frame's.
  Advance(17);
  Frame(672, 336);
  events.clear();
  canvas.ops.clear();
  Advance(17);
  Frame(672, 336);

  using K = SceneDrawEvent::Kind;
  struct Seen {
    K kind;
    uint64_t id;
    int32_t row;
  };
  std::vector<Seen> roles;
  for (const SceneDrawEvent& e : events)
    if (e.kind == K::Dead || e.kind == K::Live || e.kind == K::Ghost)
      roles.push_back({e.kind, e.id, e.row});
  const std::vector<std::tuple<K, uint64_t, int32_t>> want{
      {K::Dead, kMonsterIdBase | 2, 9},  {K::Dead, 3, 10}, {K::Live, 1, 10}, {K::Live, 2, 10},
      {K::Live, kMonsterIdBase | 1, 12}, {K::Ghost, 1, 0}, {K::Ghost, 2, 0}};
  ASSERT_EQ(roles.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(roles[i].kind, std::get<0>(want[i])) << i;
    EXPECT_EQ(roles[i].id, std::get<1>(want[i])) << i;
    EXPECT_EQ(roles[i].row, std::get<2>(want[i])) << i;
  }
  EXPECT_EQ(scene->GetMouseOverRole(), RDSmartPtr<RoleCL>(living));
  // Screen foot points.
  const auto firstDead = std::find_if(events.begin(), events.end(), [](auto& e) { return e.kind == K::Dead; });
  ASSERT_NE(firstDead, events.end());
  EXPECT_EQ(firstDead->screenX, 13 * 64 + 32 - 672 + 512);
  EXPECT_EQ(firstDead->screenY, 9 * 32 + 16 - 336 + 384);

  // The ghosts are the last avatar draws, at a third of full opacity, and
  // only the terrain's own effect comes after them.
  const std::string body = std::to_string(FixtureIds::kPlayerBody);
  std::vector<size_t> ghosts;
  for (size_t i = 0; i < canvas.ops.size(); ++i)
    if (canvas.ops[i].rfind("draw " + body, 0) == 0 && canvas.ops[i].size() > 8 &&
        canvas.ops[i].compare(canvas.ops[i].size() - 8, 8, "50ffffff") == 0)
      ghosts.push_back(i);
  ASSERT_EQ(ghosts.size(), 2u);
  const std::string terrainEffect = "draw " + std::to_string(FixtureIds::kEffect) + " " +
                                    std::to_string(FixtureIds::kTerrainEffectX) + " " +
                                    std::to_string(FixtureIds::kTerrainEffectY) + " ffffffff";
  // The terrain effect lies outside this view; from (1376, 400) it is in.
  EXPECT_EQ(canvas.IndexOf(terrainEffect), std::string::npos);
  canvas.ops.clear();
  self->GetMoveTrack()->SetGridPos(21, 12);
  Frame(1376, 400);
  const size_t effect = canvas.IndexOf(terrainEffect);
  ASSERT_NE(effect, std::string::npos);
  size_t lastAvatar = 0;
  for (size_t i = 0; i < canvas.ops.size(); ++i)
    if (canvas.ops[i].rfind("draw " + body, 0) == 0)
      lastAvatar = i;
  EXPECT_GT(effect, lastAvatar);
  EXPECT_EQ(canvas.ops[effect - 2], "push 19 2");
}

TEST_F(FramePassTest, OnlyALivingSelectedRoleIsMarkedAsTarget) {
  scene->LoadMap("town");
  RDSmartPtr<CPlayerSelf> self = MakeSelf(10, 10);
  RDSmartPtr<CPlayer> living = AddPlayer(2, 12, 10);
  RDSmartPtr<CPlayer> dead = AddPlayer(3, 13, 10, true);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 11, 12);
  struct Case {
    RDSmartPtr<RoleCL> selected;
    int living, dead, monster;
  };
  for (const Case& c : {Case{RDSmartPtr<RoleCL>(living), 1, 0, 0}, Case{RDSmartPtr<RoleCL>(dead), 0, 0, 0},
                        Case{RDSmartPtr<RoleCL>(monster), 0, 0, 1}, Case{{}, 0, 0, 0}}) {
    self->SetSelectedRole(c.selected);
    Frame(672, 336);
    EXPECT_EQ(living->GetTargetMark(), c.living);
    EXPECT_EQ(dead->GetTargetMark(), c.dead);
    EXPECT_EQ(monster->GetTargetMark(), c.monster);
  }
}

TEST_F(FramePassTest, TheDebugGridLinesAndCrosses) {
  scene->LoadMap("town");
  scene->SetViewOffset(0, 0);
  canvas.ops.clear();
  Frame(1376, 400);
  EXPECT_TRUE(canvas.With("line ").empty());
  scene->SetFlags(1);
  Frame(1376, 400);
  // left 864, top 16: lines every 32 down from 0 and every 64 across from 832.
  const std::vector<std::string> lines = canvas.With("line ");
  int green = 0;
  for (const std::string& l : lines)
    green += l.compare(l.size() - 8, 8, "8000ff00") == 0;
  EXPECT_EQ(green, 25 + 17);
  EXPECT_EQ(lines.front(), "line 864 0 1888 0 8000ff00");
  EXPECT_EQ(lines[25], "line 832 16 832 784 8000ff00");
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // A wall cell: red; the cell that only blocks flight: blue; a free cell:
  // neither.
  EXPECT_TRUE(has("line 1288 328 1304 344 ffff0000"));
  EXPECT_TRUE(has("line 1304 328 1288 344 ffff0000"));
  const int fx = FixtureIds::kFlyBlockX * 64, fy = FixtureIds::kFlyBlockY * 32;
  EXPECT_TRUE(has("line " + std::to_string(fx + 40) + " " + std::to_string(fy + 8) + " " + std::to_string(fx + 56) +
                  " " + std::to_string(fy + 24) + " ff0000ff"));
  EXPECT_FALSE(has("line " + std::to_string(fx + 8) + " " + std::to_string(fy + 8) + " " + std::to_string(fx + 24) +
                   " " + std::to_string(fy + 24) + " ffff0000"));
  EXPECT_FALSE(has("line 1800 328 1816 344 ffff0000")); // cell (28, 10)
}

// The terrain's effect item is drawn additively and the moving object along
// its path on the logic clock; off the view neither is drawn.
TEST_F(FramePassTest, TheTerrainsItemsFollowTheClockAndLeaveWithTheView) {
  scene->LoadMap("town");
  scene->SetViewOffset(0, 0);
  std::vector<SceneDrawEvent> events;
  scene->SetDrawObserver([&](const SceneDrawEvent& e) {
    if (e.kind == SceneDrawEvent::Kind::GroundEffect || e.kind == SceneDrawEvent::Kind::Mover)
      events.push_back(e);
  });
  Frame(672, 336);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, SceneDrawEvent::Kind::GroundEffect);
  EXPECT_EQ(events[0].screenX, FixtureIds::kEffectX - 672 + 512);
  EXPECT_EQ(events[0].screenY, FixtureIds::kEffectY - 336 + 384);
  const std::string item = "draw " + std::to_string(FixtureIds::kEffect) + " " +
                           std::to_string(FixtureIds::kEffectX - 32) + " " + std::to_string(FixtureIds::kEffectY - 32) +
                           " ffffffff";
  const size_t drawn = canvas.IndexOf(item);
  ASSERT_NE(drawn, std::string::npos);
  EXPECT_EQ(canvas.ops[drawn - 2], "push 19 2");
  EXPECT_EQ(canvas.ops[drawn - 1], "push 20 2");

  const int32_t moverX = events[1].screenX;
  events.clear();
  Advance(1000);
  Frame(672, 336);
  ASSERT_EQ(events.size(), 2u);
  // Half a lap later the object is half way along: 256 pixels per 2000 ms.
  EXPECT_NEAR(events[1].screenX - moverX, 128, 3);
  EXPECT_EQ(events[1].screenY, FixtureIds::kMoverY - 336 + 384);

  events.clear();
  canvas.ops.clear();
  Frame(2400, 900);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(canvas.IndexOf(item), std::string::npos);
}

// Without a local player the look-ups that would ask it find nothing, and
// the frame still updates and draws the other roles.
TEST_F(FramePassTest, WithoutALocalPlayerTheOtherRolesStillRun) {
  scene->LoadMap("town");
  // The roles drawn are those around cell (0, 0) then.
  RDSmartPtr<CPlayer> player = AddPlayer(2, 5, 5);
  ASSERT_TRUE(player);
  EXPECT_FALSE(scene->GetRoleByID(0));
  EXPECT_FALSE(scene->GetPlayerByName("nobody"));
  EXPECT_EQ(scene->GetRoleByID(2), RDSmartPtr<RoleCL>(player));
  const int32_t frame = player->Avatar()->GetFrame();
  for (int i = 0; i < 20; ++i) {
    Advance(17);
    Frame(352, 176);
  }
  EXPECT_NE(player->Avatar()->GetFrame(), frame); // its update ran
  EXPECT_FALSE(canvas.With("draw 5001").empty());
}

} // namespace
