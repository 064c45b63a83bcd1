/*
 * Checks how the client environment singleton turns the program folder, an area id and a user
 * folder into the directories the game reads from. The fixture's tests work inside a temporary
 * program folder: they create the subfolders they need, get the instance, set an area id, call
 * InitOverrideDirs where overrides matter, then compare the paths. Expected paths use backslashes,
 * while the folders themselves are made and inspected through system paths. Because the
 * environment is shared by the process, it is reset around each fixture test. The last test covers
 * the program folder override alone and needs no fixture.
 */
#include "Core/Env/ClientEnvCL.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestProgramFolder.h"

namespace fs = std::filesystem;

class ClientEnvTest : public ::testing::Test {
protected:
  // game_ is constructed before SetUp and destroyed after TearDown, so both resets run while the
  // temporary folder is in place.
  void SetUp() override { ClientEnvCL::ResetForTest(); }
  void TearDown() override { ClientEnvCL::ResetForTest(); }
  TestProgramFolder game_;
};

TEST_F(ClientEnvTest, FreshEnvironmentHasTheDefaults) {
  ClientEnvCL& env = ClientEnvCL::Instance();
  EXPECT_EQ(env.GetAreaDir(), game_.Path() + "\\extra");
  EXPECT_EQ(env.lastSelectedRole, -1);
  EXPECT_EQ(env.autoReconnect, 1);
  EXPECT_EQ(env.inGame, 0);
  EXPECT_EQ(env.autoWalkMinLevel, 9);
  EXPECT_EQ(env.savedChatX, -100);
  EXPECT_EQ(env.IsActive(), 1);
}

TEST_F(ClientEnvTest, AreaFoldersOverrideTheProgramFoldersOnlyWhereTheyExist) {
  fs::create_directories(game_.System("extra/0/db"));
  fs::create_directories(game_.System("extra/0/guilayout"));
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.SetAreaId("0");
  env.InitOverrideDirs();
  const std::string p = game_.Path();
  EXPECT_EQ(env.GetAreaId(), "0");
  EXPECT_EQ(env.GetAreaDir(), p + "\\extra\\0");
  EXPECT_EQ(env.GetDBDir(), p + "\\extra\\0\\db");
  EXPECT_EQ(env.GetGuiLayoutDir(), p + "\\extra\\0\\guilayout\\");
  // Only db and guilayout exist under extra\0, so the remaining directories keep their program
  // folder paths. The layout, script and map paths end in a backslash and the others do not; code
  // that appends file names depends on that difference.
  EXPECT_EQ(env.GetSettingDir(), p + "\\setting");
  EXPECT_EQ(env.GetGuiScriptDir(), p + "\\guiscript\\");
  EXPECT_EQ(env.GetTaskDir(), p + "\\task");
  EXPECT_EQ(env.GetMapDir(), p + "\\map\\");
}

TEST_F(ClientEnvTest, AReadOnlyProgramFolderIsOnlyRead) {
  // Start-up's steps on an install the client may not write to: nothing
  // appears in it (a test run as root could write there, so the check is
  // what the folder holds afterwards).
  fs::create_directories(game_.System("setting"));
  // Read and execute stay granted to everyone, so the folder can still be listed below.
  fs::permissions(game_.System(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.SetAreaId("7");
  env.InitOverrideDirs();
  EXPECT_EQ(env.GetAreaDir(), game_.Path() + "\\extra\\7");
  EXPECT_EQ(env.GetSettingDir(), game_.Path() + "\\setting");
  std::vector<std::string> held;
  for (const auto& entry : fs::recursive_directory_iterator(game_.System()))
    held.push_back(fs::relative(entry.path(), game_.System()).string());
  EXPECT_EQ(held, std::vector<std::string>{"setting"});
}

TEST_F(ClientEnvTest, AnEmptyAreaIdStillResolvesItsOverrides) {
  // The base ends in "extra\", so each candidate holds a doubled backslash.
  fs::create_directories(game_.System("extra/db"));
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.SetAreaId("");
  env.InitOverrideDirs();
  // The empty id leaves the base as "extra\", and appending "\db" gives two backslashes in a row.
  EXPECT_EQ(env.GetDBDir(), game_.Path() + "\\extra\\\\db");
  EXPECT_TRUE(IsDirectory(env.GetDBDir().c_str()));
  EXPECT_EQ(env.GetSettingDir(), game_.Path() + "\\setting");
}

TEST_F(ClientEnvTest, AnAreaIdThatIsNotOneFolderNameIsAreaZero) {
  for (const char* id : {"..", "..\\..\\x", "a/b", "C:"}) {
    // Without a reset for each id, the "0" left by the previous pass could satisfy the checks.
    ClientEnvCL::ResetForTest();
    ClientEnvCL& env = ClientEnvCL::Instance();
    env.SetAreaId(id);
    EXPECT_EQ(env.GetAreaId(), "0") << id;
    EXPECT_EQ(env.GetAreaDir(), game_.Path() + "\\extra\\0") << id;
  }
  EXPECT_FALSE(fs::exists(game_.System("x")));
}

TEST_F(ClientEnvTest, TheUserAreaFolderLiesBelowTheUserFolder) {
  const std::string user = game_.Path() + "\\user";
  ::setenv("GAME_USER_DIR", Os::ToSystemPath(user).c_str(), 1);
  ClientEnvCL& env = ClientEnvCL::Instance();
  EXPECT_EQ(env.GetUserAreaDir(), user + "\\extra");
  // An id that was never set gives "extra" with no separator, while an empty id that was set gives
  // "extra\".
  env.SetAreaId("");
  EXPECT_EQ(env.GetUserAreaDir(), user + "\\extra\\");
  ClientEnvCL::ResetForTest();
  ClientEnvCL::Instance().SetAreaId("3");
  EXPECT_EQ(ClientEnvCL::Instance().GetUserAreaDir(), user + "\\extra\\3");
  ::unsetenv("GAME_USER_DIR");
  // Nothing is made there until a file is written.
  EXPECT_FALSE(fs::exists(game_.System("user")));
}

TEST(ProgramFolderTest, OverrideIsAnsweredUntilRestored) {
  const std::string original = GetExePath();
  SetProgramFolder("\\tmp\\somewhere\\");
  EXPECT_EQ(GetExePath(), "\\tmp\\somewhere");
  // An empty folder ends the override, and the path found at the start is answered again.
  SetProgramFolder(std::string());
  EXPECT_EQ(GetExePath(), original);
}
