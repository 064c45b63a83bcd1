// The local player driven through the scene's script on llvmpipe, from the
// tools' game folder: the right button held toward a cell four away asks
// for runs with HP 9 and for walks with HP 8, a click on an NPC selects it,
// and Alt with the left button aims, drawing the aim mark over the scene.
// The last frame is kept as PlayerSelfFrame.png beside the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Os/SystemPath.h"
#include "tools/PlayerSelfFixture.h"
#include "tools/SceneFixture.h"
#include "tools/SceneRunner.h"

namespace {

std::vector<std::string> SelfHookLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("hook ", 0) == 0)
      out.push_back(line);
  return out;
}

TEST(PlayerSelfPixelsTest, RunsWalksSelectsAndAims) {
  const std::filesystem::path folder =
      std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "game-self-pixels";
  std::filesystem::remove_all(folder);
  GameTools::WriteSceneFixture(folder.string());
  std::string error;
  {
    GameTools::SceneRunner runner;
    ASSERT_TRUE(runner.Open(folder.string(), &error)) << error;
    // The camera is one row below the player: the player's foot point is
    // the screen's (512, 352); a cell is 64 x 32.
    std::ostringstream walk;
    ASSERT_TRUE(
        runner.RunScript("map town\n"
                         "self 1 10 10\n"
                         "prop 1 hp 9\n"
                         "mouse 768 352\n"
                         "frames 1\n"
                         "rdown\n"
                         "frames 30\n" // 510 ms: two runs of two cells (220 ms a cell)
                         "rup\n"
                         "frames 30\n"
                         "prop 1 hp 8\n"
                         "rdown\n"
                         "frames 30\n" // one walk (440 ms a cell), the next begun
                         "rup\n"
                         "frames 40\n",
                         walk, &error))
        << error;
    EXPECT_EQ(SelfHookLines(walk.str()),
              (std::vector<std::string>{"hook SendMoveReqToServer 12 10 0", "hook SendMoveReqToServer 14 10 0",
                                        "hook DoPickUpItem 1", "hook SendMoveReqToServer 15 10 1",
                                        "hook SendMoveReqToServer 16 10 1", "hook DoPickUpItem 1"}));

    std::ostringstream aim;
    ASSERT_TRUE(
        runner.RunScript("map town\n"
                         "self 1 10 10\n"
                         "npc 0x3000000000000001 1 12 12 Elder\n"
                         "monster 0x2000000000000001 1 12 10 dead\n"
                         "mouse 640 390\n" // on the NPC
                         "frames 2\n"
                         "ldown\n"
                         "lup\n"
                         "frames 20\n"
                         "remove 0x3000000000000001\n"
                         "mouse 640 330\n" // on the dead monster
                         "frames 1\n"
                         "key 18 1\n"
                         "ldown\n"
                         "frames 3\n",
                         aim, &error))
        << error;
    EXPECT_EQ(
        SelfHookLines(aim.str()),
        (std::vector<std::string>{"hook SelectNPC " + std::to_string(0x3000000000000001ull), "hook SendTrunDir2Sever 1",
                                  "hook SpellOnRole 62 " + std::to_string(0x2000000000000001ull)}));
    // The mark: 48 x 24, its left edge 40 - 24 pixels right of the foot
    // point, its top 20 + 12 above it.
    using SelfIds = GameTools::PlayerSelfFixtureIds;
    const uint32_t mark = SelfIds::kAimMarkColour & 0xFFFFFFu;
    EXPECT_EQ(runner.PixelAt(528 + 2, 320 + 2) & 0xFFFFFFu, mark);
    EXPECT_EQ(runner.PixelAt(528 + 45, 320 + 21) & 0xFFFFFFu, mark);
    EXPECT_NE(runner.PixelAt(528 + 49, 320 + 12) & 0xFFFFFFu, mark);
    EXPECT_NE(runner.PixelAt(528 + 2, 320 - 2) & 0xFFFFFFu, mark);
    EXPECT_TRUE(runner.SaveLastFrame(Os::ExecutableDirectory() + "\\PlayerSelfFrame.png"));
  }
  std::filesystem::remove_all(folder);
}

} // namespace
