/*
 * Checks the skill-template, skill-list and magic-style commands inside the test process. The
 * first two work as a pair: templates are written as XML files into a temporary program folder and
 * then listed from loose files, from a package, or with an area's own folder added. magic-style
 * needs no files; it prints the source and target pairs a style lays out for two points. The skill
 * manager and client environment are shared by the process and reset after each test.
 */
#include "tools/SkillCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "TestProgramFolder.h"
#include "tools/MagicCommands.h"
#include "tools/MagicStyleCommand.h"
#include "tools/PackageCommands.h"

namespace {

// Command lines and listings are UTF-8.
const std::string kSlashUtf8 = reinterpret_cast<const char*>(u8"攻心斩");
const std::string kSkillUtf8 = reinterpret_cast<const char*>(u8"技能"); // the default name

class SkillCommands : public testing::Test {
protected:
  // Templates loaded by skill-list stay in the process-wide manager, where the first test reads
  // one directly; without this they would carry over into the next test.
  ~SkillCommands() override {
    CSkillTemplateManagerCL::GetManager().Clear();
    ClientEnvCL::ResetForTest();
  }
  std::string Path(const std::string& name) const {
    std::filesystem::create_directories(folder.System(name).parent_path());
    return folder.System(name).string();
  }
  // Chooses the entry point by args[0], so args must not be empty. Any name other than magic-style
  // goes to the skill commands, unknown ones included.
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = args[0] == "magic-style" ? GameTools::RunMagicStyleCommandTo(args, out, err)
                                                : GameTools::RunSkillCommandTo(args, out, err);
    listing = out.str();
    errors = err.str();
    return status;
  }

  TestProgramFolder folder;
  std::string listing, errors;
};

} // namespace

TEST_F(SkillCommands, TemplatesListFromFoldersAndFromThePackage) {
  // Each listing line has the ID, the start, send, receive and be-attacked magics, the
  // multi-target and multi-send flags, then the name. This one gives 1010 1 2 3 16 1 1: 0x10 is
  // read as hexadecimal, and the last 1 is the multi-send default.
  ASSERT_EQ(Run({"skill-template", Path("Setting/Skill/slash.xml"), "m_nID=1010", "m_strName=" + kSlashUtf8,
                 "m_nStartMagic=1", "m_nSendMagic=2", "m_nRecvMagic=3", "m_nBeAtkMagic=0x10", "m_bMultiTarAttack=true",
                 "m_nUseSkillAction=SKILL_AVATARACTION_ATTACK"}),
            0)
      << errors;
  // Turns off multi-send, which is on by default, and sets no name, so the line ends in 0 and the
  // default name.
  ASSERT_EQ(Run({"skill-template", Path("Setting/Skill/plain.xml"), "m_nID=25", "m_bMultiSendMagic=false"}), 0)
      << errors;
  ASSERT_EQ(Run({"skill-list", folder.System().string()}), 0) << errors;
  const std::string both = "25 0 0 0 0 0 0 \"" + kSkillUtf8 + "\"\n1010 1 2 3 16 1 1 \"" + kSlashUtf8 + "\"\n";
  EXPECT_EQ(listing, "source xml\n" + both);
  // The listing does not show the use-skill action, so it is read from the template that
  // skill-list left loaded in the manager. The enum name given above must have been stored as its
  // number, 6.
  const CSkillTemplateCL* slash = CSkillTemplateManagerCL::GetManager().GetTemplateByID(1010);
  ASSERT_NE(slash, nullptr);
  EXPECT_EQ(slash->m_nUseSkillAction, 6);

  // The same files packed by the patch command, and an area's own folder.
  std::ofstream(folder.System("list.txt"), std::ios::binary) << "\\slash.xml, 1, a, 1\r\n\\plain.xml, 2, b, 1\r\n";
  std::ostringstream err;
  ASSERT_EQ(GameTools::RunPackageCommand({"patch", Path("Setting/Skill.db"), folder.System("list.txt").string(),
                                          folder.System("Setting/Skill").string()},
                                         err),
            0)
      << err.str();
  // Both XML files are still in place, so this listing also shows that the package is preferred to
  // the loose files.
  ASSERT_EQ(Run({"skill-list", folder.System().string()}), 0) << errors;
  EXPECT_EQ(listing, "source db\n" + both);
  // Without the package the next listing falls back to the XML files.
  std::filesystem::remove(folder.System("Setting/Skill.db"));
  ASSERT_EQ(Run({"skill-template", Path("extra/2/setting/Skill/only.xml"), "m_nID=7"}), 0) << errors;
  // The extra argument 2 adds the templates under extra/2 to the common ones; skill 7 comes first
  // because the listing is ordered by ID.
  ASSERT_EQ(Run({"skill-list", folder.System().string(), "2"}), 0) << errors;
  EXPECT_EQ(listing, "source xml\n7 0 0 0 0 0 1 \"" + kSkillUtf8 + "\"\n" + both); // both folders
}

// A style that refuses its input still exits with 0 and reports result -1 with no pairs; exit
// status 2 is kept for bad command lines. In the first case the target 640,320 is surrounded by
// points 64 to each side and 32 above and below, and comes last itself. In the second, three
// sources start 160 apart and share one target 7040 to the right; with the map given, that
// distance grows to 10240.
TEST_F(SkillCommands, StylesLayOutTheirPairs) {
  const struct {
    std::vector<std::string> args;
    const char* listing;
  } cases[] = {
      {{"magic-style", "1", "1|0|1", "0,0", "640,320"},
       "result 0 pairs 5\n0,0 576,320\n0,0 640,288\n0,0 640,352\n0,0 704,320\n0,0 640,320\n"},
      {{"magic-style", "2", "5|3", "1000,500", "1640,500"},
       "result 0 pairs 3\n1000,500 8040,500\n1160,500 8040,500\n1320,500 8040,500\n"},
      {{"magic-style", "2", "5|3", "1000,500", "1640,500", "--map", "10,300"}, // 9600 pixels high
       "result 0 pairs 3\n1000,500 11240,500\n1160,500 11240,500\n1320,500 11240,500\n"},
      {{"magic-style", "4", "1|1|2", "0,0", "640,320"}, "result -1 pairs 0\n"},
      {{"magic-style", "7", "0|20|30", "1000,500", "1640,500"},
       "result 0 pairs 1\n1000,500 1640,500\nadjusted 1030,490\n"},
      {{"magic-style", "6", "1", "0,0", "640,320"}, "result -1 pairs 0\n"},
  };
  for (const auto& c : cases) {
    // A failed run ends the test here, while a wrong listing is recorded and the remaining cases
    // still run.
    ASSERT_EQ(Run(c.args), 0) << errors;
    EXPECT_EQ(listing, c.listing) << c.args[1] << " " << c.args[2];
  }
}

TEST_F(SkillCommands, BadArgumentsAreRefused) {
  // The magic-style cases cover a missing target point, a semicolon where the comma belongs, a map
  // width of 0 and an unknown option.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"skill-template", "x.xml", "m_nNoSuch=1"}, "no member m_nNoSuch"},
      {{"skill-template", "x.xml", "m_nUseSkillAction=SKILL_DANCE"}, "is no value of eUseSkillAction"},
      {{"skill-template", "x.xml", "m_bMultiTarAttack=yes"}, "neither true nor false"},
      {{"skill-template"}, "usage"},
      {{"skill-list"}, "usage"},
      {{"magic-style", "1", "2", "0,0"}, "usage"},
      {{"magic-style", "1", "2", "0;0", "1,1"}, "SX,SY"},
      {{"magic-style", "1", "2", "0,0", "1,1", "--map", "0,5"}, "W"},
      {{"magic-style", "1", "2", "0,0", "1,1", "--size", "5,5"}, "usage"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.args[0];
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
  // This reaches the skill commands, which answer -1 for a name they do not know, as opposed to 2
  // for a known command used wrongly.
  EXPECT_EQ(Run({"skill-nothing"}), -1);
}
