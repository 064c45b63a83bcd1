// Folder trees and shortcuts: what is deleted and what is kept, the walk's
// order, and shortcut files as the desktop and its validator see them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/TextCodec.h"
#include "TestProgramFolder.h"
#include "launcher/FolderTree.h"
#include "launcher/ShortcutFiles.h"

namespace fs = std::filesystem;

namespace {

// Missing parent folders are made first. The stream is a temporary, so it is closed, and the bytes
// are written, by the time this returns.
void Touch(const fs::path& p, const std::string& bytes = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Only the write bits go. A folder treated this way can still be listed and entered, but an
// ordinary user can no longer add or remove entries in it.
void ReadOnly(const fs::path& p) {
  fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// A file that cannot be opened gives an empty string, so a check for some text in it fails instead
// of throwing.
std::string ReadShortcutText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Points HOME and XDG_CONFIG_HOME into the test's folder for one scope.
class ScopedHome {
public:
  explicit ScopedHome(const TestProgramFolder& folder) {
    // Both values are kept before either is replaced. A variable that was not set is stored as
    // nullopt, which differs from an empty value and makes the destructor unset it again.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("HOME", folder.System("home").c_str(), 1);
    // The user's real configuration may name another desktop folder in its user-dirs file; this
    // one holds no such file.
    setenv("XDG_CONFIG_HOME", folder.System("home/.config").c_str(), 1);
    fs::create_directories(folder.System("home/Desktop"));
  }
  ~ScopedHome() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

} // namespace

TEST(FolderTree, DeleteTreeTakesEverythingInsideButNothingALinkPointsTo) {
  TestProgramFolder folder;
  const fs::path root = folder.System("PorticoTemp");
  Touch(root / "ro.txt");
  Touch(root / ".profile");
  Touch(root / "a/b/c/deep.txt");
  Touch(root / "locked/inner.txt");
  ReadOnly(root / "ro.txt");
  ReadOnly(root / "locked/inner.txt");
  // This comes last, since no file could be created in the folder afterwards. DeleteTree has to
  // give the write permission back before it can empty it.
  ReadOnly(root / "locked");
  Touch(folder.System("outside/keep.txt"));
  // Both links lead to the same outside folder. Following either of them while deleting would take
  // keep.txt, which is checked below.
  fs::create_directory_symlink(folder.System("outside"), root / "a/dirlink");
  fs::create_symlink(folder.System("outside/keep.txt"), root / "filelink");

  // The last argument chooses between a whole tree (false) and a single file (true); with true a
  // folder is refused and left alone.
  EXPECT_TRUE(DeleteTree(folder.Path() + "\\PorticoTemp", false));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
  EXPECT_TRUE(fs::exists(folder.System("outside/keep.txt")));

  EXPECT_FALSE(DeleteTree(folder.Path() + "\\PorticoTemp", false)); // missing
  Touch(folder.System("single.txt"));
  ReadOnly(folder.System("single.txt"));
  EXPECT_TRUE(DeleteTree(folder.Path() + "\\single.txt", true));
  EXPECT_FALSE(fs::exists(folder.System("single.txt")));
  EXPECT_FALSE(DeleteTree(folder.Path() + "\\single.txt", true));
  // A folder is no file.
  fs::create_directories(folder.System("dir"));
  EXPECT_FALSE(DeleteTree(folder.Path() + "\\dir", true));
  EXPECT_TRUE(fs::exists(folder.System("dir")));
}

TEST(FolderTree, WalkReportsFoldersAfterTheirContents) {
  TestProgramFolder folder;
  Touch(folder.System("root/a/b/x.txt"), "abc");
  fs::create_directories(folder.System("root/a/b/c"));
  Touch(folder.System("root/z.dat"), "12345");
  std::vector<std::string> seen;
  // Only the address matters: the walk must hand the same pointer to each call.
  int user = 7;
  WalkFolder(
      folder.Path() + "\\root", "", "*.*",
      [&](const WalkEntry& e) {
        EXPECT_EQ(e.root, folder.Path() + "\\root");
        EXPECT_EQ(e.user, &user);
        seen.push_back(e.subPath + "|" + e.name + "|" + (e.isFile ? "file " + std::to_string(e.size) : "dir"));
      },
      &user);
  // Entries come in name order with a folder after its contents: inside b first c, then x.txt,
  // then b itself under "\a", then a under the empty path, and z.dat last. The sizes 3 and 5 are
  // the lengths of "abc" and "12345".
  const std::vector<std::string> want = {"\\a\\b|c|dir", "\\a\\b|x.txt|file 3", "\\a|b|dir", "|a|dir", "|z.dat|file 5"};
  EXPECT_EQ(seen, want);

  // The walk can start below the root; a missing folder is empty.
  seen.clear();
  // Paths are still given from the root, not from the starting folder, and the starting folder
  // itself is not reported.
  WalkFolder(
      folder.Path() + "\\root", "\\a", "*.*", [&](const WalkEntry& e) { seen.push_back(e.subPath + "|" + e.name); },
      nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"\\a\\b|c", "\\a\\b|x.txt", "\\a|b"}));
  seen.clear();
  WalkFolder(
      folder.Path() + "\\none", "", "*.*", [&](const WalkEntry& e) { seen.push_back(e.name); }, nullptr);
  EXPECT_TRUE(seen.empty());

  Touch(folder.System("ro"));
  ReadOnly(folder.System("ro"));
  EXPECT_TRUE(ResetFileAttributes(folder.Path() + "\\ro"));
  EXPECT_TRUE((fs::status(folder.System("ro")).permissions() & fs::perms::owner_write) != fs::perms::none);
  EXPECT_FALSE(ResetFileAttributes(folder.Path() + "\\missing"));
}

TEST(ShortcutFiles, WrittenShortcutReadsBackAndValidates) {
  TestProgramFolder folder;
  fs::create_directories(folder.System("a b"));
  struct Case {
    std::string target;
    std::string arguments;
  };
  // Spaces, quotes and percent signs have a meaning of their own in the Exec line of a desktop
  // entry, where a literal % is written twice. Each must survive writing and reading, also next to
  // two-byte characters.
  const Case cases[] = {
      {folder.Path() + "\\a b\\Portico", ""},
      {folder.Path() + "\\a b\\say \"hi\" 100%", "--x \"two words\" 50%"},
      {folder.Path() + "\\a b\\游戏", "参数 \"带 空格\" \"a\\\"b\""},
  };
  for (const auto& c : cases) {
    ShortcutInfo info;
    info.linkPath = folder.Path() + "\\Tarnwick.desktop";
    info.targetPath = c.target;
    info.workingFolder = folder.Path() + "\\a b";
    info.hotKey = 0x0641;
    info.description = "Tarnwick 游戏列表";
    info.arguments = c.arguments;
    info.iconPath = folder.Path() + "\\a b\\icon.png";
    info.iconIndex = 3;
    ASSERT_TRUE(WriteShortcut(info)) << c.target;

    ShortcutInfo back;
    // The link path is the input of the read. The two nines are there to be overwritten: hot key
    // and icon index are not kept in the file and come back as 0.
    back.linkPath = info.linkPath;
    back.hotKey = 9;
    back.iconIndex = 9;
    ASSERT_TRUE(ReadShortcut(back));
    EXPECT_EQ(back.targetPath, info.targetPath);
    EXPECT_EQ(back.workingFolder, info.workingFolder);
    EXPECT_EQ(back.description, info.description);
    EXPECT_EQ(back.arguments, info.arguments);
    EXPECT_EQ(back.iconPath, info.iconPath);
    EXPECT_EQ(back.hotKey, 0);
    EXPECT_EQ(back.iconIndex, 0);

    const fs::path file = folder.System("Tarnwick.desktop");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits. The shortcut must be executable as well as readable.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // The name shown comes from the link's file name without its extension, not from the
    // description.
    EXPECT_NE(ReadShortcutText(file).find("\nName=Tarnwick\n"), std::string::npos);
    const std::string log = folder.System("validate.txt").string();
    EXPECT_EQ(Os::RunProgram({"desktop-file-validate", file.string()}, log, log), 0) << ReadShortcutText(log);
  }
}

TEST(ShortcutFiles, NothingWithoutTargetAndUnreadableFilesLeaveTheRecord) {
  TestProgramFolder folder;
  ShortcutInfo info;
  info.linkPath = folder.Path() + "\\Empty.desktop";
  EXPECT_FALSE(WriteShortcut(info));
  EXPECT_FALSE(fs::exists(folder.System("Empty.desktop")));
  info.targetPath = "\\bin\\true";
  info.linkPath.clear();
  EXPECT_FALSE(WriteShortcut(info));

  // The record starts with a known target, and all three failed reads must leave it untouched.
  ShortcutInfo kept;
  kept.targetPath = "\\kept";
  EXPECT_FALSE(ReadShortcut(kept)); // no link path
  kept.linkPath = folder.Path() + "\\missing.desktop";
  EXPECT_FALSE(ReadShortcut(kept));
  Touch(folder.System("junk.desktop"), "not an entry");
  kept.linkPath = folder.Path() + "\\junk.desktop";
  EXPECT_FALSE(ReadShortcut(kept));
  EXPECT_EQ(kept.targetPath, "\\kept");
}

TEST(ShortcutFiles, ListingFindsShortcutsOnTheOneDesktop) {
  TestProgramFolder folder;
  ScopedHome home(folder);
  const fs::path desk = folder.System("home/Desktop");
  // The extension counts in any case but must end the name, so notes.desktop.txt is left out. The
  // folder x.desktop below has a fitting name and is left out as well.
  for (const char* name : {"Play.DESKTOP", "notes.desktop.txt", "b.desktop"})
    Touch(desk / name, "[Desktop Entry]\n");
  fs::create_directories(desk / "x.desktop");
  const std::string deskPath = folder.Path() + "\\home\\Desktop";
  EXPECT_EQ(GetCommonDesktopPath(), deskPath);
  // The order ignores case: b comes before Play, although plain byte order would put 'P' (0x50)
  // before 'b' (0x62).
  const std::vector<std::string> want = {deskPath + "\\b.desktop", deskPath + "\\Play.DESKTOP"};
  for (int id : {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY}) {
    // The list is appended to and not replaced, so the entry already there must stay in front.
    std::vector<std::string> list = {"kept"};
    ListShortcutFiles(list, id);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "kept");
    EXPECT_EQ(std::vector<std::string>(list.begin() + 1, list.end()), want);
  }
  std::vector<std::string> other;
  ListShortcutFiles(other, 5); // a folder this system does not have
  EXPECT_TRUE(other.empty());

  fs::remove_all(desk);
  EXPECT_EQ(GetCommonDesktopPath(), "");
  ListShortcutFiles(other, CSIDL_DESKTOPDIRECTORY);
  EXPECT_TRUE(other.empty());
}

TEST(ShortcutFiles, ArgumentTextSplitsAsACommandLine) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  // A backslash is special only before a quote: \" is a plain quote, and two backslashes before a
  // closing quote give one. Elsewhere backslashes stay as written. Quotes may open inside a word,
  // "" is an empty word, and an unclosed quote runs to the end. In the last case 0x5C is the
  // second byte of a character and does not escape the quote after it.
  const Case cases[] = {
      {"", {}},
      {"  a   b ", {"a", "b"}},
      {"\"two words\" x", {"two words", "x"}},
      {"a\\\"b", {"a\"b"}},
      {"\"\"", {""}},
      {"a\\\\b \\path\\to", {"a\\\\b", "\\path\\to"}},
      {"\"ends\\\\\" next", {"ends\\", "next"}},
      {"half\"quoted text\"end", {"halfquoted textend"}},
      {"\t\"unclosed tail", {"unclosed tail"}},
      {"游戏\x81\x5C\"x y\"", {"游戏\x81\x5Cx y"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitArgumentText(c.text), c.words) << c.text;

  // These words are lost or split if joined carelessly: the empty one would vanish, a blank or tab
  // would divide its word, and a final backslash would escape a closing quote.
  const std::vector<std::string> words = {"",          "plain",   "two words", "q\"uote",      "back\\",
                                          "back\\\"q", "\\\\x\\", "tab\there", "游戏 \x81\x5C"};
  const std::string joined = JoinArgumentWords(words);
  EXPECT_EQ(SplitArgumentText(joined), words) << joined;
  EXPECT_EQ(JoinArgumentWords({"a", "b"}), "a b");
}
