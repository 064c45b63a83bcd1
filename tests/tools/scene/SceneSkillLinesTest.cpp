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

std::string Id(int64_t id) { return std::to_string(id); }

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

// A cast starts the cool-downs of the other learned skills of its chain:
// the chain's other skill is refused while a skill of another chain goes
// out, and goes out once its chain cool-down (ChainCD + 100) has run, which
// in turn holds back the first.
TEST_F(SceneSkillLines, AChainCoolsDownTogether) {
  const std::string a = Id(SkillIds::kLongChainA), b = Id(SkillIds::kLongChainB), lone = Id(SkillIds::kLone);
  const std::vector<std::string> hooks = Scene(
      "map town\n"
      "self 1 10 10\n"
      "learn " +
      a + "\nlearn " + b + "\nlearn " + lone +
      "\n"
      "skill " +
      a +
      "\n"
      "frames 60\n" // 1020 ms: B cools until 1200
      "skill " +
      b + "\nskill " + lone +
      "\n"
      "frames 60\n" // 2040 ms
      "skill " +
      b +
      "\n"
      "frames 60\n" // 3060 ms: A cools until 3540
      "skill " +
      a +
      "\n"
      "frames 30\n" // 3570 ms
      "skill " +
      a + "\n");
  EXPECT_EQ(status, 0) << errors;
  auto cast = [](const std::string& skill) {
    return std::vector<std::string>{"hook CastSkill " + skill + " 0", "hook CastSkillNow " + skill,
                                    "hook SpellOnGrid " + skill + " 10 10 0"};
  };
  std::vector<std::string> want = cast(a);
  want.push_back("hook CastSkill " + b + " 0");
  for (const auto& part : {cast(lone), cast(b)})
    want.insert(want.end(), part.begin(), part.end());
  want.push_back("hook CastSkill " + a + " 0");
  const std::vector<std::string> last = cast(a);
  want.insert(want.end(), last.begin(), last.end());
  EXPECT_EQ(hooks, want);
}

// A passive skill sends nothing and takes no cast pose; a switch skill only
// flips its switch flag (on, then off) and only once learned; the switch
// word of a learned skill of linkage 56 sets the same flag.
TEST_F(SceneSkillLines, PassiveAndSwitchSkills) {
  const std::string passive = Id(SkillIds::kPassive), sw = Id(SkillIds::kSwitch), guard = Id(SkillIds::kGuard);
  const std::vector<std::string> lines = Scene(
      "map town\n"
      "self 1 10 10\n"
      "learn " +
          passive + "\nskill " + passive + "\nstartcast " + passive +
          "\n"
          "dump 1\n"
          "frames 1\n"
          "skill " +
          sw + "\nlearn " + sw + "\nskill " + sw + "\nskill " + sw + "\nlearn " + guard + " 1\nskill " + guard +
          "\nskill " + sw + "\n",
      {"hook ", "role "});
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "hook CastSkill " + passive + " 0",
                       "hook CastSkillNow " + passive,
                       "role 0x1 state 0 action 0",
                       "hook CastSkill " + sw + " 0",
                       "hook CastSkill " + sw + " 0",
                       "hook SwithSkill " + sw + " 1",
                       "hook CastSkill " + sw + " 0",
                       "hook SwithSkill " + sw + " 0",
                       "hook CastSkill " + guard + " 0",
                       "hook SwithSkill " + guard + " 0",
                       "hook CastSkill " + sw + " 0",
                       "hook SwithSkill " + sw + " 1",
                   }));
}

// The cast pose through the script: the pose, the server's report naming
// the target (kept while casting), the release showing the pending skill
// at it.
TEST_F(SceneSkillLines, TheCastPoseAndItsRelease) {
  using Ids = GameTools::SceneFixtureIds;
  const std::string chant = Id(Ids::kChantSkill);
  const std::vector<std::string> lines = Scene(
      "map town\n"
      "self 1 10 10\n"
      "monster 0x2000000000000001 1 12 10\n"
      "startcast " +
          chant +
          "\n"
          "dump 1\n"
          "frames 1\n"
          "ready " +
          chant + " 0x2000000000000001\nendcast\nframes 1\n",
      {"hook ", "role "});
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(lines, (std::vector<std::string>{"role 0x1 state 15 action " + Id(Ids::kCastAction),
                                             "hook UseSkill " + chant + " " + Id(0x2000000000000001) + " 12 10 1",
                                             "role 0x1 state 16 action " + Id(Ids::kCastAction)}));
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
