// Sprite batching: the D3DX-rule sprite (queue, sort by texture, one GL draw
// per texture run) against the raw batch (the same quads straight into one
// GL draw), for 2000 16x16 images of one texture per frame. Each frame ends
// with a one-pixel read-back so the GPU's work is inside the time.
// Prints "sprite ratio: X" = raw time / sprite time, then "ratio: X".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "MedianReporter.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/RawBatch.h"
#include "Platform/Render/Sprite.h"
#include "Platform/Window/MainWindow.h"

namespace {

constexpr int kImages = 2000;

struct Scene {
  std::unique_ptr<Wnd::MainWindow> window;
  std::unique_ptr<Gfx::Device> device;
  Gfx::TexturePtr texture;
  std::vector<Gfx::Vec3> positions;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    s.window = Wnd::MainWindow::Create({"bench", 1024, 768, false, true});
    if (!s.window || !s.window->CreateGlContext())
      return s;
    Gfx::PresentParams p;
    p.presentationInterval = Gfx::kPresentIntervalImmediate;
    s.device = Gfx::Device::Create(*s.window->Context(), p);
    if (!s.device)
      return s;
    s.device->CreateTexture(16, 16, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, s.texture);
    std::vector<uint32_t> px(256);
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = 0xFF000000u | uint32_t(i * 0x010203);
    s.texture->Upload(px.data(), 64);
    uint32_t x = 1;
    for (int i = 0; i < kImages; ++i) {
      x = x * 1103515245u + 12345u;
      s.positions.push_back({float((x >> 8) % 1000), float((x >> 20) % 750), 0.0f});
    }
    return s;
  }();
  return scene;
}

void Sync(Gfx::Device& d) {
  std::vector<uint32_t> px;
  d.ReadPixels({0, 0, 1, 1}, px);
  benchmark::DoNotOptimize(px.data());
}

void BM_Sprite(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.device)
    return state.SkipWithError("no GL device");
  Gfx::Sprite sprite(*s.device);
  for (auto _ : state) {
    sprite.Begin(Gfx::kSpriteAlphaBlend | Gfx::kSpriteSortTexture);
    for (const Gfx::Vec3& p : s.positions)
      sprite.Draw(s.texture, nullptr, nullptr, &p, 0xFFFFFFFF);
    sprite.End();
    Sync(*s.device);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
}

void BM_RawBatch(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.device)
    return state.SkipWithError("no GL device");
  Gfx::RawBatch batch(*s.device);
  batch.SetTexture(s.texture);
  s.device->SetRenderState(Gfx::kRsAlphaBlendEnable, 1);
  s.device->SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha);
  s.device->SetRenderState(Gfx::kRsDestBlend, Gfx::kBlendInvSrcAlpha);
  // The same sampling as the sprite's, so both pay the same per pixel.
  s.device->SetSamplerState(0, Gfx::kSampMinFilter, Gfx::kFilterLinear);
  s.device->SetSamplerState(0, Gfx::kSampMagFilter, Gfx::kFilterLinear);
  s.device->SetSamplerState(0, Gfx::kSampAddressU, Gfx::kAddressClamp);
  s.device->SetSamplerState(0, Gfx::kSampAddressV, Gfx::kAddressClamp);
  for (auto _ : state) {
    for (const Gfx::Vec3& p : s.positions)
      batch.AddRect(p.x, p.y, 16, 16, 0xFFFFFFFF);
    batch.Draw();
    Sync(*s.device);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
}

BENCHMARK(BM_Sprite)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5))->UseRealTime();
BENCHMARK(BM_RawBatch)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5))->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double r = reporter.Ratio("BM_RawBatch", "BM_Sprite"); r > 0) {
    std::printf("sprite ratio: %.3f\n", r);
    std::printf("ratio: %.3f\n", r);
  }
  TheScene().device.reset();
  TheScene().window.reset();
  return 0;
}
