// A small world on the game's canvas on llvmpipe: a 12 x 10 map with two
// ground tiles, a wall, an additive ground effect and a moving object, its
// pictures in packs written by the tools, read by TerrainCL::Read; an avatar
// walks the GetAStarTrack path around the wall on a RoleMoveTrack under the
// fake clocks. A stand-in for the scene draws layer 1 of the cells, the
// ground effects, the moving object and the avatar. The last frame is kept
// as WorldFrame.png beside the test program (every frame goes to
// GAME_CANVAS_FRAME_DIR when it is set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Terrain/SearchMapPath.h"
#include "GameBaseLib/Terrain/TerrainTestSupport.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/MainWindow.h"

namespace {

constexpr int32_t kCols = 12, kRows = 10;
constexpr int32_t kWorldW = kCols * kCellWidth, kWorldH = kRows * kCellHeight;
constexpr uint32_t kGroundA = 0xFF206020u, kGroundB = 0xFF307030u, kWall = 0xFF808080u;
constexpr uint32_t kEffect = 0xFF600000u, kBody = 0xFFC08020u, kMover = 0xFF2040C0u;
constexpr uint32_t kGroundAId = 100000001u, kGroundBId = 100000002u, kWallId = 100000003u, kEffectId = 100000004u;
constexpr int kWallColumn = 6, kWallRows = 8; // rows 8 and 9 are the gap

uint32_t g_worldTick = 0;
uint32_t WorldTick() { return g_worldTick; }

GameTools::Picture WorldPicture(int w, int h, uint32_t colour, int left = 0, int top = 0, int right = -1,
                                int bottom = -1) {
  GameTools::Picture p;
  p.width = uint16_t(w);
  p.height = uint16_t(h);
  p.argb.assign(size_t(w) * size_t(h), 0);
  right = right < 0 ? w : right;
  bottom = bottom < 0 ? h : bottom;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      p.argb[size_t(y) * size_t(w) + size_t(x)] = colour;
  return p;
}

struct WorldRgb {
  int r, g, b;
};
WorldRgb WorldRgbOf(uint32_t argb) { return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)}; }
testing::AssertionResult WorldNear(uint32_t got, WorldRgb want, int tolerance = 3) {
  const WorldRgb g = WorldRgbOf(got);
  if (std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance && std::abs(g.b - want.b) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << g.r << ", " << g.g << ", " << g.b << "), want (" << want.r << ", "
                                     << want.g << ", " << want.b << ")";
}

class WorldFrameTest : public AvatarWorld {
protected:
  void SetUp() override {
    AvatarWorld::SetUp();
    Os::SetTickSource(&WorldTick);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InstallTextureSupport();
    std::string error;
    window_ = Wnd::MainWindow::Create({"world", kWorldW, kWorldH, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    body_ = FreshPartId();
    mover_ = FreshPartId();
    Promise(body_, {{0, 1}});
    Promise(mover_, {{0, 1}, {1, 1}});

    std::map<uint32_t, std::vector<GameTools::ImageRecordData>> packs;
    const auto add = [&packs](uint32_t id, const GameTools::Picture& p, uint8_t tiles) {
      packs[PackNumberOfImage(id)].push_back(
          GameTools::MakeTiledImage(id, p, 21, tiles, GameTools::BlockCompression::Deflate));
    };
    add(kGroundAId, WorldPicture(64, 32, kGroundA), 4);
    add(kGroundBId, WorldPicture(64, 32, kGroundB), 4);
    add(kWallId, WorldPicture(64, 32, kWall), 4);
    add(kEffectId, WorldPicture(64, 32, kEffect), 4);
    for (uint32_t d = 0; d < 8; ++d) {
      add(body_ * 100000u + d * 100u, WorldPicture(64, 64, kBody, 24, 20, 40, 44), 4);
      // A 512 x 512 picture centred on the object's point.
      for (uint32_t action = 0; action < 2; ++action)
        add(mover_ * 100000u + action * 1000u + d * 100u, WorldPicture(512, 512, kMover, 248, 248, 264, 264), 7);
    }
    const std::string dir = WritePackFolder(folder, "resource2", packs);
    ASSERT_FALSE(dir.empty());
    bridge.InitFolders(dir, nullptr);
    loader.SetPackMode(1);
    canvas_ = std::make_unique<DXCanvasCL>(window_.get(), 0, kWorldW, kWorldH, 0, 0);
    canvas_->Init(0);
    ASSERT_TRUE(canvas_->Device().GetDevice());
    canvas_->InstallImageTable(MakeImageTable(*index.GetIndexView()));
  }
  void TearDown() override {
    terrain_.reset();
    canvas_.reset();
    window_.reset();
    SetCanvasImageSupportFactory(nullptr);
    Os::SetTickSource(nullptr);
    AvatarWorld::TearDown();
  }

  std::string Description() const {
    std::string d = "size " + std::to_string(kCols) + " " + std::to_string(kRows) + "\n";
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kCols; ++x) {
        const bool wall = x == kWallColumn && y < kWallRows;
        d += "cell " + std::to_string(x) + " " + std::to_string(y) +
             (wall ? " flags=1 l1=" + std::to_string(kWallId)
                   : " l1=" + std::to_string((x + y) % 2 ? kGroundBId : kGroundAId)) +
             "\n";
      }
    // Additive ground effect on cell (11, 9); the object glides along row 1
    // on the left, never where the avatar walks.
    d += "effect 704 288 " + std::to_string(kEffectId) + " 1 0\n";
    d += "mover boat part=" + std::to_string(mover_) +
         " stand-ms=100 move-ms=100 speed=1000 move=1000,0 stand=0,0 points=64,40,0;320,40,2000;64,40,4000\n";
    return d;
  }

  // The scene's stand-in: layer 1, ground effects, moving objects, avatar.
  std::vector<uint32_t> Frame(uint32_t ms, AvatarCL& avatar, float ax, float ay) {
    canvas_->BeginFrame(1, 0xFF000000u);
    canvas_->SpriteBegin();
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kCols; ++x)
        if (const uint32_t id = terrain_->GetLayer1Image(x, y))
          canvas_->DrawImage(x * kCellWidth, y * kCellHeight, id, 0);
    canvas_->SpriteFlush();
    terrain_->DrawEffect(kWorldH / 2, kWorldW / 2, canvas_.get(), kWorldW, kWorldH);
    for (const auto& object : terrain_->GetMoveObjects())
      object->Draw(0, 0, 0xFFFFFFFFu);
    avatar.Draw(int(ax), int(ay), 1, 0xFFFFFFFFu);
    canvas_->SpriteEnd();
    canvas_->EndFrame();
    canvas_->CommandBufferFlush();
    std::vector<uint32_t> px;
    EXPECT_EQ(canvas_->Device().GetDevice()->ReadPresentedPixels({0, 0, kWorldW, kWorldH}, px), Gfx::kOk);
    EXPECT_EQ(px.size(), size_t(kWorldW) * kWorldH);
    if (const char* d = std::getenv("GAME_CANVAS_FRAME_DIR"); d && *d && px.size() == size_t(kWorldW) * kWorldH)
      Gfx::SaveImageFile(std::string(d) + "\\WorldFrame-" + std::to_string(ms) + ".png", kWorldW, kWorldH, px.data());
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px.size() == size_t(kWorldW) * kWorldH && x >= 0 && y >= 0 && x < kWorldW && y < kWorldH
               ? px[size_t(y) * kWorldW + size_t(x)]
               : 0;
  }
  static void Tick(uint32_t ms) {
    g_worldTick = ms;
    SetLogicClock(ms);
    IncrementLogicFrame();
  }

  uint32_t body_ = 0, mover_ = 0;
  AvatarDrawOrder order_;
  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<DXCanvasCL> canvas_;
  std::unique_ptr<TerrainCL> terrain_;
};

} // namespace

TEST_F(WorldFrameTest, AvatarWalksAroundTheWall) {
  const std::string path = folder.Path() + "\\world.map";
  GameTools::WriteMapFile(Description(), path);
  terrain_ = std::make_unique<TerrainCL>(canvas_.get());
  ASSERT_EQ(terrain_->Read(path), 1);
  ASSERT_EQ(terrain_->GetMoveObjects().size(), 1u);

  // The walk from (2, 2) to (10, 2) must go round the wall's foot.
  Tick(100000);
  SearchMapPath::Instance()->SetBudget(1000);
  Track track;
  ASSERT_EQ(terrain_->GetAStarTrack(2, 2, 10, 2, track, 0), 1);
  ASSERT_GE(track.size(), 9u);
  bool passedGap = false;
  for (const TrackPoint& p : track)
    passedGap = passedGap || (int(p.x) == kWallColumn && int(p.y) >= kWallRows);
  EXPECT_TRUE(passedGap);

  RoleMoveTrack walk;
  walk.SetGridPos(2, 2);
  for (const TrackPoint& p : track)
    walk.AddGridPoint(CellCenterX(int(p.x)), CellCenterY(int(p.y)));
  walk.ComputeDurations(false);
  RDSmartPtr<AvatarCL> avatar(new AvatarCL(canvas_.get(), &order_));
  avatar->SetPart(AvatarCL::kBody, int32_t(body_), 0);
  avatar->SetDir(4);

  const WorldRgb body = WorldRgbOf(kBody), mover = WorldRgbOf(kMover), wall = WorldRgbOf(kWall);
  std::vector<uint32_t> px;
  int frames = 0, checked = 0;
  float ax = 0, ay = 0;
  const uint32_t total = uint32_t(walk.GetTotal()) + 500;
  for (uint32_t t = 0; t <= total; t += 170, ++frames) {
    Tick(100000 + t);
    walk.GetCurPos(ax, ay);
    px = Frame(t, *avatar, ax, ay);
    SCOPED_TRACE(testing::Message() << "at " << t << " ms, avatar at " << ax << "," << ay);
    // The body at the track position, never over a wall cell.
    EXPECT_TRUE(WorldNear(At(px, int(ax), int(ay)), body));
    EXPECT_EQ(terrain_->IsStaticBlock(CellOfPixelX(int(ax)), CellOfPixelY(int(ay))), 0);
    // The moving object at its own point.
    float mx = 0, my = 0;
    terrain_->GetMoveObjects()[0]->GetPos(mx, my);
    EXPECT_TRUE(WorldNear(At(px, int(mx), int(my)), mover));
    ++checked;
  }
  EXPECT_GT(checked, 10);
  EXPECT_EQ(CellOfPixelX(int(ax)), 10);
  EXPECT_EQ(CellOfPixelY(int(ay)), 2);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\WorldFrame.png", kWorldW, kWorldH, px.data()));

  // Where nothing stands: the wall tile, both ground tiles, and the ground
  // with the effect added on it.
  EXPECT_TRUE(WorldNear(At(px, kWallColumn * 64 + 32, 3 * 32 + 16), wall));
  EXPECT_TRUE(WorldNear(At(px, 0 * 64 + 32, 9 * 32 + 16), WorldRgbOf(kGroundB)));
  EXPECT_TRUE(WorldNear(At(px, 1 * 64 + 32, 9 * 32 + 16), WorldRgbOf(kGroundA)));
  const WorldRgb a = WorldRgbOf(kGroundA), e = WorldRgbOf(kEffect);
  EXPECT_TRUE(WorldNear(At(px, 11 * 64 + 32, 9 * 32 + 16), {a.r + e.r, a.g + e.g, a.b + e.b}));
  (void)frames;
}
