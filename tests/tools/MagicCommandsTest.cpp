/*
 * Drives the magic-enum, magic-template and magic-list commands inside the test process and checks
 * their exit status, listing and error text. Each test owns a temporary program folder; the enum
 * file and template XML files are written there by the commands themselves and then read back,
 * through CEnumMgr or magic-list. The listing test runs in stages: loose XML files first, then the
 * same files packed by the patch command, with the source line telling which was read. The
 * template manager and client environment outlive a test object, so the fixture resets them after
 * each test.
 */
#include "tools/MagicCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "Shared/XmlGenCode/EnumMgr.h"
#include "TestProgramFolder.h"
#include "tools/PackageCommands.h"

namespace {

// Command lines and listings are UTF-8.
const std::string kFireUtf8 = reinterpret_cast<const char*>(u8"火球");

class MagicCommands : public testing::Test {
protected:
  // The manager and the environment are shared by the whole process, so templates loaded by one
  // test would still be there for the next. This body runs before the members are destroyed, so
  // the reset happens while the folder object still exists.
  ~MagicCommands() override {
    CMagicTemplateManagerCL::Instance().Clear();
    ClientEnvCL::ResetForTest();
  }
  // Creates the parent folders as a side effect, so that a command can be handed a path such as
  // Setting/Magic/fire.xml in a folder that starts without them.
  std::string Path(const std::string& name) const {
    std::filesystem::create_directories(folder.System(name).parent_path());
    return folder.System(name).string();
  }
  // Each call replaces listing and errors, so a check has to read them before the next Run. In the
  // assertions, errors is streamed after Run has returned and so shows that run's text.
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = GameTools::RunMagicCommandTo(args, out, err);
    listing = out.str();
    errors = err.str();
    return status;
  }

  TestProgramFolder folder;
  std::string listing, errors;
};

} // namespace

// Reads the written file back through CEnumMgr and looks up names by type. The defaults are not
// all zero: the create style is 3, the animation type and destroy occasion are 1, so a table that
// filled in zeros would fail here.
TEST_F(MagicCommands, EnumFileNamesTheDefaults) {
  ASSERT_EQ(Run({"magic-enum", Path("Setting/MagicEnumHelp.xml")}), 0) << errors;
  CEnumMgr enums;
  // The same file as the one just written, named here from the program folder's root with
  // backslashes instead of by its host path.
  ASSERT_NE(enums.LoadXML(folder.Path() + "\\Setting\\MagicEnumHelp.xml", false), nullptr);
  const struct {
    const char* type;
    const char* name;
    int32_t value;
  } defaults[] = {
      {"eMagicAniType", "MAGIC_ANITYPE_LOOP", 1},
      {"eMagicAniBlendType", "MAGIC_ANIBLENDTYPE_NONE", 0},
      {"eMagicAniSortType", "MAGIC_ANISORTTYPE_NULL", 0},
      {"eMagicCreateStyle", "MAGIC_CREATETYPE_ONEPOINT", 3},
      {"eMagicDestroyOccasion", "MAGIC_DESTROYOCCASION_NULL", 1},
      {"eMagicPosition", "MAGIC_POSITION_NULL", 0},
      {"eMagicFollowType", "MAGIC_FOLLOWTYPE_NONE", 0},
      {"eMagicMoveType", "MAGIC_MOVETYPE_NONE", 0},
      {"eMagicCollideType", "MAGIC_COLLIDETYPE_NONE", 0},
      {"eMagicCollideResult", "MAGIC_COLLIDERESULT_NONE", 0},
      {"eUseSkillAction", "SKILL_AVATARACTION_NONE", 0},
  };
  for (const auto& d : defaults)
    EXPECT_EQ(enums.GetEnumValueFromNameOrDesc(d.type, d.name, false), d.value) << d.type;
  // The destroy occasions combine.
  EXPECT_EQ(enums.GetEnumValueFromNameOrDesc("eMagicDestroyOccasion",
                                             "MAGIC_DESTROYOCCASION_LIFEEND|MAGIC_DESTROYOCCASION_ARRIVE", false),
            6);
  // Every occasion the effects act on has a name.
  for (int32_t occasion : {2, 3, 4, 7, 8, 9, 10, 13, 14})
    EXPECT_NE(enums.GetEnumNameOrDescFromValue("eMagicCreateOccasion", occasion, false), kEnumNotFound) << occasion;
}

// The name ends each line; ahead of it come the magic ID, the animation ID, the create style and
// the animation type, then a count. That count is 2 for fire, whose lists have two entries each,
// and 0 for ice, which sets no list.
TEST_F(MagicCommands, TemplatesListFromFoldersAndFromThePackage) {
  ASSERT_EQ(Run({"magic-enum", Path("Setting/MagicEnumHelp.xml")}), 0) << errors;
  // Mixes the accepted spellings of a value: an enum by name or by number, both kinds within one
  // list (3 and MAGIC_CREATEOCCASION_HITROLE), and a hexadecimal 0x10.
  ASSERT_EQ(Run({"magic-template", Path("Setting/Magic/fire.xml"), "m_MagicID=12", "m_MagicName=" + kFireUtf8,
                 "m_AniID=100000100", "m_AniType=MAGIC_ANITYPE_ONCEFADE", "m_CreateStyle=5", "m_SubMagicIDs=7,8",
                 "m_CreateOccasions=3,MAGIC_CREATEOCCASION_HITROLE", "m_TimeOfCreateOccasions=0,0x10",
                 "m_CreateInPlaces=true,false"}),
            0)
      << errors;
  // Sets nothing but the two IDs, so its listing line shows the defaults: create style 3,
  // animation type 1 and an empty name.
  ASSERT_EQ(Run({"magic-template", Path("Setting/Magic/ice.xml"), "m_MagicID=3", "m_AniID=200"}), 0) << errors;
  ASSERT_EQ(Run({"magic-list", folder.System().string()}), 0) << errors;
  // Ordered by ID as a number: 3 comes before 12, although fire.xml was written first and "12"
  // would sort first as text.
  EXPECT_EQ(listing, "source xml\n3 200 3 1 0 \"\"\n12 100000100 5 3 2 \"" + kFireUtf8 + "\"\n");

  // The same two files packed by the patch command.
  std::ofstream(folder.System("list.txt"), std::ios::binary) << "\\fire.xml, 1, a, 1\r\n\\ice.xml, 2, b, 1\r\n";
  std::ostringstream err;
  // The names in list.txt start with a backslash and are taken relative to the last argument, the
  // folder holding the XML files.
  ASSERT_EQ(GameTools::RunPackageCommand({"patch", Path("Setting/Magic.db"), folder.System("list.txt").string(),
                                          folder.System("Setting/Magic").string()},
                                         err),
            0)
      << err.str();
  // With ice.xml gone, magic 3 can be listed from the package alone, so the next listing proves
  // where the data came from. fire.xml stays and does not turn the source back to xml.
  std::filesystem::remove(folder.System("Setting/Magic/ice.xml"));
  ASSERT_EQ(Run({"magic-list", folder.System().string()}), 0) << errors;
  EXPECT_EQ(listing, "source db\n3 200 3 1 0 \"\"\n12 100000100 5 3 2 \"" + kFireUtf8 + "\"\n");
}

// A known command with bad arguments returns 2 and says why; a first word that is no magic command
// returns -1. Numbers are checked against the enum as well: create style 5 is accepted in the test
// above, 6 is refused here.
TEST_F(MagicCommands, BadArgumentsAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"magic-template", "x.xml", "m_NoSuch=1"}, "no member m_NoSuch"},
      {{"magic-template", "x.xml", "m_CreateStyle=6"}, "is no value of eMagicCreateStyle"},
      {{"magic-template", "x.xml", "m_AniType=MAGIC_NOTHING"}, "is no value of eMagicAniType"},
      {{"magic-template", "x.xml", "m_AniID=12ab"}, "is no number"},
      {{"magic-template", "x.xml", "m_SoundLoop=yes"}, "neither true nor false"},
      {{"magic-template", "x.xml", "m_CreateInPlaces=true,maybe"}, "neither true nor false"},
      {{"magic-template", "x.xml", "m_MagicID"}, "NAME=VALUE"},
      {{"magic-enum"}, "usage"},
      {{"magic-list"}, "usage"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.args[0];
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
  EXPECT_EQ(Run({"magic-nothing"}), -1);
}
