// Desktop entry files and the desktop folder: what lands in the file, what
// reads back, and what other programs (desktop-file-validate) make of it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Desktop/DesktopEntry.h"
#include "Platform/Desktop/DesktopFolder.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "TestProgramFolder.h"

namespace {

// Checks desktop entries from both sides: how words are quoted for Exec and split again, how
// entries by other programs are read, and whether a written file comes back the same. The
// remaining tests list the entries of a folder and find the user's desktop. Each file test works
// in a folder of its own, which it names in two ways: Path() for the program's backslash paths and
// System() for the real file system. Text files hold UTF-8 while the program's strings are GBK,
// hence the conversions.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates the parent folders too, so a test can write "config/user-dirs.dirs" without any
// preparation.
void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
  // A null value removes the variable for the scope. The old value is copied, because the pointer
  // from getenv need not survive the setenv below. The name is kept only as a pointer and must
  // outlive this object, as a string literal does.
  ScopedEnv(const char* name, const std::string* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // Scopes may nest on the same variable: the inner one is destroyed first and puts back the outer
  // one's value, then the outer one puts back the original.
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  // Tells a variable that was unset from one that was set to an empty value, so that the right
  // state is restored.
  bool had_ = false;
  std::string old_;
};

} // namespace

TEST(DesktopEntry, ExecWordsSurviveQuotingAndEscapes) {
  const std::vector<std::vector<std::string>> cases = {
      {"/opt/game/Portico"},
      {"/opt/my game/Portico", "--fast"},
      {"/opt/a\"b/x", "100%", "%f", "$HOME", "`id`"},
      {"/x", "", "a\\b", "tab\there", "new\nline", "semi;colon", "quote's"},
      {Os::Utf8FromGbk("/opt/游戏/Portico"), Os::Utf8FromGbk("参数 两个")},
  };
  for (const auto& words : cases) {
    const std::string joined = Desktop::JoinExecWords(words);
    // The exact quoting is left open; what counts is that splitting gives back the same words,
    // including the empty one and those with tabs and line feeds.
    EXPECT_EQ(Desktop::SplitExecWords(joined), words) << joined;
    // Every percent sign is doubled, so none can be taken for a field code.
    for (size_t i = 0; i < joined.size(); ++i) {
      if (joined[i] == '%') {
        ASSERT_LT(i + 1, joined.size());
        EXPECT_EQ(joined[i + 1], '%') << joined;
        // Steps over the second sign of the pair. Otherwise it would be taken for the start of a
        // new pair, and "100%%" would fail.
        ++i;
      }
    }
  }
}

TEST(DesktopEntry, ForeignEntriesReadAsTheDesktopWouldStartThem) {
  struct Case {
    const char* text;
    bool ok;
    const char* target;
    std::vector<std::string> args;
    const char* comment;
  };
  // Two cases worth following: the file's Exec="/p\\\\q" has four backslashes, of which string
  // escapes leave two and the quoting one, and the slash then turns into a backslash: \p\q. In
  // a\sb the \s becomes a space before the words are split, so it gives two arguments, a and b.
  const Case cases[] = {
      // Field codes stand for what the desktop fills in: dropped.
      {"[Desktop Entry]\nType=Application\nName=G\nExec=/usr/bin/game %U --x=%%1\n",
       true,
       "\\usr\\bin\\game",
       {"--x=%1"},
       ""},
      // Comments, blanks around '=', CR LF, localised keys, a later group.
      {"# c\r\n[Desktop Entry]\r\nComment[de] = Spiel\r\nComment = Play it \r\nExec = \"/a b/c\"\r\n"
       "[Desktop Action x]\r\nExec=/evil\r\n",
       true,
       "\\a b\\c",
       {},
       "Play it"},
      // The first of two keys counts; keys of other groups do not.
      {"[Other]\nExec=/no\n[Desktop Entry]\nExec=/yes\nExec=/no\n", true, "\\yes", {}, ""},
      // String escapes come first, then the Exec quoting.
      {"[Desktop Entry]\nExec=\"/p\\\\\\\\q\" a\\sb\nComment=\\sx\\ty\n", true, "\\p\\q", {"a", "b"}, " x\ty"},
      {"Exec=/x\n", false, "", {}, ""},
      {"", false, "", {}, ""},
      // Unterminated quote and a lone percent sign at the end stay readable.
      {"[Desktop Entry]\nExec=\"/x y %", true, "\\x y %", {}, ""},
  };
  for (const auto& c : cases) {
    Desktop::DesktopEntry e;
    ASSERT_EQ(Desktop::ParseDesktopEntry(c.text, e), c.ok) << c.text;
    // For refused text only the return value is checked.
    if (!c.ok)
      continue;
    EXPECT_EQ(e.target, c.target) << c.text;
    EXPECT_EQ(e.arguments, c.args) << c.text;
    EXPECT_EQ(e.comment, c.comment) << c.text;
  }
}

TEST(DesktopEntry, WrittenFileIsValidExecutableAndReadsBack) {
  TestProgramFolder folder;
  std::filesystem::create_directories(folder.System("bin dir"));
  Desktop::DesktopEntry e;
  e.name = "Tarnwick 游戏";
  // The path holds a space, a quote and a percent sign, so quoting, escaping and percent doubling
  // all have to work together in one Exec line.
  e.target = folder.Path() + "\\bin dir\\Por\"ti%co";
  e.arguments = {"--site", "http://127.0.0.1:8080/a b", "50%"};
  e.workingFolder = folder.Path() + "\\bin dir";
  // An entry keeps each value on one line, so the line feed has to be escaped on writing and
  // restored on reading.
  e.comment = "第一行\n第二行";
  e.icon = folder.Path() + "\\bin dir\\icon.png";
  const std::string link = folder.Path() + "\\Tarnwick.desktop";
  ASSERT_TRUE(Desktop::WriteDesktopEntry(link, e));

  const auto sys = folder.System("Tarnwick.desktop");
  struct stat st {};
  ASSERT_EQ(stat(sys.c_str(), &st), 0);
  // The execute bits are part of the result: 0755 lets the owner write, and everyone read and run
  // the entry.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  const std::string text = ReadText(sys);
  EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << text;
  EXPECT_NE(text.find(Os::Utf8FromGbk("Name=Tarnwick 游戏\n")), std::string::npos) << text; // UTF-8 in the file
  // Only the entry itself is left: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.System()), {}), 2);

  // The log goes into the same folder, so it may only be made after the count above, which expects
  // just "bin dir" and the entry.
  const std::string log = folder.System("validate.txt").string();
  EXPECT_EQ(Os::RunProgram({"desktop-file-validate", sys.string()}, log, log), 0) << ReadText(log);

  Desktop::DesktopEntry back;
  ASSERT_TRUE(Desktop::ReadDesktopEntry(link, back));
  EXPECT_EQ(back.name, e.name);
  EXPECT_EQ(back.target, e.target);
  EXPECT_EQ(back.arguments, e.arguments);
  EXPECT_EQ(back.workingFolder, e.workingFolder);
  EXPECT_EQ(back.comment, e.comment);
  EXPECT_EQ(back.icon, e.icon);

  // Rewriting replaces the entry whole.
  e.arguments.clear();
  e.comment.clear();
  ASSERT_TRUE(Desktop::WriteDesktopEntry(link, e));
  // back still holds the values of the first read, so empty fields here also show that reading
  // clears what the file no longer has.
  ASSERT_TRUE(Desktop::ReadDesktopEntry(link, back));
  EXPECT_TRUE(back.arguments.empty());
  EXPECT_TRUE(back.comment.empty());
}

TEST(DesktopEntry, NothingIsWrittenWithoutATargetAndBadFilesAreNotRead) {
  TestProgramFolder folder;
  Desktop::DesktopEntry e;
  e.name = "x";
  EXPECT_FALSE(Desktop::WriteDesktopEntry(folder.Path() + "\\x.desktop", e));
  EXPECT_FALSE(std::filesystem::exists(folder.System("x.desktop")));

  Desktop::DesktopEntry kept;
  // A marker value: each failed read below must leave the caller's entry as it was.
  kept.target = "\\kept";
  EXPECT_FALSE(Desktop::ReadDesktopEntry(folder.Path() + "\\missing.desktop", kept));
  WriteText(folder.System("plain.desktop"), "just text\n");
  EXPECT_FALSE(Desktop::ReadDesktopEntry(folder.Path() + "\\plain.desktop", kept));
  std::filesystem::create_directories(folder.System("dir.desktop"));
  EXPECT_FALSE(Desktop::ReadDesktopEntry(folder.Path() + "\\dir.desktop", kept));
  // The start is a valid entry and the rest a single comment of 2 MiB, so the size is what gets it
  // refused.
  WriteText(folder.System("big.desktop"), "[Desktop Entry]\nExec=/x\n" + std::string(2u << 20, '#'));
  EXPECT_FALSE(Desktop::ReadDesktopEntry(folder.Path() + "\\big.desktop", kept));
  EXPECT_EQ(kept.target, "\\kept");
}

TEST(DesktopEntry, ListingFindsEntryFilesOnly) {
  TestProgramFolder folder;
  // The ending is matched without regard to case, but it needs its dot and must come last.
  for (const char* name : {"Play.DESKTOP", "b.desktop", "notes.desktop.txt", "desktop"})
    WriteText(folder.System(name), "[Desktop Entry]\n");
  std::filesystem::create_directories(folder.System("x.desktop"));
  std::filesystem::create_symlink(folder.System("b.desktop"), folder.System("link.desktop"));
  // Links are followed to decide: one that leads to a file is listed, one that leads to a folder
  // is not.
  std::filesystem::create_symlink(folder.System("x.desktop"), folder.System("dirlink.desktop"));
  const auto found = Desktop::ListDesktopEntries(folder.Path());
  // The order is part of the check. It ignores case, since by plain byte values "Play" would come
  // before "b".
  const std::vector<std::string> want = {folder.Path() + "\\b.desktop", folder.Path() + "\\link.desktop",
                                         folder.Path() + "\\Play.DESKTOP"};
  EXPECT_EQ(found, want);
  EXPECT_TRUE(Desktop::ListDesktopEntries(folder.Path() + "\\missing").empty());
}

TEST(DesktopFolder, UserDirsTextGivesTheDesktop) {
  struct Case {
    const char* text;
    const char* want;
  };
  // The value must be in closed quotes and either absolute or start with $HOME as a whole name, so
  // $HOMEX is refused. A slash at the end is dropped, and of two lines the last one counts, unlike
  // the keys of an entry.
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/u/Desktop"},
      {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\n  XDG_DESKTOP_DIR = \"$HOME/Schreibtisch/\"  \n",
       "/home/u/Schreibtisch"},
      {"XDG_DESKTOP_DIR=\"/srv/desk top\"", "/srv/desk top"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/u"},
      {"XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"\n", "/home/u/a\"b"},
      {"XDG_DESKTOP_DIR=\"relative/x\"\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOMEX/x\"\n", ""},
      {"XDG_DESKTOP_DIR=$HOME/x\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", ""},
      {"XDG_DESKTOP_DIR=\"/first\"\nXDG_DESKTOP_DIR=\"/second\"\n", "/second"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Desktop::DesktopDirFromUserDirs(c.text, "/home/u"), c.want) << c.text;
}

TEST(DesktopFolder, ComesFromTheUserDirsFileElseHomeDesktop) {
  TestProgramFolder folder;
  const std::string home = folder.System("home").string();
  const std::string config = folder.System("config").string();
  ScopedEnv h("HOME", &home);
  ScopedEnv c("XDG_CONFIG_HOME", &config);
  std::filesystem::create_directories(folder.System("home"));
  // No desktop folder at all: nothing, and nothing is created.
  EXPECT_EQ(Desktop::DesktopFolder(), "");
  // Looking the folder up must not create it.
  EXPECT_FALSE(std::filesystem::exists(folder.System("home/Desktop")));

  std::filesystem::create_directories(folder.System("home/Desktop"));
  EXPECT_EQ(Desktop::DesktopFolder(), folder.Path() + "\\home\\Desktop");

  WriteText(folder.System("config/user-dirs.dirs"), Os::Utf8FromGbk("XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"));
  std::filesystem::create_directories(folder.System(Os::Utf8FromGbk("home/桌面")));
  // home/Desktop still exists at this point, so the folder named in the file goes before the
  // default.
  EXPECT_EQ(Desktop::DesktopFolder(), folder.Path() + "\\home\\桌面");

  // The config home defaults to ~/.config.
  ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
  // This file names a third folder, so the result shows which of the two user-dirs files was read.
  WriteText(folder.System("home/.config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Other\"\n");
  std::filesystem::create_directories(folder.System("home/Other"));
  EXPECT_EQ(Desktop::DesktopFolder(), folder.Path() + "\\home\\Other");
}
