// Canvas recording and replay against a direct batched draw.
//
// Each frame is 5000 filled rectangles and 5000 lines (10,000 records) on a
// 1024x768 16-bit back buffer.
//  - BM_CanvasReplay: the game thread records the frame on the canvas
//    (FillRect, DrawLine records between BeginFrame/SpriteBegin and
//    SpriteEnd/EndFrame) and flushes it; the canvas's draw thread replays it
//    on the device and presents. At most one further frame is recorded
//    while one is replayed, so no frame is dropped and every timed frame is
//    drawn.
//  - BM_DirectBatch: the same rectangles and lines straight into the raw
//    batch (one GL draw of rectangles, one of lines), then present.
// Both read one pixel back after presenting, so the driver's work is inside
// the time. Prints "ratio: X" = canvas frames per second / direct frames per
// second (direct time / canvas time).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Thread/WaitObject.h"
#include "MedianReporter.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/RawBatch.h"
#include "Platform/Render/RenderStates.h"
#include "Platform/Window/MainWindow.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kRects = 5000;
constexpr int kLines = 5000;
constexpr uint32_t kClear = 0xFF102030u;

struct Shape {
  int32_t x1, y1, x2, y2;
  uint32_t colour;
};

struct Shapes {
  std::vector<Shape> rects, lines;
};

const Shapes& TheShapes() {
  static const Shapes shapes = [] {
    Shapes s;
    uint32_t r = 12345;
    auto next = [&r] {
      r = r * 1103515245u + 12345u;
      return r >> 8;
    };
    for (int i = 0; i < kRects; ++i) {
      const int32_t x = int32_t(next() % (kWidth - 24)), y = int32_t(next() % (kHeight - 24));
      const int32_t w = 4 + int32_t(next() % 20), h = 4 + int32_t(next() % 20);
      s.rects.push_back({x, y, x + w, y + h, 0xC0000000u | (next() & 0xFFFFFF)});
    }
    for (int i = 0; i < kLines; ++i) {
      const int32_t x = 16 + int32_t(next() % (kWidth - 32)), y = 16 + int32_t(next() % (kHeight - 32));
      const int32_t dx = int32_t(next() % 33) - 16, dy = int32_t(next() % 33) - 16;
      s.lines.push_back({x, y, x + dx, y + dy, 0xFF000000u | (next() & 0xFFFFFF)});
    }
    return s;
  }();
  return shapes;
}

// The canvas with a count of the buffers its draw thread replayed. After
// each buffer one pixel is read back on the draw thread.
class CountingCanvas : public DXCanvas {
public:
  explicit CountingCanvas(Wnd::MainWindow* window) : DXCanvas(window, 0, kWidth, kHeight, 0, 1) {}
  ~CountingCanvas() override {
    if (DrawThread* thread = GetDrawThread())
      thread->Stop(kWaitInfinite);
  }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvas::ExecuteBuffer(buffer);
    if (Gfx::Device* device = Device().GetDevice()) {
      device->ReadPixels({0, 0, 1, 1}, pixel_);
      benchmark::DoNotOptimize(pixel_.data());
    }
    std::lock_guard lock(mutex_);
    ++executed_;
    changed_.notify_all();
  }
  // Game thread: until at least `count` buffers ran.
  void WaitExecuted(uint64_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return executed_ >= count; });
  }

private:
  std::vector<uint32_t> pixel_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t executed_ = 0;
};

struct CanvasScene {
  std::unique_ptr<Wnd::MainWindow> window;
  std::unique_ptr<CountingCanvas> canvas;
  uint64_t submitted = 0;
};

CanvasScene& TheCanvasScene() {
  static CanvasScene scene = [] {
    CanvasScene s;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ClientStateCL::Instance().windowActive = 1;
    s.window = Wnd::MainWindow::Create({"canvas bench", kWidth, kHeight, false, true});
    if (!s.window)
      return s;
    try {
      s.canvas = std::make_unique<CountingCanvas>(s.window.get());
    } catch (...) {
      return s;
    }
    s.canvas->Init(0);
    return s;
  }();
  return scene;
}

void RecordFrame(DXCanvas& c) {
  const Shapes& shapes = TheShapes();
  c.BeginFrame(1, kClear);
  c.SpriteBegin();
  for (const Shape& r : shapes.rects)
    c.FillRect(r.x1, r.y1, r.x2, r.y2, r.colour);
  for (const Shape& l : shapes.lines)
    c.DrawLine(l.x1, l.y1, l.x2, l.y2, l.colour);
  c.SpriteEnd();
  c.EndFrame();
  c.CommandBufferFlush();
}

void BM_CanvasReplay(benchmark::State& state) {
  CanvasScene& s = TheCanvasScene();
  if (!s.canvas)
    return state.SkipWithError("no canvas on a GL device");
  // The first frame also waits for the device to be made.
  RecordFrame(*s.canvas);
  s.canvas->WaitExecuted(++s.submitted);
  for (auto _ : state) {
    // One frame may wait while another is replayed; never more, so none is
    // dropped.
    s.canvas->WaitExecuted(s.submitted > 0 ? s.submitted - 1 : 0);
    RecordFrame(*s.canvas);
    ++s.submitted;
  }
  s.canvas->WaitExecuted(s.submitted);
  state.SetItemsProcessed(int64_t(state.iterations()) * (kRects + kLines));
}

// Recording alone (the game thread's share): the same frame on a canvas
// without a device, its buffer emptied after each frame.
void BM_CanvasRecordOnly(benchmark::State& state) {
  static DXCanvas recorder(nullptr, 0, kWidth, kHeight, 0, 0);
  static const int32_t started = recorder.Init(0);
  benchmark::DoNotOptimize(started);
  const Shapes& shapes = TheShapes();
  for (auto _ : state) {
    for (const Shape& r : shapes.rects)
      recorder.FillRect(r.x1, r.y1, r.x2, r.y2, r.colour);
    for (const Shape& l : shapes.lines)
      recorder.DrawLine(l.x1, l.y1, l.x2, l.y2, l.colour);
    CommandBuffer* buffer = recorder.GetCommandBufferManager()->CurrentBuffer();
    benchmark::DoNotOptimize(buffer->data);
    buffer->Reset();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * (kRects + kLines));
}

struct DirectScene {
  std::unique_ptr<Wnd::MainWindow> window;
  std::unique_ptr<Gfx::Device> device;
};

DirectScene& TheDirectScene() {
  static DirectScene scene = [] {
    DirectScene s;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    s.window = Wnd::MainWindow::Create({"direct bench", kWidth, kHeight, false, true});
    if (!s.window || !s.window->CreateGlContext())
      return s;
    // The canvas's back buffer: 16-bit colour, one retrace per present.
    Gfx::PresentParams p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    p.backBufferFormat = Gfx::Format::R5G6B5;
    p.presentationInterval = Gfx::kPresentIntervalOne;
    s.device = Gfx::Device::Create(*s.window->Context(), p);
    return s;
  }();
  return scene;
}

void BM_DirectBatch(benchmark::State& state) {
  DirectScene& s = TheDirectScene();
  if (!s.device)
    return state.SkipWithError("no GL device");
  s.device->SetRenderState(Gfx::kRsAlphaBlendEnable, 1);
  s.device->SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha);
  s.device->SetRenderState(Gfx::kRsDestBlend, Gfx::kBlendInvSrcAlpha);
  Gfx::RawBatch batch(*s.device);
  const Shapes& shapes = TheShapes();
  std::vector<uint32_t> pixel;
  for (auto _ : state) {
    s.device->Clear(Gfx::kClearTarget | Gfx::kClearZBuffer, kClear);
    s.device->BeginScene();
    for (const Shape& r : shapes.rects)
      batch.AddRect(float(r.x1), float(r.y1), float(r.x2 - r.x1), float(r.y2 - r.y1), r.colour);
    for (const Shape& l : shapes.lines)
      batch.AddLine(float(l.x1), float(l.y1), float(l.x2), float(l.y2), l.colour);
    batch.Draw();
    s.device->EndScene();
    s.device->Present();
    s.device->ReadPixels({0, 0, 1, 1}, pixel);
    benchmark::DoNotOptimize(pixel.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * (kRects + kLines));
}

BENCHMARK(BM_CanvasRecordOnly)->Repetitions(BenchRepetitions(3))->UseRealTime();
BENCHMARK(BM_CanvasReplay)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(1.0))->UseRealTime();
BENCHMARK(BM_DirectBatch)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(1.0))->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double r = reporter.Ratio("BM_DirectBatch", "BM_CanvasReplay"); r > 0) {
    std::printf("canvas frames per second / direct frames per second\n");
    std::printf("ratio: %.3f\n", r);
  }
  TheCanvasScene().canvas.reset();
  TheCanvasScene().window.reset();
  TheDirectScene().device.reset();
  TheDirectScene().window.reset();
  Wnd::ShutdownVideo();
  return 0;
}
