// The terrain of a loaded map: walk test, occupancy, the answers outside the
// map, pack numbers, the header-only read, guide nodes, the ground effects
// (items and DrawEffect) and what happens when the pool has no block.
#include "GameBaseLib/Terrain/TerrainCL.h"

#include <gtest/gtest.h>

#include <fstream>
#include <type_traits>
#include <utility>

#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Terrain/MapBytes.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/RenderStates.h"
#include "TerrainTestSupport.h"

namespace {

// The process log, opened beside the test program before any test folder
// becomes the program folder (the fixture's base makes one).
class TerrainLogPin : public testing::Environment {
public:
  void SetUp() override { RDLogCL::Instance(); }
};
[[maybe_unused]] testing::Environment* const kTerrainLogPin = testing::AddGlobalTestEnvironment(new TerrainLogPin);

std::string TerrainLogText() {
  const auto log = Os::ReadWholeFile(Os::ExecutableDirectory() + "\\OALog.txt");
  return log ? std::string(log->begin(), log->end()) : std::string();
}

class TerrainTest : public AvatarWorld {
protected:
  TerrainRecordingCanvas tcanvas;
};

// Cells 0..4 of row 0: pass mark over a block, block, open, pass mark, fly
// block with the area flags 10-14 and values.
constexpr const char* kWalkMap = R"(size 5 2
cell 0 0 flags=9
cell 1 0 flags=1
cell 3 0 flags=8
cell 4 0 flags=0x7C02 l1=510200001 l2=510300002 l3=510400003 v6=17
)";

// Cells change through the terrain only, which keeps IsBlock's walk bytes:
// the map it holds is handed out for reading.
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<TerrainCL&>().GetDataServer())>>);

} // namespace

TEST_F(TerrainTest, WalkTestTable) {
  struct Case {
    const char* what;
    int x;
    int take;    // roles standing there
    int dynamic; // logic bit 20
    int blocked;
    int staticBlock;
  };
  const Case cases[] = {
      {"0x9 can be entered", 0, 0, 0, 0, 0},
      {"0x1 cannot", 1, 0, 0, 1, 1},
      {"0 can", 2, 0, 0, 0, 0},
      {"0 with a role on it", 2, 1, 0, 1, 0},
      {"0 with a dynamic block", 2, 0, 1, 1, 0},
      {"pass mark shared with a role", 3, 1, 0, 0, 0},
      {"pass mark with a dynamic block", 3, 0, 1, 1, 0},
      {"0x9 with a dynamic block", 0, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    TerrainCL terrain(nullptr);
    ASSERT_TRUE(LoadTerrain(terrain, kWalkMap));
    for (int i = 0; i < c.take; ++i)
      terrain.TakeGrid(c.x, 0);
    terrain.SetDynamicBlock(c.x, 0, c.dynamic);
    EXPECT_EQ(terrain.IsBlock(c.x, 0), c.blocked) << c.what;
    EXPECT_EQ(terrain.IsStaticBlock(c.x, 0), c.staticBlock) << c.what;
    EXPECT_EQ(terrain.IsDynamicBlock(c.x, 0), c.dynamic) << c.what;
    EXPECT_EQ(terrain.IsOccupied(c.x, 0), c.take > 0 ? 1 : 0) << c.what;
  }
  // SetBlock sets and clears bit 0 only.
  TerrainCL terrain(nullptr);
  ASSERT_TRUE(LoadTerrain(terrain, kWalkMap));
  terrain.SetBlock(2, 0, 1);
  EXPECT_EQ(terrain.IsBlock(2, 0), 1);
  EXPECT_EQ(terrain.GetCell(2, 0)->flags, 1u);
  terrain.SetBlock(0, 0, 0);
  EXPECT_EQ(terrain.GetCell(0, 0)->flags, 8u);
}

TEST_F(TerrainTest, CellQueriesInsideAndOutside) {
  TerrainCL terrain(nullptr);
  ASSERT_TRUE(LoadTerrain(terrain, kWalkMap));
  EXPECT_EQ(terrain.IsFlyBlock(4, 0), 1);
  EXPECT_EQ(terrain.IsFlyBlock(2, 0), 0);
  EXPECT_EQ(terrain.GetCellFlag10(4, 0) + terrain.GetCellFlag11(4, 0) + terrain.GetCellFlag12(4, 0) +
                terrain.GetCellFlag13(4, 0) + terrain.GetCellFlag14(4, 0),
            5);
  EXPECT_EQ(terrain.GetCellFlag10(2, 0), 0);
  EXPECT_EQ(terrain.GetLayer1Image(4, 0), 510200001u);
  EXPECT_EQ(terrain.GetLayer2Image(4, 0), 510300002u);
  EXPECT_EQ(terrain.GetLayer3Image(4, 0), 510400003u);
  EXPECT_EQ(terrain.GetCellValue6(4, 0), 17);
  EXPECT_EQ(terrain.IsPassMark(3, 0), 1);
  EXPECT_EQ(terrain.GetMapPath(), "test.map");

  // Outside a loaded map, in a terrain that never read one, and in one that
  // only read a header: every cell answers as outside.
  TerrainCL empty(nullptr);
  TerrainCL header(nullptr);
  TestProgramFolder folder;
  {
    const auto bytes = MapFileBytes(kWalkMap);
    std::ofstream(folder.System("walk.map"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  ASSERT_EQ(header.ReadHeader(folder.Path() + "\\walk.map"), 1);
  struct Probe {
    TerrainCL* terrain;
    int x, y;
  };
  const Probe probes[] = {{&terrain, -1, 0}, {&terrain, 5, 0}, {&terrain, 0, -1}, {&terrain, 0, 2},
                          {&empty, 0, 0},    {&header, 0, 0},  {&header, 4, 0}};
  for (const Probe& p : probes) {
    TerrainCL& t = *p.terrain;
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    t.TakeGrid(p.x, p.y); // nothing to mark
    t.SetBlock(p.x, p.y, 0);
    t.SetDynamicBlock(p.x, p.y, 1);
    EXPECT_EQ(t.IsBlock(p.x, p.y), 1);
    EXPECT_EQ(t.IsStaticBlock(p.x, p.y), 1);
    EXPECT_EQ(t.IsPassMark(p.x, p.y), 1);
    EXPECT_EQ(t.IsFlyBlock(p.x, p.y), 1);
    EXPECT_EQ(t.IsOccupied(p.x, p.y), 1);
    EXPECT_EQ(t.IsDynamicBlock(p.x, p.y), 0);
    EXPECT_EQ(t.GetCellFlag10(p.x, p.y) + t.GetCellFlag11(p.x, p.y) + t.GetCellFlag12(p.x, p.y) +
                  t.GetCellFlag13(p.x, p.y) + t.GetCellFlag14(p.x, p.y),
              0);
    EXPECT_EQ(t.GetLayer1Image(p.x, p.y) + t.GetLayer2Image(p.x, p.y) + t.GetLayer3Image(p.x, p.y), 0u);
    EXPECT_EQ(t.GetCellValue6(p.x, p.y), -1);
    EXPECT_EQ(t.GetCell(p.x, p.y), nullptr);
  }
  Track track{{7, 7, 0}};
  EXPECT_EQ(empty.GetAStarTrack(0, 0, 1, 0, track, 1), 0);
  EXPECT_EQ(track.size(), 1u);
}

TEST_F(TerrainTest, OccupancyCountsRolesUntilTheLastLeaves) {
  TerrainCL terrain(nullptr);
  ASSERT_TRUE(LoadTerrain(terrain, kWalkMap));
  terrain.TakeGrid(2, 1);
  terrain.TakeGrid(2, 1);
  terrain.ClearTakeGrid(2, 1);
  EXPECT_EQ(terrain.IsOccupied(2, 1), 1);
  EXPECT_EQ(terrain.IsBlock(2, 1), 1);
  terrain.ClearTakeGrid(2, 1);
  EXPECT_EQ(terrain.IsOccupied(2, 1), 0);
  EXPECT_EQ(terrain.IsBlock(2, 1), 0);
  terrain.ClearTakeGrid(2, 1); // a third changes nothing
  EXPECT_EQ(terrain.IsOccupied(2, 1), 0);
  terrain.TakeGrid(2, 1); // a known key at count 0 marks again
  EXPECT_EQ(terrain.IsOccupied(2, 1), 1);
  terrain.ClearTakeGrid(1, 1); // an unknown key
  EXPECT_EQ(terrain.IsOccupied(2, 1), 1);

  // Reset forgets every role and every dynamic block.
  terrain.TakeGrid(3, 1);
  terrain.SetDynamicBlock(0, 1, 1);
  terrain.ResetTakeGrid();
  EXPECT_EQ(terrain.IsOccupied(2, 1) + terrain.IsOccupied(3, 1) + terrain.IsDynamicBlock(0, 1), 0);
  terrain.ClearTakeGrid(2, 1); // forgotten: nothing to lower
  terrain.TakeGrid(2, 1);
  terrain.ClearTakeGrid(2, 1);
  EXPECT_EQ(terrain.IsOccupied(2, 1), 0);
}

TEST_F(TerrainTest, NeedPacksAreTheNumberedPackNames) {
  // The writer rebuilds pack names from the cells; the last section (no
  // pack names, 16 bytes) is replaced by one of our own.
  std::vector<uint8_t> bytes = MapFileBytes("size 2 2\n");
  ASSERT_GE(bytes.size(), 16u);
  bytes.resize(bytes.size() - 16);
  MapBytes packs;
  packs.U32(4).Text("abc").Text("0").Text("51235").Text("7");
  const MapBytes section = MapBytes().Section(5, packs);
  bytes.insert(bytes.end(), section.v.begin(), section.v.end());
  TerrainCL terrain(nullptr);
  ASSERT_EQ(terrain.ReadMemory(bytes.data(), bytes.size(), "packs.map"), 1);
  std::vector<int32_t> need{99};
  terrain.GetNeedPacks(need);
  EXPECT_EQ(need, (std::vector<int32_t>{51235, 7}));
}

TEST_F(TerrainTest, ReadHeaderFillsSizeTextsAndPathOnly) {
  TerrainCL terrain(&tcanvas);
  tcanvas.available.insert(300001234u);
  ASSERT_TRUE(LoadTerrain(terrain, "size 3 3\neffect 10 20 300001234 2 0\n"));
  ASSERT_EQ(terrain.GetEffectItems().size(), 1u);
  const std::string path = folder.Path() + "\\other.map";
  GameTools::WriteMapFile("size 40 30\ntext-a far town\ntext-b south\neffect 1 2 300005555 0 0\n", path);
  ASSERT_EQ(terrain.ReadHeader(path), 1);
  EXPECT_EQ(terrain.GetWidth(), 40);
  EXPECT_EQ(terrain.GetHeight(), 30);
  EXPECT_EQ(terrain.GetTextA(), "far town");
  EXPECT_EQ(terrain.GetTextB(), "south");
  EXPECT_EQ(terrain.GetMapPath(), path);
  // Neither the effects of the other map nor its cells.
  ASSERT_EQ(terrain.GetEffectRecords().size(), 1u);
  EXPECT_EQ(terrain.GetEffectRecords()[0].imageId, 300001234u);
  EXPECT_EQ(terrain.GetEffectItems().size(), 1u);
  EXPECT_EQ(terrain.GetCell(0, 0), nullptr);
  EXPECT_EQ(terrain.ReadHeader(folder.Path() + "\\missing.map"), 0);
  EXPECT_EQ(terrain.GetWidth(), 40);
}

TEST_F(TerrainTest, GuideNodesInsideTheGuideGridOnly) {
  // 33 x 22 cells: a guide grid of 3 x 2 blocks.
  TerrainCL terrain(nullptr);
  ASSERT_TRUE(LoadTerrain(terrain,
                          "size 33 22\nguide 2 1 cell=27,16 costs=0,0,0,11,0,0,0,0,0\n"
                          "guide 0 0 cell=5,5 costs=0,0,0,0,0,11,0,0,0\n"));
  EXPECT_EQ(terrain.GetGuideNode(2, 1).cellX, 27);
  EXPECT_EQ(terrain.GetGuideNode(0, 0).costs[5], 11);
  EXPECT_EQ(terrain.GetGuideNode(1, 0).row, -1); // in the grid, no node
  const int outside[][2] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {256, 0}, {2, 256}};
  for (const auto& o : outside) {
    const GuideNode& n = terrain.GetGuideNode(o[0], o[1]);
    EXPECT_EQ(n.row, -1);
    EXPECT_EQ(n.column, -1);
    EXPECT_EQ(n.cellX, -1);
    EXPECT_EQ(n.cellY, -1);
    for (int k = 0; k < 9; ++k)
      EXPECT_EQ(n.costs[k], 0);
  }
}

TEST_F(TerrainTest, GuideNodesAbove255DoNotAliasOthers) {
  // 2816 = 256 x 11 columns: block column 256 would land on row 1 column 0.
  TerrainCL terrain(nullptr);
  ASSERT_TRUE(LoadTerrain(terrain, "size 2827 22\nguide 0 1 cell=3,14 costs=0,0,0,0,0,5,0,0,0\n"));
  EXPECT_EQ(terrain.GetGuideNode(0, 1).cellX, 3);
  EXPECT_EQ(terrain.GetGuideNode(256, 0).row, -1);
}

TEST_F(TerrainTest, EffectItemsStandOnTheirPointAndDrawAdditively) {
  tcanvas.available = {300000001u, 300000002u};
  tcanvas.pictures[300000001u] = {40, 30, {0, 0, 40, 30}};
  tcanvas.pictures[300000002u] = {20, 10, {0, 0, 20, 10}};
  TerrainCL terrain(&tcanvas);
  // Bit 1 makes an item; bit 0 draws it additively; a missing image keeps
  // an item that draws nothing; bit 1 clear makes none.
  ASSERT_TRUE(LoadTerrain(terrain,
                          "size 4 4\n"
                          "effect 100 200 300000001 2 0\n"
                          "effect 300 400 300000002 3 0\n"
                          "effect 50 50 300000009 2 0\n"
                          "effect 60 60 300000001 0 0\n"));
  const auto& items = terrain.GetEffectItems();
  ASSERT_EQ(items.size(), 3u);
  float x = 0, y = 0;
  items[0]->GetPos(x, y);
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(y, 200.0f);
  EXPECT_EQ(items[0]->GetDrawX(), 80.0f);
  EXPECT_EQ(items[0]->GetDrawY(), 170.0f);
  EXPECT_EQ(items[2]->GetImageId(), 0u);
  EXPECT_EQ(items[0]->IsPointIn(100, 190) + items[0]->HitTestAvatar(100, 190) + items[0]->IsRole(), 0);

  tcanvas.calls.clear();
  for (const auto& item : items)
    item->Draw(1000, 1000, 0x12345678u); // offset and colour are not used
  using K = RecordingCanvas::Kind;
  const auto& c = tcanvas.calls;
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[0].kind, K::Draw);
  EXPECT_EQ(c[0].x, 80);
  EXPECT_EQ(c[0].y, 170);
  EXPECT_EQ(c[0].value, 0xFFFFFFFFu);
  EXPECT_EQ(c[1].kind, K::Flush);
  EXPECT_EQ(c[2].kind, K::Push);
  EXPECT_EQ(c[2].id, uint32_t(Gfx::kRsSrcBlend));
  EXPECT_EQ(c[2].value, 2u);
  EXPECT_EQ(c[3].kind, K::Push);
  EXPECT_EQ(c[3].id, uint32_t(Gfx::kRsDestBlend));
  EXPECT_EQ(c[3].value, 2u);
  EXPECT_EQ(c[4].kind, K::Draw);
  EXPECT_EQ(c[4].x, 290);
  EXPECT_EQ(c[4].y, 390);
  EXPECT_EQ(c[5].kind, K::Flush);
  EXPECT_EQ(c[6].kind, K::Pop);
  EXPECT_EQ(c[7].kind, K::Pop);
  EXPECT_EQ(c[6].id + c[7].id, uint32_t(Gfx::kRsSrcBlend + Gfx::kRsDestBlend));
}

TEST_F(TerrainTest, DrawEffectWindowAdditiveAndFailedImages) {
  // View 800 x 600 centred on (1000, 700): x from 1000 - 400 - 1024 = -424
  // to 1000 + 400 + 512 = 1912, y from 700 - 300 - 1024 = -624 to 1512.
  tcanvas.available = {300000001u, 300000002u};
  TerrainCL terrain(&tcanvas);
  ASSERT_TRUE(LoadTerrain(terrain,
                          "size 4 4\n"
                          "effect 1912 700 300000001 0 7\n"  // right edge: drawn
                          "effect 1913 700 300000001 0 8\n"  // one more: not
                          "effect -424 -624 300000001 0 9\n" // top-left corner: drawn
                          "effect 1000 1513 300000001 0 0\n" // below: not
                          "effect 1000 700 300000002 1 3\n"  // additive
                          "effect 1000 700 300000001 4 0\n"  // bits 2-4: kept, not drawn
                          "effect 1000 700 300000001 2 0\n"  // an item: not drawn here
                          "effect 1000 700 300000099 0 0\n"  // fails once
                          ));
  tcanvas.calls.clear();
  terrain.DrawEffect(700, 1000, &tcanvas, 800, 600);
  const auto& d = tcanvas.imageDraws;
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].x, 1912);
  EXPECT_EQ(d[0].frame, 7);
  EXPECT_EQ(d[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(d[1].x, -424);
  EXPECT_EQ(d[1].y, -624);
  EXPECT_EQ(d[2].id, 300000002u);
  EXPECT_EQ(d[2].frame, 3);
  EXPECT_EQ(d[3].id, 300000099u);
  const auto pushes = tcanvas.Of(RecordingCanvas::Kind::Push);
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_EQ(pushes[0].id, 19u);
  EXPECT_EQ(pushes[0].value, 2u);
  EXPECT_EQ(pushes[1].id, 20u);
  EXPECT_EQ(pushes[1].value, 2u);
  EXPECT_EQ(tcanvas.Of(RecordingCanvas::Kind::Pop).size(), 2u);
  EXPECT_EQ(tcanvas.Of(RecordingCanvas::Kind::Flush).size(), 4u);
  EXPECT_EQ(terrain.GetEffectRecords()[7].imageId, 0u);

  // The failed record is never tried again.
  tcanvas.imageDraws.clear();
  terrain.DrawEffect(700, 1000, &tcanvas, 800, 600);
  EXPECT_EQ(tcanvas.imageDraws.size(), 3u);
}

// A lap of -1 at the greatest speed divided the smallest integer by -1.
TEST_F(TerrainTest, MovingObjectsWhoseStampsDoNotGrowAreLeftOutAndLogged) {
  TerrainCL terrain(&tcanvas);
  ASSERT_TRUE(LoadTerrain(terrain,
                          "size 4 4\n"
                          "mover boat part=4101 stand-ms=0 move-ms=0 speed=2147483647 move=1,0 stand=0,0 "
                          "points=0,0,0;10,0,-1\n"
                          "mover raft part=4102 stand-ms=0 move-ms=0 speed=1 move=1,0 stand=0,0 "
                          "points=0,0,0;10,0,500;20,0,500\n"
                          "mover cart part=4103 stand-ms=0 move-ms=0 speed=2147483647 move=1,0 stand=0,0 "
                          "points=0,0,0;10,0,100\n"));
  ASSERT_EQ(terrain.GetMoveObjects().size(), 1u);
  EXPECT_EQ(terrain.GetMoveObjects()[0]->GetRecord().name, "cart");
  const std::string log = TerrainLogText();
  EXPECT_NE(log.find("the moving object of part 4101 has way-point stamps that do not grow"), std::string::npos);
  EXPECT_NE(log.find("the moving object of part 4102 has way-point stamps that do not grow"), std::string::npos);
  SetLogicClock(5000);
  float x = -1, y = -1;
  terrain.GetMoveObjects()[0]->GetPos(x, y);
  SetLogicClock(6000);
  terrain.GetMoveObjects()[0]->GetPos(x, y);
  EXPECT_GE(x, 0.0f);
  EXPECT_LE(x, 10.0f);
}

TEST_F(TerrainTest, NullPoolBlocksAreLeftOutAndLogged) {
  PoolStarvedTerrain terrain(&tcanvas);
  terrain.refuse = {0, 3};
  tcanvas.available = {300000001u};
  ASSERT_TRUE(LoadTerrain(terrain,
                          "size 4 4\n"
                          "effect 10 20 300000001 2 0\n"
                          "effect 30 40 300000001 2 0\n"
                          "mover boat part=4001 stand-ms=0 move-ms=0 speed=1 move=1,0 stand=0,0 points=\n"
                          "mover cart part=4002 stand-ms=0 move-ms=0 speed=1 move=1,0 stand=0,0 points=\n"));
  ASSERT_EQ(terrain.GetEffectItems().size(), 1u);
  float x = 0, y = 0;
  terrain.GetEffectItems()[0]->GetPos(x, y);
  EXPECT_EQ(x, 30.0f);
  ASSERT_EQ(terrain.GetMoveObjects().size(), 1u);
  EXPECT_EQ(terrain.GetMoveObjects()[0]->GetRecord().name, "boat");
  const std::string log = TerrainLogText();
  EXPECT_NE(log.find("no pool memory for the ground effect 300000001 at (10, 20)"), std::string::npos);
  EXPECT_NE(log.find("no pool memory for the moving object of part 4002"), std::string::npos);
}
