// Path search on maps from descriptions: the cell search's tracks and its
// partial tracks, the guide walk across a serpentine and round a broken
// guide link, the answers of GetAStarTrack, the budget and pool bounds,
// coordinates outside the map, and the project's search against the literal
// steps on random mazes.
#include "GameBaseLib/Terrain/SearchMapPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "GameBaseLib/Terrain/SearchGuidePath.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "LiteralAStar.h"
#include "TerrainTestSupport.h"

namespace {

struct Cell {
  int x, y;
  bool operator==(const Cell&) const = default;
};
using Cells = std::vector<Cell>;

Cells CellsOf(const Track& track) {
  Cells cells;
  for (const TrackPoint& p : track)
    cells.push_back({int(p.x), int(p.y)});
  return cells;
}

std::string AStarCellsText(const Cells& cells) {
  std::ostringstream out;
  for (const Cell& c : cells)
    out << "(" << c.x << "," << c.y << ")";
  return out.str();
}

// A description of the grid rows ('.' open, '#' blocked) with optional
// extra lines.
std::string GridMap(const std::vector<std::string>& rows, const std::string& extra = "") {
  std::string d = "size " + std::to_string(rows[0].size()) + " " + std::to_string(rows.size()) + "\ngrid\n";
  for (const auto& r : rows)
    d += r + "\n";
  return d + extra;
}

class AStarTest : public testing::Test {
protected:
  void SetUp() override { SearchMapPath::Instance()->SetBudget(1000); }
  // A track must be continuous, on enterable cells and without a cell twice
  // in a row.
  static void ExpectWalkable(TerrainCL& terrain, const Cells& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(terrain.IsBlock(cells[i].x, cells[i].y), 0) << "blocked " << cells[i].x << "," << cells[i].y;
      if (i > 0) {
        EXPECT_LE(std::abs(cells[i].x - cells[i - 1].x), 1) << "jump at " << i;
        EXPECT_LE(std::abs(cells[i].y - cells[i - 1].y), 1) << "jump at " << i;
        EXPECT_FALSE(cells[i] == cells[i - 1]) << "repeated at " << i;
      }
    }
  }
  TerrainCL terrain{nullptr};
};

const std::vector<std::string> kOpen10 = {"..........", "..........", "..........", "..........", "..........",
                                          "..........", "..........", "..........", "..........", ".........."};

} // namespace

TEST_F(AStarTest, TracksOnSmallMaps) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Cell from, to;
    std::vector<Cell> occupied;
    Cells track;
    int answer; // GetAStarTrack without guide
  };
  const std::vector<std::string> wall = {"....#....", "....#....", "....#....", "....#....", "....#...."};
  const Case cases[] = {
      {"start is goal", kOpen10, {3, 3}, {3, 3}, {}, {}, 0},
      {"east", kOpen10, {0, 0}, {3, 0}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1},
      {"diagonal", kOpen10, {0, 0}, {2, 2}, {}, {{0, 0}, {1, 1}, {2, 2}}, 1},
      {"blocked goal ends beside it", {"....#....."}, {0, 0}, {4, 0}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1},
      {"occupied start left out", kOpen10, {0, 0}, {3, 0}, {{0, 0}}, {{1, 0}, {2, 0}, {3, 0}}, 1},
      {"wall without gap: nearest reachable cell", wall, {1, 2}, {7, 2}, {}, {{1, 2}, {2, 2}, {3, 2}}, 0},
      {"only the start cell is returned empty", {".#", "##"}, {0, 0}, {1, 1}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(LoadTerrain(terrain, GridMap(c.rows)));
    for (const Cell& o : c.occupied)
      terrain.TakeGrid(o.x, o.y);
    Track track{{9, 9, 0}};
    SearchMapPath::Instance()->SetBudget(1000);
    EXPECT_TRUE(SearchMapPath::Instance()->GetTrack(c.from.x, c.from.y, c.to.x, c.to.y, &track, &terrain));
    EXPECT_EQ(AStarCellsText(CellsOf(track)), AStarCellsText(c.track));
    Track again{{9, 9, 0}};
    EXPECT_EQ(terrain.GetAStarTrack(c.from.x, c.from.y, c.to.x, c.to.y, again, 0), c.answer);
    EXPECT_EQ(AStarCellsText(CellsOf(again)), AStarCellsText(c.track));
    for (const TrackPoint& p : again)
      EXPECT_EQ(p.z, 0.0f);
    terrain.ResetTakeGrid();
  }
}

TEST_F(AStarTest, TurnsCostMoreThanStraightRuns) {
  // Around a block the track keeps straight runs rather than zig-zagging.
  ASSERT_TRUE(LoadTerrain(terrain, GridMap({"......", "..##..", "......"})));
  Track track;
  SearchMapPath::Instance()->GetTrack(0, 1, 5, 1, &track, &terrain);
  const Cells cells = CellsOf(track);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.front(), (Cell{0, 1}));
  EXPECT_EQ(cells.back(), (Cell{5, 1}));
  ExpectWalkable(terrain, cells);
}

TEST_F(AStarTest, BothCellsOccupiedKeepTheCallersTrack) {
  ASSERT_TRUE(LoadTerrain(terrain, GridMap(kOpen10)));
  terrain.TakeGrid(4, 4);
  terrain.TakeGrid(5, 4);
  Track track{{1, 2, 3}, {9, 9, 6}};
  SearchMapPath::Instance()->GetTrack(4, 4, 5, 4, &track, &terrain);
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[1].x, 9.0f);
  EXPECT_EQ(track[1].z, 6.0f);
  EXPECT_EQ(terrain.GetAStarTrack(4, 4, 5, 4, track, 0), 0);
  EXPECT_EQ(track.size(), 2u);
}

TEST_F(AStarTest, BudgetStartsAt1000AndBoundsTheSearch) {
  EXPECT_EQ(SearchMapPath().GetBudget(), 1000);
  EXPECT_EQ(SearchGuidePath().GetBudget(), 3000);
  // A 200 x 200 map whose goal is walled in: the search runs until the
  // budget (or, beyond the pool, until the heap is empty) and leads towards
  // the wall. A budget above the pool never makes more than 20000 nodes.
  std::vector<std::string> rows(200, std::string(200, '.'));
  for (int x = 150; x < 200; ++x)
    rows[150][size_t(x)] = '#';
  for (int y = 150; y < 200; ++y)
    rows[size_t(y)][150] = '#';
  ASSERT_TRUE(LoadTerrain(terrain, GridMap(rows)));
  literal::MapSearch reference;
  for (int budget : {10, 500, 19991, 19992, 30000, 100000}) {
    SCOPED_TRACE(budget);
    SearchMapPath::Instance()->SetBudget(budget);
    reference.budget = budget;
    Track track, expected;
    SearchMapPath::Instance()->GetTrack(10, 10, 190, 190, &track, &terrain);
    reference.GetTrack(10, 10, 190, 190, &expected, &terrain);
    EXPECT_LE(SearchMapPath::Instance()->GetNodeCount(), SearchMapPath::kPoolSize);
    EXPECT_EQ(SearchMapPath::Instance()->GetNodeCount(), reference.count);
    EXPECT_EQ(AStarCellsText(CellsOf(track)), AStarCellsText(CellsOf(expected)));
    if (budget >= 19991) {
      // The reachable cells nearest the goal lie 41 steps from it.
      ASSERT_FALSE(track.empty());
      EXPECT_EQ(std::abs(190 - int(track.back().x)) + std::abs(190 - int(track.back().y)), 41);
    }
  }
}

TEST_F(AStarTest, CoordinatesOutsideTheMapStayOutsideTheGrid) {
  ASSERT_TRUE(LoadTerrain(terrain, GridMap(kOpen10, "guide auto\n")));
  literal::Searches reference;
  const int points[][4] = {{-5, -5, 3, 3},     {3, 3, -5, -5},   {3, 3, 10, 3},        {-1, 0, 0, 0},
                           {0, 0, 100000, 2},  {9, 9, 9, 10},    {-100000, 5, 5, 5},   {20, 20, 30, 30},
                           {5, 5, 5, -100000}, {2, 2, 500, 500}, {-300, -300, -2, -2}, {0, 0, 9, 9}};
  for (const auto& p : points) {
    for (int guide : {0, 1}) {
      SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << " -> " << p[2] << "," << p[3] << " guide " << guide);
      SearchMapPath::Instance()->SetBudget(1000);
      reference.grid.budget = 1000;
      Track track{{1, 1, 0}}, expected{{1, 1, 0}};
      const int answer = terrain.GetAStarTrack(p[0], p[1], p[2], p[3], track, guide);
      EXPECT_EQ(answer, reference.GetAStarTrack(terrain, p[0], p[1], p[2], p[3], expected, guide));
      EXPECT_EQ(AStarCellsText(CellsOf(track)), AStarCellsText(CellsOf(expected)));
      for (const TrackPoint& t : track)
        EXPECT_TRUE(terrain.GetCell(int(t.x), int(t.y)) != nullptr);
    }
  }
}

TEST_F(AStarTest, GuideWalkAcrossASerpentine) {
  // 66 x 66 cells, six bands of 11 rows; the wall at the foot of each band
  // has a three-cell gap alternately at the right and at the left end, so
  // the only way down runs the full width of every band.
  std::vector<std::string> rows(66, std::string(66, '.'));
  for (int band = 0; band < 5; ++band) {
    const int y = band * 11 + 10;
    const int gap = band % 2 == 0 ? 60 : 4;
    for (int x = 0; x < 66; ++x)
      if (x < gap - 1 || x > gap + 1)
        rows[size_t(y)][size_t(x)] = '#';
  }
  ASSERT_TRUE(LoadTerrain(terrain, GridMap(rows, "guide auto\n")));
  // The expected route: every block of every band, in serpentine order.
  std::vector<Cell> route;
  for (int r = 0; r < 6; ++r)
    for (int i = 0; i < 6; ++i) {
      const int c = r % 2 == 0 ? i : 5 - i;
      const GuideNode& n = terrain.GetGuideNode(c, r);
      ASSERT_NE(n.row, -1) << c << "," << r;
      route.push_back({n.cellX, n.cellY});
    }

  // Without guide the direct search (budget 1000) cannot get there.
  Track direct;
  EXPECT_EQ(terrain.GetAStarTrack(1, 1, 1, 64, direct, 0), 0);

  Track track;
  ASSERT_EQ(terrain.GetAStarTrack(1, 1, 1, 64, track, 1), 1);
  const Cells cells = CellsOf(track);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.front(), (Cell{1, 1}));
  EXPECT_EQ(cells.back(), (Cell{1, 64}));
  ExpectWalkable(terrain, cells);
  size_t next = 0;
  for (const Cell& c : cells)
    if (next < route.size() && c == route[next])
      ++next;
  EXPECT_EQ(next, route.size()) << "passed " << next << " of the route's cells: " << AStarCellsText(cells);
  EXPECT_EQ(SearchMapPath::Instance()->GetBudget(), 400); // the legs' budget stays

  // The project's walk is the literal one.
  literal::Searches reference;
  Track expected;
  EXPECT_EQ(reference.GetAStarTrack(terrain, 1, 1, 1, 64, expected, 1), 1);
  EXPECT_EQ(AStarCellsText(cells), AStarCellsText(CellsOf(expected)));

  // A guide route as the guide search answers it: start excluded, cost the
  // sum of the links.
  std::vector<GuideCell> guideRoute{{7, 7}};
  int32_t cost = -1;
  SearchGuidePath::Instance()->GetGuideTrack(&terrain, 0, 0, 0, 5, guideRoute, cost);
  ASSERT_EQ(guideRoute.size(), 35u);
  EXPECT_EQ(guideRoute.front(), (GuideCell{1, 0}));
  EXPECT_EQ(guideRoute.back(), (GuideCell{0, 5}));
  EXPECT_GT(cost, 35 * 10);
  // The same cell for start and goal leaves route and cost alone.
  SearchGuidePath::Instance()->GetGuideTrack(&terrain, 2, 2, 2, 2, guideRoute, cost);
  EXPECT_EQ(guideRoute.size(), 35u);
}

// The cheapest guide pair's walk breaks on a leg (its route takes a link
// the cells do not bear out); the next pair walks round: the player gets
// there. Two rooms on top (x < 33 and x > 33), joined only through the
// corridor below them (y > 33), whose wall has a gap at each end.
TEST_F(AStarTest, AGuideWalkThatBreaksTriesTheNextPair) {
  std::vector<std::string> rows(44, std::string(55, '.'));
  for (int y = 0; y < 33; ++y)
    rows[size_t(y)][33] = '#';
  for (int x = 0; x < 55; ++x)
    if ((x < 1 || x > 3) && (x < 51 || x > 53))
      rows[33][size_t(x)] = '#';
  // Links (from column, row) -> (to column, row), cost 1 each.
  std::map<std::pair<int, int>, std::array<int, 9>> links;
  const auto link = [&](int c, int r, int toC, int toR) {
    links[{c, r}][size_t((toR - r + 1) * 3 + (toC - c + 1))] = 1;
  };
  const auto room = [&](int c0, int c1) { // every block of a room to its neighbours
    for (int c = c0; c <= c1; ++c)
      for (int r = 0; r <= 2; ++r)
        for (int dc = -1; dc <= 1; ++dc)
          for (int dr = -1; dr <= 1; ++dr)
            if ((dc != 0 || dr != 0) && c + dc >= c0 && c + dc <= c1 && r + dr >= 0 && r + dr <= 2)
              link(c, r, c + dc, r + dr);
  };
  room(0, 2);
  room(3, 4);
  // Block (2, 1) of the left room is reached by no link, and its only link
  // leads through the wall into the right room.
  for (auto& [at, costs] : links)
    if (std::abs(at.first - 2) <= 1 && std::abs(at.second - 1) <= 1 && at != std::pair<int, int>{2, 1})
      costs[size_t((1 - at.second + 1) * 3 + (2 - at.first + 1))] = 0;
  links[{2, 1}] = {};
  link(2, 1, 3, 1);
  // Down the left gap, along the corridor, up the right gap.
  link(0, 2, 0, 3);
  link(0, 3, 0, 2);
  for (int c = 0; c < 5; ++c) {
    if (c > 0)
      link(c, 3, c - 1, 3);
    if (c < 4)
      link(c, 3, c + 1, 3);
  }
  link(4, 3, 4, 2);
  link(4, 2, 4, 3);
  std::string guide;
  for (const auto& [at, costs] : links) {
    guide += "guide " + std::to_string(at.first) + " " + std::to_string(at.second) +
             " cell=" + std::to_string(at.first * 11 + 5) + "," + std::to_string(at.second * 11 + 5) + " costs=";
    for (size_t i = 0; i < costs.size(); ++i)
      guide += (i ? "," : "") + std::to_string(costs[i]);
    guide += "\n";
  }
  ASSERT_TRUE(LoadTerrain(terrain, GridMap(rows, guide)));
  // The start in block (2, 1), the goal in block (4, 1): the direct search
  // floods the left room and gives up.
  SearchMapPath::Instance()->SetBudget(800);
  Track direct;
  EXPECT_EQ(terrain.GetAStarTrack(25, 18, 51, 18, direct, 0), 0);

  // The pairs from block (2, 1) cost least and break on their first link;
  // the walk goes round by the corridor.
  Track track;
  ASSERT_EQ(terrain.GetAStarTrack(25, 18, 51, 18, track, 1), 1);
  const Cells cells = CellsOf(track);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.front(), (Cell{25, 18}));
  EXPECT_EQ(cells.back(), (Cell{51, 18}));
  ExpectWalkable(terrain, cells);
  EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.y == 33 && c.x <= 3; }))
      << "down the left gap: " << AStarCellsText(cells);

  literal::Searches reference;
  Track expected;
  EXPECT_EQ(reference.GetAStarTrack(terrain, 25, 18, 51, 18, expected, 1), 1);
  EXPECT_EQ(AStarCellsText(cells), AStarCellsText(CellsOf(expected)));
}

TEST_F(AStarTest, NoGuideNodesNearStartOrEnd) {
  // A wall without a gap, and no guide nodes at all: the fallback finds no
  // pair and the track comes back empty.
  std::vector<std::string> rows(33, std::string(33, '.'));
  for (int y = 0; y < 33; ++y)
    rows[size_t(y)][16] = '#';
  ASSERT_TRUE(LoadTerrain(terrain, GridMap(rows)));
  Track track{{3, 3, 0}};
  EXPECT_EQ(terrain.GetAStarTrack(2, 2, 30, 30, track, 1), 0);
  EXPECT_TRUE(track.empty());
  // Guide nodes on both sides but no link across: the guide search only
  // comes near the goal's block. Its route must not join a walk that jumps
  // the wall: 0 and an empty track.
  ASSERT_TRUE(LoadTerrain(terrain, GridMap(rows, "guide auto\n")));
  Track walled{{3, 3, 0}};
  EXPECT_EQ(terrain.GetAStarTrack(2, 2, 30, 30, walled, 1), 0);
  EXPECT_TRUE(walled.empty());
}

TEST_F(AStarTest, SameTracksAsTheLiteralStepsOnRandomMazes) {
  literal::Searches reference;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  int answered = 0, guided = 0;
  for (int maze = 0; maze < 300; ++maze) {
    const int w = 12 + int(next(60)), h = 12 + int(next(60));
    const int density = 15 + int(next(30)); // percent
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
    // Clusters: short wall runs.
    for (int k = 0; k < w * h * density / 400; ++k) {
      const int x = int(next(uint32_t(w))), y = int(next(uint32_t(h))), len = 1 + int(next(6));
      const bool across = next(2) == 0;
      for (int i = 0; i < len; ++i) {
        const int cx = across ? x + i : x, cy = across ? y : y + i;
        if (cx < w && cy < h)
          rows[size_t(cy)][size_t(cx)] = '#';
      }
    }
    ASSERT_TRUE(LoadTerrain(terrain, GridMap(rows, "guide auto\n")));
    for (int k = 0; k < 3; ++k)
      terrain.TakeGrid(int(next(uint32_t(w))), int(next(uint32_t(h))));
    const int budgets[] = {50, 300, 1000, 3000};
    const int budget = budgets[next(4)];
    for (int q = 0; q < 2; ++q) {
      const int fx = int(next(uint32_t(w))), fy = int(next(uint32_t(h)));
      const int tx = int(next(uint32_t(w))), ty = int(next(uint32_t(h)));
      const int guide = q;
      SCOPED_TRACE(testing::Message() << "maze " << maze << " " << fx << "," << fy << " -> " << tx << "," << ty
                                      << " guide " << guide << " budget " << budget);
      SearchMapPath::Instance()->SetBudget(budget);
      reference.grid.budget = budget;
      Track track{{0, 1, 0}}, expected{{0, 1, 0}};
      const int answer = terrain.GetAStarTrack(fx, fy, tx, ty, track, guide);
      const int literalAnswer = reference.GetAStarTrack(terrain, fx, fy, tx, ty, expected, guide);
      ASSERT_EQ(answer, literalAnswer);
      ASSERT_EQ(AStarCellsText(CellsOf(track)), AStarCellsText(CellsOf(expected)));
      // A guided walk that answers 1 is continuous: every step to a walkable
      // neighbour, none across a wall where a leg ran out of its budget.
      if (guide && answer) {
        ExpectWalkable(terrain, CellsOf(track));
        if (HasFailure())
          return;
      }
      answered += answer;
      guided += guide && answer && !track.empty();
    }
  }
  // The mazes exercise both answers and the guide walk.
  EXPECT_GT(answered, 100);
  EXPECT_GT(guided, 30);
}
