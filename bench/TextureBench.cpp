// 10,000 image draws a frame by image id (64 images of a pack, warm
// caches): recorded on the game thread and replayed by the draw thread
// through the image-id tables, textures and sprite, against the same
// sprites drawn directly from one atlas texture as one batched GL draw.
// Prints frames per second of both, their ratio, and the game thread's
// recording time per draw.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "Platform/Os/Tick.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/RawBatch.h"
#include "Platform/Window/GlContext.h"
#include "Platform/Window/MainWindow.h"
#include "tools/ImageRecordWriter.h"

#include "ImagePackFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kW = 800, kH = 600;
constexpr uint32_t kImages = 64, kSide = 32, kDraws = 10000;
constexpr int kFrames = 10; // per round
constexpr int kRounds = 6;  // the best round counts: other work on the machine only slows a round

GameTools::Picture Picture(uint32_t i) {
  GameTools::Picture p;
  p.width = p.height = uint16_t(kSide);
  p.argb.resize(kSide * kSide);
  for (uint32_t k = 0; k < p.argb.size(); ++k)
    p.argb[k] = 0xFF000000u | (i * 0x030507u + k * 0x10101u);
  return p;
}

struct Placement {
  int32_t x, y;
  uint32_t image;
};

std::vector<Placement> Placements() {
  std::vector<Placement> out;
  uint32_t seed = 12345;
  for (uint32_t i = 0; i < kDraws; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back({int32_t((seed >> 8) % (kW - kSide)), int32_t((seed >> 16) % (kH - kSide)), (seed >> 4) % kImages});
  }
  return out;
}

// Counts frames the draw thread executed.
class CountingCanvas : public DXCanvasCL {
public:
  using DXCanvasCL::DXCanvasCL;
  // The draw thread calls this class's overrides: it stops before this
  // part of the object goes.
  ~CountingCanvas() override { StopDrawThread(); }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    executed.fetch_add(1);
  }
  std::atomic<int> executed{0};
};

struct BaselineRun {
  Wnd::GlContext* context = nullptr;
  std::unique_ptr<Gfx::Device> device;
  Gfx::TexturePtr atlas;
  std::unique_ptr<Gfx::RawBatch> batch;
};

bool SetUpBaseline(Wnd::MainWindow& window, BaselineRun& run) {
  Gfx::PresentParams params;
  params.backBufferWidth = kW;
  params.backBufferHeight = kH;
  params.presentationInterval = Gfx::kPresentIntervalImmediate;
  std::string error;
  run.context = window.CreateGlContext(&error);
  if (!run.context)
    return false;
  run.device = Gfx::Device::Create(*run.context, params);
  if (!run.device)
    return false;
  Gfx::Device* device = run.device.get();
  // One atlas of all images, 8 x 8 of them.
  Gfx::TexturePtr& atlas = run.atlas;
  device->CreateTexture(kSide * 8, kSide * 8, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, atlas);
  std::vector<uint32_t> pixels(size_t(kSide) * 8 * kSide * 8);
  for (uint32_t i = 0; i < kImages; ++i) {
    const GameTools::Picture p = Picture(i);
    for (uint32_t y = 0; y < kSide; ++y)
      for (uint32_t x = 0; x < kSide; ++x)
        pixels[size_t((i / 8) * kSide + y) * kSide * 8 + (i % 8) * kSide + x] = p.argb[y * kSide + x];
  }
  atlas->Upload(pixels.data(), kSide * 8 * 4);
  run.batch = std::make_unique<Gfx::RawBatch>(*device);
  return true;
}

// Frames per second of one round.
double BaselineRound(BaselineRun& run, const std::vector<Placement>& draws) {
  run.context->MakeCurrent(); // the canvas's start-up used this thread too
  Gfx::Device* device = run.device.get();
  Gfx::RawBatch& batch = *run.batch;
  const Gfx::TexturePtr& atlas = run.atlas;
  auto frame = [&] {
    device->BeginScene();
    device->Clear(Gfx::kClearTarget, 0xFF000000u);
    batch.SetTexture(atlas);
    for (const Placement& d : draws) {
      const Gfx::Rect source{int32_t((d.image % 8) * kSide), int32_t((d.image / 8) * kSide),
                             int32_t((d.image % 8 + 1) * kSide), int32_t((d.image / 8 + 1) * kSide)};
      batch.AddRect(float(d.x), float(d.y), float(kSide), float(kSide), 0xFFFFFFFFu, &source);
    }
    batch.Draw();
    device->EndScene();
    device->Present();
  };
  frame(); // warm
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i)
    frame();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return kFrames / seconds;
}

// Frames per second of one round; the canvas's device was made before.
double ProjectRound(CountingCanvas* canvas, const std::vector<Placement>& draws, double* recordNsPerDraw) {
  double recordSeconds = 0;
  int submitted = canvas->executed.load();
  auto frame = [&] {
    // The logic clock moves on as the game's would: no frame is paced out.
    SetLogicClock(GetLogicClock() + 20);
    const auto t0 = Clock::now();
    canvas->BeginFrame(1, 0xFF000000u);
    canvas->SpriteBegin();
    for (const Placement& d : draws)
      canvas->DrawImage(d.x, d.y, 100000001u + d.image, 0);
    canvas->SpriteEnd();
    canvas->EndFrame();
    recordSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    // At most one frame waits behind the one being drawn: none is dropped.
    // Waiting sleeps: a spinning game thread would take a core from the
    // rasterizer.
    while (canvas->executed.load() < submitted - 1)
      Os::SleepMs(1);
    canvas->CommandBufferFlush();
    ++submitted;
  };
  for (int i = 0; i < 5; ++i)
    frame(); // warm: textures made and cached
  while (canvas->executed.load() < submitted)
    Os::SleepMs(1);
  recordSeconds = 0;
  const int base = submitted;
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i)
    frame();
  while (canvas->executed.load() < submitted)
    Os::SleepMs(1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  *recordNsPerDraw = recordSeconds * 1e9 / (double(kDraws) * (submitted - base));
  return kFrames / seconds;
}

} // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path dir = std::filesystem::current_path() / "texture_bench_packs";
  std::vector<GameTools::ImageRecordData> images;
  for (uint32_t i = 0; i < kImages; ++i)
    images.push_back(
        GameTools::MakeTiledImage(100000001u + i, Picture(i), 21, 5, GameTools::BlockCompression::Deflate));
  if (!InstallImagePackFolder(dir, images))
    return 1;
  ResourceLoaderManagerCL loader(32u << 20, 4u << 20, PackDataGetBridge::Instance());
  TextureEnvironment::SetLoader(&loader);
  InstallTextureSupport();
  const std::vector<Placement> draws = Placements();

  auto baselineWindow = Wnd::MainWindow::Create({"baseline", kW, kH, false, true});
  auto canvasWindow = Wnd::MainWindow::Create({"canvas", kW, kH, false, true});
  if (!baselineWindow || !canvasWindow)
    return 1;
  BaselineRun run;
  if (!SetUpBaseline(*baselineWindow, run))
    return 1;
  auto canvas = std::make_unique<CountingCanvas>(canvasWindow.get(), 0, kW, kH, 0, 1);
  canvas->Init(0);
  canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));
  // Rounds of both alternate, so that a busy moment of the machine hits
  // both alike; the best round of each is compared.
  double baseline = 0, project = 0, recordNs = 1e300;
  for (int round = 0, rounds = BenchSmokeRun() ? 1 : kRounds; round < rounds; ++round) {
    baseline = std::max(baseline, BaselineRound(run, draws));
    double ns = 0;
    project = std::max(project, ProjectRound(canvas.get(), draws, &ns));
    recordNs = std::min(recordNs, ns);
  }
  canvas.reset();
  run = BaselineRun{};
  TextureEnvironment::SetLoader(nullptr);
  std::filesystem::remove_all(dir);
  std::printf("direct batched draw: %.1f frames/s\n", baseline);
  std::printf("recorded and replayed image draws: %.1f frames/s\n", project);
  std::printf("game-thread recording: %.1f ns per draw\n", recordNs);
  std::printf("ratio: %.2f\n", baseline > 0 ? project / baseline : 0.0);
  return 0;
}
