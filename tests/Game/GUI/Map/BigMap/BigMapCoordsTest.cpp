// The big map's choice of map and its measures: zoom and scale from the
// picture and the map's size, the conversions between cells, picture and
// view, the map asked for by the world map or by a map entry, and what is
// kept while a picture is still loading or a map is unknown.
#include "BigMapFixture.h"
#include "Game/GameToServer/GameSence2Server.h"

namespace bigmap {

using BigMapCoords = BigMapTest;

TEST_F(BigMapCoords, PictureAndMapSizesGiveZoomScaleAndConversions) {
  struct Case {
    const char* map;
    float zoomX, zoomY, scaleX, scaleY;
    RDPoint picture34; // cell (3, 4) on the picture
    RDPoint view34;    // and in the view
  };
  const Case cases[] = {
      {"field", 2.0f, 373.0f / 186.0f, 7.6f, 6.2f, {22, 24}, {44, 48}},
      {"hall", 0.5f, 0.5f, 30.4f, 746.0f / 30.0f, {91, 99}, {45, 49}},
  };
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    const BigMapRequest request{"", c.map};
    Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &request, 0);
    map->UpDatedataM();
    EXPECT_FLOAT_EQ(map->GetZoomX(), c.zoomX);
    EXPECT_FLOAT_EQ(map->GetZoomY(), c.zoomY);
    EXPECT_FLOAT_EQ(map->GetScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(map->GetScaleY(), c.scaleY);
    EXPECT_EQ(map->LogicGridCoordToMapCoord(3, 4), c.picture34);
    EXPECT_EQ(map->MapCoordToClientCoord(c.picture34.x, c.picture34.y), c.view34);
    EXPECT_EQ(map->LogicGridCoordToClientCoord(3, 4), c.view34);
  }
  // On the field each step truncates: 45 / 2 = 22 picture pixels, 2 cells
  // across; 13 / 2.005 = 6 pixels, 0 cells down. The mouse converts in one
  // step: 13 / 12.43 = 1 cell down.
  const BigMapRequest field{"", "field"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &field, 0);
  map->UpDatedataM();
  EXPECT_EQ(map->MapCoordToLogicGridCoord(22, 24), (RDPoint{2, 3}));
  EXPECT_EQ(map->ClientCoordToLogicGridCoord(45, 13), (RDPoint{2, 0}));
  EXPECT_EQ(map->MouseCoordToLogicGridCoord(45, 13), (RDPoint{2, 1}));
  // A zone of 4 x 3 cells at (2, 20): from the view point of its corner to
  // that of the corner after it.
  const CanvasFill zone = map->GetRegionRenderRect(2, 20, 4, 3);
  EXPECT_EQ((RDPoint{zone.left, zone.top}), map->LogicGridCoordToClientCoord(2, 20));
  EXPECT_EQ((RDPoint{zone.right, zone.bottom}), map->LogicGridCoordToClientCoord(6, 23));
  // Cells far off any map stay in range.
  EXPECT_EQ(map->LogicGridCoordToClientCoord(INT32_MAX, INT32_MIN), (RDPoint{INT32_MAX, INT32_MIN}));
}

TEST_F(BigMapCoords, LoadingPictureUnknownMapAndEmptyMapKeepWhatWasMeasured) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  map->UpDatedataM();
  ASSERT_EQ(map->GetShownMap(), "field");
  ASSERT_TRUE(map->IsCurrentMap());
  EXPECT_EQ(Text(map, "MapNameEdit"), "原野");
  EXPECT_EQ(Child(map, "MapNameEdit")->GetTextColorM(), BigMapWindow::kMapNameColour);

  // The late map's picture answers 0 x 0 while it loads: nothing divides by
  // it, zoom and scale keep the field's values.
  const BigMapRequest late{"", "late"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &late, 0);
  for (int i = 0; i < 3; ++i)
    map->UpDatedataM();
  EXPECT_EQ(map->GetPictureId(), int32_t(kLatePicture));
  EXPECT_EQ(Text(map, "MapNameEdit"), "Late");
  EXPECT_FALSE(map->IsCurrentMap());
  EXPECT_FLOAT_EQ(map->GetZoomX(), 2.0f);
  EXPECT_FLOAT_EQ(map->GetScaleX(), 7.6f);
  // Once it has loaded, zoom and scale follow it without another rebuild.
  canvas.loading.clear();
  canvas.sizes[kLatePicture] = {608, 373};
  map->UpDatedataM();
  EXPECT_FLOAT_EQ(map->GetZoomX(), 1.0f);
  EXPECT_FLOAT_EQ(map->GetZoomY(), 1.0f);
  EXPECT_FLOAT_EQ(map->GetScaleX(), 15.2f);
  EXPECT_FLOAT_EQ(map->GetScaleY(), 373.0f / 30.0f);

  // A map without a map file has no size: the scale stays, the zoom is its
  // picture's.
  const BigMapRequest nofile{"", "nofile"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &nofile, 0);
  map->UpDatedataM();
  EXPECT_EQ(Text(map, "MapNameEdit"), "Nowhere");
  EXPECT_FLOAT_EQ(map->GetZoomX(), 2.0f);
  EXPECT_FLOAT_EQ(map->GetScaleX(), 15.2f);

  // A map the Map table does not hold: the name empties, the picture id is
  // 0, the rest stays.
  const BigMapRequest unknown{"", "nowhere"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &unknown, 0);
  map->UpDatedataM();
  EXPECT_EQ(Text(map, "MapNameEdit"), "");
  EXPECT_EQ(map->GetPictureId(), 0);
  EXPECT_FLOAT_EQ(map->GetZoomX(), 2.0f);
  EXPECT_FLOAT_EQ(map->GetScaleX(), 15.2f);
  EXPECT_FALSE(map->IsCurrentMap());
}

TEST_F(BigMapCoords, WorldMapAndMapEntryChooseTheMapShown) {
  // The world map's icon of the cave opens the big map on it.
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const BigMapRequest cave{"", "cave"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &cave, 0);
  EXPECT_EQ(map->GetShownMap(), "cave");
  EXPECT_EQ(map->GetPictureId(), int32_t(kCavePicture));
  EXPECT_EQ(Text(map, "MapNameEdit"), "Cave");
  EXPECT_FALSE(map->IsCurrentMap());
  // Without a request: the map the player stands on.
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, nullptr, 0);
  EXPECT_EQ(map->GetShownMap(), "field");
  EXPECT_TRUE(map->IsCurrentMap());

  // The game server moves the player to the hall: the open window follows.
  GameSence2Server handlers;
  CClientGS::EnterMapNtf entry{};
  CopyTextField(entry.mapKey, sizeof entry.mapKey, "hall");
  entry.cellX = 4;
  entry.cellY = 4;
  handlers.OnRecv_EnterMapNtf(&entry);
  ASSERT_EQ(Forms()->GetBigMapWindow(), map);
  EXPECT_EQ(map->GetShownMap(), "hall");
  EXPECT_TRUE(map->IsCurrentMap());
  EXPECT_EQ(Text(map, "MapNameEdit"), "Hall");
  map->UpDatedataM();
  EXPECT_FLOAT_EQ(map->GetZoomX(), 0.5f);

  // No map loaded (the scene cleared): nothing changes.
  GameSence::Instance()->ClearAll();
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &cave, 0);
  EXPECT_EQ(map->GetShownMap(), "hall");
}

} // namespace bigmap
