// gametool scene's skill lines: learned skills, casts, the server's report,
// the cast pose and an appearance buff, shown as the hooks the recording
// local player prints (what the game would send).
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameBaseLib/Scene/GameSence.h"
#include "tools/CommandTest.h"
#include "tools/PlayerSelfFixture.h"
#include "tools/SceneCommands.h"
#include "tools/SceneFixture.h"
#include "tools/SceneRunner.h"

namespace {

using SkillIds = GameTools::PlayerSkillFixtureIds;

class SceneSkillLines : public CommandTest<GameTools::RunSceneCommand> {
protected:
  void SetUp() override { ASSERT_EQ(Run({"scene-fixture", Path("game")}), 0) << errors; }

  // Runs the script through the command; the lines it printed that start
  // with one of the prefixes, a dumped role's cut after its action.
  std::vector<std::string> Scene(const std::string& script, std::initializer_list<const char*> prefixes = {"hook "}) {
    folder.WriteFile("script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    std::ostringstream printed;
    std::streambuf* const old = std::cout.rdbuf(printed.rdbuf());
    status = Run({"scene", Path("game"), Path("script.txt"), Path("out.png")});
    std::cout.rdbuf(old);
    std::vector<std::string> out;
    std::istringstream in(printed.str());
    for (std::string line; std::getline(in, line);)
      for (const char* prefix : prefixes)
        if (line.rfind(prefix, 0) == 0)
          out.push_back(line.rfind("role ", 0) == 0 ? line.substr(0, line.find(" dir ")) : line);
    return out;
  }

  int status = -1;
};

} // namespace

// The scripts name the fixture's rows by number.
static_assert(SkillIds::kLongChainA == 3027 && SkillIds::kLongChainB == 3028 && SkillIds::kLone == 3003 &&
              SkillIds::kPassive == 3012 && SkillIds::kSwitch == 3010 && SkillIds::kGuard == 3029);
static_assert(GameTools::SceneFixtureIds::kChantSkill == 41 && GameTools::SceneFixtureIds::kCastAction == 9);

// A cast starts the cool-downs of the other learned skills of its chain:
// the chain's other skill is refused while a skill of another chain goes
// out, and goes out once its chain cool-down (ChainCD + 100) has run, which
// in turn holds back the first. Skills with Direction 0 are cast at the
// player's own cell.
TEST_F(SceneSkillLines, AChainCoolsDownTogether) {
  const std::vector<std::string> hooks = Scene(R"(map town
self 1 10 10
learn 3027
learn 3028
learn 3003
skill 3027
frames 60    # 1020 ms: 3028 cools until 1200
skill 3028
skill 3003
frames 60    # 2040 ms
skill 3028
frames 60    # 3060 ms: 3027 cools until 3540
skill 3027
frames 30    # 3570 ms
skill 3027
)");
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(hooks, (std::vector<std::string>{
                       "hook CastSkill 3027 0", "hook CastSkillNow 3027", "hook SpellOnGrid 3027 10 10 0",
                       "hook CastSkill 3028 0", // cooling: nothing sent
                       "hook CastSkill 3003 0", "hook CastSkillNow 3003", "hook SpellOnGrid 3003 10 10 0",
                       "hook CastSkill 3028 0", "hook CastSkillNow 3028", "hook SpellOnGrid 3028 10 10 0",
                       "hook CastSkill 3027 0", // cooling
                       "hook CastSkill 3027 0", "hook CastSkillNow 3027", "hook SpellOnGrid 3027 10 10 0"}));
}

// A passive skill sends nothing and takes no cast pose; a switch skill only
// flips its switch flag (on, then off), once learned; the switch word of a
// learned skill of linkage 56 sets the same flag.
TEST_F(SceneSkillLines, PassiveAndSwitchSkills) {
  const std::vector<std::string> lines = Scene(R"(map town
self 1 10 10
learn 3012
skill 3012
startcast 3012
dump 1
frames 1
skill 3010    # not learned
learn 3010
skill 3010
skill 3010
learn 3029 1
skill 3029
skill 3010
)",
                                               {"hook ", "role "});
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(lines,
            (std::vector<std::string>{"hook CastSkill 3012 0", "hook CastSkillNow 3012", "role 0x1 state 0 action 0",
                                      "hook CastSkill 3010 0", "hook CastSkill 3010 0", "hook SwithSkill 3010 1",
                                      "hook CastSkill 3010 0", "hook SwithSkill 3010 0", "hook CastSkill 3029 0",
                                      "hook SwithSkill 3029 0", "hook CastSkill 3010 0", "hook SwithSkill 3010 1"}));
}

// The cast pose through the script: the pose, the server's report naming
// the target (kept while casting), the release showing the pending skill
// at it.
TEST_F(SceneSkillLines, TheCastPoseAndItsRelease) {
  const std::vector<std::string> lines = Scene(R"(map town
self 1 10 10
monster 0x2000000000000001 1 12 10
startcast 41
dump 1
frames 1
ready 41 0x2000000000000001
endcast
frames 1
)",
                                               {"hook ", "role "});
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(lines, (std::vector<std::string>{"role 0x1 state 15 action 9",
                                             "hook UseSkill 41 " + std::to_string(0x2000000000000001) + " 12 10 1",
                                             "role 0x1 state 16 action 9"}));
}

// Lines the skill words refuse, each with its reason; a line of the local
// player leaves the scene's debug flags alone.
TEST(SceneSkillLinesErrors, BadLinesAreRefusedAndFlagsStay) {
  TempFolder folder;
  GameTools::WriteSceneFixture((folder.SystemPath() / "game").string());
  GameTools::SceneRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Open((folder.SystemPath() / "game").string(), &error)) << error;
  std::ostringstream out;
  ASSERT_TRUE(runner.Run("map town", out, &error)) << error;
  EXPECT_FALSE(runner.Run("skill 41", out, &error));
  EXPECT_NE(error.find("no local player"), std::string::npos) << error;
  ASSERT_TRUE(runner.Run("self 1 10 10", out, &error)) << error;
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"learn 65536", "skill"},
      {"learn 9999", "no such Skill row"},
      {"learn 41 x", "switch"},
      {"skill", "bad line"},
      {"skill 41 2", "own cell"},
      {"ready 41 0x77", "no such target"},
      {"startcast -1", "skill"},
      {"endcast 41", "bad line"},
      {"avatarbuff 1 999", "no such Avatar row"},
      {"avatarbuff 0x77 4", "no such role"},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(runner.Run(c.line, out, &error)) << c.line;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.line << ": " << error;
  }
  // The scene's debug flags stay as set through the local player's lines.
  ASSERT_TRUE(runner.RunScript("flags 6\nact 1\nlearn 41\nskill 41 1\n", out, &error)) << error;
  EXPECT_EQ(runner.Scene().GetFlags(), 6);
}
