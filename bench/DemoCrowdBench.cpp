// A crowded frame of the demo map: the demo folder (laid out by the demo's
// own writer from the world of demo/) with the local player and 100 roles
// in view on the meadow (80 players in the role templates' body, 20 of the
// world's first monster), walking, hit, talking, and every fourth casting
// the world's first skill that casts an effect (its cast action and flare).
// Measured as CrowdFrameRun.h says; goal: ratio 3 or more against the
// same draws one by one, and the frame under 16.7 ms (60 frames a second).
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CrowdFrameRun.h"
#include "tools/demo/DemoFolder.h"

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const std::filesystem::path dir = std::filesystem::current_path() / "demo_crowd_bench";
  std::filesystem::remove_all(dir);
  Demo::DemoWorld world;
  try {
    world = Demo::ReadDemoWorld(DEMO_FOLDER);
    Demo::WriteDemoFolder(world, dir.string(), {});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "could not write the demo folder: %s\n", e.what());
    return 1;
  }
  GameTools::CrowdScene::Setup setup;
  setup.playerBody = uint16_t(world.roles.front().body);
  setup.monsterTemplate = world.monsters.front().templateId;
  for (const Demo::DemoSkill& skill : world.skills)
    if (skill.magic != 0) {
      setup.castSkill = uint32_t(skill.id);
      break;
    }
  const Demo::DemoMap& map = world.maps.front();
  setup.open = [&map](int32_t x, int32_t y) { return !map.Blocked(x, y); };
  std::printf("the demo map \"%s\"\n", map.key.c_str());
  return RunCrowdFrame(dir, map.key.c_str(), setup);
}
