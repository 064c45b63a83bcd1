// A crowded town's frame: the scene fixture at 1024 x 768 with 100 roles in
// view (80 other players and 20 monsters, CrowdScene.h) fed its scripted
// notifications, so that players walk on queued moves and are hit, and
// every player shows its name plate. One frame is GameSence::Render with every update,
// recorded on the game thread (the crowd level's avatar layout) and
// replayed by the draw thread. Baseline: the same frame's image and glyph
// draws (ids, positions, texts and the state changes between them, taken
// from its recorded commands) issued straight at the canvas and replayed.
//
// Prints, as medians of five runs: the whole frame (recorded and replayed)
// of both in ms, their ratio (baseline / scene; the goal is 0.8 or more),
// the scene's frame against a third of the 17 ms logic step (5.67 ms), the
// recording alone, an empty frame (what clearing and presenting cost on this
// machine), and the frame's image and glyph counts.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CrowdFrameRun.h"
#include "tools/SceneFixture.h"

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path dir = std::filesystem::current_path() / "crowd_bench";
  std::filesystem::remove_all(dir);
  try {
    GameTools::WriteSceneFixture(dir.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "could not write the game folder: %s\n", e.what());
    return 1;
  }
  return RunCrowdFrame(dir, "town", GameTools::CrowdScene::Setup());
}
