// The game's frame: RenderProcess of one logic step with an empty scene
// (the game started in the shell's game folder, the start gate open, out of
// game: the scene image, the interface, the statistics overlay switched
// off), recorded and replayed by the canvas's draw thread, against a raw
// canvas frame (a cleared frame recorded and replayed) on the same canvas.
// Each frame is waited for until the draw thread has replayed it, two
// minutes at most: a frame that never runs ends the run with an error and a
// non-zero exit instead of a wait without end. Prints "ratio: X" = raw
// frame time / RenderProcess time. Goal >= 0.8.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Core/Base/FileHelpers.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Log/RDLogCL.h"
#include "Game/Shell/GlobalObjects.h"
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

// Passes of the game's loop until `done` holds; false when the loop ended or
// the replay limit passed first.
bool RunLoopUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameReplayLimitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end || !MessageLoopPass())
      return false;
  }
  return true;
}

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
    // The draw thread draws the loading screen on its own, paced by the
    // tick, and takes no frame of the game until its logo has faded out: a
    // frame recorded while the tick stands still would wait behind it for
    // ever. So the loop runs until the start gate opened and the logo faded,
    // then until a frame of the game was replayed, and the draw thread has
    // finished every frame before the measuring starts.
    const auto fading = [&g] {
      const DXCanvasCL::LoadingState s = g.canvas->GetLoadingState();
      return s.logoFadingIn || s.logoAlpha > 0;
    };
    const uint64_t atStart = g.canvas->Executed();
    if (!RunLoopUntil([&] { return GameMain::GetInstance()->GetFrameCount() != 0 && !fading(); }) ||
        !RunLoopUntil([&, faded = g.canvas->Executed()] { return g.canvas->Executed() > std::max(faded, atStart); }) ||
        !g.canvas->WaitIdle(kFrameReplayLimitMs)) {
      std::fprintf(stderr, "FrameBench: the game's frames were not replayed within %u s of its start\n",
                   kFrameReplayLimitMs / 1000);
      g.canvas = nullptr;
      return g;
    }
    g.frames = g.canvas->Executed();
    return g;
  }();
  return game;
}

// A frame that was not replayed in time: the run's error; the count follows
// the draw thread again for the next benchmark.
void FrameLost(benchmark::State& state, Game& game) {
  const std::string text = "frame " + std::to_string(game.frames) + " was not replayed within " +
                           std::to_string(kFrameReplayLimitMs / 1000) + " s";
  std::fprintf(stderr, "FrameBench: %s\n", text.c_str());
  state.SkipWithError(text.c_str());
  game.frames = game.canvas->Executed();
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
    if (!game.canvas->WaitExecuted(++game.frames, kFrameReplayLimitMs))
      return FrameLost(state, game);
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
    if (!game.canvas->WaitExecuted(++game.frames, kFrameReplayLimitMs))
      return FrameLost(state, game);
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
  std::_Exit(reporter.AnyFailed() ? 1 : 0);
}
