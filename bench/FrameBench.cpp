// The game's frame: RenderProcess of one logic step with an empty scene
// (the game started in the shell's game folder, the start gate open, out of
// game: the scene image, the interface, the statistics overlay switched
// off), recorded and replayed by the canvas's draw thread, against a raw
// canvas frame (a cleared frame recorded and replayed) on the same canvas.
// Each frame is waited for until the draw thread has replayed it. Prints
// "ratio: X" = raw frame time / RenderProcess time. Goal >= 0.8.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Core/Base/FileHelpers.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GlobalObjects.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "ShellBenchSupport.h"
#include "tools/ShellFolder.h"

namespace {

namespace fs = std::filesystem;

std::atomic<uint32_t> g_benchTick{1000000};
uint32_t BenchTick() { return g_benchTick.load(); }

struct Game {
  fs::path folder;
  std::unique_ptr<GlobalObjects> globals;
  CountingCanvasCL* canvas = nullptr;
  uint64_t frames = 0;
};

Game& TheGame() {
  static Game game = [] {
    Game g;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    g.folder = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "FrameBench-game";
    std::error_code ec;
    fs::remove_all(g.folder, ec);
    GameTools::WriteShellFolder(g.folder.string(), {});
    SetProgramFolder(Os::FromSystemPath(g.folder.string()));
    InstallCanvasSupport();
    RDLogCL::Instance();
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    Os::SetTickSource(&BenchTick);
    g.globals = std::make_unique<GlobalObjects>();
    g.canvas = StartGameOnCountingCanvas();
    if (!g.canvas)
      return g;
    MainWindowGlobals().sleep = [](uint32_t ms) { g_benchTick += ms; };
    // Until the start gate opened and a frame of the game was replayed.
    while (GameMain::GetInstance()->GetFrameCount() == 0 && MessageLoopPass()) {}
    g.frames = g.canvas->Executed();
    return g;
  }();
  return game;
}

void BM_RawCanvasFrame(benchmark::State& state) {
  Game& game = TheGame();
  if (!game.canvas) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state) {
    game.canvas->BeginFrame(1, 0xFF000000u);
    game.canvas->SpriteBegin();
    game.canvas->SpriteEnd();
    game.canvas->EndFrame();
    game.canvas->CommandBufferFlush();
    game.canvas->WaitExecuted(++game.frames);
  }
}

void BM_RenderProcess(benchmark::State& state) {
  Game& game = TheGame();
  if (!game.canvas) {
    state.SkipWithError("the game did not start");
    return;
  }
  GameMain* main = GameMain::GetInstance();
  for (auto _ : state) {
    g_benchTick += 17; // one logic step
    main->RenderProcess();
    game.canvas->WaitExecuted(++game.frames);
  }
}

BENCHMARK(BM_RawCanvasFrame)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(1.0))
    ->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_RenderProcess)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(1.0))
    ->Repetitions(BenchRepetitions(3));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_RawCanvasFrame", "BM_RenderProcess"); ratio > 0)
    std::printf("ratio: %.2f (raw canvas frame time / RenderProcess time)\n", ratio);
  std::fflush(stdout);
  benchmark::Shutdown();
  // The game's threads are still running: end as the game does.
  GameMain::GetInstance()->Shutdown();
  GameMain::GetInstance()->ReleaseCanvas();
  std::error_code ec;
  fs::remove_all(TheGame().folder, ec);
  std::_Exit(0);
}
