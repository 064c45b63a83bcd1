// The big map on a real GL canvas: its view drawn off-screen and replayed
// before the frame, as the draw thread replays it, read back from the
// screen. The map's picture (here
// the world map's frame picture, 600 x 420, over a map of 40 x 30 cells),
// the walking path's dots and end mark, the safe and revive zones over it
// and the own mark; then the map's content: an NPC's mark, an exit label
// and a monster-area icon. The pictures are saved beside the test program
// (BigMap.png, BigMapLists.png).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/Data/CRegionDataMgr.h"
#include "Game/GUI/Map/BigMapWindow.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/ImageFile.h"
#include "data/Table/TableHolders.h"
#include "data/Table/WorldPlaceRecords.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"
#include "tools/MapDescription.h"

namespace {

// The map's picture is one of the suite's set.
constexpr uint32_t kMapPicture = 1991000650;
// The monster area's icon: the suite's potion icon (64 x 64).
constexpr uint32_t kMapAreaIcon = 1990300100;

// An overlay of alpha a (of 255) over a colour, per channel.
uint32_t Over(uint32_t under, uint32_t overlay) {
  const uint32_t a = overlay >> 24;
  uint32_t out = 0;
  for (int s = 0; s < 24; s += 8) {
    const uint32_t u = (under >> s) & 0xFF, o = (overlay >> s) & 0xFF;
    out |= ((o * a + u * (255 - a) + 127) / 255) << s;
  }
  return out;
}

template <size_t N>
void PutMapText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

class BigMapPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // The map's view is drawn into a render target for the draw thread.
    replayTargets_ = true;
    ASSERT_TRUE(itemwnd::LoadTables());
    ASSERT_TRUE(
        GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"BigMapWindow"}, nullptr));
    SetLogicClock(100000);
    AddMapRows();
    std::filesystem::create_directories(Os::ToSystemPath(Os::ExecutableDirectory() + "\\map"));
    GameTools::WriteMapFile("size 40 30\n", Os::ExecutableDirectory() + "\\map\\pixfield.map");
    CRegionDataMgr::GetInstance()->ResetForTest();
    CRegionDataMgr::GetInstance()->Load();
    placements_.Load();
    BigMapWindow::SetPlacementStore(&placements_);
    GameSence* scene = GameSence::Instance();
    scene->SetCanvas(gl_);
    scene->LoadMap("pixfield");
    ASSERT_NE(scene->GetTerrain(), nullptr);
    self_ = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(static_cast<ICanvas*>(gl_)));
    scene->SetPlayerSelf(self_.get());
    self_->SetCellPos(10, 8);
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    BigMapWindow::SetPlacementStore(nullptr);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->ClearAll();
    self_ = nullptr;
    CRegionDataMgr::GetInstance()->ResetForTest();
    WindowPixelTest::TearDown();
  }
  static void AddMapRows() {
    DBTable* maps = CDBManager::Instance()->GetMapTable();
    if (maps != nullptr && maps->FindByKeyName<MapRecord>("pixfield") != nullptr)
      return;
    const auto row = [](TableId id, size_t size, const auto& fill) {
      auto bytes = std::make_unique<uint8_t[]>(size);
      std::memset(bytes.get(), 0, size);
      fill(bytes.get());
      CreateTable(id);
      GetTable(id)->Insert(std::move(bytes));
    };
    row(TableId::Map, sizeof(MapRecord), [](uint8_t* b) {
      auto& m = *reinterpret_cast<MapRecord*>(b);
      PutMapText(m.KeyName, "pixfield");
      PutMapText(m.Logic, "pixfield");
      PutMapText(m.Name, "Field");
      m.MiniMap = int32_t(kMapPicture);
    });
    // The elder stands on it; an exit label and a monster area.
    row(TableId::NpcGen, sizeof(NpcGenRecord), [](uint8_t* b) {
      auto& g = *reinterpret_cast<NpcGenRecord*>(b);
      PutMapText(g.KeyName, "elder");
      PutMapText(g.map_name, "pixfield");
      g.x = 25;
      g.y = 12;
      g.AddToMap = 1;
    });
    row(TableId::Mapicon, sizeof(MapiconRecord), [](uint8_t* b) {
      auto& m = *reinterpret_cast<MapiconRecord*>(b);
      PutMapText(m.KeyName, "pixfield");
      PutMapText(m.JumpName, "东路");
      m.MapX = 30;
      m.MapY = 24;
    });
    row(TableId::MonsInfo, sizeof(MonsInfoRecord), [](uint8_t* b) {
      auto& m = *reinterpret_cast<MonsInfoRecord*>(b);
      PutMapText(m.map_name, "pixfield");
      PutMapText(m.KeyName, "wolf");
      PutMapText(m.Text, "Wolves");
      m.image = int32_t(kMapAreaIcon);
      m.x = 520;
      m.y = 300;
    });
    // A safe square and a revive strip.
    for (const auto& [id, left, top] : {std::tuple{TableId::SafeRegion, 2, 2}, {TableId::ReliveRegion, 20, 20}})
      row(id, sizeof(RegionRecord), [left = left, top = top](uint8_t* b) {
        auto& r = *reinterpret_cast<RegionRecord*>(b);
        PutMapText(r.KeyName, "pixfield");
        r.left = left;
        r.top = top;
        r.width = 6;
        r.height = 4;
      });
  }
  // Until the picture has loaded its size is unknown: frames first.
  void PresentUntilMeasured(BigMapWindow* map) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (map->GetZoomX() == 1.0f && std::chrono::steady_clock::now() < deadline) {
      Present();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  RDSmartPtr<CPlayerSelf> self_;
  CMonsterNPCDataMgr placements_;
};

TEST_F(BigMapPixels, PictureZonesPathAndOwnMark) {
  auto* map = new BigMapWindow("BigMapWindow");
  map->SetPosM(0, 0);
  map->UpdateBigMapUI(nullptr);
  // The path from (10, 8) east to (16, 8), then down to (16, 12).
  for (int32_t x = 11; x <= 16; ++x)
    self_->GetPathRecord()->points.push_back({float(x), 8, 0});
  for (int32_t y = 9; y <= 12; ++y)
    self_->GetPathRecord()->points.push_back({16, float(y), 0});
  for (const char* box : {"SafeCB", "ReliveCB"}) {
    auto* check = dynamic_cast<RDWnd2DBaseCL*>(map->TryFindChildM(box));
    ASSERT_NE(check, nullptr) << box;
    check->RaiseEventM(1002, EventDataD(check, 0, 1, 1));
  }
  PresentUntilMeasured(map);
  ASSERT_FLOAT_EQ(map->GetZoomX(), 608.0f / 600.0f);
  ASSERT_FLOAT_EQ(map->GetScaleX(), 15.0f);

  // Screen points: the view stands at (12, 101) of the window at (0, 0).
  const auto screen = [map](int32_t cellX, int32_t cellY, int32_t dx, int32_t dy) {
    const RDPoint p = map->LogicGridCoordToClientCoord(cellX, cellY);
    return RDPoint{BigMapWindow::kViewX + p.x + dx, BigMapWindow::kViewY + p.y + dy};
  };
  const uint32_t picture = GameTools::GameWindowImageFill(kMapPicture);
  const Points points = {
      // The picture between the marks.
      {screen(30, 5, 0, 0), picture},
      // The zones over it, seen through.
      {screen(4, 4, 0, 0), Over(picture, BigMapWindow::kSafeZoneColour)},
      {screen(23, 22, 0, 0), Over(picture, BigMapWindow::kReliveZoneColour)},
      // The own mark (9 x 9) centred on the player's cell, the end mark
      // (11 x 11) from the last point down and right, a dot (3 x 3) on a
      // point of the way.
      {screen(10, 8, 0, 0), GameTools::GameWindowImageFill(BigMapWindow::kOwnMarkImage)},
      {screen(16, 12, 5, 5), GameTools::GameWindowImageFill(BigMapWindow::kPathEndImage)},
      {screen(13, 8, 0, 0), GameTools::GameWindowImageFill(BigMapWindow::kPathDotImage)},
  };
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\BigMap.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

TEST_F(BigMapPixels, NpcMarkExitLabelAndMonsterIcon) {
  auto* map = new BigMapWindow("BigMapWindow");
  map->SetPosM(0, 0);
  map->UpdateBigMapUI(nullptr);
  PresentUntilMeasured(map);
  ASSERT_FLOAT_EQ(map->GetScaleX(), 15.0f);
  const auto screen = [map](int32_t cellX, int32_t cellY) {
    const RDPoint p = map->LogicGridCoordToClientCoord(cellX, cellY);
    return RDPoint{BigMapWindow::kViewX + p.x, BigMapWindow::kViewY + p.y};
  };
  const uint32_t picture = GameTools::GameWindowImageFill(kMapPicture);
  const RDPoint elder = screen(25, 12);
  const RDPoint icon{BigMapWindow::kViewX + 520 + 32, BigMapWindow::kViewY + 300 + 32};
  const Points points = {
      {elder, BigMapWindow::kNpcMarkColour & 0xFFFFFFu},
      {{elder.x + 3, elder.y}, picture},
      {icon, GameTools::FramedPicture(64, 64, 0xFF2080E0u).At(32, 32) & 0xFFFFFFu},
  };
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The exit label: its yellow glyphs (smoothed at their edges) right and
  // below the view point of its cell.
  const RDPoint label = screen(30, 24);
  int yellow = 0;
  for (int y = label.y; y < label.y + 16; ++y)
    for (int x = label.x; x < label.x + 30; ++x)
      yellow +=
          ((At(px, x, y) >> 16) & 0xFF) > 0xC0 && ((At(px, x, y) >> 8) & 0xFF) > 0xC0 && (At(px, x, y) & 0xFF) < 0x60
              ? 1
              : 0;
  EXPECT_GT(yellow, 10);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\BigMapLists.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
