// The scene on the game's canvas on llvmpipe, from the tools' game folder:
// a body on open ground, another player behind the wall of objects (the
// wall covers it) and the local player behind the wall (its faint ghost
// shows through). The last frame is kept as SceneFrame.png beside the test
// program (every frame goes to GAME_CANVAS_FRAME_DIR when it is set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "Platform/Os/SystemPath.h"
#include "tools/SceneFixture.h"
#include "tools/SceneRunner.h"

namespace {

using Ids = GameTools::SceneFixtureIds;

struct SceneRgb {
  int r, g, b;
};

SceneRgb SceneRgbOf(uint32_t argb) { return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)}; }

testing::AssertionResult SceneNear(uint32_t got, SceneRgb want, int tolerance = 4) {
  const SceneRgb g = SceneRgbOf(got);
  if (std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance && std::abs(g.b - want.b) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << g.r << ", " << g.g << ", " << g.b << "), want (" << want.r << ", "
                                     << want.g << ", " << want.b << ")";
}

// What `colour` drawn at alpha `alpha` over `under` gives.
SceneRgb Blend(uint32_t under, uint32_t colour, int alpha) {
  const SceneRgb u = SceneRgbOf(under), c = SceneRgbOf(colour);
  auto mix = [alpha](int a, int b) { return (a * (255 - alpha) + b * alpha + 127) / 255; };
  return {mix(u.r, c.r), mix(u.g, c.g), mix(u.b, c.b)};
}

TEST(ScenePixelsTest, BodiesTheWallAndTheGhostThroughIt) {
  const std::filesystem::path folder =
      std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "game-scene-pixels";
  std::filesystem::remove_all(folder);
  GameTools::WriteSceneFixture(folder.string());
  std::string error;
  {
    GameTools::SceneRunner runner;
    ASSERT_TRUE(runner.Open(folder.string(), &error)) << error;
    std::ostringstream out;
    // The local player behind the wall's left column, another player behind
    // its right column, a third on open ground; the cursor where it picks
    // nobody.
    ASSERT_TRUE(
        runner.RunScript("map town\n"
                         "self 1 20 9\n"
                         "player 2 22 9\n"
                         "player 3 16 14\n"
                         "mouse 1023 0\n"
                         "frames 6\n",
                         out, &error))
        << error;
    // The camera is on the local player, one row below: (1312, 336).
    auto at = [&](int32_t mapX, int32_t mapY) { return runner.PixelAt(mapX - 1312 + 512, mapY - 336 + 384); };
    // The middle of each body block (56 high on the foot point).
    EXPECT_TRUE(SceneNear(at(16 * 64 + 32, 14 * 32 + 16 - 28), SceneRgbOf(Ids::kPlayerColour)));
    EXPECT_TRUE(SceneNear(at(22 * 64 + 32, 9 * 32 + 16 - 28), SceneRgbOf(Ids::kWallColour)));
    EXPECT_TRUE(SceneNear(at(20 * 64 + 32, 9 * 32 + 16 - 28), Blend(Ids::kWallColour, Ids::kPlayerColour, 0x50)));
    // Beside the bodies: the wall, and the ground.
    EXPECT_TRUE(SceneNear(at(21 * 64 + 32, 9 * 32), SceneRgbOf(Ids::kWallColour)));
    EXPECT_TRUE(SceneNear(at(16 * 64 + 32 + 20, 14 * 32), SceneRgbOf(Ids::kGroundColour)));
    EXPECT_TRUE(runner.SaveLastFrame(Os::ExecutableDirectory() + "\\SceneFrame.png"));
    EXPECT_NE(out.str().find("draw 0x1 ghost"), std::string::npos);
  }
  std::filesystem::remove_all(folder);
}

} // namespace
