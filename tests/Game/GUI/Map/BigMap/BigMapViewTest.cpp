// The big map's view and window: when the view is drawn, its layers (the
// picture, the walking path, the zones, the own and team marks) read back
// from the view's own buffer, the mouse's cell and label, the click that
// walks, the zone boxes, and the window's life with the form manager.
#include "BigMapFixture.h"
#include "Game/Lua/LuaGameEvents.h"

namespace bigmap {

using BigMapView = BigMapTest;

std::string ImageAt(uint32_t id, RDPoint p, int32_t back = 0) {
  char line[64];
  std::snprintf(line, sizeof line, "image %u %d %d FFFFFFFF", id, p.x - back, p.y - back);
  return line;
}

// Frames drawn and run until the window is gone (its fade has run out).
void Drop(uint32_t handle) {
  for (int i = 0; i < 200 && RDWndBaseCL::FromHandle(handle) != nullptr; ++i) {
    RDGetUIManager()->RenderM(RDGetUIManager()->GetCanvas());
    RDGuiUpDatedataM();
  }
}

std::string FillAt(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t colour) {
  char line[64];
  std::snprintf(line, sizeof line, "fill %d %d %d %d %08X", l, t, r, b, colour);
  return line;
}

TEST_F(BigMapView, DrawnOnTheFirstFrameEveryTenthAndAfterAMouseMove) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->GetViewImage(), nullptr);
  EXPECT_EQ(map->GetViewImage()->GetWidth(), BigMapWindow::kViewWidth);
  EXPECT_EQ(map->GetViewImage()->GetHeight(), BigMapWindow::kViewHeight);
  std::string passes;
  for (int i = 0; i < 12; ++i)
    passes += char('0' + Frame(map));
  EXPECT_EQ(passes, "100000000010");
  // A move over the view: the next frame draws it again, then the count
  // starts over.
  MouseOver(map, 100, 100);
  passes.clear();
  for (int i = 0; i < 11; ++i)
    passes += char('0' + Frame(map));
  EXPECT_EQ(passes, "10000000001");
  // Each frame draws the finished view at its place, opaque.
  canvas.Clear();
  map->DrawM(&canvas);
  const std::vector<std::string> drawn = Lines(canvas.Records());
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0], ImageAt(map->GetViewImage()->GetId(), {BigMapWindow::kViewX, BigMapWindow::kViewY}));
  const std::vector<Record> blend = canvas.Records(kOpSetAlphaBlend);
  ASSERT_EQ(blend.size(), 2u);
  EXPECT_EQ(blend[0].Word(0), 0u);
  EXPECT_EQ(blend[1].Word(0), 1u);
}

TEST_F(BigMapView, LayersOfTheViewInOrder) {
  GiveTeam();
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  // The player at (10, 8) walks to (14, 10).
  me->GetPathRecord()->points = {{11, 8, 0}, {12, 9, 0}, {13, 9, 0}, {14, 10, 0}};
  // The safe, stall and revive boxes: each release flips its zone.
  for (const char* box : {"SafeCB", "StallCB", "ReliveCB"})
    Release(map, box);
  EXPECT_EQ(map->GetRegionFilter(), 0b1011u);
  // A release outside the box changes nothing.
  Release(map, "SafeCB", -5, -5);
  EXPECT_EQ(map->GetRegionFilter(), 0b1011u);

  const std::vector<std::string> lines = Lines(RunToRedraw(map));
  const auto at = [map](int32_t x, int32_t y) { return map->LogicGridCoordToClientCoord(x, y); };
  const auto zone = [map](int32_t left, uint32_t colour) {
    const CanvasFill r = map->GetRegionRenderRect(left, 20, 4, 3);
    return FillAt(r.left, r.top, r.right, r.bottom, colour);
  };
  const std::vector<std::string> expected = {
      // The picture, scaled into the view.
      "image 1990771001 0 0 FFFFFFFF",
      // The path: a dot on each point (zoom 2: step 1), the end mark.
      ImageAt(BigMapWindow::kPathDotImage, at(11, 8)), ImageAt(BigMapWindow::kPathDotImage, at(12, 9)),
      ImageAt(BigMapWindow::kPathDotImage, at(13, 9)), ImageAt(BigMapWindow::kPathEndImage, at(14, 10)),
      // The zones whose boxes are checked: safe (kind 0), stall (1), revive
      // (3); the others never.
      // (3); the others never. In the store's key order: by the texts of
      // their places.
      zone(20, BigMapWindow::kReliveZoneColour), zone(2, BigMapWindow::kSafeZoneColour),
      zone(8, BigMapWindow::kStallZoneColour),
      // The own mark (the mini map's marker, 7 x 7) centred on the player's
      // cell, then the team members on this map (7 x 7), not the one in the
      // cave.
      ImageAt(BigMapWindow::kOwnMarkImage, at(10, 8), 3), ImageAt(BigMapWindow::kTeamMarkImage, at(20, 10), 3),
      ImageAt(BigMapWindow::kTeamMarkImage, at(30, 20), 3)};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Text(map, "RolePosEdit"), "10, 8");
  // The dots are centred on their points (3 x 3 pictures), nothing else.
  const std::vector<std::string> centres = Only(Lines(RunToRedraw(map), true), "centre 1 1");
  EXPECT_EQ(centres.size(), 1u);
}

TEST_F(BigMapView, PathsMarksWithoutPicturesAndAnotherMap) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const auto at = [map](int32_t x, int32_t y) { return map->LogicGridCoordToClientCoord(x, y); };
  struct Case {
    const char* what;
    std::vector<PathRecord::Point> path;
    size_t dots;
    bool end;
  };
  const Case cases[] = {
      {"arrived: the last point is the player's cell", {{11, 8, 0}, {10, 8, 0}}, 0, false},
      {"one point: its end mark alone", {{12, 8, 0}}, 0, true},
      {"no path", {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    me->GetPathRecord()->points = c.path;
    const std::vector<std::string> lines = Lines(RunToRedraw(map));
    EXPECT_EQ(Only(lines, "image " + std::to_string(BigMapWindow::kPathDotImage)).size(), c.dots);
    EXPECT_EQ(Only(lines, "image " + std::to_string(BigMapWindow::kPathEndImage)).size(), c.end ? 1u : 0u);
  }
  // The hall's picture is four times the view: a dot on every sixth point.
  const BigMapRequest hall{"", "hall"};
  GameSence::Instance()->LoadMap("hall");
  me->SetCellPos(1, 1);
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &hall, 0);
  map->UpDatedataM();
  me->GetPathRecord()->points.clear();
  for (float x = 2; x <= 14; ++x)
    me->GetPathRecord()->points.push_back({x, 1, 0});
  std::vector<std::string> lines = Lines(RunToRedraw(map));
  EXPECT_EQ(Only(lines, "image " + std::to_string(BigMapWindow::kPathDotImage)),
            (std::vector<std::string>{ImageAt(BigMapWindow::kPathDotImage, at(2, 1)),
                                      ImageAt(BigMapWindow::kPathDotImage, at(8, 1))}));

  // Without the mark pictures: 3-pixel squares, white for the player, green
  // for a team member; without the dot picture no dots.
  GiveTeam();
  for (const uint32_t id : {BigMapWindow::kOwnMarkImage, BigMapWindow::kTeamMarkImage, BigMapWindow::kPathDotImage})
    canvas.sizes[id] = {0, 0};
  GameSence::Instance()->LoadMap("field");
  me->SetCellPos(10, 8);
  me->GetPathRecord()->points = {{11, 8, 0}, {14, 10, 0}};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, nullptr, 0);
  map->UpDatedataM();
  lines = Lines(RunToRedraw(map));
  const RDPoint self = at(10, 8), member = at(20, 10);
  EXPECT_EQ(
      lines,
      (std::vector<std::string>{
          "image 1990771001 0 0 FFFFFFFF", ImageAt(BigMapWindow::kPathEndImage, at(14, 10)),
          FillAt(self.x - 1, self.y - 1, self.x + 2, self.y + 2, BigMapWindow::kWhite),
          FillAt(member.x - 1, member.y - 1, member.x + 2, member.y + 2, BigMapWindow::kTeamColour),
          FillAt(at(30, 20).x - 1, at(30, 20).y - 1, at(30, 20).x + 2, at(30, 20).y + 2, BigMapWindow::kTeamColour)}));

  // Another map than the player's: its picture and its zones, nothing of
  // the player's.
  Release(map, "SafeCB");
  const BigMapRequest cave{"", "cave"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &cave, 0);
  lines = Lines(RunToRedraw(map));
  const CanvasFill caveZone = map->GetRegionRenderRect(1, 1, 2, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"image 1990771003 0 0 FFFFFFFF",
                                             FillAt(caveZone.left, caveZone.top, caveZone.right, caveZone.bottom,
                                                    BigMapWindow::kSafeZoneColour)}));
}

TEST_F(BigMapView, MouseCellTextAndLabel) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  map->UpDatedataM();
  const auto label = [this, map]() {
    canvas.Clear();
    map->DrawM(&canvas);
    const std::vector<std::string> texts = Only(Lines(canvas.Records()), "text");
    return texts.empty() ? std::string("<none>") : texts.back();
  };
  EXPECT_EQ(label(), "<none>");
  // View x / 15.2 across and y / 12.43 down: (100, 100) is cell (6, 8).
  // The label stands 35 pixels over the mouse, at its place in the window
  // (the view at (12, 101)).
  struct Case {
    int32_t x, y;
    const char* cell;
    const char* text;
  };
  const Case cases[] = {
      {100, 100, "6, 8", "text 112 166 FFFFFFFF 6 8"},
      // Cell (5, 5) is blocked: red. The player's own cell is not.
      {77, 63, "5, 5", "text 89 129 FFF04140 5 5"},
      {155, 100, "10, 8", "text 167 166 FFFFFFFF 10 8"},
      // Near the left and the top edges the label moves in.
      {20, 10, "1, 0", "text 52 111 FFFFFFFF 1 0"},
      // At the right edge it stays inside: five characters of 6 pixels.
      {600, 200, "39, 16", "text 590 266 FFFFFFFF 39 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    MouseOver(map, c.x, c.y);
    EXPECT_EQ(Text(map, "MousePosEdit"), c.cell);
    const uint32_t colour = std::string(c.cell) == "5, 5" ? BigMapWindow::kBlockedColour : BigMapWindow::kWhite;
    EXPECT_EQ(Child(map, "MousePosEdit")->GetTextColorM(), colour);
    EXPECT_EQ(label(), c.text);
  }
  // The label stays after the mouse has left, until the next move.
  EXPECT_EQ(label(), "text 590 266 FFFFFFFF 39 16");
  // On another map no cell is blocked for the player.
  const BigMapRequest cave{"", "cave"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &cave, 0);
  MouseOver(map, 77, 63);
  EXPECT_EQ(Child(map, "MousePosEdit")->GetTextColorM(), BigMapWindow::kWhite);
  EXPECT_EQ(label(), "text 89 129 FFFFFFFF 5 5");
}

TEST_F(BigMapView, ClickWalksThereOnTheNextFrame) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  map->UpDatedataM();
  me->hooks.clear();
  // (45, 13) of the view: 22 picture pixels, cell 2; 6 pixels, cell 0.
  Release(map, "BigMapCtrl", 45, 13);
  EXPECT_EQ(map->GetPendingWalk().x, 2);
  EXPECT_EQ(map->GetPendingWalk().y, 0);
  EXPECT_TRUE(me->Calls("SetAutoMove").empty());
  map->UpDatedataM();
  EXPECT_EQ(me->Calls("SetAutoMove"), std::vector<std::string>{"hook SetAutoMove -1 2 0"});
  EXPECT_EQ(map->GetPendingWalk().x, -1);
  map->UpDatedataM();
  EXPECT_EQ(me->Calls("SetAutoMove").size(), 1u);
  // Two clicks before a frame: the second.
  Release(map, "BigMapCtrl", 45, 13);
  Release(map, "BigMapCtrl", 300, 200);
  map->UpDatedataM();
  EXPECT_EQ(me->Calls("SetAutoMove").back(), "hook SetAutoMove -1 19 15");
  // A cell beyond the map goes to the player all the same, which decides.
  map->MoveToHandler(0, 0, 60, 45, 7);
  map->UpDatedataM();
  EXPECT_EQ(me->Calls("SetAutoMove").back(), "hook SetAutoMove 7 60 45");
  // A release outside the view, or over another map, walks nowhere.
  Release(map, "BigMapCtrl", 700, 10);
  const BigMapRequest cave{"", "cave"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &cave, 0);
  Release(map, "BigMapCtrl", 45, 13);
  map->UpDatedataM();
  EXPECT_EQ(me->Calls("SetAutoMove").size(), 3u);
  // Without a local player the pending walk is dropped.
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, nullptr, 0);
  Release(map, "BigMapCtrl", 45, 13);
  GameSence::Instance()->SetPlayerSelf(nullptr);
  map->UpDatedataM();
  EXPECT_EQ(map->GetPendingWalk().x, -1);
  EXPECT_EQ(me->Calls("SetAutoMove").size(), 3u);
}

TEST_F(BigMapView, OpenedOnceWithItsEventClosedByItsButtonAndForgottenWhenGone) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(luaEvents, std::vector<int>{LuaEvent::kBigMapShown});
  EXPECT_EQ(map->GetPosM(), (RDPoint{BigMapWindow::kX, BigMapWindow::kY}));
  // The view's control lies over the view, hit as a rectangle.
  auto* view = Child<RDWnd2DImageCL>(map, "BigMapCtrl");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPosM(), (RDPoint{BigMapWindow::kViewX, BigMapWindow::kViewY}));
  EXPECT_EQ(view->GetSizeM(), (RDSize{BigMapWindow::kViewWidth, BigMapWindow::kViewHeight}));
  // Shown again while open: the same window, no second event.
  Forms()->ShowBigMapWindow();
  EXPECT_EQ(Forms()->GetBigMapWindow(), map);
  EXPECT_EQ(luaEvents.size(), 1u);
  // The world map button opens the world map beside it.
  Release(map, "WorldMapBtn");
  EXPECT_NE(Forms()->GetWorldMapWnd(), nullptr);
  // A press dragged off the close button does nothing; a press closes.
  Release(map, "CloseBtn", -3, -3);
  EXPECT_EQ(Forms()->GetBigMapWindow(), map);
  Release(map, "CloseBtn");
  EXPECT_EQ(Forms()->GetBigMapWindow(), nullptr);

  // It fades out and goes; the next opening makes a new one.
  const uint32_t first = map->GetHandle();
  Drop(first);
  EXPECT_EQ(RDWndBaseCL::FromHandle(first), nullptr);

  // Closed by ESC (not through the manager), it frees its slot when it
  // goes.
  BigMapWindow* again = OpenMap();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(luaEvents.size(), 2u);
  const uint32_t handle = again->GetHandle();
  again->CloseM();
  EXPECT_EQ(Forms()->GetBigMapWindow(), again);
  Drop(handle);
  EXPECT_EQ(RDWndBaseCL::FromHandle(handle), nullptr);
  EXPECT_EQ(Forms()->GetBigMapWindow(), nullptr);
}

} // namespace bigmap
