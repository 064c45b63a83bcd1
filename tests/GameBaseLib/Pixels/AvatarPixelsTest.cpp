// Avatars on the game's canvas on llvmpipe: part pictures written into packs
// by the tools, found through the pack index and the canvas's image table,
// recorded by the avatar, replayed by the interpreter and read back. The
// frame is kept as AvatarFrame.png beside the test program (every frame goes
// to GAME_CANVAS_FRAME_DIR when it is set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/AvatarTestSupport.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/MainWindow.h"

namespace {

constexpr int32_t kW = 320, kH = 160;
constexpr uint32_t kBodyColour = 0xFF804020u;
constexpr uint32_t kWingColour = 0xFF2040C0u;
constexpr uint32_t kGroundColour = 0xFF00C000u;
constexpr uint32_t kGroundId = 100000001u; // not an avatar picture

// A 64 x 64 picture, transparent but for an opaque rectangle.
GameTools::Picture Block(uint32_t colour, int left, int top, int right, int bottom) {
  GameTools::Picture p;
  p.width = p.height = 64;
  p.argb.assign(64 * 64, 0);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      p.argb[size_t(y) * 64 + size_t(x)] = colour;
  return p;
}

struct Rgb {
  int r, g, b;
};
Rgb RgbOf(uint32_t argb) { return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)}; }
::testing::AssertionResult Near(uint32_t got, Rgb want, int tolerance = 3) {
  const Rgb g = RgbOf(got);
  if (std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance && std::abs(g.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << g.r << ", " << g.g << ", " << g.b << "), want (" << want.r << ", "
                                       << want.g << ", " << want.b << ")";
}

class AvatarPixelsTest : public AvatarWorld {
protected:
  void SetUp() override {
    AvatarWorld::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InstallTextureSupport();
    std::string error;
    window_ = Wnd::MainWindow::Create({"avatars", kW, kH, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    body_ = FreshPartId();
    wing_ = FreshPartId();
    Promise(body_, {{0, 1}});
    Promise(wing_, {{0, 1}});
    std::vector<GameTools::ImageRecordData> bodyImages, wingImages;
    for (uint32_t d = 0; d < 8; ++d) {
      bodyImages.push_back(GameTools::MakeTiledImage(body_ * 100000u + d * 100u, Block(kBodyColour, 16, 8, 48, 56), 21,
                                                     4, GameTools::BlockCompression::Deflate));
      wingImages.push_back(GameTools::MakeTiledImage(wing_ * 100000u + d * 100u, Block(kWingColour, 4, 20, 60, 44), 21,
                                                     4, GameTools::BlockCompression::Deflate));
    }
    GameTools::Picture ground;
    ground.width = kW / 2;
    ground.height = kH;
    ground.argb.assign(size_t(ground.width) * ground.height, kGroundColour);
    const std::string dir = WritePackFolder(
        folder, "resource2",
        {{10000, {GameTools::MakeTiledImage(kGroundId, ground, 21, 5, GameTools::BlockCompression::Lzma)}},
         {body_ * 10, bodyImages},
         {wing_ * 10, wingImages}});
    ASSERT_FALSE(dir.empty());
    bridge.InitFolders(dir, nullptr);
    loader.SetPackMode(1);
    canvas_ = std::make_unique<DXCanvasCL>(window_.get(), 0, kW, kH, 0, 0);
    canvas_->Init(0);
    ASSERT_TRUE(canvas_->Device().GetDevice());
    canvas_->InstallImageTable(MakeImageTable(*index.GetIndexView()));
  }
  void TearDown() override {
    canvas_.reset();
    window_.reset();
    SetCanvasImageSupportFactory(nullptr);
    AvatarWorld::TearDown();
  }

  RDSmartPtr<AvatarCL> Avatar(int direction) {
    RDSmartPtr<AvatarCL> a(new AvatarCL(canvas_.get(), &order_));
    a->SetPart(AvatarCL::kBody, int32_t(body_), 0);
    a->SetPart(AvatarCL::kWing, int32_t(wing_), 0);
    a->SetDir(direction);
    return a;
  }
  // One frame: the ground on the right half, then `draw`; the presented
  // pixels.
  template <class Draw>
  std::vector<uint32_t> Frame(Draw draw) {
    SetLogicClock(GetLogicClock() + 17);
    IncrementLogicFrame();
    canvas_->BeginFrame(1, 0xFF000000u);
    canvas_->SpriteBegin();
    canvas_->DrawImage(kW / 2, 0, kGroundId, 0);
    draw();
    canvas_->SpriteEnd();
    canvas_->EndFrame();
    canvas_->CommandBufferFlush();
    std::vector<uint32_t> px;
    EXPECT_EQ(canvas_->Device().GetDevice()->ReadPresentedPixels({0, 0, kW, kH}, px), Gfx::kOk);
    EXPECT_EQ(px.size(), size_t(kW) * kH);
    if (px.size() == size_t(kW) * kH) {
      ++frames_;
      if (const char* d = std::getenv("GAME_CANVAS_FRAME_DIR"); d && *d) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Gfx::SaveImageFile(std::string(d) + "\\" + info->name() + "-" + std::to_string(frames_) + ".png", kW, kH,
                           px.data());
      }
    }
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px.size() == size_t(kW) * kH ? px[size_t(y) * kW + size_t(x)] : 0;
  }

  uint32_t body_ = 0, wing_ = 0;
  AvatarDrawOrder order_;
  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<DXCanvasCL> canvas_;
  int frames_ = 0;
};

} // namespace

TEST_F(AvatarPixelsTest, WingOverTheBodyFacingOneGlowBrighterTranslucentBlended) {
  RDSmartPtr<AvatarCL> front = Avatar(1), back = Avatar(3), glowing = Avatar(1), ghost = Avatar(1);
  ASSERT_EQ(front->GetFrameCount(), 1);
  glowing->SetGlow(1);
  ghost->SetTranslucent(1);
  // Feet at (40, 100), (120, 100), (200, 100) over the ground and (280, 100).
  // Part pictures are 64 x 64 (the pack records say so) with the feet at
  // their centre.
  auto all = [&] {
    front->Draw(40, 100, 1, 0xFFFFFFFFu);
    back->Draw(120, 100, 1, 0xFFFFFFFFu);
    glowing->Draw(200, 100, 1, 0xFFFFFFFFu);
    ghost->Draw(280, 100, 1, 0xFFFFFFFFu);
  };
  std::vector<uint32_t> px;
  for (int i = 0; i < 8; ++i) // the glow needs 7 draws to reach its full level
    px = Frame(all);
  ASSERT_EQ(front->GetPictureSize(), 64);
  ASSERT_EQ(glowing->GetGlowLevel(), 100);
  const std::string png = Os::ExecutableDirectory() + "\\AvatarFrame.png";
  EXPECT_TRUE(Gfx::SaveImageFile(png, kW, kH, px.data()));

  const Rgb body = RgbOf(kBodyColour), wing = RgbOf(kWingColour), ground = RgbOf(kGroundColour);
  // Picture (32, 30) lies on both body and wing: facing 1 the wing is drawn
  // last, facing 3 right after the mount, under the body.
  EXPECT_TRUE(Near(At(px, 40, 98), wing));
  EXPECT_TRUE(Near(At(px, 120, 98), body));
  // Where only the body is, both show it; the wing alone shows beside it.
  EXPECT_TRUE(Near(At(px, 40, 120), body));
  EXPECT_TRUE(Near(At(px, 120, 120), body));
  EXPECT_TRUE(Near(At(px, 40 - 26, 98), wing));
  EXPECT_TRUE(Near(At(px, 120 - 26, 98), wing));
  EXPECT_TRUE(Near(At(px, 40, 100 - 30), {0, 0, 0})); // above both
  // The glowing avatar: its picture once more, added at level 100.
  const auto add = [](int c) { return std::min(255, c + c * 100 / 255); };
  EXPECT_TRUE(Near(At(px, 200, 120), {add(body.r), add(body.g), add(body.b)}, 4));
  EXPECT_GT(RgbOf(At(px, 200, 120)).r, body.r + 30);
  // The translucent one over the ground: alpha 0x50.
  const double a = 0x50 / 255.0;
  const auto mix = [a](int over, int under) { return int(over * a + under * (1 - a) + 0.5); };
  EXPECT_TRUE(Near(At(px, 280, 120), {mix(body.r, ground.r), mix(body.g, ground.g), mix(body.b, ground.b)}, 4));
  EXPECT_TRUE(Near(At(px, 280 - 26, 98), {mix(wing.r, ground.r), mix(wing.g, ground.g), mix(wing.b, ground.b)}, 4));
  // Where the wing covers the body, the wing lies over both.
  EXPECT_TRUE(Near(
      At(px, 280, 98),
      {mix(wing.r, mix(body.r, ground.r)), mix(wing.g, mix(body.g, ground.g)), mix(wing.b, mix(body.b, ground.b))}, 4));
  EXPECT_TRUE(Near(At(px, 280, 100 - 30), ground));

  // Once the mouse leaves, the glow fades out and the picture is plain again.
  glowing->SetGlow(0);
  for (int i = 0; i < 10; ++i)
    px = Frame(all);
  EXPECT_EQ(glowing->GetGlowLevel(), 0);
  EXPECT_TRUE(Near(At(px, 200, 120), body));
}

namespace {
class VideoEnvironment : public ::testing::Environment {
public:
  void TearDown() override { Wnd::ShutdownVideo(); }
};
const auto* const g_videoEnvironment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);
} // namespace
