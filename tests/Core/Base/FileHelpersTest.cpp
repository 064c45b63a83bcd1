/*
 * Exercises the path and file helpers: the text functions through tables of inputs and expected
 * results, the ones that touch the disk inside the scratch folder of BaseTempDir. Paths go in as
 * program text, mostly with backslashes and often in another case than on disk, and the effects
 * are checked with std::filesystem on the system path. The last test also changes environment
 * variables and the writability override, so it has to put both back before it ends.
 */
#include "BaseTempDir.h"

#include "Core/Base/FileHandle.h"
#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/UserFolders.h"

#include <cstdlib>

namespace {

using FileHelpers = BaseTempDir;

TEST(GetExePath, IsTheProgramFolderWithoutTrailingBackslash) {
  const std::string& exe = GetExePath();
  EXPECT_EQ(Os::ExecutableDirectory(), exe);
  // Stops the test here if the text is too short, since front and back need a non-empty string and
  // a lone backslash would be both.
  ASSERT_GT(exe.size(), 1u);
  EXPECT_EQ('\\', exe.front());
  EXPECT_NE('\\', exe.back());
  EXPECT_TRUE(IsDirectory(exe.c_str()));
  // Relies on the test program being named CoreBaseTests; renaming the target means changing this
  // line.
  EXPECT_TRUE(IsArchiveFile((exe + "\\CoreBaseTests").c_str()));
}

// An empty base stands for the program folder. Forward slashes become backslashes, "." and ".."
// are resolved, and a drive prefix is dropped, with the rest taken from the root: "c:x" becomes
// "\x".
TEST(CanonicalizePath, TableOfCases) {
  const std::string exe = GetExePath();
  struct Case {
    std::string path, base, want;
  } cases[] = {
      {"a/b\\\\c\\..\\d.txt", "", exe + "\\a\\b\\d.txt"}, // slashes, doubled backslash, ".."
      {"\\x\\.\\y\\", "", "\\x\\y\\"},                    // absolute; trailing backslash kept
      {"\\..\\..\\x", "", "\\x"},                         // never above the root
      {"\\a\\..", "", "\\"},
      {"C:\\Games\\x", "", "\\Games\\x"}, // a drive is the root
      {"c:x", "", "\\x"},
      {"rel\\f", "\\base\\dir", "\\base\\dir\\rel\\f"},
      {"..\\f", "\\base\\dir\\", "\\base\\f"},
      {"rel", "sub", exe + "\\sub\\rel"},     // a relative base is under the program
      {"\\数据\\乗\\..\\x", "", "\\数据\\x"}, // 乗 ends in byte 0x5C: one component
      {"\\乗\\\\a", "", "\\乗\\a"},           // ... which no doubled backslash eats
      {"\\d\\\xFF\\..\\x", "", "\\d\\x"},     // 0xFF pairs with nothing
  };
  for (const auto& c : cases) {
    // CanonicalizePath rewrites its argument in place, so each case works on a copy and the table
    // text stays available for the message.
    std::string p = c.path;
    EXPECT_TRUE(CanonicalizePath(p, c.base)) << c.path;
    EXPECT_EQ(c.want, p) << c.path;
  }
  std::string tooLong = "\\" + std::string(5000, 'a') + "\\..\\b";
  // The text would be short once "..\b" is resolved, but it is refused on its length before that,
  // and the caller's string keeps the unresolved form.
  EXPECT_FALSE(CanonicalizePath(tooLong, ""));
  EXPECT_TRUE("\\" + std::string(5000, 'a') + "\\..\\b" == tooLong); // joined, not resolved
}

TEST(PathInsideFolder, TableOfCases) {
  const std::string lone = "\\g\\\x81"; // a lead byte whose pair is "乗"
  // The folder itself does not count as inside, with or without a trailing backslash, and neither
  // does a sibling that merely shares the prefix, such as "database". In the 乗 case the bytes are
  // 0x81 0x5C 'x', so a bytewise comparison would see the folder followed by a backslash.
  struct Inside {
    std::string path, folder;
    bool want;
  } inside[] = {
      {"\\g\\data\\x", "\\g\\data", true},
      {"\\g\\DATA\\x", "\\g\\data\\", true},
      {"/g/data/a/b", "\\g\\data", true},
      {"\\g\\data", "\\g\\data", false},
      {"\\g\\data\\", "\\g\\data", false},
      {"\\g\\database\\x", "\\g\\data", false},
      {"\\g\\data\\..\\x", "\\g\\data", false},
      {"\\g\\乗x", lone, false}, // textual prefix, but inside a character
      {"\\x", "\\", true},
  };
  for (const auto& c : inside)
    EXPECT_EQ(c.want, IsPathInsideFolder(c.path, c.folder)) << c.path << " in " << c.folder;

  // A relative path may use ".." as long as it does not climb out: "sub/../ok" is accepted, while
  // "a\..\..\x" goes one level down and two up. 0xFF is a component of its own, so the two ".."
  // after it also leave the folder. Absolute paths, drives, embedded zero bytes and paths that
  // name the folder itself are refused.
  struct Resolve {
    std::string relative, want; // want empty: refused
  } resolve[] = {
      {"a\\b.txt", "\\g\\data\\a\\b.txt"},
      {"sub/../ok", "\\g\\data\\ok"},
      {"..\\x", ""},
      {"\xFF\\..\\..\\x", ""},
      {"\xC9\\..\\x", "\\g\\data\\\xC9\\..\\x"}, // one character ending in 0x5C, then ".."
      {"a\\..\\..\\x", ""},
      {"a/../../x", ""},
      {"\\etc\\passwd", ""},
      {"/etc/passwd", ""},
      {"C:\\x", ""},
      {"c:x", ""},
      {"", ""},
      {".", ""},
      {std::string("a\0b", 3), ""},
  };
  for (const auto& c : resolve) {
    // Starts with junk so that a refused path also proves the output was cleared.
    std::string out = "junk";
    EXPECT_EQ(!c.want.empty(), ResolveInsideFolder("\\g\\data", c.relative, out)) << c.relative;
    EXPECT_EQ(c.want, out) << c.relative;
  }
}

// The extension begins at the last dot, so "a.b.c" gives "a.b" and ".hidden" gives an empty name.
// Slashes, backslashes and a drive colon all end the folder part. The 300-letter name yields an
// empty result in both forms.
TEST(GetFileBaseName, TableOfCases) {
  struct Case {
    std::string path, withExt, without;
  } cases[] = {
      {"\\a\\b\\name.txt", "name.txt", "name"},
      {"a.b.c", "a.b.c", "a.b"},
      {".hidden", ".hidden", ""},
      {"dir\\", "", ""},
      {"C:x.y", "x.y", "x"},
      {"a/b.c", "b.c", "b"},
      {"\\数据\\乗.txt", "乗.txt", "乗"},
      {"\\d\\" + std::string(300, 'n') + ".x", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.withExt, GetFileBaseName(c.path, true)) << c.path;
    EXPECT_EQ(c.without, GetFileBaseName(c.path, false)) << c.path;
  }
}

TEST_F(FileHelpers, FileAndFolderTestsFindAnyCase) {
  Write(D(u8"setting/a.XML"), "x");
  Write(D(u8"数据/表.txt"), "y");
  // A link to a folder must count as a folder, and files must be found through it, again in any
  // case.
  fs::create_directory_symlink(D(u8"setting"), D(u8"Linked"));
  struct Case {
    std::string rel;
    bool archive, directory;
  } cases[] = {
      {"Setting\\A.xml", true, false}, {"SETTING", false, true},       {"数据\\表.TXT", true, false},
      {"数据", false, true},           {"missing", false, false},      {"setting\\missing.xml", false, false},
      {"linked", false, true},         {"LINKED\\a.xml", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.archive, IsArchiveFile(P(c.rel).c_str())) << c.rel;
    EXPECT_EQ(c.directory, IsDirectory(P(c.rel).c_str())) << c.rel;
  }
  EXPECT_FALSE(IsArchiveFile(nullptr));
  EXPECT_FALSE(IsDirectory(nullptr));
}

TEST_F(FileHelpers, CreateDirectoriesMakesFoldersOnly) {
  // With true the last component is taken as a file name: its folders are made, the file is not.
  EXPECT_TRUE(CreateDirectories(P("One\\Two\\file.txt"), true));
  EXPECT_TRUE(fs::is_directory(D(u8"One/Two")));
  EXPECT_FALSE(fs::exists(D(u8"One/Two/file.txt")));

  EXPECT_TRUE(CreateDirectories(P("Three/Four"), false));
  EXPECT_TRUE(fs::is_directory(D(u8"Three/Four")));
  // Existing folders in another case are used, not doubled.
  EXPECT_TRUE(CreateDirectories(P("THREE\\four\\五"), false));
  EXPECT_TRUE(fs::is_directory(D(u8"Three/Four/五")));
  // On a case-sensitive file system this shows that no second folder was made beside Three.
  EXPECT_FALSE(fs::exists(D(u8"THREE")));

  // A file where a folder is needed is a failure, not a success.
  Write(D(u8"plain"), "f");
  EXPECT_FALSE(CreateDirectories(P("plain"), false));
  EXPECT_FALSE(CreateDirectories(P("plain\\below"), false));
  EXPECT_FALSE(fs::exists(D(u8"plain/below")));
}

// Here true means newly made, so the second call fails although the folder is there, matched in
// another case.
TEST_F(FileHelpers, CreateDirectoryTreeTellsWhetherItMadeTheFolder) {
  EXPECT_TRUE(CreateDirectoryTree(P("x\\y\\z").c_str()));
  EXPECT_TRUE(fs::is_directory(D(u8"x/y/z")));
  EXPECT_FALSE(CreateDirectoryTree(P("X\\Y\\Z").c_str())); // exists already
  EXPECT_TRUE(CreateDirectoryTree(P("p\\q\\").c_str()));   // trailing backslash: same folder
  EXPECT_TRUE(fs::is_directory(D(u8"p/q")));
  EXPECT_FALSE(CreateDirectoryTree(nullptr));
}

TEST_F(FileHelpers, SetFileNormalAndTruncateFile) {
  Write(D(u8"ro.txt"), "keep");
  fs::permissions(D(u8"ro.txt"), fs::perms::owner_read | fs::perms::group_read);
  // The call must add the owner's write permission to a file that had only read permissions.
  EXPECT_TRUE(SetFileNormal(P("RO.TXT")));
  EXPECT_NE(fs::perms::none, fs::status(D(u8"ro.txt")).permissions() & fs::perms::owner_write);
  EXPECT_FALSE(SetFileNormal(P("missing")));

  // Comes after SetFileNormal, so the file is writable by now. Its four bytes make the size of 0
  // meaningful.
  EXPECT_TRUE(TruncateFile(P("Ro.Txt")));
  EXPECT_EQ(0u, fs::file_size(D(u8"ro.txt")));
  // Truncating must not create a missing file, and a folder is refused as well.
  EXPECT_FALSE(TruncateFile(P("missing.txt")));
  EXPECT_FALSE(fs::exists(D(u8"missing.txt")));
  EXPECT_FALSE(TruncateFile(P()));
}

TEST(SafePathComponent, TableOfCases) {
  // A 0x5C byte is judged by its place: after the lead byte 0x81 it completes a character and is
  // allowed, in front of it it is a backslash. Three bytes such as B4 B0 BF fail because the last
  // has no partner. The literal before "ab" is split because a hex escape takes every hex digit
  // that follows, and would swallow the letters.
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {
      {"Tester", true},
      {"玩家一", true},
      {"0", true},
      {"a.b", true},
      {"...", true},
      {" ", true},
      {"\x81\x5c", true},
      {"\x81\x5c"
       "ab",
       true},
      {"", false},
      {".", false},
      {"..", false},
      {"a\\b", false},
      {"a/b", false},
      {"C:", false},
      {"a:b", false},
      {"x\x01", false},
      {"tab\t", false},
      {"del\x7f", false},
      {std::string("a\0b", 3), false},
      {"\x5c\x81", false},
      // Only whole characters: a lone lead byte would join what follows it.
      {"\x81", false},
      {"a\x81", false},
      {"\x81\x20", false},
      {"\x80", false},
      {"a\xFF", false},
      {"\xB4\xB0\xBF", false},
      {"\xFE\xFE", true}, // a user-defined character still converts
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.safe, IsSafePathComponent(c.name)) << c.name;
  // Never a file its folder keeps, in any case.
  EXPECT_FALSE(IsSafePathComponent("GameItemSettingData.xml", {"GameItemSettingData.xml"}));
  EXPECT_FALSE(IsSafePathComponent("gameitemsettingdata.XML", {"x", "GameItemSettingData.xml"}));
  // Only the whole name is reserved; one letter less is a different file and is allowed.
  EXPECT_TRUE(IsSafePathComponent("GameItemSettingData.xm", {"GameItemSettingData.xml"}));
}

// The user folder rule, each case, and the first make of the folder.
TEST_F(FileHelpers, TheUserFolderFollowsItsRule) {
  // The values are copied into strings before the first setenv, because a later change to the
  // environment may invalidate the pointers from getenv. The pointers are afterwards only tested
  // for null, to tell an unset variable from an empty one.
  const char* oldUser = std::getenv("GAME_USER_DIR");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedUser = oldUser ? oldUser : "", savedConfig = oldConfig ? oldConfig : "";
  ::setenv("XDG_CONFIG_HOME", Sys(P("config")).c_str(), 1);

  ::setenv("GAME_USER_DIR", Sys(P("user")).c_str(), 1);
  // The override takes 1 for writable, 0 for not writable and -1 for the real check. GAME_USER_DIR
  // wins even when the program folder is writable.
  SetProgramFolderWritableForTest(1);
  EXPECT_EQ(GetUserPath(), P("user"));
  ::unsetenv("GAME_USER_DIR");
  EXPECT_EQ(GetUserPath(), GetExePath());
  SetProgramFolderWritableForTest(-1);
  EXPECT_EQ(GetUserPath(), GetExePath()); // the test program's folder is writable
  SetProgramFolderWritableForTest(0);
  // With the program folder not writable, the user folder is named after the executable below
  // XDG_CONFIG_HOME, which points into the scratch folder here, so the real configuration stays
  // untouched.
  const std::string fallback = P("config") + "\\" + Os::ExecutableName();
  EXPECT_EQ(GetUserPath(), fallback);

  // Made on demand, every missing level private to its owner.
  EXPECT_FALSE(fs::exists(Sys(fallback)));
  EXPECT_TRUE(EnsureUserFolder());
  EXPECT_TRUE(fs::is_directory(Sys(fallback)));
  // The config folder did not exist either, so both levels are checked for owner-only access.
  EXPECT_EQ(fs::status(Sys(P("config"))).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(Sys(fallback)).permissions() & fs::perms::all, fs::perms::owner_all);
  // A folder that already exists counts as success.
  EXPECT_TRUE(EnsureUserFolder());
  // A file in its place cannot become the folder.
  fs::remove_all(Sys(P("config")));
  // The file takes the place of the parent level, so the folder below it cannot be made.
  Write(Sys(P("config")), "file");
  EXPECT_FALSE(EnsureUserFolder());

  SetProgramFolderWritableForTest(-1);
  // Needs no else branch: the variable was already unset above, whereas XDG_CONFIG_HOME still
  // holds the scratch path and must be removed if it was not set before.
  if (oldUser)
    ::setenv("GAME_USER_DIR", savedUser.c_str(), 1);
  if (oldConfig)
    ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
