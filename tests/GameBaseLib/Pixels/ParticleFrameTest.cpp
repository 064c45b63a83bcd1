// A particle effect and falling screen particles on the game's canvas on
// llvmpipe: pictures from a pack, effect files written by the tools, the
// effect driven for a second of logic frames, the frames replayed and read
// back. The last frame is kept as ParticleFrame.png beside the test program
// (every frame goes to GAME_CANVAS_FRAME_DIR when it is set).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarTestSupport.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/particle/ParticleEffect.h"
#include "GameBaseLib/particle/ParticleEffectManager.h"
#include "GameBaseLib/particle/ScreenParticle.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/MainWindow.h"
#include "tools/ParticleFileWriter.h"

namespace {

constexpr int32_t kFrameW = 320, kFrameH = 160;
constexpr uint32_t kSparkId = 100000011u, kSmokeId = 100000012u, kFlakeId = 100000013u;
constexpr uint32_t kSparkColour = 0xFF783C1Eu; // (120, 60, 30), opaque
constexpr uint32_t kSmokeColour = 0xFF808080u;
constexpr int32_t kCentreX = 100, kCentreY = 80; // where the effect is drawn
constexpr int32_t kRadius = 20;                  // pixels
constexpr int32_t kFlakeX = 260;

GameTools::Picture ParticlePicture(int side, uint32_t colour) {
  GameTools::Picture p;
  p.width = p.height = uint16_t(side);
  p.argb.assign(size_t(side) * size_t(side), colour);
  return p;
}

// A fixed seed: with some seeds a spark's random direction comes out as
// (0, 0) and the spark starts at the centre, over the smoke.
uint32_t ParticleSeedTick() { return 1000u; }

int ParticleRed(uint32_t argb) { return int(argb >> 16 & 0xFF); }
bool ParticleLit(uint32_t argb) { return (argb & 0xFFFFFF) != 0; }

class ParticleFrameTest : public AvatarWorld {
protected:
  void SetUp() override {
    AvatarWorld::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InstallTextureSupport();
    std::string error;
    window_ = Wnd::MainWindow::Create({"particles", kFrameW, kFrameH, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    const std::string dir = WritePackFolder(folder, "resource2",
                                            {{10000,
                                              {GameTools::MakeTiledImage(kSparkId, ParticlePicture(8, kSparkColour), 21,
                                                                         4, GameTools::BlockCompression::Deflate),
                                               GameTools::MakeTiledImage(kSmokeId, ParticlePicture(16, kSmokeColour),
                                                                         21, 4, GameTools::BlockCompression::Deflate),
                                               GameTools::MakeTiledImage(kFlakeId, ParticlePicture(4, 0xFFFFFFFFu), 21,
                                                                         4, GameTools::BlockCompression::Lzma)}}});
    ASSERT_FALSE(dir.empty());
    bridge.InitFolders(dir, nullptr);
    loader.SetPackMode(1);
    canvas_ = std::make_unique<DXCanvasCL>(window_.get(), 0, kFrameW, kFrameH, 0, 0);
    canvas_->Init(0);
    ASSERT_TRUE(canvas_->Device().GetDevice());
    canvas_->InstallImageTable(MakeImageTable(*index.GetIndexView()));
    CoreGlobal::Instance().SetCanvas(canvas_.get());
  }
  void TearDown() override {
    ParticleEffectManager::Instance().Clear();
    CoreGlobal::Instance().SetCanvas(nullptr);
    canvas_.reset();
    window_.reset();
    SetCanvasImageSupportFactory(nullptr);
    AvatarWorld::TearDown();
  }

  void WriteEffectFiles() {
    using namespace GameTools;
    const auto file = [&](const std::string& kind, const std::string& name, const std::string& xml) {
      WriteGameFile(folder, "Setting/ParticleEffect/" + kind + "/" + name + ".xml", xml);
    };
    // Sparks: 40 at most, still, on a circle of kRadius pixels in random
    // directions, added to what lies under them.
    file(
        "Emitter", "sparks",
        ParticleBatchXml("Emitter", {ParticleTextXml("EmitterObjectID", "spark"),
                                     ParticleConstXml("EndEmitterTime", 300), ParticleConstXml("PaticleMaxCount", 40),
                                     ParticleConstXml("EmitterCount", 8), ParticleConstXml("EmitterAbi", kRadius * 100),
                                     ParticleConstXml("RandomEmitterX", 100), ParticleConstXml("RandomEmitterYR", 100),
                                     ParticleCurveXml("ParticleXSize", {{0, 8}}), ParticleConstXml("LockRation", 1),
                                     ParticleConstXml("SrcBlend", 2), ParticleConstXml("DecBlend", 2)}));
    // Smoke: one puff at the centre, half transparent.
    file("Emitter", "smoke",
         ParticleBatchXml("Emitter",
                          {ParticleTextXml("EmitterObjectID", "puff"), ParticleConstXml("EndEmitterTime", 300),
                           ParticleConstXml("PaticleMaxCount", 1), ParticleConstXml("EmitterCount", 1),
                           ParticleCurveXml("ParticleXSize", {{0, 16}}), ParticleConstXml("LockRation", 1),
                           ParticleConstXml("SrcBlend", 5), ParticleConstXml("DecBlend", 6)}));
    const auto particle = [&](const std::string& name, uint32_t id, int32_t alpha) {
      file("Particle", name,
           ParticleBatchXml(
               "Particle",
               {ParticleConstXml("ResourceID", int32_t(id)), ParticleConstXml("ParticleAliveTime", 5000),
                ParticleCurveXml("ParticleXSizeChange", {{0, 100}}, 5),
                ParticleCurveXml("ParticleColorR", {{0, 255}}, 5), ParticleCurveXml("ParticleColorG", {{0, 255}}, 5),
                ParticleCurveXml("ParticleColorB", {{0, 255}}, 5), ParticleCurveXml("Alpha", {{0, alpha}}, 5)}));
    };
    particle("spark", kSparkId, 255);
    particle("puff", kSmokeId, 128);
    file("Effect", "glow", ParticleEffectXml("glow", {{"sparks", 0, 300}, {"smoke", 0, 300}}));
  }

  // One logic frame: the effect at the centre, then the flake.
  std::vector<uint32_t> Frame(ParticleEffect& effect, FlyDownScreenParticle& flake) {
    SetLogicClock(GetLogicClock() + 17);
    IncrementLogicFrame();
    canvas_->BeginFrame(1, 0xFF000000u);
    canvas_->SpriteBegin();
    canvas_->SetOrigin(kCentreX, kCentreY);
    effect.Step(canvas_.get());
    canvas_->SetOrigin(0, 0);
    flakeAlive_ = flake.Update(canvas_.get());
    flake.Draw(canvas_.get());
    canvas_->SpriteEnd();
    canvas_->EndFrame();
    canvas_->CommandBufferFlush();
    std::vector<uint32_t> px;
    EXPECT_EQ(canvas_->Device().GetDevice()->ReadPresentedPixels({0, 0, kFrameW, kFrameH}, px), Gfx::kOk);
    EXPECT_EQ(px.size(), size_t(kFrameW) * kFrameH);
    if (px.size() == size_t(kFrameW) * kFrameH) {
      ++frames_;
      if (const char* d = std::getenv("GAME_CANVAS_FRAME_DIR"); d && *d)
        Gfx::SaveImageFile(std::string(d) + "\\ParticleFrame-" + std::to_string(frames_) + ".png", kFrameW, kFrameH,
                           px.data());
    }
    return px;
  }

  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<DXCanvasCL> canvas_;
  int frames_ = 0;
  bool flakeAlive_ = false;
};

} // namespace

TEST_F(ParticleFrameTest, SparksAddUpWithinTheirRadiusSmokeBlendsAndFlakesFall) {
  Os::SetTickSource(&ParticleSeedTick);
  GameRandom::Instance() = GameRandom();
  Os::SetTickSource(nullptr);
  WriteEffectFiles();
  ParticleEffectManager::Instance().Load();
  const ParticleEffectDef* def = ParticleEffectManager::Instance().FindEffect("glow");
  ASSERT_TRUE(def);
  RDSmartPtr<ParticleEffect> effect(new ParticleEffect);
  effect->Init(*def);
  ASSERT_EQ(effect->Emitters().size(), 2u);
  FlyDownScreenParticle flake;
  flake.SetImageID(kFlakeId);
  flake.SetDriftRange(0, 0);
  flake.SetSpeed(0, 5);
  flake.Reset({kFlakeX, -10});

  std::vector<uint32_t> px;
  for (int i = 0; i < 59; ++i) // a second of logic frames
    px = Frame(*effect, flake);
  ASSERT_EQ(px.size(), size_t(kFrameW) * kFrameH);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\ParticleFrame.png", kFrameW, kFrameH, px.data()));
  ASSERT_EQ(effect->Emitters()[0]->LiveCount(), 40u);
  ASSERT_EQ(effect->Emitters()[1]->LiveCount(), 1u);
  const auto at = [&](int x, int y) { return px[size_t(y) * kFrameW + size_t(x)]; };

  // Lit pixels of the effect lie within the radius and half a spark's
  // diagonal of the centre; the sparks overlap on the circle and add up.
  int lit = 0, brightest = 0;
  const double reach = kRadius + 4 * std::sqrt(2.0) + 1.5;
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFlakeX - 20; ++x) {
      if (!ParticleLit(at(x, y)))
        continue;
      ++lit;
      EXPECT_LE(std::hypot(x - kCentreX, y - kCentreY), reach) << x << "," << y;
      if (std::hypot(x - kCentreX, y - kCentreY) > 12)
        brightest = std::max(brightest, ParticleRed(at(x, y)));
    }
  EXPECT_GT(lit, 200);
  EXPECT_GE(brightest, 2 * ParticleRed(kSparkColour) - 4); // two sparks at least, added
  // The smoke at the centre, half over black: blended, not added.
  EXPECT_NEAR(ParticleRed(at(kCentreX, kCentreY)), 0x80 / 2, 6);

  // The flake fell 5 pixels per 30 ms from y = -10 and is drawn there.
  EXPECT_TRUE(flakeAlive_);
  EXPECT_GT(flake.Y(), 100);
  EXPECT_EQ(at(kFlakeX + 1, flake.Y() + 1), 0xFFFFFFFFu);
  EXPECT_FALSE(ParticleLit(at(kFlakeX + 1, flake.Y() - 3)));
}

namespace {
class ParticleVideoEnvironment : public ::testing::Environment {
public:
  void TearDown() override { Wnd::ShutdownVideo(); }
};
const auto* const g_particleVideoEnvironment = ::testing::AddGlobalTestEnvironment(new ParticleVideoEnvironment);
} // namespace
