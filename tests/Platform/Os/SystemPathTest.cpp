#include "OsTempDir.h"

#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

void Touch(const std::string& sys) {
  int fd = open(sys.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0) << sys;
  close(fd);
}

class SystemPathTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string& t = dir_.Sys();
    ASSERT_FALSE(t.empty());
    // Names on disk in UTF-8, in the case the tests then do not use.
    mkdir((t + "/setting").c_str(), 0755);
    Touch(t + "/setting/a.XML");
    mkdir((t + u8_(u8"/数据")).c_str(), 0755);
    Touch(t + u8_(u8"/数据/ｂ.txt")); // full-width b
    Touch(t + u8_(u8"/数据/αж.dat")); // Greek and Cyrillic small letters
    Touch(t + u8_(u8"/数据/乗.bin")); // its GBK form ends in 0x5C
    Touch(t + "/Dup");
    Touch(t + "/dup");
  }
  static std::string u8_(const char8_t* s) { return reinterpret_cast<const char*>(s); }
  OsTempDir dir_;
};

TEST_F(SystemPathTest, ResolvesEachComponentWithoutCase) {
  const std::string p = dir_.Prog();
  const std::string s = dir_.Sys();
  struct Case {
    std::string program;
    std::string system;
  } cases[] = {
      {p + "\\Setting\\A.xml", s + "/setting/a.XML"},
      {p + "\\setting\\a.XML", s + "/setting/a.XML"},          // exact
      {p + "/SETTING/a.xml", s + "/setting/a.XML"},            // slashes too
      {p + "\\数据\\Ｂ.TXT", s + u8_(u8"/数据/ｂ.txt")},       // full-width capital
      {p + "\\数据\\ΑЖ.DAT", s + u8_(u8"/数据/αж.dat")},       // Greek, Cyrillic capitals
      {p + "\\数据\\乗.BIN", s + u8_(u8"/数据/乗.bin")},       // trail byte 0x5C is no separator
      {p + "\\Setting\\New\\X.txt", s + "/setting/New/X.txt"}, // missing tail kept as given
      {p + "\\DUP", s + "/Dup"},                               // two matches: byte order decides
      {"C:" + p + "\\Setting\\A.xml", s + "/setting/a.XML"},   // a drive stands for the root
      {p + "\\Setting\\..\\setting\\A.xml", s + "/setting/../setting/a.XML"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.system, Os::ToSystemPath(c.program)) << c.program;
  EXPECT_EQ("", Os::ToSystemPath(p + std::string("\\a\0b", 4)));
  EXPECT_EQ(p + "\\数据\\乗.bin", Os::FromSystemPath(s + u8_(u8"/数据/乗.bin")));
}

TEST_F(SystemPathTest, ListingCacheSeesChangesMadeInAndOutsideTheLayer) {
  const std::string p = dir_.Prog();
  const std::string s = dir_.Sys();
  // A miss caches the folder's listing.
  EXPECT_EQ(s + "/FRESH", Os::ToSystemPath(p + "\\FRESH"));
  ASSERT_TRUE(Os::MakeDirectory(p + "\\fresh"));
  EXPECT_EQ(s + "/fresh", Os::ToSystemPath(p + "\\FRESH"));

  ASSERT_TRUE(Os::RenamePath(p + "\\FRESH", p + "\\renamed"));
  EXPECT_EQ(s + "/FRESH", Os::ToSystemPath(p + "\\FRESH"));
  EXPECT_EQ(s + "/renamed", Os::ToSystemPath(p + "\\RENAMED"));

  // Made behind the layer's back: the folder's changed time tells.
  Touch(s + "/setting/Outside.Ini");
  EXPECT_EQ(s + "/setting/Outside.Ini", Os::ToSystemPath(p + "\\SETTING\\outside.ini"));
  // Changes within one tick of the coarse file-system clock keep the
  // folder's time: put it back to show that a fresh listing is not trusted.
  struct stat cached;
  ASSERT_EQ(0, stat((s + "/setting").c_str(), &cached));
  unlink((s + "/setting/Outside.Ini").c_str());
  rename((s + "/setting/a.XML").c_str(), (s + "/setting/b.XML").c_str());
  timespec times[2] = {cached.st_atim, cached.st_mtim};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (s + "/setting").c_str(), times, 0));
  EXPECT_EQ(s + "/setting/A.xml", Os::ToSystemPath(p + "\\SETTING\\A.xml"));

  FILE* f = Os::OpenFile(p + "\\Setting\\Made.txt", "wb");
  ASSERT_NE(nullptr, f);
  fclose(f);
  EXPECT_EQ(s + "/setting/Made.txt", Os::ToSystemPath(p + "\\SETTING\\MADE.TXT"));
}

TEST_F(SystemPathTest, ConcurrentLookUpsAgree) {
  const std::string p = dir_.Prog();
  const std::string want = dir_.Sys() + "/setting/a.XML";
  std::vector<std::thread> threads;
  std::vector<int> bad(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (Os::ToSystemPath(p + "\\SETTING\\A.xml") != want)
          ++bad[t];
        if (t == 0 && i % 20 == 0)
          Os::ForgetParentListing(want);
      }
    });
  }
  for (auto& th : threads)
    th.join();
  for (int b : bad)
    EXPECT_EQ(0, b);
}

// Changes made after an answer was given, by the layer and behind its back,
// with folder watching and with the folder time check alone: a file or
// folder that appears (also in the exact case, which then wins), vanishes or
// is renamed, and a folder above the listed ones moved away and made anew.
TEST_F(SystemPathTest, CaseLookupsFollowChangesMadeInThisProcess) {
  const std::string p = dir_.Prog();
  const std::string s = dir_.Sys();
  mkdir((s + "/top").c_str(), 0755);
  mkdir((s + "/top/inner").c_str(), 0755);
  Touch(s + "/top/inner/File.txt");
  struct Step {
    const char* what;
    std::function<void()> change;
    std::string program;
    std::string system;
  };
  const std::vector<Step> steps = {
      {"first answer", [] {}, p + "\\SETTING\\A.xml", s + "/setting/a.XML"},
      {"exact case appears", [&] { Touch(s + "/setting/A.xml"); }, p + "\\Setting\\A.xml", s + "/setting/A.xml"},
      {"exact case vanishes", [&] { unlink((s + "/setting/A.xml").c_str()); }, p + "\\Setting\\A.xml",
       s + "/setting/a.XML"},
      {"renamed away", [&] { rename((s + "/setting/a.XML").c_str(), (s + "/setting/b.XML").c_str()); },
       p + "\\Setting\\A.xml", s + "/setting/A.xml"},
      {"renamed to", [] {}, p + "\\Setting\\B.XML", s + "/setting/b.XML"},
      {"folder in exact case appears", [&] { mkdir((s + "/Setting").c_str(), 0755); }, p + "\\Setting\\B.XML",
       s + "/Setting/B.XML"},
      {"that folder vanishes", [&] { rmdir((s + "/Setting").c_str()); }, p + "\\Setting\\B.XML", s + "/setting/b.XML"},
      {"renamed back by the layer", [&] { Os::RenamePath(p + "\\setting\\B.xml", p + "\\setting\\a.XML"); },
       p + "\\SETTING\\b.xml", s + "/setting/b.xml"},
      {"created by the layer", [&] { std::fclose(Os::OpenFile(p + "\\setting\\C.txt", "wb")); }, p + "\\Setting\\c.TXT",
       s + "/setting/C.txt"},
      {"deleted by the layer", [&] { Os::RemoveFile(p + "\\setting\\C.txt"); }, p + "\\Setting\\c.TXT",
       s + "/setting/c.TXT"},
      {"under a folder above", [] {}, p + "\\top\\inner\\FILE.TXT", s + "/top/inner/File.txt"},
      {"folder above moved and made anew",
       [&] {
         rename((s + "/top").c_str(), (s + "/old").c_str());
         mkdir((s + "/top").c_str(), 0755);
         mkdir((s + "/top/inner").c_str(), 0755);
         Touch(s + "/top/inner/file.TXT");
       },
       p + "\\top\\inner\\FILE.TXT", s + "/top/inner/file.TXT"},
      {"listed folder moved and made anew",
       [&] {
         rename((s + "/top/inner").c_str(), (s + "/inner.old").c_str());
         mkdir((s + "/top/inner").c_str(), 0755);
       },
       p + "\\top\\inner\\FILE.TXT", s + "/top/inner/FILE.TXT"},
  };
  for (bool watch : {true, false}) {
    Os::WatchFoldersForCaseLookups(watch);
    for (const Step& step : steps) {
      step.change();
      // Asked twice: the second answer may come from the cache.
      EXPECT_EQ(step.system, Os::ToSystemPath(step.program)) << step.what << (watch ? "" : " (unwatched)");
      EXPECT_EQ(step.system, Os::ToSystemPath(step.program)) << step.what << (watch ? "" : " (unwatched)");
    }
    // Back to the start for the second round.
    std::filesystem::remove_all(s + "/top");
    std::filesystem::remove_all(s + "/old");
    std::filesystem::remove_all(s + "/inner.old");
    rename((s + "/setting/a.XML").c_str(), (s + "/setting/a.XML").c_str());
    mkdir((s + "/top").c_str(), 0755);
    mkdir((s + "/top/inner").c_str(), 0755);
    Touch(s + "/top/inner/File.txt");
  }
  Os::WatchFoldersForCaseLookups(true);
}

// Names that differ only in case, going one by one: the first in byte order
// answers while it is there, then the next, then none. The winner's going
// also after the cached listing took in the others one change at a time.
TEST_F(SystemPathTest, NamesDifferingInCaseGoOneByOne) {
  const std::string p = dir_.Prog();
  const std::string s = dir_.Sys();
  const std::string asked = p + "\\setting\\A.XML";
  EXPECT_EQ(s + "/setting/a.XML", Os::ToSystemPath(asked));
  Touch(s + "/setting/a.xml");
  Touch(s + "/setting/A.xml");
  EXPECT_EQ(s + "/setting/A.xml", Os::ToSystemPath(asked));
  struct Step {
    const char* gone;
    std::string answer;
  };
  for (const Step& step : {Step{"a.xml", s + "/setting/A.xml"}, Step{"A.xml", s + "/setting/a.XML"},
                           Step{"a.XML", s + "/setting/A.XML"}}) {
    ASSERT_EQ(0, unlink((s + "/setting/" + step.gone).c_str()));
    EXPECT_EQ(step.answer, Os::ToSystemPath(asked)) << step.gone << " gone";
    EXPECT_EQ(step.answer, Os::ToSystemPath(asked)) << step.gone << " gone, asked again";
  }
}

// The same kinds of change made by another process between two look-ups.
// The child also looks paths up itself after its change: a child made by
// fork shares the parent's change queue until it opens its own, and must
// not take the parent's reports from it.
TEST_F(SystemPathTest, CaseLookupsFollowChangesMadeByAChildProcess) {
  const std::string p = dir_.Prog();
  const std::string s = dir_.Sys();
  struct Case {
    const char* what;
    std::function<void()> change; // runs in the child
    std::string program;
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"created", [&] { Touch(s + "/setting/New.Txt"); }, p + "\\SETTING\\NEW.TXT", s + "/setting/NEW.TXT",
       s + "/setting/New.Txt"},
      {"exact case created", [&] { Touch(s + "/setting/A.xml"); }, p + "\\Setting\\A.xml", s + "/setting/a.XML",
       s + "/setting/A.xml"},
      {"deleted", [&] { unlink((s + "/setting/A.xml").c_str()); }, p + "\\Setting\\A.xml", s + "/setting/A.xml",
       s + "/setting/a.XML"},
      {"renamed", [&] { rename((s + "/setting/New.Txt").c_str(), (s + "/setting/Other.txt").c_str()); },
       p + "\\setting\\NEW.TXT", s + "/setting/New.Txt", s + "/setting/NEW.TXT"},
      {"folder renamed", [&] { rename((s + "/setting").c_str(), (s + "/Moved").c_str()); }, p + "\\SETTING\\OTHER.TXT",
       s + "/setting/Other.txt", s + "/SETTING/OTHER.TXT"},
      {"folder made", [&] { mkdir((s + "/setting").c_str(), 0755); }, p + "\\SETTING\\OTHER.TXT",
       s + "/SETTING/OTHER.TXT", s + "/setting/OTHER.TXT"},
  };
  for (const Case& c : cases) {
    // Twice, so that the second answer comes from the cache.
    ASSERT_EQ(c.before, Os::ToSystemPath(c.program)) << c.what;
    ASSERT_EQ(c.before, Os::ToSystemPath(c.program)) << c.what;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      c.change();
      const bool fine = Os::ToSystemPath(p + "\\DUP") == s + "/Dup" && Os::ToSystemPath(c.program) == c.after;
      _exit(fine ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": the child saw another answer";
    EXPECT_EQ(c.after, Os::ToSystemPath(c.program)) << c.what;
  }
}

// Look-ups on several threads while another renames a file back and forth
// behind the layer's back: every answer is one of the two right ones.
TEST_F(SystemPathTest, LookUpsDuringChangesOnAnotherThread) {
  const std::string p = dir_.Prog();
  const std::string s = dir_.Sys();
  const std::string there = s + "/setting/a.XML";
  const std::string away = s + "/setting/A.xml"; // kept as given while missing
  std::atomic<bool> stop{false};
  std::thread changer([&] {
    for (int i = 0; i < 200; ++i) {
      rename(there.c_str(), (s + "/setting/z.bin").c_str());
      rename((s + "/setting/z.bin").c_str(), there.c_str());
    }
    stop = true;
  });
  std::vector<std::thread> lookers;
  std::atomic<int> bad{0};
  for (int t = 0; t < 3; ++t)
    lookers.emplace_back([&] {
      while (!stop) {
        const std::string got = Os::ToSystemPath(p + "\\SETTING\\A.xml");
        if (got != there && got != away)
          ++bad;
      }
    });
  changer.join();
  for (auto& th : lookers)
    th.join();
  EXPECT_EQ(0, bad.load());
  EXPECT_EQ(there, Os::ToSystemPath(p + "\\SETTING\\A.xml"));
}

TEST_F(SystemPathTest, FileSystemQueriesAndChanges) {
  const std::string p = dir_.Prog();
  Os::PathInfo file = Os::QueryPath(p + "\\SETTING\\A.xml");
  EXPECT_TRUE(file.exists && file.isRegularFile && !file.isDirectory);
  Os::PathInfo folder = Os::QueryPath(p + "\\数据");
  EXPECT_TRUE(folder.exists && folder.isDirectory && !folder.isRegularFile);
  EXPECT_FALSE(Os::QueryPath(p + "\\nothing").exists);

  symlink((dir_.Sys() + "/setting").c_str(), (dir_.Sys() + "/link").c_str());
  Os::PathInfo link = Os::QueryPath(p + "\\LINK");
  EXPECT_TRUE(link.isSymlink && link.isDirectory);

  std::vector<Os::DirectoryEntry> entries;
  ASSERT_TRUE(Os::ListDirectory(p, true, entries));
  std::vector<std::string> names;
  for (auto& e : entries)
    names.push_back(e.name);
  std::vector<std::string> want = {"Dup", "dup", "link", "setting", "数据"};
  EXPECT_EQ(want, names);
  EXPECT_TRUE(entries[2].isDirectory);
  ASSERT_TRUE(Os::ListDirectory(p, false, entries));
  EXPECT_FALSE(entries[2].isDirectory);
  EXPECT_FALSE(Os::ListDirectory(p + "\\missing", true, entries));

  EXPECT_FALSE(Os::MakeDirectory(p + "\\SETTING"));   // exists already
  EXPECT_FALSE(Os::RemoveDirectory(p + "\\Setting")); // not empty
  EXPECT_FALSE(Os::RemoveFile(p + "\\数据"));         // a folder is no file
  EXPECT_TRUE(Os::RemoveFile(p + "\\Link"));          // the link goes, not its folder
  EXPECT_TRUE(Os::QueryPath(p + "\\setting\\a.xml").exists);

  chmod((dir_.Sys() + "/setting/a.XML").c_str(), 0444);
  EXPECT_TRUE(Os::MakeWritable(p + "\\Setting\\A.XML"));
  struct stat st;
  stat((dir_.Sys() + "/setting/a.XML").c_str(), &st);
  EXPECT_EQ(0644u, st.st_mode & 0777);
}

} // namespace

TEST_F(SystemPathTest, CurrentDirectoryIsProgramForm) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Sys() + u8_(u8"/数据"));
  const std::string cur = Os::CurrentDirectory();
  std::filesystem::current_path(before);
  // GB2312 with backslashes, no trailing separator, naming the same folder.
  EXPECT_EQ(dir_.Prog() + "\\" + Os::GbkFromUtf8(u8_(u8"数据")), cur);
  EXPECT_EQ(Os::FromSystemPath(before.string()), Os::CurrentDirectory());
}
