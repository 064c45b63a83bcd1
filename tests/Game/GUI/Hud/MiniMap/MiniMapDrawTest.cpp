// The mini map's off-screen picture, read back from the canvas's records:
// when it is redrawn, the view and its shift at the picture's edges, the
// dots of the roles, the NPC names, and the player's own marker.
#include "Game/Shell/GameSenceCL.h"
#include "MiniMapFixture.h"

namespace minimap {
namespace {

using MiniMapDraw = MiniMapTest;

struct Fill {
  int32_t left, top, right, bottom;
  uint32_t colour;
  bool operator==(const Fill&) const = default;
};

std::vector<Fill> Fills(const std::vector<Record>& records) {
  std::vector<Fill> out;
  for (const Record& r : records)
    out.push_back({r.Int(0), r.Int(1), r.Int(2), r.Int(3), r.Word(4)});
  return out;
}

Fill Dot(int32_t x, int32_t y, uint32_t colour) { return {x - 1, y - 1, x + 2, y + 2, colour}; }

TEST_F(MiniMapDraw, RedrawsEveryTenthFrameWhileUnfoldedAndDrawsTheImageEachFrame) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  ASSERT_GT(RunToRedraw(map), 0);
  const uint32_t surface = map->GetMapImage()->GetId();
  EXPECT_EQ(Records(kOpBeginTarget)[0].Word(0), surface);
  EXPECT_EQ(RunToRedraw(map), int(LittleMap::kRedrawEvery));
  // The finished image every frame, at its place in the window.
  ClearRecords();
  map->DrawM(RDGetUICanvas());
  const std::vector<Record> images = Records(kOpDrawImage);
  ASSERT_FALSE(images.empty());
  EXPECT_EQ(images[0].Word(0), surface);
  int32_t ox = 0, oy = 0;
  RDGetUICanvas()->GetOrigin(&ox, &oy);
  EXPECT_EQ(images[0].Float(1), float(ox + LittleMap::kImageX));
  EXPECT_EQ(images[0].Float(2), float(oy + LittleMap::kImageY));
  // Folded: neither redrawn nor drawn.
  Click(Child(map, "ShowLittleMap"));
  ASSERT_FALSE(map->IsUnfolded());
  EXPECT_EQ(RunToRedraw(map), 0);
  ClearRecords();
  map->DrawM(RDGetUICanvas());
  for (const Record& r : Records(kOpDrawImage))
    EXPECT_NE(r.Word(0), surface);
}

TEST_F(MiniMapDraw, TheViewFollowsThePlayerAndShiftsAtThePicturesEdges) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  // 2048 x 2048 pixels over 256 x 512 cells: 8 pixels a cell across, 4 down.
  struct Case {
    const char* where;
    int32_t cx, cy;
    int32_t left, top; // the view's source corner on the picture
    int32_t shiftX, shiftY;
  };
  const Case cases[] = {
      {"centre", 128, 256, 1024 - 73, 1024 - 63, 0, 0},
      {"left edge", 5, 256, 0, 1024 - 63, 40 - 73, 0},
      {"right edge", 250, 256, 2048 - 147, 1024 - 63, 2000 - 73 + 147 - 2048, 0},
      {"top edge", 128, 3, 1024 - 73, 0, 0, 12 - 63},
      {"bottom edge", 128, 510, 1024 - 73, 2048 - 127, 0, 2040 - 63 + 127 - 2048},
  };
  const int32_t marker = 7; // the marker picture of the game folder is 7 x 7
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    MoveMe(c.cx, c.cy);
    ASSERT_GT(RunToRedraw(map), 0);
    EXPECT_EQ(map->GetShiftX(), c.shiftX);
    EXPECT_EQ(map->GetShiftY(), c.shiftY);
    const std::vector<Record> parts = Records(kOpDrawImagePart);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].Word(0), kPicture);
    EXPECT_EQ(parts[0].Int(1), c.left);
    EXPECT_EQ(parts[0].Int(2), c.top);
    EXPECT_EQ(parts[0].Float(5), 0.0f);
    EXPECT_EQ(parts[0].Float(6), 0.0f);
    // The own marker sits over the player's place on the picture.
    const std::vector<Record> marks = Records(kOpDrawImage);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Word(0), LittleMap::kSelfMarkerImage);
    EXPECT_EQ(marks[0].Float(1), float(c.cx * 8 - c.left - marker / 2));
    EXPECT_EQ(marks[0].Float(2), float(c.cy * 4 - c.top - marker / 2));
  }
}

TEST_F(MiniMapDraw, LivingRolesGetDotsAndNpcsTheirFirstNameLine) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  GameSence* scene = GameSence::Instance();
  MoveMe(128, 256);
  MonsterAppearRecord wolf;
  wolf.id = (uint64_t(2) << 60) | 1;
  wolf.cellX = 130;
  wolf.cellY = 250;
  scene->OnMonsterAppear(wolf);
  MonsterAppearRecord dead = wolf;
  dead.id = (uint64_t(2) << 60) | 2;
  dead.dead = 1;
  scene->OnMonsterAppear(dead);
  scene->OnPlayerAppear({}, Role(5, 120, 260));
  NpcAppearRecord elder;
  elder.id = (uint64_t(3) << 60) | 1;
  elder.name = "甲\\n乙";
  elder.cellX = 126;
  elder.cellY = 258;
  scene->OnNPCAppear(elder);
  ASSERT_EQ(scene->GetNpcList().size(), 1u);
  CNpc* npc = scene->GetNpcList().front().get();

  ASSERT_GT(RunToRedraw(map), 0);
  // Relative to the centred view: 8 pixels a cell across, 4 down.
  const auto at = [](int32_t cx, int32_t cy) { return std::pair{(cx - 128) * 8 + 73, (cy - 256) * 4 + 63}; };
  const auto [wx, wy] = at(130, 250);
  const auto [px, py] = at(120, 260);
  const auto [nx, ny] = at(126, 258);
  const std::vector<Fill> expected = {Dot(wx, wy, LittleMap::kMonsterColour), Dot(px, py, LittleMap::kPlayerColour),
                                      Dot(nx, ny, LittleMap::kNpcColour)};
  EXPECT_EQ(Fills(Records(kOpFillRect)), expected);
  const std::vector<Record> texts = Records(kOpDrawTextWide);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Word(0), 1u); // one character: the first line only
  EXPECT_EQ(texts[0].Int(1), nx - 6);
  EXPECT_EQ(texts[0].Int(2), ny - 10);
  EXPECT_EQ(texts[0].Word(8), LittleMap::kNpcNameColour);
  // A new name is drawn at the next redraw, not the one drawn before.
  npc->SetNpcName("丙丁\\n乙");
  ASSERT_GT(RunToRedraw(map), 0);
  const std::vector<Record> renamed = Records(kOpDrawTextWide);
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_EQ(renamed[0].Word(0), 2u);
  EXPECT_EQ(renamed[0].Int(1), nx - 12);
  // A moved monster, a player gone and the dead monster risen show at the
  // next redraw.
  scene->GetMonster(wolf.id)->GetMoveTrack()->SetGridPos(131, 252);
  scene->RemovePlayer(5);
  scene->GetMonster(dead.id)->SetAlive(1);
  ASSERT_GT(RunToRedraw(map), 0);
  const auto [mx, my] = at(131, 252);
  const std::vector<Fill> after = {Dot(mx, my, LittleMap::kMonsterColour), Dot(wx, wy, LittleMap::kMonsterColour),
                                   Dot(nx, ny, LittleMap::kNpcColour)};
  EXPECT_EQ(Fills(Records(kOpFillRect)), after);
}

TEST_F(MiniMapDraw, WithoutTheMarkerPictureThePlayerIsAWhiteSquare) {
  // The game folder's marker picture taken away before anything loads it.
  size_t removed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder().System("image")))
    if (entry.path().stem() == std::to_string(LittleMap::kSelfMarkerImage))
      removed += std::filesystem::remove(entry.path()) ? 1 : 0;
  ASSERT_EQ(removed, 1u);
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  MoveMe(5, 256); // the view shifted: the square stays over the player's place
  ASSERT_GT(RunToRedraw(map), 0);
  EXPECT_TRUE(Records(kOpDrawImage).empty());
  const std::vector<Fill> expected = {{40 - 1, 63 - 1, 40 + 2, 63 + 2, LittleMap::kWhite}};
  EXPECT_EQ(Fills(Records(kOpFillRect)), expected);
}

// Name-plate and family colours by player id and family name.
class ColourScene : public GameSenceCL {
public:
  void GetRoleNameColor(uint32_t& colour, RDSmartPtr<RoleCL> role) override {
    colour = role && role->GetID() == 6 ? 0xFF0000FFu : 0xFFFFFFFFu;
  }
  void GetFamilyNameColor(uint32_t& colour, const std::string& family) override {
    colour = family == "Oaks" ? 0xFF00FF00u : 0xFFFFFFFFu;
  }
  bool SiegeColoursApply() override { return true; }
  bool GuildWarColoursApply() override { return true; }
};

TEST_F(MiniMapDraw, PlayersTakeTheirNameColourElseTheirFamilysElseYellow) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  GameSence* previous = GameSence::Instance();
  {
    ColourScene scene;
    GameSence::SetInstance(&scene);
    scene.LoadMap("plain");
    RDSmartPtr<CPlayerSelf> self(scene.NewPlayerSelf());
    scene.SetPlayerSelf(self.get());
    scene.OnPlayerAppear(RDSmartPtr<CPlayer>(self.get()), Role(1, 128, 256));
    scene.SetPlayerSelfID(1);
    scene.OnPlayerAppear({}, Role(6, 129, 256))->SetFamilyName("Oaks"); // its own colour wins
    scene.OnPlayerAppear({}, Role(7, 130, 256))->SetFamilyName("Oaks");
    scene.OnPlayerAppear({}, Role(8, 131, 256))->SetFamilyName("Elms");
    ASSERT_GT(RunToRedraw(map), 0);
    const std::vector<Fill> expected = {Dot(81, 63, 0xFF0000FFu), Dot(89, 63, 0xFF00FF00u),
                                        Dot(97, 63, LittleMap::kPlayerColour)};
    EXPECT_EQ(Fills(Records(kOpFillRect)), expected);
    GameSence::SetInstance(previous);
    scene.ClearAll();
  }
}

TEST_F(MiniMapDraw, AMapWithoutAPictureIsABlackSquareWithoutMarkers) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  GameSence::Instance()->OnPlayerAppear({}, Role(5, 120, 260));
  ClientEnvCL::Instance().miniMapImageId = 0;
  ASSERT_GT(RunToRedraw(map), 0);
  const std::vector<Record> begins = Records(kOpBeginTarget);
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(begins[0].Word(1), 0xFF000000u);
  EXPECT_EQ(begins[0].Int(4), LittleMap::kViewHeight);
  EXPECT_EQ(begins[0].Int(5), LittleMap::kViewWidth);
  EXPECT_EQ(Records(kOpEndTarget).size(), 1u);
  EXPECT_TRUE(Records(kOpFillRect).empty());
  EXPECT_TRUE(Records(kOpDrawImage).empty());
}

TEST_F(MiniMapDraw, AMapOfNoCellsDrawsNothing) {
  GameTools::WriteMapFile("size 0 0\n", Folder().Path() + "\\map\\empty.map");
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  GameSence* scene = GameSence::Instance();
  scene->LoadMap("empty");
  ASSERT_NE(scene->GetTerrain(), nullptr);
  ASSERT_EQ(scene->GetTerrain()->GetWidth(), 0);
  EXPECT_EQ(RunToRedraw(map), 0);
  EXPECT_TRUE(Records(kOpFillRect).empty());
}

} // namespace
} // namespace minimap
