// The environment's folders, the configuration base, the executable's
// name, write access and private folders.
#include "OsScratchFolder.h"

#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/UserFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Sets or unsets a variable for one scope and puts the old value back.
class ScopedVariable {
public:
  // A null value unsets the variable. The old value is copied before the change, since setenv and
  // unsetenv may invalidate the pointer getenv returned.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

private:
  // Not copied: the name must outlive this object, as the string literals used here do.
  const char* name_;
  // Empty when the variable was unset, which the destructor keeps apart from a variable set to "".
  std::optional<std::string> old_;
};

TEST(UserFolders, EnvironmentFoldersAreAbsoluteProgramPaths) {
  {
    ScopedVariable v("GAME_TEST_FOLDER", "/srv/game data/");
    EXPECT_EQ(Os::EnvironmentFolder("GAME_TEST_FOLDER"), "\\srv\\game data");
  }
  {
    ScopedVariable v("GAME_TEST_FOLDER", "rel/x");
    // A relative value is resolved against the current directory, so "rel/x" ends in "\rel\x".
    EXPECT_EQ(Os::EnvironmentFolder("GAME_TEST_FOLDER"), Os::CurrentDirectory() + "\\rel\\x");
  }
  {
    ScopedVariable v("GAME_TEST_FOLDER", "");
    EXPECT_EQ(Os::EnvironmentFolder("GAME_TEST_FOLDER"), "");
  }
  ScopedVariable v("GAME_TEST_FOLDER", nullptr);
  EXPECT_EQ(Os::EnvironmentFolder("GAME_TEST_FOLDER"), "");
}

TEST(UserFolders, TheConfigurationBaseFollowsTheXdgRule) {
  struct Case {
    const char* config;
    const char* home;
    const char* expected; // null: the account's home + ".config"
  };
  // An absolute XDG_CONFIG_HOME wins and loses its trailing slash; a relative or empty one is
  // ignored in favour of HOME. A HOME of "/" must give "\.config", without a doubled separator.
  const Case cases[] = {
      {"/cfg/", "/home/u", "\\cfg"},
      {"relative", "/home/u", "\\home\\u\\.config"},
      {"", "/home/u/", "\\home\\u\\.config"},
      {nullptr, "/", "\\.config"},
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ScopedVariable config("XDG_CONFIG_HOME", c.config);
    ScopedVariable home("HOME", c.home);
    const std::string base = Os::UserConfigHome();
    if (c.expected) {
      EXPECT_EQ(base, c.expected) << (c.config ? c.config : "(unset)");
    } else {
      EXPECT_FALSE(base.empty());
      // The account's home differs between machines, so only the last 8 characters, the length of
      // "\.config", are compared.
      EXPECT_EQ(base.substr(base.size() - 8), "\\.config");
    }
  }
}

// The expected name is that of the test binary, so renaming the binary means changing it here.
TEST(UserFolders, TheExecutableIsNamedWithoutItsFolder) { EXPECT_EQ(Os::ExecutableName(), "PlatformOsTests"); }

TEST(UserFolders, WriteAccessAndPrivateFolders) {
  OsScratchFolder dir;
  dir.Write("file", "x");
  EXPECT_TRUE(Os::MayWriteFolder(dir.Prog()));
  EXPECT_FALSE(Os::MayWriteFolder(dir.Prog("file")));
  EXPECT_FALSE(Os::MayWriteFolder(dir.Prog("missing")));

  // Made 0700 whatever the mask; a second make and a missing parent fail.
  const mode_t mask = ::umask(0177);
  // Mask 0177 would cut a plain mkdir of 0700 down to 0600, so the mode has to hold despite the
  // mask. Mask 0 below tests the other side, where nothing is cut and extra bits would show.
  EXPECT_TRUE(Os::MakePrivateDirectory(dir.Prog("private")));
  ::umask(0);
  EXPECT_TRUE(Os::MakePrivateDirectory(dir.Prog("private2")));
  ::umask(mask);
  for (const char* name : {"private", "private2"})
    EXPECT_EQ(fs::status(dir.Sys(name)).permissions() & fs::perms::all, fs::perms::owner_all) << name;
  EXPECT_FALSE(Os::MakePrivateDirectory(dir.Prog("private")));
  EXPECT_FALSE(Os::MakePrivateDirectory(dir.Prog("no\\such")));

  // The super user may write anywhere not mounted read-only.
  fs::permissions(dir.Sys("private"), fs::perms::owner_read | fs::perms::owner_exec);
  // The folder is now 0500, without the owner's write bit: an ordinary user gets false and the
  // super user true, so the expected answer depends on who runs the test.
  EXPECT_EQ(Os::MayWriteFolder(dir.Prog("private")), Os::IsSuperUser());
}

} // namespace
