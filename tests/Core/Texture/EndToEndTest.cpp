// The whole road of an image on llvmpipe: written into a pack (or a loose
// file) by the tools, asked for by the game side, recorded, executed by the
// interpreter, made by the factory from the loader's bytes, drawn through
// the sprite, and read back from the window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Canvas/IRDLostDeviceReceiver.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Texture/RenderStatistics.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "Platform/Os/Tick.h"
#include "Platform/Render/Device.h"
#include "Platform/Window/MainWindow.h"
#include "TextureFixture.h"
#include "tools/LooseImageWriter.h"

using GameTools::BlockCompression;

namespace {

constexpr int32_t kW = 400, kH = 320;

// Expected window pixel of a picture pixel drawn over opaque black.
uint32_t OverBlack(uint32_t p) {
  const uint32_t a = p >> 24;
  auto ch = [a](uint32_t c) { return (c * a + 127) / 255; };
  return ch((p >> 16) & 0xFF) << 16 | ch((p >> 8) & 0xFF) << 8 | ch(p & 0xFF);
}

bool Near(uint32_t got, uint32_t want) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 2)
      return false;
  return true;
}

// The game's canvas that, on the draw thread, keeps a copy of each frame it
// presented.
class CapturingCanvas : public DXCanvasCL {
public:
  using DXCanvasCL::DXCanvasCL;
  // The draw thread calls this class's overrides: it stops before this
  // part of the object goes.
  ~CapturingCanvas() override {
    if (GetDrawThread())
      GetDrawThread()->Stop(kWaitInfinite);
  }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    std::vector<uint32_t> px;
    if (Gfx::Device* d = Device().GetDevice(); d && d->ReadPresentedPixels({0, 0, kW, kH}, px) == Gfx::kOk) {
      std::lock_guard<std::mutex> lock(mutex);
      frame = std::move(px);
      ++frames;
    }
  }
  std::vector<uint32_t> LastFrame(uint32_t* count) {
    std::lock_guard<std::mutex> lock(mutex);
    *count = frames;
    return frame;
  }

private:
  std::mutex mutex;
  std::vector<uint32_t> frame;
  uint32_t frames = 0;
};

class EndToEndTest : public PackTextureTest {
protected:
  std::unique_ptr<Wnd::MainWindow> window;
  std::unique_ptr<DXCanvasCL> canvas;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InstallTextureSupport();
    std::string error;
    window = Wnd::MainWindow::Create({"textures", kW, kH, false, true}, &error);
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override {
    canvas.reset();
    window.reset();
    SetCanvasImageSupportFactory(nullptr);
    PackTextureTest::TearDown();
  }
  void MakeCanvas(int32_t imageMode) {
    canvas = std::make_unique<DXCanvasCL>(window.get(), 0, kW, kH, 0, 0);
    canvas->Init(imageMode);
    ASSERT_TRUE(canvas->Device().GetDevice());
  }
  void InstallBuckets() {
    std::shared_ptr<PackBucketView> view = index.GetIndexView();
    ASSERT_TRUE(view);
    canvas->InstallImageTable(MakeImageTable(*view));
  }
  // One frame with the images drawn at their places; the presented pixels.
  std::vector<uint32_t> DrawFrame(const std::vector<std::pair<uint32_t, std::pair<int, int>>>& draws) {
    canvas->BeginFrame(1, 0xFF000000u);
    canvas->SpriteBegin();
    for (const auto& d : draws)
      EXPECT_TRUE(canvas->DrawImage(d.second.first, d.second.second, d.first, 0)) << d.first;
    canvas->SpriteEnd();
    canvas->EndFrame();
    canvas->CommandBufferFlush();
    std::vector<uint32_t> px;
    EXPECT_EQ(canvas->Device().GetDevice()->ReadPresentedPixels({0, 0, kW, kH}, px), Gfx::kOk);
    return px;
  }
  void ExpectPicture(const std::vector<uint32_t>& px, const GameTools::Picture& p, int x0, int y0, uint32_t id) {
    ASSERT_EQ(px.size(), size_t(kW) * kH);
    int bad = 0;
    for (int y = 0; y < p.height && bad < 5; ++y)
      for (int x = 0; x < p.width && bad < 5; ++x) {
        const uint32_t got = px[size_t(y0 + y) * kW + size_t(x0 + x)] & 0xFFFFFF;
        if (!Near(got, OverBlack(p.At(x, y)))) {
          ADD_FAILURE() << "image " << id << " at " << x << "," << y << ": " << std::hex << got << " want "
                        << OverBlack(p.At(x, y));
          ++bad;
        }
      }
  }
};

} // namespace

TEST_F(EndToEndTest, PackImagesOfEveryKindAreDrawnAsTheirPictures) {
  const GameTools::Picture a = TestPicture(40, 24), b = TestPicture(64, 40), big = TestPicture(300, 300);
  Add(GameTools::MakeTiledImage(100000001, a, 21, 4, BlockCompression::Stored));
  Add(GameTools::MakeTiledImage(100000002, b, 26, 5, BlockCompression::Deflate));
  Add(GameTools::MakeTiledImage(100000003, a, 26, 4, BlockCompression::Lzma, 5, 3));
  Add(GameTools::MakeDxt5Image(100000004, b, BlockCompression::Lzma));
  Add(GameTools::MakeDxt5Image(100000005, a, BlockCompression::Stored));
  Add(GameTools::MakeDxt5PartsImage(100000006, big, BlockCompression::Deflate));
  Add(GameTools::MakeTiledImage(100000007, big, 21, 5, BlockCompression::Lzma));
  Open(10000);
  MakeCanvas(0);
  InstallBuckets();
  {
    const std::vector<uint32_t> px = DrawFrame({{100000001, {0, 0}},
                                                {100000002, {50, 0}},
                                                {100000003, {120, 0}},
                                                {100000004, {200, 0}},
                                                {100000005, {300, 0}}});
    ExpectPicture(px, a, 0, 0, 100000001);
    ExpectPicture(px, b, 50, 0, 100000002);
    ExpectPicture(px, a, 125, 3, 100000003);
    ExpectPicture(px, b, 200, 0, 100000004);
    ExpectPicture(px, a, 300, 0, 100000005);
  }
  ExpectPicture(DrawFrame({{100000006, {10, 10}}}), big, 10, 10, 100000006);
  ExpectPicture(DrawFrame({{100000007, {20, 5}}}), big, 20, 5, 100000007);
  // Format 26 textures came from the tile pool.
  TextureSupport* support = GetTextureSupport(*canvas);
  ASSERT_TRUE(support);
  const int32_t cls = TextureTilePool::ClassOf(64, 64);
  EXPECT_LT(support->Pool().FreeCount(cls), support->Pool().AllocCount(cls));
}

TEST_F(EndToEndTest, LooseFileModeFindsTheImageByItsPath) {
  const GameTools::Picture p = TestPicture(24, 16);
  const std::string root = tmp.Path("image");
  const std::string path =
      GameTools::WriteLooseImage(root, 1200345678, GameTools::EncodeTga(p.width, p.height, p.argb));
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find("12\\003\\1200345678.tga"), std::string::npos);
  loader = std::make_unique<ResourceLoaderManagerCL>(1u << 20, 1u << 20, &bridge);
  loader->SetPackMode(0);
  loader->GetLoader()->SetRoot(root.c_str());
  TextureEnvironment::SetLoader(loader.get());
  MakeCanvas(1);
  ExpectPicture(DrawFrame({{1200345678, {7, 9}}}), p, 7, 9, 1200345678);
  EXPECT_FALSE(canvas->GetImageTexture(1200345679));
  // The game side's proxy tests the loose file's pixels.
  RDSmartPtr<ITexture> proxy = canvas->GetImageTexture(1200345678);
  ASSERT_TRUE(proxy);
  for (int y = 0; y < 16; y += 5)
    for (int x = 0; x < 24; x += 3)
      EXPECT_EQ(proxy->HitTest(x, y), (p.At(x, y) >> 24) != 0) << x << "," << y;
  // An image file drawn by its path.
  const std::string file = tmp.Path("picture.tga");
  ASSERT_TRUE(GameTools::MpkWriter::WriteFile(file, GameTools::EncodeTga(p.width, p.height, p.argb)));
  canvas->BeginFrame(1, 0xFF000000u);
  canvas->SpriteBegin();
  canvas->DrawImageFile(30, 40, 0xFFFFFFFFu, file.c_str());
  canvas->SpriteEnd();
  canvas->EndFrame();
  canvas->CommandBufferFlush();
  std::vector<uint32_t> px;
  ASSERT_EQ(canvas->Device().GetDevice()->ReadPresentedPixels({0, 0, kW, kH}, px), Gfx::kOk);
  ExpectPicture(px, p, 30, 40, 0);
  loader->GetLoader()->SetRoot("");
}

TEST_F(EndToEndTest, DrawThreadAndLoaderThreadBuildTheImages) {
  const GameTools::Picture a = TestPicture(40, 24), big = TestPicture(300, 200);
  Add(GameTools::MakeTiledImage(100000001, a, 26, 4, BlockCompression::Deflate));
  Add(GameTools::MakeTiledImage(100000002, big, 21, 5, BlockCompression::Lzma));
  Add(GameTools::MakeDxt5PartsImage(100000003, big, BlockCompression::Stored));
  Open(10000);
  loader->Start();
  auto threaded = std::make_unique<CapturingCanvas>(window.get(), 0, kW, kH, 0, 1);
  CapturingCanvas* c = threaded.get();
  c->Init(0);
  std::shared_ptr<PackBucketView> view = index.GetIndexView();
  ASSERT_TRUE(view);
  c->InstallImageTable(MakeImageTable(*view));
  // Bytes arrive through the loader thread: the first frames may draw
  // nothing. Frames go on until the picture shows, for a minute at most.
  for (uint32_t id : {100000001u, 100000002u, 100000003u}) {
    const GameTools::Picture& p = id == 100000001 ? a : big;
    std::vector<uint32_t> px;
    bool stalled = false;
    auto shown = [&] {
      // Logic time moves as in the game, so pacing never holds a frame back.
      SetLogicClock(GetLogicClock() + 200);
      c->BeginFrame(1, 0xFF000000u);
      c->SetAsyncTextureLoad(1);
      c->SpriteBegin();
      c->DrawImage(4, 6, id, 0);
      c->SpriteEnd();
      c->EndFrame();
      uint32_t before = 0;
      c->LastFrame(&before);
      c->CommandBufferFlush();
      uint32_t n = before;
      if (!WaitUntil([&] {
            px = c->LastFrame(&n);
            return n != before;
          }))
        return stalled = true;
      return px.size() == size_t(kW) * kH && Near(px[size_t(6) * kW + 4] & 0xFFFFFF, OverBlack(p.At(0, 0))) &&
             Near(px[size_t(6 + p.height - 1) * kW + 4 + p.width - 1] & 0xFFFFFF,
                  OverBlack(p.At(p.width - 1, p.height - 1)));
    };
    ASSERT_TRUE(WaitUntil(shown)) << "image " << id << " never showed";
    ASSERT_FALSE(stalled) << "the draw thread executed no frame";
    ExpectPicture(px, p, 4, 6, id);
  }
  threaded.reset();
  loader->Stop();
}

// The end of a frame counts it and rolls the per-second statistics over
// before the reset it starts, and a filled rectangle counts as a draw of
// class 0: a receiver told of the reset sees the frame already counted.
TEST_F(EndToEndTest, FrameStatisticsComeBeforeTheResetAtFrameEnd) {
  MakeCanvas(0);
  canvas->Device().SetSleep([](uint32_t) {});
  canvas->GetCanvasDraw()->SetResetsAtFrameEnd(true);
  struct Seen : IRDLostDeviceReceiver {
    int32_t fills = -1, fps = -1, frames = -1;
    bool LostDevice() override {
      RenderStatistics& s = GetRenderStatistics();
      fills = s.lastDrawCounts[0];
      fps = s.renderFps;
      frames = s.frames;
      return true;
    }
    bool ResetDevice() override { return true; }
  } seen;
  canvas->AddLostDeviceReceiver(&seen);
  SetLogicClock(GetLogicClock() + 5000); // more than a second since the last roll-over
  const uint16_t size[2] = {uint16_t(kH), uint16_t(kW)};
  canvas->ChangeDevice(size);
  canvas->BeginFrame(1, 0xFF000000u);
  canvas->SpriteBegin();
  canvas->FillRect(10, 10, 30, 20, 0xFFFFFFFFu);
  canvas->SpriteEnd();
  canvas->EndFrame();
  canvas->CommandBufferFlush();
  EXPECT_EQ(seen.fills, 1);
  EXPECT_GE(seen.fps, 1);
  EXPECT_EQ(seen.frames, 0);
  canvas->RemoveLostDeviceReceiver(&seen);
}
