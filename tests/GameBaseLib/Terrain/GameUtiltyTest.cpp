// Directions, distances, random ranges, front cells and the steps around
// what blocks the way on maps written by the map tool.
#include "GameBaseLib/Terrain/GameUtilty.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "GameBaseLib/MouseManager.h"
#include "Platform/Os/CrtRand.h"
#include "TerrainTestSupport.h"

namespace {

constexpr int32_t kUtilMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kUtilMin = std::numeric_limits<int32_t>::min();

const GameUtilty& Util() { return GameUtilty::Instance(); }

std::string CellText(const GridPos& c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }

} // namespace

TEST(GameUtiltyTest, AttackDirectionBySlope) {
  struct Case {
    int32_t x1, y1, x2, y2, dir;
  } const cases[] = {
      {0, 0, 10, -5, 1},
      {0, 0, 10, -2, 2},
      {0, 0, 0, 7, 4},
      {0, 0, 0, 0, 0},
      // One per cell of the table, q = 0.2, 1 and 5 in each quadrant: right
      // and up, right and down, left and down, left and up.
      {0, 0, 10, -2, 2},
      {0, 0, 10, -10, 1},
      {0, 0, 2, -10, 0},
      {0, 0, 10, 2, 2},
      {0, 0, 10, 10, 3},
      {0, 0, 2, 10, 4},
      {0, 0, -10, 2, 6},
      {0, 0, -10, 10, 5},
      {0, 0, -2, 10, 4},
      {0, 0, -10, -2, 6},
      {0, 0, -10, -10, 7},
      {0, 0, -2, -10, 0},
      // On the axes.
      {5, 5, 9, 5, 2},
      {5, 5, 5, 9, 4},
      {5, 5, 1, 5, 6},
      {5, 5, 5, 1, 0},
      // The thresholds belong to the flatter side: q = 0.414 and 2.414.
      {0, 0, 500, 207, 2},
      {0, 0, 500, 208, 3},
      {0, 0, 500, 1207, 3},
      {0, 0, 500, 1208, 4},
      {0, 0, -500, -207, 6},
      {0, 0, -500, -1207, 7},
      // From one end of the range to the other.
      {kUtilMin, kUtilMin, kUtilMax, kUtilMax, 3},
      {kUtilMax, 0, kUtilMin, 0, 6},
      {0, kUtilMax, 0, kUtilMin, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Util().GetAttackDir(c.x1, c.y1, c.x2, c.y2), c.dir)
        << "(" << c.x1 << "," << c.y1 << ") to (" << c.x2 << "," << c.y2 << ")";
}

TEST(GameUtiltyTest, GridDistanceIsTheLargerDifference) {
  struct Case {
    int32_t x1, y1, x2, y2, distance;
  } const cases[] = {
      {1, 1, 4, -2, 3},
      {0, 0, -3, 2, 3},
      {7, 7, 7, 7, 0},
      {0, 0, 1, -9, 9},
      {kUtilMin, 0, kUtilMax, 0, kUtilMax}, // stops at the top of the range
  };
  for (const Case& c : cases)
    EXPECT_EQ(Util().GetGridDistance(c.x1, c.y1, c.x2, c.y2), c.distance) << c.x1 << "," << c.y1;
}

TEST(GameUtiltyTest, DirectionIndexBySectors) {
  struct Case {
    int32_t toX, toY, sectors, index;
  } const cases[] = {
      {10, 0, 8, 2},
      {0, -10, 8, 0},
      {0, 10, 8, 4},
      {-10, 0, 8, 6},
      {10, 10, 8, 3},
      {-10, -10, 8, 7},
      {10, -3, 8, 1}, // y doubled: without it this would be 2
      {10, 0, 16, 4},
      {0, 10, 16, 8},
      {-10, 0, 16, 12},
      {0, -10, 16, 0},
      {10, -3, 16, 3},
      {-1, -10, 16, 0},
      {10, 0, 4, 1},
      {0, 10, 4, 2},
      {-10, 0, 4, 3},
      {0, -10, 4, 0},
      {10, 0, 5, 0},
      {0, 10, 5, 0},
      {10, 0, 0, 0},
      {10, 0, -8, 0},
      {10, 0, 32, 0},             // sector counts not known
      {0, 0, 8, 0},               // the same point
      {kUtilMax, kUtilMin, 8, 1}, // wide differences
  };
  for (const Case& c : cases)
    EXPECT_EQ(Util().DirectionIndex(0, 0, c.toX, c.toY, c.sectors), c.index)
        << "to (" << c.toX << "," << c.toY << ") in " << c.sectors;
  EXPECT_EQ(Util().DirectionIndex(kUtilMin, kUtilMin, kUtilMax, kUtilMax, 8), 3);
}

TEST(GameUtiltyTest, FrontCellsAreAheadThenEitherSide) {
  struct Case {
    int32_t dir;
    GridPos ahead, left, right;
  };
  // From (5, 5); for 7 the right-hand side wraps to 0.
  const Case cases[] = {
      {0, {5, 4}, {4, 4}, {6, 4}},  {2, {6, 5}, {6, 4}, {6, 6}},  {7, {4, 4}, {4, 5}, {5, 4}},
      {15, {4, 4}, {4, 5}, {5, 4}}, {-1, {4, 4}, {4, 5}, {5, 4}}, {kUtilMin, {5, 4}, {4, 4}, {6, 4}},
  };
  for (const Case& c : cases) {
    const std::array<GridPos, 3> cells = Util().GetFrontCells(c.dir, 5, 5);
    EXPECT_EQ(cells[0], c.ahead) << c.dir;
    EXPECT_EQ(cells[1], c.left) << c.dir;
    EXPECT_EQ(cells[2], c.right) << c.dir;
  }
  // At the end of the range the cells wrap (and so lie outside any map).
  const std::array<GridPos, 3> edge = Util().GetFrontCells(2, kUtilMax, 0);
  EXPECT_EQ(edge[0], (GridPos{kUtilMin, 0}));
}

TEST(GameUtiltyTest, RandRangeFollowsTheRunTimeGeneratorAndStaysInRange) {
  Os::SRand(20240613);
  std::set<int32_t> seen;
  for (int i = 0; i < 100000; ++i) {
    const int32_t v = Util().RandRange(3, 9);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 9);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 5, 6, 7, 8}));

  // The same draws as Os::Rand gives after the same seed.
  Os::SRand(77);
  std::vector<int32_t> drawn;
  for (int i = 0; i < 1000; ++i)
    drawn.push_back(Util().RandRange(-40, 1000));
  Os::SRand(77);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(drawn[size_t(i)], -40 + int32_t(Os::Rand() * 1040 / 32768)) << i;
  // The first draw after seed 1 is 41: 41 / 32768 of the range.
  Os::SRand(1);
  EXPECT_EQ(Util().RandRange(0, 32768), 41);

  // Reversed, empty and whole ranges.
  Os::SRand(5);
  for (int i = 0; i < 10000; ++i) {
    const int32_t down = Util().RandRange(9, 3);
    ASSERT_GT(down, 3);
    ASSERT_LE(down, 9);
    ASSERT_EQ(Util().RandRange(6, 6), 6);
    ASSERT_LT(Util().RandRange(kUtilMin, kUtilMax), kUtilMax);
  }
}

TEST(GameUtiltyTest, MouseDirectionAimsTenPixelsBelowTheCursor) {
  MouseManager mouse;
  EXPECT_EQ(GetMouseManager(), nullptr);
  // Without a manager the cursor is taken at (-1, -1): from (0, 0) that
  // is (-1, 9), down.
  EXPECT_EQ(Util().GetMouseDir(0, 0), 4);
  SetMouseManager(&mouse);
  mouse.SetMousePos(500, 290);
  EXPECT_EQ(Util().GetMouseDir(500, 100), 4);
  EXPECT_EQ(Util().GetMouseDir(500, 295), 4); // above the aim point, below the cursor
  EXPECT_EQ(Util().GetMouseDir(500, 300), 0); // on the aim point
  EXPECT_EQ(Util().GetMouseDir(500, 320), 0);
  EXPECT_EQ(Util().GetMouseDir(600, 300), 6);
  SetMouseManager(nullptr);
}

TEST(GameUtiltyTest, PathTimeCountsWalkedPointsAndSkipsStraightOnes) {
  struct Case {
    const char* what;
    std::vector<TrackPoint> path;
    int32_t ms;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"one point", {{1, 0}}, 250},
      {"straight, 3", {{1, 0}, {2, 0}, {3, 0}}, 500},
      {"straight, 4", {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 500},
      {"straight, 6", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, 750},
      {"bent at once", {{1, 0}, {1, 1}, {1, 2}}, 750},
      {"diagonal then down", {{1, 1}, {2, 2}, {2, 3}, {2, 4}}, 750},
      // The start stays where it is: from (0, 0), (1, -3) lies up (0) and
      // the way on is up-right (1), so (2, -4) is walked.
      {"measured from the start", {{0, -1}, {0, -2}, {1, -3}, {2, -4}}, 750},
      {"fractions truncate", {{1.9f, 0.5f}, {2.2f, 0.9f}, {3.0f, 0}}, 500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Util().EstimatePathTime(0, 0, c.path), c.ms) << c.what;
  const std::vector<TrackPoint> odd = {{std::numeric_limits<float>::quiet_NaN(), 1e30f}, {-1e30f, 0}};
  EXPECT_EQ(Util().EstimatePathTime(kUtilMax, kUtilMin, odd), 500); // no trap on bad points
}

namespace {

// A 10 x 10 map with the given cell lines; roles and dynamic blocks are
// put on the logic grid after the read.
struct StepMap {
  std::string cells;
  std::vector<GridPos> roles;
  std::vector<GridPos> dynamic;
};

bool LoadStepMap(TerrainCL& terrain, const StepMap& map) {
  if (!LoadTerrain(terrain, "size 10 10\n" + map.cells))
    return false;
  for (const GridPos& r : map.roles)
    terrain.TakeGrid(r.x, r.y);
  for (const GridPos& d : map.dynamic)
    terrain.SetDynamicBlock(d.x, d.y, 1);
  return true;
}

} // namespace

TEST(GameUtiltyTest, StepCellGoesRoundWallsButNotRoles) {
  // From (4, 6) toward (4, 1): ahead (4, 5), ahead-left (3, 5), ahead-right (5, 5).
  const std::string wall = "cell 4 5 flags=1\n";
  struct Case {
    const char* what;
    StepMap map;
    bool ignoreRoles;
    GridPos expect;
    int32_t sx = 4, sy = 6, tx = 4, ty = 1;
  };
  const Case cases[] = {
      {"open", {}, false, {4, 5}},
      {"wall ahead: left", {wall}, false, {3, 5}},
      {"wall ahead and left: right", {wall + "cell 3 5 flags=1\n"}, false, {5, 5}},
      {"walls all round", {wall + "cell 3 5 flags=1\ncell 5 5 flags=3\n"}, false, {}},
      {"role ahead: none at once", {"", {{4, 5}}}, false, {}},
      {"role ahead, roles ignored", {"", {{4, 5}}}, true, {4, 5}},
      {"dynamic block ahead: none at once", {"", {}, {{4, 5}}}, false, {}},
      {"dynamic block ahead, roles ignored", {"", {}, {{4, 5}}}, true, {}},
      {"wall with a pass mark", {"cell 4 5 flags=9\n"}, false, {4, 5}},
      {"role on a pass mark", {"cell 4 5 flags=8\n", {{4, 5}}}, false, {4, 5}},
      {"dynamic block on a pass mark", {"cell 4 5 flags=8\n", {}, {{4, 5}}}, false, {}},
      {"dynamic block on a wall: the sides", {wall, {}, {{4, 5}}}, false, {3, 5}},
      {"wall ahead, role left", {wall, {{3, 5}}}, false, {5, 5}},
      {"wall ahead, role left, roles ignored", {wall, {{3, 5}}}, true, {3, 5}},
      {"wall ahead, dynamic left", {wall, {}, {{3, 5}}}, true, {5, 5}},
      {"wall ahead, pass mark left", {wall + "cell 3 5 flags=9\n"}, false, {3, 5}},
      // Cells off the map are passed over, not taken for a block ahead.
      {"ahead off the map", {}, false, {0, 4}, 0, 5, -5, 0},
      {"all off the map", {}, false, {}, 4, 0, 4, -5},
      {"right edge", {}, false, {9, 3}, 9, 4, 12, 1},
      // A diagonal: from (4, 6) toward (8, 2) ahead is (5, 5), then (4, 5), (5, 6).
      {"diagonal, wall ahead", {"cell 5 5 flags=1\n"}, false, {4, 5}, 4, 6, 8, 2},
      {"start at the end of the range", {}, false, {}, kUtilMax, kUtilMax, 0, 0},
  };
  TerrainCL terrain(nullptr);
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadStepMap(terrain, c.map)) << c.what;
    const GridPos got = Util().FindStepCell(&terrain, c.sx, c.sy, c.tx, c.ty, c.ignoreRoles);
    EXPECT_EQ(got, c.expect) << c.what << ": " << CellText(got);
  }
  EXPECT_EQ(Util().FindStepCell(nullptr, 4, 6, 4, 1, false), GridPos{});
}

TEST(GameUtiltyTest, TwoStepsGoOnInTheDirectionOfTheFirst) {
  struct Case {
    const char* what;
    StepMap map;
    bool ignoreRoles;
    bool found;
    GridPos first, second;
    int32_t sx = 4, sy = 6;
  };
  const Case cases[] = {
      {"open", {}, false, true, {4, 5}, {4, 4}},
      // Round the wall up-left, and on up-left.
      {"round a wall", {"cell 4 5 flags=1\n"}, false, true, {3, 5}, {2, 4}},
      {"round a wall into another", {"cell 4 5 flags=1\ncell 2 4 flags=1\n"}, false, false},
      {"role on the second", {"", {{4, 4}}}, false, false},
      {"role on the second, roles ignored", {"", {{4, 4}}}, true, true, {4, 5}, {4, 4}},
      {"wall with a pass mark on the second", {"cell 4 4 flags=9\n"}, false, true, {4, 5}, {4, 4}},
      {"dynamic block on a pass mark on the second", {"cell 4 4 flags=8\n", {}, {{4, 4}}}, true, false},
      {"no first step", {"", {{4, 5}}}, false, false},
      // The second step would leave the map.
      {"second off the map", {}, false, false, {}, {}, 4, 1},
  };
  TerrainCL terrain(nullptr);
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadStepMap(terrain, c.map)) << c.what;
    GridPos first{99, 99}, second{99, 99};
    EXPECT_EQ(Util().FindTwoSteps(&terrain, c.sx, c.sy, 4, -20, c.ignoreRoles, first, second), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(first, c.first) << c.what << ": " << CellText(first);
      EXPECT_EQ(second, c.second) << c.what << ": " << CellText(second);
    } else {
      EXPECT_EQ(first, (GridPos{99, 99})) << c.what; // left as they were
      EXPECT_EQ(second, (GridPos{99, 99})) << c.what;
    }
  }
  GridPos first, second;
  EXPECT_FALSE(Util().FindTwoSteps(nullptr, 4, 6, 4, 1, false, first, second));
}
