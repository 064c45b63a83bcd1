// Loading maps into the scene: the map file found through the Map table,
// its sounds, regions and jump-point marks; the same key, an unknown key and
// a missing or unsafe map file.
#include "SceneTestSupport.h"

#include <array>

#include "GameBaseLib/Audio/MapSoundMgr.h"
#include "GameBaseLib/Terrain/MapJumpGraph.h"

namespace {

using LoadMapTest = SceneTest;

// A local player that notes where the route sends it.
class RouteSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
  void SetAutoMove(int32_t id, int32_t x, int32_t y) override { moves.push_back({id, x, y}); }
  std::vector<std::array<int32_t, 3>> moves;
};

TEST_F(LoadMapTest, ATownLoadsWithItsNamesRegionsAndJumpMarks) {
  scene->LoadMap("town");
  TerrainCL* terrain = scene->GetTerrain();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->GetWidth(), FixtureIds::kMapWidth);
  EXPECT_EQ(scene->GetCurMapName(), "town");
  EXPECT_EQ(scene->GetMapShowName(), "Town");
  EXPECT_TRUE(boxes.empty());
  // The map folder of the client environment holds it.
  EXPECT_EQ(terrain->GetMapPath(), ClientEnvCL::Instance().GetMapDir() + "\\town.map");
  // The sounds were read from beside that file (a second plain read of the
  // same path is refused as already read).
  EXPECT_FALSE(CMapSoundMgr::Instance()->ReadMapSound(terrain->GetMapPath(), false));

  // Only the jump that shows its effect, at its rectangle's centre cell.
  const std::list<SceneCell> jumps(scene->GetJumpPointEffects());
  ASSERT_EQ(jumps.size(), 1u);
  const int32_t cx = FixtureIds::kJumpLeft + FixtureIds::kJumpWidth / 2;
  const int32_t cy = FixtureIds::kJumpTop + FixtureIds::kJumpHeight / 2;
  EXPECT_EQ(jumps.front(), (SceneCell{cx * 64 + 32, cy * 32 + 16}));

  // The safe regions: rectangles with right and bottom one past, border
  // cells one outside on the right and bottom, the corner left out, cells
  // on the statically blocked edge left out, the top-left listed twice.
  ASSERT_EQ(scene->GetSafeRegions().size(), 2u);
  EXPECT_EQ(scene->GetSafeRegions()[0], (SceneRect{4, 4, 7, 6}));
  EXPECT_EQ(scene->GetSafeRegions()[1], (SceneRect{0, 0, 2, 1}));
  const std::vector<SceneCell> border{{4, 4}, {7, 4}, {4, 5}, {7, 5}, {4, 4}, {4, 6},
                                      {5, 4}, {5, 6}, {6, 4}, {6, 6}, {1, 1}};
  EXPECT_EQ(scene->GetSafeBorders(), border);
  ASSERT_EQ(scene->GetAthleticsRegions().size(), 1u);
  EXPECT_EQ(scene->GetAthleticsRegions()[0], (SceneRect{10, 4, 13, 6}));
  EXPECT_EQ(scene->GetAthleticsBorders().size(), 10u);
  EXPECT_TRUE(scene->GetReliveRegions().empty()); // no relive table

  struct Case {
    int32_t x, y;
    bool safe, arena, arenaInclusive;
  };
  for (const Case& c :
       {Case{4, 4, true, false, false}, Case{6, 5, true, false, false}, Case{7, 4, false, false, false},
        Case{4, 6, false, false, false}, Case{13, 4, false, false, true}, Case{12, 5, false, true, true},
        Case{13, 6, false, false, true}, Case{14, 6, false, false, false}}) {
    EXPECT_EQ(scene->IsInSafeRegion(c.x, c.y), c.safe) << c.x << "," << c.y;
    EXPECT_EQ(scene->IsInAthleticsRegion(c.x, c.y), c.arena) << c.x << "," << c.y;
    EXPECT_EQ(scene->IsInAthleticsRegionInclusive(c.x, c.y), c.arenaInclusive) << c.x << "," << c.y;
  }
}

TEST_F(LoadMapTest, TheSameKeyOnlyForgetsTheTakenCells) {
  scene->LoadMap("town");
  TerrainCL* terrain = scene->GetTerrain();
  scene->GetGroundItems().push_back(GroundItemRecord{uint64_t(4) << 60, 1, 0, 5, 5});
  RDSmartPtr<CPlayer> player = AddPlayer(2, 8, 8);
  ASSERT_TRUE(player);
  EXPECT_TRUE(terrain->IsOccupied(8, 8));
  const size_t borders = scene->GetSafeBorders().size();

  scene->LoadMap("town");
  EXPECT_EQ(scene->GetTerrain(), terrain); // not read again
  EXPECT_FALSE(terrain->IsOccupied(8, 8));
  EXPECT_EQ(scene->GetGroundItems().size(), 1u);
  EXPECT_EQ(scene->GetPlayerList().size(), 1u);
  EXPECT_EQ(scene->GetSafeBorders().size(), borders);
}

TEST_F(LoadMapTest, AnUnknownKeyChangesNothing) {
  scene->LoadMap("town");
  TerrainCL* terrain = scene->GetTerrain();
  scene->GetGroundItems().push_back(GroundItemRecord{});
  scene->LoadMap("nowhere");
  scene->LoadMap(nullptr);
  EXPECT_EQ(scene->GetTerrain(), terrain);
  EXPECT_EQ(scene->GetCurMapName(), "town");
  EXPECT_EQ(scene->GetGroundItems().size(), 1u);
  EXPECT_TRUE(boxes.empty());
}

// A map file that is missing, or a Logic name that would leave the map
// folder (tables can be downloaded), shows the message and leaves no
// terrain; the frame then only copies the cursor and runs the delayed hits.
TEST_F(LoadMapTest, AMissingOrUnsafeMapFileLeavesNoTerrain) {
  struct Case {
    const char* key;
    const char* box;
  };
  for (const Case& c : {Case{"void", "void 文件加载失败，请尝试资源修复"},
                        Case{"escape", "..\\map\\town 文件加载失败，请尝试资源修复"}}) {
    SCOPED_TRACE(c.key);
    scene->LoadMap("town");
    scene->GetGroundItems().push_back(GroundItemRecord{});
    boxes.clear();
    scene->LoadMap(c.key);
    EXPECT_EQ(scene->GetTerrain(), nullptr);
    EXPECT_EQ(scene->GetCurMapName(), c.key);
    EXPECT_TRUE(scene->GetGroundItems().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.box);
  }
  EXPECT_EQ(scene->MakeMapFilePath("..\\map\\town"), "");

  RDSmartPtr<CPlayerSelf> self = MakeSelf(5, 5);
  RDSmartPtr<CPlayer> player = AddPlayer(2, 6, 6);
  scene->AddDelayedBeAttack(1, 2, -5, 0, 25);
  mouse.SetMousePos(100, 200);
  canvas.ops.clear();
  Advance(400);
  Frame(0, 0);
  EXPECT_TRUE(canvas.ops.empty());
  EXPECT_EQ(scene->GetCursorX(), 100);
  EXPECT_EQ(scene->GetCursorY(), 200);
  EXPECT_TRUE(scene->GetDelayedHits().empty());
}

// A loaded map takes the next jump off the route across maps: on to the
// next jump, on to the target, or off the route.
TEST_F(LoadMapTest, ALoadedMapStepsTheRouteAcrossMaps) {
  RDSmartPtr<RouteSelf> self(NewPooledRole<RouteSelf>(static_cast<ICanvas*>(&canvas)));
  scene->SetPlayerSelf(self.get());
  MapJumpGraph* route = MapJumpGraph::Instance();
  route->Build();
  ASSERT_GE(route->FindMapIndex("escape"), 0);
  const int32_t town = route->FindMapIndex("town"), voidMap = route->FindMapIndex("void");
  struct Case {
    const char* name;
    std::function<void()> plan;
    const char* load;
    std::vector<std::array<int32_t, 3>> moves;
    size_t routeLeft;
  };
  const Case cases[] = {
      {"arrived on the target's map",
       [&] { route->FindRoute("void", "town"), route->SetTarget("town", 7, 12, 13); },
       "town",
       {{7, 12, 13}},
       0},
      {"arrived elsewhere",
       [&] { route->FindRoute("void", "town"), route->SetTarget("void", 7, 12, 13); },
       "town",
       {},
       0},
      {"on to the next jump", [&] { route->FindRoute("void", "escape"); }, "town", {{0, 3, 25}}, 1},
      {"a map off the route", [&] { route->FindRoute("town", "escape"); }, "town", {}, 0},
      {"a next jump from elsewhere",
       [&] { route->AddRouteStep(town, voidMap), route->AddRouteStep(town, voidMap); },
       "town",
       {},
       0},
      {"no route", [] {}, "town", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->LoadMap("void");
    route->Reset();
    c.plan();
    self->moves.clear();
    scene->LoadMap(c.load);
    EXPECT_EQ(self->moves, c.moves);
    EXPECT_EQ(route->GetRouteSize(), c.routeLeft);
  }
  route->Reset();
}

TEST_F(LoadMapTest, LeavingTheWorldClearsEverything) {
  scene->LoadMap("town");
  AddPlayer(2, 6, 6);
  AddMonster(kMonsterIdBase | 1, 7, 7);
  AddNpc(kNpcIdBase | 1, 8, 8);
  scene->ClearAll();
  EXPECT_EQ(scene->GetTerrain(), nullptr);
  EXPECT_EQ(scene->GetCurMapName(), "");
  EXPECT_TRUE(scene->GetPlayerList().empty());
  EXPECT_TRUE(scene->GetMonsterList().empty());
  EXPECT_TRUE(scene->GetNpcList().empty());
}

} // namespace
