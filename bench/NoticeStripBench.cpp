// The system notice strip's step: rounds of 1,000 ticks of
// SysAnnWindow::OnTimer (the notice drawn at its next x into the strip's
// 497 x 28 render target), against the same text drawn at the same x
// straight into the back buffer of a 497 x 28 window, each tick one frame
// on a real GL canvas (offscreen driver) with the game folder's fonts,
// presented and one pixel read back, so the driver's work is inside the
// time. The two run in turn in every iteration, so a change of load on the
// shared machine weighs on both alike. Prints "ratio: X" = plain time /
// strip time (higher is better) and the microseconds per tick of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/Notices/SysAnnWindow.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Window/MainWindow.h"
#include "tools/ShellFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 1000;
// A notice as the server sends them: Chinese and ASCII, about 300 pixels.
const char* const kNotice =
    "\xcf\xb5\xcd\xb3\xb9\xab\xb8\xe6: Wolves roam the meadow, travel in pairs "
    "\xa3\xa8\xb9\xb2\xc8\xfd\xb4\xce\xa3\xa9";

struct Strip {
  std::unique_ptr<Wnd::MainWindow> window;
  std::unique_ptr<DXCanvas> canvas;
  std::unique_ptr<SysAnnWindow> strip;
  int32_t plainX = SysAnnWindow::kStripWidth;
  int32_t width = 1;
};

Strip& TheStrip() {
  static Strip s = [] {
    Strip b;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path folder = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "NoticeStripBench-game";
    std::error_code ec;
    fs::remove_all(folder, ec);
    GameTools::WriteShellFolder(folder.string(), {});
    SetProgramFolder(Os::FromSystemPath(folder.string()));
    InstallCanvasSupport();
    b.window = Wnd::MainWindow::Create(
        {"notice strip bench", SysAnnWindow::kStripWidth, SysAnnWindow::kStripHeight, false, true});
    if (!b.window)
      return b;
    try {
      b.canvas =
          std::make_unique<DXCanvas>(b.window.get(), 0, SysAnnWindow::kStripWidth, SysAnnWindow::kStripHeight, 0, 0);
    } catch (...) {
      return b;
    }
    b.canvas->Init(0);
    if (!b.canvas->Device().GetDevice()) {
      b.canvas.reset();
      return b;
    }
    b.canvas->LoadFonts();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (b.canvas->FindFont(SysAnnWindow::kFont) == nullptr && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    IRDFont* font = b.canvas->FindFont(SysAnnWindow::kFont);
    if (font == nullptr) {
      b.canvas.reset();
      return b;
    }
    b.width = std::max(1, font->GetTextWidth(kNotice));
    RDGetUIManager()->SetCanvas(b.canvas.get());
    b.strip = std::make_unique<SysAnnWindow>("SysAnnWindow", nullptr);
    return b;
  }();
  return s;
}

void Sync(Strip& s) {
  std::vector<uint32_t> px;
  s.canvas->Device().GetDevice()->ReadPixels({0, 0, 1, 1}, px);
  benchmark::DoNotOptimize(px.data());
}

void EndFrame(Strip& s) {
  s.canvas->SpriteEnd();
  s.canvas->EndFrame();
  s.canvas->CommandBufferFlush();
  Sync(s);
}

void StripTick(Strip& s) {
  // Always something to scroll: a notice of many passes.
  if (s.strip->GetQueuedCount() == 0)
    s.strip->AddNotice(kNotice, 255);
  s.canvas->BeginFrame(1, 0xFF000000);
  s.canvas->SpriteBegin();
  s.strip->OnTimer(SysAnnWindow::kTimerId);
  EndFrame(s);
}

void PlainTick(Strip& s) {
  if (--s.plainX == -s.width)
    s.plainX = SysAnnWindow::kStripWidth;
  s.canvas->BeginFrame(1, 0xFF000000);
  s.canvas->SpriteBegin();
  const std::string previous = s.canvas->GetFontName();
  s.canvas->SelectFont(SysAnnWindow::kFont);
  s.canvas->DrawText(s.plainX, 0, kNotice, SysAnnWindow::kTextColour);
  s.canvas->SelectFont(previous.c_str());
  EndFrame(s);
}

double g_plain = 0, g_strip = 0;
int64_t g_ticks = 0;

void BM_Paired(benchmark::State& state) {
  Strip& s = TheStrip();
  if (!s.canvas || !s.strip)
    return state.SkipWithError("no GL device or no font");
  using Clock = std::chrono::steady_clock;
  const int ticks = BenchSmokeRun() ? 2 : kTicks;
  bool stripFirst = true;
  for (auto _ : state) {
    double strip = 0, plain = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool doStrip = (turn == 0) == stripFirst;
      const Clock::time_point t0 = Clock::now();
      for (int i = 0; i < ticks; ++i)
        doStrip ? StripTick(s) : PlainTick(s);
      (doStrip ? strip : plain) += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    stripFirst = !stripFirst;
    g_strip += strip;
    g_plain += plain;
    g_ticks += ticks;
    state.SetIterationTime(strip);
  }
}

BENCHMARK(BM_Paired)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(2.0))->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  int status = 0;
  if (g_strip > 0 && g_ticks > 0) {
    std::printf("ratio: %.3f\n", g_plain / g_strip);
    std::printf("strip tick: %.1f us; plain tick: %.1f us\n", g_strip * 1e6 / double(g_ticks),
                g_plain * 1e6 / double(g_ticks));
  } else {
    status = 1;
  }
  Strip& s = TheStrip();
  s.strip.reset();
  RDGetUIManager()->SetCanvas(nullptr);
  s.canvas.reset();
  s.window.reset();
  return status;
}
