// A crowded town's frame: the scene fixture at 1024 x 768 with 100 roles in
// view (80 other players and 20 monsters, CrowdScene.h) fed its scripted
// notifications, so that players walk on queued moves and are hit, and
// every player shows its name plate. One frame is GameSence::Render with every update,
// recorded on the game thread (the crowd level's avatar layout) and
// replayed by the draw thread. Measured as CrowdFrameRun.h says: against
// the same draws issued one by one (goal: ratio 3 or more), and the frame
// under 16.7 ms (60 frames a second).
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
