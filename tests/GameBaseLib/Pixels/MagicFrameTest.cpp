// Magic effects on the game's canvas on llvmpipe: effect pictures written
// into packs by the tools, found through the pack index and the canvas's
// image table, drawn by the manager's three passes (the sorted ones through
// the role manager's rows) in the order the scene draws them, replayed and
// read back. The last frame is kept as MagicFrame.png beside the test
// program (every frame goes to GAME_CANVAS_FRAME_DIR when it is set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Texture/TextureSupport.h"
#include "GameBaseLib/Magic/MagicWorldSupport.h"
#include "GameBaseLib/Terrain/TerrainMapRecords.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/MainWindow.h"

namespace {

using namespace magictest;

constexpr int32_t kMagicW = 640, kMagicH = 320;
constexpr uint32_t kGroundPic = 100100000, kTopPic = 100200000, kSortedPic = 100300000, kFlyPic = 100400000,
                   kFadePic = 100500000;
constexpr uint32_t kGroundArgb = 0x80FF0000u; // red, half covering
constexpr uint32_t kTopArgb = 0xFF404040u;
constexpr uint32_t kSortedArgb = 0xFF20C020u;
constexpr uint32_t kFlyArgb = 0xFF2040FFu;
constexpr uint32_t kFadeArgb = 0xFFFFFF00u;

GameTools::Picture MagicPicture(int w, int h, uint32_t argb) {
  GameTools::Picture p;
  p.width = uint16_t(w);
  p.height = uint16_t(h);
  p.argb.assign(size_t(w) * size_t(h), argb);
  return p;
}

struct MagicRgb {
  int r, g, b;
};
MagicRgb MagicRgbOf(uint32_t argb) { return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)}; }
testing::AssertionResult MagicNear(uint32_t got, MagicRgb want, int tolerance = 3) {
  const MagicRgb g = MagicRgbOf(got);
  if (std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance && std::abs(g.b - want.b) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << g.r << ", " << g.g << ", " << g.b << "), want (" << want.r << ", "
                                     << want.g << ", " << want.b << ")";
}

class MagicFrameTest : public MagicWorld {
protected:
  void SetUp() override {
    MagicWorld::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InstallTextureSupport();
    std::string error;
    window_ = Wnd::MainWindow::Create({"magic", kMagicW, kMagicH, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    std::map<uint32_t, std::vector<GameTools::ImageRecordData>> packs;
    const auto add = [&packs](uint32_t id, const GameTools::Picture& p) {
      packs[PackNumberOfImage(id)].push_back(
          GameTools::MakeTiledImage(id, p, 21, 5, GameTools::BlockCompression::Deflate));
    };
    add(kGroundPic, MagicPicture(64, 32, kGroundArgb));
    add(kTopPic, MagicPicture(32, 16, kTopArgb));
    add(kSortedPic, MagicPicture(32, 32, kSortedArgb));
    add(kFlyPic, MagicPicture(16, 16, kFlyArgb));
    add(kFadePic, MagicPicture(32, 32, kFadeArgb));
    add(kFadePic + 1, MagicPicture(32, 32, kFadeArgb));
    const std::string dir = WritePackFolder(folder, "resource2", packs);
    ASSERT_FALSE(dir.empty());
    bridge.InitFolders(dir, nullptr);
    loader.SetPackMode(1);
    canvas_ = std::make_unique<DXCanvasCL>(window_.get(), 0, kMagicW, kMagicH, 0, 0);
    canvas_->Init(0);
    ASSERT_TRUE(canvas_->Device().GetDevice());
    canvas_->InstallImageTable(MakeImageTable(*index.GetIndexView()));
    // The view shows scene pixels 0 to 640 x 0 to 320.
    ViewCamera::Instance().MoveTo(kMagicW / 2, kMagicH / 2, 1);
    scene.rows.CreateRoleMap(0, 0, kMagicW / 64, kMagicH / 32);
  }
  void TearDown() override {
    Magics().Clear();
    canvas_.reset();
    window_.reset();
    SetCanvasImageSupportFactory(nullptr);
    MagicWorld::TearDown();
  }

  int32_t At(int32_t id, int32_t x, int32_t y) { return Magics().AddMagicToPoint(canvas_.get(), id, x, y, 0, 0, true); }

  // One frame as the scene makes it: the ground pass, the rows with the
  // sorted effects, the top pass; then the updates.
  std::vector<uint32_t> SceneFrame() {
    Step(17);
    canvas_->BeginFrame(1, 0xFF000000u);
    canvas_->SpriteBegin();
    Magics().RenderGround();
    Magics().RenderSorted();
    for (int32_t row = 0; row <= kMagicH / 32; ++row)
      scene.rows.DrawRow(row);
    scene.rows.ClearRows();
    Magics().RenderTop();
    canvas_->SpriteEnd();
    canvas_->EndFrame();
    canvas_->CommandBufferFlush();
    Magics().SetCrowdLevel(1);
    Magics().Update();
    std::vector<uint32_t> px;
    EXPECT_EQ(canvas_->Device().GetDevice()->ReadPresentedPixels({0, 0, kMagicW, kMagicH}, px), Gfx::kOk);
    EXPECT_EQ(px.size(), size_t(kMagicW) * kMagicH);
    if (const char* d = std::getenv("GAME_CANVAS_FRAME_DIR"); d && *d && px.size() == size_t(kMagicW) * kMagicH)
      Gfx::SaveImageFile(std::string(d) + "\\MagicFrame-" + std::to_string(++frames_) + ".png", kMagicW, kMagicH,
                         px.data());
    return px;
  }
  static uint32_t Pixel(const std::vector<uint32_t>& px, int x, int y) {
    return px.size() == size_t(kMagicW) * kMagicH && x >= 0 && y >= 0 && x < kMagicW && y < kMagicH
               ? px[size_t(y) * kMagicW + size_t(x)]
               : 0;
  }

  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<DXCanvasCL> canvas_;
  int frames_ = 0;
};

} // namespace

TEST_F(MagicFrameTest, GroundSortedTopAndFlyingEffects) {
  const auto still = [](int32_t id, uint32_t pic, const char* sort, MagicMembers more = {}) {
    more.insert(more.end(), {{"m_MagicID", std::to_string(id)},
                             {"m_AniID", std::to_string(pic)},
                             {"m_FramePerDir", "1"},
                             {"m_AniSortType", sort}});
    Template(more);
  };
  still(1, kGroundPic, "MAGIC_ANISORTTYPE_GROUND", {{"m_DrawOncePerGrid", "true"}});
  still(2, kGroundPic, "MAGIC_ANISORTTYPE_GROUND");
  still(3, kTopPic, "MAGIC_ANISORTTYPE_TOP", {{"m_AniBlendType", "MAGIC_ANIBLENDTYPE_ADD"}});
  still(4, kSortedPic, "MAGIC_ANISORTTYPE_NULL");
  still(5, kFlyPic, "MAGIC_ANISORTTYPE_TOP",
        {{"m_MoveType", "MAGIC_MOVETYPE_STRAIGHT"}, {"m_Speed", "100"}, {"m_CanCreateOnFbd", "false"}});
  still(6, kFadePic, "MAGIC_ANISORTTYPE_TOP",
        {{"m_AniType", "MAGIC_ANITYPE_ONCEFADE"}, {"m_FramePerDir", "2"}, {"m_AniSpeed", "100"}});

  At(1, 96, 48); // two in cell (1, 1): one is drawn
  At(1, 100, 50);
  At(1, 224, 48); // cell (3, 1), with an additive top effect over it
  At(2, 352, 48); // drawn twice: no once-per-cell rule
  At(2, 352, 48); //
  At(3, 224, 48); // over the ground effect
  At(3, 480, 48); // over black
  At(4, 96, 176); // among the roles, by the rows
  const int32_t fade = At(6, 480, 176);
  MagicRequest fly;
  fly.m_Canvas = canvas_.get();
  fly.m_MagicID = 5;
  fly.m_Points = {{64, 272}, {164, 272}};
  fly.m_Roles.resize(2);
  const RDSmartPtr<CMagicCL> flying = Live(Magics().CreateMagic(fly));
  ASSERT_TRUE(flying);
  const RDSmartPtr<CMagicCL> fading = Live(fade);

  const MagicRgb black{0, 0, 0}, red = MagicRgbOf(kGroundArgb), top = MagicRgbOf(kTopArgb);
  const auto half = [](int c) { return c * 0x80 / 255; };
  const MagicRgb once{half(red.r), 0, 0};
  std::vector<uint32_t> px;
  bool sawFinishing = false;
  int flights = 0;
  for (int i = 0; i < 12; ++i) {
    const bool finishing = fading->GetState() == 2;
    const Point flyAt = flying->GetPosPoint();
    px = SceneFrame();
    SCOPED_TRACE(testing::Message() << "frame " << i);
    // The flight's picture is where the flight stood when it was drawn.
    if (flyAt.x < kMagicW) {
      EXPECT_TRUE(MagicNear(Pixel(px, flyAt.x, flyAt.y), MagicRgbOf(kFlyArgb)));
      ++flights;
    }
    if (finishing) {
      // The finishing frame of a fade-out: alpha 0x7F over black.
      const MagicRgb yellow = MagicRgbOf(kFadeArgb);
      EXPECT_TRUE(MagicNear(Pixel(px, 480, 176), {yellow.r * 0x7F / 255, yellow.g * 0x7F / 255, 0}));
      sawFinishing = true;
    } else if (fading->GetState() <= 2 && i < 5) {
      EXPECT_TRUE(MagicNear(Pixel(px, 480, 176), MagicRgbOf(kFadeArgb)));
    }
  }
  EXPECT_TRUE(sawFinishing);
  EXPECT_GT(flights, 5);
  EXPECT_GT(flying->GetPosPoint().x, 64 + 100);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\MagicFrame.png", kMagicW, kMagicH, px.data()));

  // Ground effects of a once-per-cell template: one per cell.
  EXPECT_TRUE(MagicNear(Pixel(px, 96, 40), once));
  EXPECT_TRUE(MagicNear(Pixel(px, 250, 48), once));
  // The other template's two effects in one cell cover twice.
  const int twice = once.r + half(red.r - once.r);
  EXPECT_TRUE(MagicNear(Pixel(px, 352, 48), {twice, 0, 0}, 4));
  // The additive top effect is brighter than what lies under it.
  EXPECT_TRUE(MagicNear(Pixel(px, 224, 48), {once.r + top.r, top.g, top.b}, 4));
  EXPECT_TRUE(MagicNear(Pixel(px, 480, 48), top));
  EXPECT_GT(MagicRgbOf(Pixel(px, 224, 48)).r, MagicRgbOf(Pixel(px, 250, 48)).r + 40);
  // The sorted effect, drawn by its row.
  EXPECT_TRUE(MagicNear(Pixel(px, 96, 176), MagicRgbOf(kSortedArgb)));
  // The faded effect is gone; nothing where nothing stands.
  EXPECT_TRUE(MagicNear(Pixel(px, 480, 176), black));
  EXPECT_TRUE(MagicNear(Pixel(px, 600, 300), black));
}
