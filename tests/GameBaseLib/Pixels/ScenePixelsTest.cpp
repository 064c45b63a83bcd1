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

#include "GameBaseLib/Pixels/SceneFixtureFolder.h"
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
  const SceneFixtureFolder folder("game-scene-pixels");
  std::string error;
  {
    GameTools::SceneRunner runner;
    ASSERT_TRUE(runner.Open(folder.Path(), &error)) << error;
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
}

// The script's view of a monster the server kills during a walk: it walks
// on to the cell, stands out its 600 ms, falls and lies on its last
// frame, and once removed fades and leaves the lists.
TEST(ScenePixelsTest, AMonsterKilledMidWalkEndsItsWalkFallsAndLeaves) {
  const SceneFixtureFolder folder("game-scene-kill");
  std::string error;
  {
    GameTools::SceneRunner runner;
    ASSERT_TRUE(runner.Open(folder.Path(), &error)) << error;
    std::ostringstream out;
    ASSERT_TRUE(
        runner.RunScript("map town\n"
                         "self 1 10 10\n"
                         "monster 0x2000000000000001 1 8 8\n"
                         "mstate 0x2000000000000001\n"
                         "move 0x2000000000000001 9 8\n"
                         "frames 8\n"
                         "kill 0x2000000000000001\n"
                         "frames 80\n"
                         "remove 0x2000000000000001\n"
                         "frames 6 500\n",
                         out, &error))
        << error;
    // Per frame: the monster's state line and whether it was drawn.
    struct Seen {
      int state = -1, action = -1, frame = -1, cellX = -1;
      bool drawn = false;
    };
    std::vector<Seen> frames;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string verb, id;
      words >> verb >> id;
      if (verb == "frame")
        frames.emplace_back();
      else if (verb == "draw" && id == "0x2000000000000001")
        frames.back().drawn = true;
      else if (verb == "monster" && id == "0x2000000000000001") {
        std::string w;
        char comma = 0;
        words >> w >> frames.back().state >> w >> frames.back().action >> w >> frames.back().frame >> w >>
            frames.back().cellX >> comma;
      }
    }
    ASSERT_EQ(frames.size(), 94u);
    // Killed after frame 7: the walk goes on to cell 9 in state 5, the
    // monster stands there (state 0) until 600 ms have passed, then falls.
    size_t i = 8;
    while (i < frames.size() && frames[i].state == 5)
      ++i;
    EXPECT_GT(i, 10u);
    ASSERT_LT(i, frames.size());
    EXPECT_EQ(frames[i].cellX, 9);
    EXPECT_EQ(frames[i].state, 0);
    const size_t walked = i;
    while (i < frames.size() && frames[i].state == 0)
      ++i;
    ASSERT_LT(i, frames.size());
    EXPECT_GE((i - 7) * 17, 600u) << "fell at frame " << i << ", walk ended at " << walked;
    EXPECT_EQ(frames[i].state, 9);
    EXPECT_EQ(frames[i].action, 4);
    // It lies on its last frame, still drawn, until removed.
    EXPECT_EQ(frames[87].state, 9);
    EXPECT_EQ(frames[87].frame, Ids::kDieFrames - 1);
    EXPECT_TRUE(frames[87].drawn);
    // Removed: it fades for 2 s, drawn all the while, and then leaves the
    // lists (its state line goes with the update of the frame that drew it
    // last).
    EXPECT_TRUE(frames[88].drawn);
    EXPECT_EQ(frames[91].state, 9);
    EXPECT_TRUE(frames[92].drawn);
    EXPECT_EQ(frames[92].state, -1);
    EXPECT_FALSE(frames[93].drawn);
  }
}

} // namespace
