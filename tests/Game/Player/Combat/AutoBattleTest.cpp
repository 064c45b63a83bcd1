// The automatic battle on the town map, and its search for a reachable cell
// on maps written by the map writer.
#include <cstdlib>
#include <filesystem>
#include <random>

#include "CombatTestSupport.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "Platform/Os/SystemPath.h"
#include "tools/MapDescription.h"

namespace {

constexpr uint64_t kBattleWolf = kMonsterIdBase + 21;

TEST_F(CombatTest, SwitchedOffTheBattleForgetsItsAnchorAndSkill) {
  CPlayerSelfCL& p = Me(10, 10);
  // Attribute 1 holds the job; 2 is the one that casts the bolt.
  p.GetProperty()->GetProp().attributes[1] = 2;
  Learn(CombatIds::kBattleBolt, 6);
  // Seven cells away the wolf is out of the bolt's range, so the battle has to walk. That gives
  // the empty path checked at the end something to have cleared.
  AddMonster(kBattleWolf, 17, 10);
  p.SetAutoBattle(true);
  Frame();
  EXPECT_EQ(p.GetAutoBattleAnchor(), (SceneCell{10, 10}));
  EXPECT_EQ(p.GetAutoBattleSkill(), CombatIds::kBattleBolt);
  p.SetAutoBattle(false);
  Frame();
  // A cell of -1, -1 and skill 0 stand for unset. The anchor was the cell the player stood on when
  // the battle began.
  EXPECT_EQ(p.GetAutoBattleAnchor(), (SceneCell{-1, -1}));
  EXPECT_EQ(p.GetAutoBattleSkill(), 0);
  EXPECT_TRUE(p.GetAutoPath().empty());
  p.ClearMoveReqList();
}

TEST_F(CombatTest, WarriorSelectsTheMonsterAndMageCastsInRangeOrWalks) {
  struct Case {
    const char* name;
    int32_t job;
    int32_t monsterX;
    bool selected, cast, walked;
  };
  // The walk comes last: it moves the player.
  const Case cases[] = {
      {"warrior", 1, 11, true, false, false},
      {"other job", 3, 11, false, false, false},
      {"mage in range", 2, 13, false, true, false},
      {"mage out of range", 2, 17, false, false, true},
  };
  CPlayerSelfCL& p = Me(10, 10);
  Learn(CombatIds::kBattleBolt, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net.frames.clear();
    p.GetProperty()->GetProp().attributes[1] = c.job;
    RDSmartPtr<CMonster> wolf = AddMonster(kBattleWolf, c.monsterX, 10);
    p.SetAutoBattle(true);
    Frame(2000);
    // The wolf is cast to RoleCL so that both sides are compared as pointers to the same base
    // class.
    EXPECT_EQ(p.GetSelectedRole().get() == static_cast<RoleCL*>(wolf.get()), c.selected);
    const auto casts = Sent(76);
    EXPECT_EQ(casts.size(), c.cast ? 1u : 0u);
    if (c.cast) {
      EXPECT_EQ(casts[0].U(0, 2), CombatIds::kBattleBolt);
      EXPECT_EQ(casts[0].U64(2), kBattleWolf);
    }
    // Both mage rows keep the wolf as battle target, in range or not; the warrior uses the
    // selected role instead and leaves this one empty.
    EXPECT_EQ(p.GetAutoBattleTarget().get() == static_cast<RoleCL*>(wolf.get()), c.job == 2);
    EXPECT_EQ(!Sent(17).empty(), c.walked);
    p.SetAutoBattle(false);
    p.ClearMoveReqList();
    // The targets and the role under the mouse are let go before the wolf is removed, because the
    // next row adds a new monster under the same id and must not meet the old one.
    p.ResetTargets();
    scene->SetMouseOverRole({});
    scene->RemoveMonster(kBattleWolf);
    p.SetState(kStateIdle);
  }
}

TEST_F(CombatTest, WithoutMonstersTheBattleWalksToAReachableCell) {
  CPlayerSelfCL& p = Me(10, 10);
  p.GetProperty()->GetProp().attributes[1] = 1;
  p.SetAutoBattle(true);
  Frame();
  ASSERT_FALSE(p.GetAutoPath().empty());
  const TrackPoint end = p.GetAutoPath().back();
  TerrainCL* terrain = scene->GetTerrain();
  EXPECT_FALSE(terrain->IsBlock(int(end.x), int(end.y)));
  // A walk starts unless the cell drawn was the player's own.
  if (int(end.x) != 10 || int(end.y) != 10) {
    EXPECT_FALSE(Sent(17).empty());
  }
  p.SetAutoBattle(false);
  p.ClearMoveReqList();
}

// The search as written out: a vector of the cells column by column, a
// tried cell erased from it.
SceneCell LiteralFindPos(TerrainCL& terrain, GameRandom& random, const SceneRect& rect, int32_t sx, int32_t sy) {
  // The order of the list decides which cell a drawn index means. In the rectangle 3, 1, 8, 4 with
  // its three rows, index 4 is column 1, row 1, which is cell (4, 2). The right and bottom edges
  // are not part of it.
  std::vector<SceneCell> cells;
  for (int32_t col = 0; col < rect.right - rect.left; ++col)
    for (int32_t row = 0; row < rect.bottom - rect.top; ++row)
      cells.push_back({rect.left + col, rect.top + row});
  Track path;
  while (!cells.empty()) {
    // Each try costs one draw, limited by the number of cells left, so the generator's state
    // afterwards tells how many cells were tried.
    const size_t i = size_t(std::abs(random.Next(int32_t(cells.size()))));
    const SceneCell c = cells[i];
    path.clear();
    // A blocked cell uses up its draw but is dropped without a path search.
    if (!terrain.IsBlock(c.x, c.y) && terrain.GetAStarTrack(sx, sy, c.x, c.y, path, 0))
      return c;
    // Erasing keeps the remaining cells in order. Filling the hole with the last cell would be
    // quicker but would make later draws pick other cells.
    cells.erase(cells.begin() + std::ptrdiff_t(i));
  }
  return {-1, -1};
}

class FindPosTest : public ::testing::Test {
protected:
  // The map of the rows ('.' open, '#' blocked), written and read back.
  void Load(const std::vector<std::string>& rows) {
    // The width is taken from the first row, so there must be at least one row and all must be
    // equally long.
    std::string text = "size " + std::to_string(rows[0].size()) + " " + std::to_string(rows.size()) + "\ngrid\n";
    for (const std::string& r : rows)
      text += r + "\n";
    const std::string path = Os::ExecutableDirectory() + "\\combat-find.map";
    GameTools::WriteMapFile(text, path);
    ASSERT_EQ(terrain.Read(path), 1);
  }
  TerrainCL terrain{nullptr};
};

TEST_F(FindPosTest, UnreachableRectangleTriesEveryCellOnceAndFindsNone) {
  Load({"#########", "#.#.....#", "###..#..#", "#.......#", "#########"});
  GameRandom random;
  // The copy is taken before the search, so both generators start from the same state and the
  // draws can be counted on it.
  GameRandom counted = random;
  // The path starts with a point in it, so finding it empty shows that a failed search clears what
  // the caller passed.
  Track path{{1, 1, 0}};
  const SceneRect rect{3, 1, 8, 4}; // open and blocked cells, none reachable from (1, 1)
  const SceneCell found = CPlayerSelfCL::FindPosInRect(terrain, random, rect, 1, 1, path);
  EXPECT_EQ(found, (SceneCell{-1, -1}));
  EXPECT_TRUE(path.empty());
  // The rectangle has columns 3 to 7 and rows 1 to 3, 15 cells and so 15 draws. The limit of 1
  // serves for every draw because only the state is compared, not the numbers.
  for (int i = 0; i < 5 * 3; ++i)
    counted.Next(1);
  EXPECT_EQ(random.State1(), counted.State1());
  EXPECT_EQ(random.State2(), counted.State2());
}

TEST_F(FindPosTest, PicksTheCellsOfTheListedSearchOnRandomMaps) {
  // The seed is fixed and the values are cut down with % instead of a library distribution, so
  // every standard library builds the same 200 maps.
  std::mt19937 maps(60);
  int found = 0;
  for (int m = 0; m < 200; ++m) {
    SCOPED_TRACE("map " + std::to_string(m));
    const int w = 4 + int(maps() % 13), h = 4 + int(maps() % 13);
    const int wallPercent = int(maps() % 70);
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
    for (std::string& row : rows)
      for (char& cell : row)
        cell = int(maps() % 100) < wallPercent ? '#' : '.';
    const int sx = int(maps() % uint32_t(w)), sy = int(maps() % uint32_t(h));
    // The start is opened after the walls are drawn, so the search never begins inside a wall.
    rows[size_t(sy)][size_t(sx)] = '.';
    Load(rows);
    SceneRect rect;
    rect.left = int(maps() % uint32_t(w));
    rect.top = int(maps() % uint32_t(h));
    // The rectangle has at least one column and stays on the map: with w = 10 and left = 7 the
    // right edge is 8, 9 or 10.
    rect.right = rect.left + 1 + int(maps() % uint32_t(w - rect.left));
    rect.bottom = rect.top + 1 + int(maps() % uint32_t(h - rect.top));
    GameRandom random;
    for (uint32_t skip = maps() % 50; skip != 0; --skip)
      random.Next(0);
    // The copy comes after the skipped draws, so both searches start from the same state, which
    // differs from map to map.
    GameRandom literal = random;
    Track path;
    const SceneCell got = CPlayerSelfCL::FindPosInRect(terrain, random, rect, sx, sy, path);
    const SceneCell want = LiteralFindPos(terrain, literal, rect, sx, sy);
    ASSERT_EQ(got, want);
    // Equal states show that the same number of cells was tried, not just that the same cell was
    // found.
    EXPECT_EQ(random.State1(), literal.State1());
    EXPECT_EQ(path.empty(), got.x == -1);
    found += got.x != -1 ? 1 : 0;
  }
  // Both outcomes were met.
  EXPECT_GT(found, 20);
  // At least one map must have no reachable cell, or the comparison would never cover a failed
  // search.
  EXPECT_LT(found, 200);
}

} // namespace
