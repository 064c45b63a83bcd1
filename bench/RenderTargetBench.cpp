// A 1024x768 frame drawn through a render target, against the same frame
// drawn straight to the screen.
//
// The frame: a full-screen background image and 2000 32x32 sprites of four
// images, recorded on a canvas (without draw thread, so that recording,
// replay and presentation all lie inside the time) and replayed on the
// device.
//  - through the target: the frame's drawing goes into the 1024x768 scene
//    image (records 11 and 12 in the frame), which is then drawn to the
//    back buffer and presented.
//  - direct: the same drawing straight into the back buffer, presented.
// Both read one pixel back after presenting, so the driver's work is inside
// the time. Both frames run in every iteration. Prints "ratio: X" = direct
// time / through-target time, over all iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Shader/RenderTargetImage.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Shader/SurfaceSupport.h"
#include "Core/Texture/DXTextureCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Window/MainWindow.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSprites = 2000;
constexpr uint32_t kBackground = 100000001u;
constexpr uint32_t kFirstSprite = 100000002u;

struct Bench {
  std::unique_ptr<Wnd::MainWindow> window;
  std::unique_ptr<DXCanvas> canvas;
  std::map<uint32_t, RDSmartPtr<ITexture>> images;
  RenderTargetImage* scene = nullptr;
  struct Sprite {
    uint32_t id;
    int32_t x, y;
  };
  std::vector<Sprite> sprites;
};

RDSmartPtr<ITexture> MakeImage(DXCanvas& canvas, uint32_t w, uint32_t h, uint32_t seed) {
  RDSmartPtr<ITexture> t(new DXTextureCL(&canvas));
  if (!t->CreateTextureM(w, h, 1, 0, 21, 1, false))
    return {};
  void* bits = nullptr;
  int32_t pitch = 0;
  if (t->Lock(0, 0, int32_t(h), int32_t(w), &bits, 0, &pitch)) {
    for (uint32_t y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + size_t(y) * size_t(pitch));
      for (uint32_t x = 0; x < w; ++x)
        row[x] = 0xFF000000u | ((x * seed) & 0xFF) << 16 | ((y * 3 + seed) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    }
    t->Unlock();
  }
  return t;
}

Bench& TheBench() {
  static Bench bench = [] {
    Bench b;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InstallSurfaceSupport();
    b.window = Wnd::MainWindow::Create({"render target bench", kWidth, kHeight, false, true});
    if (!b.window)
      return b;
    try {
      b.canvas = std::make_unique<DXCanvas>(b.window.get(), 0, kWidth, kHeight, 0, 0);
    } catch (...) {
      return b;
    }
    b.canvas->Init(0);
    if (!b.canvas->Device().GetDevice()) {
      b.canvas.reset();
      return b;
    }
    ShaderCodeFactory::Instance()->Init(b.canvas.get());
    b.images[kBackground] = MakeImage(*b.canvas, kWidth, kHeight, 7);
    for (uint32_t i = 0; i < 4; ++i)
      b.images[kFirstSprite + i] = MakeImage(*b.canvas, 32, 32, 11 + i);
    b.canvas->GetCanvasDraw()->SetTextureMaker([&b](uint32_t id, bool) {
      auto it = b.images.find(id);
      return it == b.images.end() ? RDSmartPtr<ITexture>() : it->second;
    });
    b.canvas->SetSceneImage(&b.scene);
    uint32_t r = 1;
    for (int i = 0; i < kSprites; ++i) {
      r = r * 1103515245u + 12345u;
      b.sprites.push_back(
          {kFirstSprite + (r >> 28) % 4, int32_t((r >> 8) % (kWidth - 32)), int32_t((r >> 18) % (kHeight - 32))});
    }
    return b;
  }();
  return bench;
}

void DrawContent(Bench& b) {
  CommandBuffer* buffer = b.canvas->GetCommandBufferManager()->CurrentBuffer();
  DrawRecords::DrawImage(buffer, kBackground, 0, 0, 0xFFFFFFFF);
  for (const Bench::Sprite& s : b.sprites)
    DrawRecords::DrawImage(buffer, s.id, float(s.x), float(s.y), 0xFFFFFFFF);
}

void Sync(Bench& b) {
  std::vector<uint32_t> px;
  b.canvas->Device().GetDevice()->ReadPixels({0, 0, 1, 1}, px);
  benchmark::DoNotOptimize(px.data());
}

// One frame of each kind.
void FrameThroughTarget(Bench& b) {
  b.canvas->BeginFrame(1, 0xFF000000);
  b.scene->BeginRender(nullptr, 0xFF000000);
  DrawContent(b);
  DrawRecords::Empty(b.canvas->GetCommandBufferManager()->CurrentBuffer(), kOpSpriteFlush);
  b.scene->EndRender();
  b.canvas->SpriteBegin();
  b.scene->Draw(0, 0, 0xFFFFFFFF);
  b.canvas->SpriteEnd();
  b.canvas->EndFrame();
  b.canvas->CommandBufferFlush();
  Sync(b);
}

void FrameDirect(Bench& b) {
  b.canvas->BeginFrame(1, 0xFF000000);
  b.canvas->SpriteBegin();
  DrawContent(b);
  b.canvas->SpriteEnd();
  b.canvas->EndFrame();
  b.canvas->CommandBufferFlush();
  Sync(b);
}

double g_direct = 0, g_target = 0;

// Both frames in every iteration, each timed on its own, so that a change
// in the machine's load (other work on a shared machine) weighs on both
// alike. The reported time is that of the frame through the target.
void BM_Paired(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.canvas || !b.scene)
    return state.SkipWithError("no GL device");
  using Clock = std::chrono::steady_clock;
  double direct = 0, target = 0;
  bool first = true;
  for (auto _ : state) {
    // Alternate the order, so neither always runs on the other's leftovers.
    const Clock::time_point t0 = Clock::now();
    if (first)
      FrameDirect(b);
    else
      FrameThroughTarget(b);
    const Clock::time_point t1 = Clock::now();
    if (first)
      FrameThroughTarget(b);
    else
      FrameDirect(b);
    const Clock::time_point t2 = Clock::now();
    const double a = std::chrono::duration<double>(t1 - t0).count(), c = std::chrono::duration<double>(t2 - t1).count();
    direct += first ? a : c;
    target += first ? c : a;
    state.SetIterationTime(first ? c : a);
    first = !first;
  }
  g_direct += direct;
  g_target += target;
  state.counters["direct_ms"] = benchmark::Counter(direct * 1000.0 / double(state.iterations()));
  state.counters["target_ms"] = benchmark::Counter(target * 1000.0 / double(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(target > 0 ? direct / target : 0);
}

BENCHMARK(BM_Paired)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(1.0))->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_target > 0)
    std::printf("ratio: %.3f\n", g_direct / g_target);
  Bench& bench = TheBench();
  delete bench.scene;
  bench.scene = nullptr;
  bench.images.clear();
  bench.canvas.reset();
  bench.window.reset();
  return 0;
}
