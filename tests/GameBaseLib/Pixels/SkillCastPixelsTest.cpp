// The local player in its cast pose under a disguise of AvatarType 0,
// driven through the scene's script on llvmpipe: the own plate names the
// player by the disguise's row (whose NameShow is clear, which would hide
// the name on any other plate) between the HP bar and the role, and fills
// the bar to 30 of 90. The last frame is kept as SkillCastFrame.png beside the test
// program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "GameBaseLib/Pixels/SceneFixtureFolder.h"
#include "Platform/Os/SystemPath.h"
#include "tools/SceneFixture.h"
#include "tools/SceneRunner.h"

namespace {

using Ids = GameTools::SceneFixtureIds;

// The name is drawn in the player's name colour (green: the green-name
// switch is on).
bool IsNameInk(uint32_t pixel) {
  const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return g > 0xA0 && r + 0x40 < g && b + 0x40 < g;
}

TEST(SkillCastPixelsTest, TheDisguisedOwnPlateOverTheCastPose) {
  const SceneFixtureFolder folder("game-skill-cast-pixels");
  std::string error;
  GameTools::SceneRunner runner;
  ASSERT_TRUE(runner.Open(folder.Path(), &error)) << error;
  std::ostringstream out;
  ASSERT_TRUE(
      runner.RunScript("map town\n"
                       "self 1 10 10\n"
                       "prop 1 maxhp 90\n"
                       "prop 1 hp 30\n"
                       "avatarbuff 1 " +
                           std::to_string(Ids::kMaskAvatar) + "\nstartcast " + std::to_string(Ids::kChantSkill) +
                           "\ndump 1\n"
                           "frames 3\n",
                       out, &error))
      << error;
  // The cast pose: state 15 with the template's cast action.
  EXPECT_NE(out.str().find("role 0x1 state 15 action " + std::to_string(Ids::kCastAction) + " "), std::string::npos)
      << out.str();

  // The player's foot point is the screen's (512, 352); the bar's frame
  // stands 94 pixels above it, the bar one pixel inside, 48 wide.
  const int32_t barLeft = 512 - Ids::kHpBarWidth / 2, barTop = 352 - 94;
  const uint32_t barColour = Ids::kHpBarColour & 0xFFFFFFu;
  const int32_t filled = Ids::kHpBarWidth * 30 / 90;
  EXPECT_EQ(runner.PixelAt(barLeft + 1, barTop + 3) & 0xFFFFFFu, barColour);
  EXPECT_EQ(runner.PixelAt(barLeft + filled - 1, barTop + 3) & 0xFFFFFFu, barColour);
  EXPECT_NE(runner.PixelAt(barLeft + filled + 1, barTop + 3) & 0xFFFFFFu, barColour);
  EXPECT_NE(runner.PixelAt(barLeft + Ids::kHpBarWidth - 2, barTop + 3) & 0xFFFFFFu, barColour);

  // The name "Mask": ink between the bar and the body's top (56 pixels
  // above the foot point) around the middle, none further out.
  auto inkIn = [&](int32_t left, int32_t right) {
    int32_t ink = 0;
    for (int32_t y = barTop + 8; y < 352 - 56; ++y)
      for (int32_t x = left; x < right; ++x)
        ink += IsNameInk(runner.PixelAt(x, y)) ? 1 : 0;
    return ink;
  };
  EXPECT_GT(inkIn(512 - 20, 512 + 20), 20);
  EXPECT_EQ(inkIn(512 - 120, 512 - 40), 0);
  // The body of the pose below it.
  EXPECT_EQ(runner.PixelAt(512, 352 - 20) & 0xFFFFFFu, Ids::kPlayerColour & 0xFFFFFFu);
  EXPECT_TRUE(runner.SaveLastFrame(Os::ExecutableDirectory() + "\\SkillCastFrame.png"));
}

} // namespace
