// What roles and ground items show of themselves on the game's canvas on
// llvmpipe: a tinted and a grey monster, numbers rising over a third, a talk
// bubble over a player and two items whose labels come with Alt. The last
// frame is kept as RoleLooksFrame.png beside the test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/Pixels/SceneFixtureFolder.h"
#include "Platform/Os/SystemPath.h"
#include "tools/SceneFixture.h"
#include "tools/SceneRunner.h"

namespace {

using Ids = GameTools::SceneFixtureIds;

struct LooksRgb {
  int r, g, b;
};

LooksRgb LooksRgbOf(uint32_t argb) { return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)}; }

bool LooksNear(uint32_t got, LooksRgb want, int tolerance) {
  const LooksRgb g = LooksRgbOf(got);
  return std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance &&
         std::abs(g.b - want.b) <= tolerance;
}

// Pixels of the rectangle (screen, right and bottom excluded) that pass.
int CountIn(const GameTools::SceneRunner& runner, int left, int top, int right, int bottom,
            const std::function<bool(uint32_t)>& pass) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      n += pass(runner.PixelAt(x, y)) ? 1 : 0;
  return n;
}

TEST(RoleLooksPixelsTest, TintsGreyNumbersBubbleAndItemLabels) {
  const SceneFixtureFolder folder("game-role-looks-pixels");
  ClientEnvCL& env = ClientEnvCL::Instance();
  const int showAll = env.showAllItemNames;
  env.showAllItemNames = 0; // labels by hover or Alt only
  std::string error;
  {
    GameTools::SceneRunner runner;
    ASSERT_TRUE(runner.Open(folder.Path(), &error)) << error;
    std::ostringstream out;
    // The local player on (10, 10) puts the camera at (672, 368): a map
    // point (mx, my) shows at (mx - 160, my + 16).
    ASSERT_TRUE(
        runner.RunScript("map town\n"
                         "self 1 10 10\n"
                         "monster 0x2000000000000001 1 7 10\n"
                         "monster 0x2000000000000002 1 13 10\n"
                         "monster 0x2000000000000003 1 10 15\n"
                         "player 2 14 13\n"
                         "item 0x4000000000000001 1 5 13\n"
                         "item 0x4000000000000002 1 5 13\n"
                         "buff 0x2000000000000001 " +
                             std::to_string(Ids::kGreenBuff) +
                             "\n"
                             "buff 0x2000000000000002 " +
                             std::to_string(Ids::kGreyBuff) +
                             "\n"
                             "hit 0x2000000000000003 1234 0\n"
                             "say 2 Hello\n"
                             "mouse 1023 0\n"
                             "frames 6\n",
                         out, &error))
        << error;
    const std::string printed = out.str();
    EXPECT_NE(printed.find("talk 2 Hello\n"), std::string::npos);
    EXPECT_NE(printed.find("item 0x4000000000000001 0\nitem 0x4000000000000002 1\n"), std::string::npos);
    EXPECT_NE(printed.find("hurt 0x2000000000000003 1\n"), std::string::npos);

    // The green tint over the monster's body (0xE04020): only its green.
    const LooksRgb body = LooksRgbOf(Ids::kMonsterColour);
    EXPECT_TRUE(LooksNear(runner.PixelAt(320, 324), {0, body.g, 0}, 4));
    // The grey one: equal channels, no longer its colour.
    const uint32_t grey = runner.PixelAt(704, 324);
    const LooksRgb g = LooksRgbOf(grey);
    EXPECT_LE(std::abs(g.r - g.g), 2);
    EXPECT_LE(std::abs(g.g - g.b), 2);
    EXPECT_FALSE(LooksNear(grey, body, 20));

    // The numbers over the third monster (feet at (512, 512)): the top of
    // the last digit's column, 140 pixels over the feet less the rise.
    auto digitsTop = [&] {
      for (int y = 200; y < 440; ++y) {
        const LooksRgb c = LooksRgbOf(runner.PixelAt(537, y));
        if (c.r > 150 && c.g < 120 && c.b < 120)
          return y;
      }
      return -1;
    };
    const int firstTop = digitsTop();
    ASSERT_NE(firstTop, -1);
    EXPECT_NEAR(firstTop, 372 - 15, 3); // 102 ms: 15 pixels up

    // The bubble over the player (feet at (768, 448)).
    auto bubble = [](uint32_t c) { return LooksNear(c, LooksRgbOf(Ids::kBubbleColour), 4); };
    EXPECT_GT(CountIn(runner, 768 - 33, 0, 768 + 47, 448, bubble), 10 * 80);

    // The items' cell centre at (192, 448): no labels without Alt.
    auto label = [](uint32_t c) { return LooksNear(c, {89, 95, 89}, 6); };
    EXPECT_EQ(CountIn(runner, 192 - 80, 448 - 80, 192 + 80, 448, label), 0);

    ASSERT_TRUE(runner.RunScript("alt 1\nframes 20\n", out, &error)) << error;
    // Two labels stacked over the cell, their grey twice as dense.
    const int labelPixels = CountIn(runner, 192 - 80, 448 - 80, 192 + 80, 448, label);
    EXPECT_GT(labelPixels, 2 * 20 * 8);
    int rows = 0;
    for (int y = 448 - 80; y < 448; ++y)
      rows += CountIn(runner, 192 - 80, y, 192 + 80, y + 1, label) > 0 ? 1 : 0;
    EXPECT_GE(rows, 16); // more than one line of the font
    // 442 ms later the numbers stand 66 pixels higher.
    const int laterTop = digitsTop();
    ASSERT_NE(laterTop, -1);
    EXPECT_NEAR(laterTop, 372 - 66, 3);
    EXPECT_TRUE(runner.SaveLastFrame(Os::ExecutableDirectory() + "\\RoleLooksFrame.png"));
  }
  env.showAllItemNames = showAll;
}

} // namespace
