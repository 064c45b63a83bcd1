// Start modes and single instance, with the update steps replaced by a
// recording fake and a child process as the first launcher; then real
// Portico processes on the suite's display: two starts, a crash.
#include <gtest/gtest.h>

#include <glib.h>
#include <signal.h>
#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Platform/Desktop/InstanceMessenger.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/TextCodec.h"
#include "TestProgramFolder.h"
#include "launcher/LauncherPaths.h"
#include "launcher/PorticoApp.h"
#include "launcher/PorticoSteps.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a commands.txt that was never written
// reads the same as one with no commands.
std::string ReadStartText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sleeps 5 ms between checks, so the default 10000 allows 2000 of them. Time spent inside done()
// is not counted, so a slow predicate stretches the limit. The call after the loop catches a
// condition that came true during the last sleep.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  for (int i = 0; i < ms / 5; ++i) {
    if (done())
      return true;
    g_usleep(5000);
  }
  return done();
}

// Unset, the result is empty and paths built on it start at the root, such as "/launcher/Portico".
std::string BuildDir() {
  const char* dir = std::getenv("GAME_TEST_BIN_DIR");
  return dir ? dir : "";
}

// Every test talks to launchers of its own site: abstract sockets are
// shared by every process of the machine, and other runs may be going on.
void UseSiteOfThisTest() {
  // The site travels in the environment so that child processes started later inherit it and
  // arrive at the same lock name. It must therefore be set before a child starts or the lock name
  // is asked for. Launchers started within one test share the site.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string site = std::string("http://") + info->name() + "-" + std::to_string(getpid()) + ".test";
  setenv("PORTICO_SITE", site.c_str(), 1);
}

// Notes the steps in the order the app takes them. As built, the check fails and the app sees no
// update; a test sets the fields before it starts the app.
struct FakeSteps : IPorticoSteps {
  bool checkSucceeds = false;
  std::string local, published, address;
  bool downloadResult = false;
  // Sampled during the download itself, because the lock's state after startup would not tell
  // whether it was held at that moment.
  bool heldLockWhenDownloading = false;
  std::vector<std::string> calls;

  bool CheckUpdate(CPorticoApp& app) override {
    calls.push_back("check");
    // A failed check leaves the app's digests and address as they were.
    if (checkSucceeds) {
      app.m_localDigest = local;
      app.m_publishedDigest = published;
      app.m_launcherAddress = address;
    }
    return checkSucceeds;
  }
  bool DownloadUpdate(CPorticoApp& app, bool tookOver) override {
    // The two names let a test tell a download by the sole launcher from one made after closing an
    // earlier launcher.
    calls.push_back(tookOver ? "download after close" : "download");
    heldLockWhenDownloading = app.HoldsInstanceLock();
    return downloadResult;
  }
  void SwapLauncher(CPorticoApp&) override { calls.push_back("swap"); }
  void UpdateDesktopShortcut(CPorticoApp&) override { calls.push_back("shortcut"); }
  void RunMainDialog(CPorticoApp&) override { calls.push_back("dialog"); }

  // Different digests and a non-empty address together lead to a download; a test that spoils
  // either one expects none.
  void PendingUpdate() {
    checkSucceeds = true;
    local = "0123456789ABCDEF0123456789ABCDEF";
    published = "FEDCBA9876543210FEDCBA9876543210";
    address = "http://127.0.0.1:8080/Portico";
  }
};

// The first launcher, played by the stub program.
class FirstLauncher {
public:
  FirstLauncher(const TestProgramFolder& folder, const char* mode) : folder_(folder.System("first")) {
    fs::create_directories(folder_);
    // A test may start two stubs in the same folder, and a "ready" left by the first would make
    // the second look up before it holds the lock.
    fs::remove(folder_ / "ready");
    fs::remove(folder_ / "commands.txt");
    started_ = child_.Start({BuildDir() + "/tests/launcher/PorticoFirstStub", mode, folder_.string()},
                            (folder_ / "out.txt").string(), (folder_ / "out.txt").string());
    // An early exit of the stub also ends the wait, so a failed start does not cost the full ten
    // seconds. The second look at the file then tells readiness from such an exit. The stub writes
    // "ready" after taking the lock and listening, so a ready stub really blocks a second start.
    ready_ = started_ && WaitFor([&] { return fs::exists(folder_ / "ready") || !child_.IsRunning(); }) &&
             fs::exists(folder_ / "ready");
  }
  bool Ready() const { return ready_; }
  std::string Commands() const { return ReadStartText(folder_ / "commands.txt"); }
  Os::ChildProcess& Process() { return child_; }

private:
  fs::path folder_;
  Os::ChildProcess child_;
  bool started_ = false;
  bool ready_ = false;
};

} // namespace

TEST(StartModes, ArgumentChoosesTheMode) {
  TestProgramFolder folder;
  UseSiteOfThisTest();
  FakeSteps steps;
  CPorticoApp app(&steps);
  EXPECT_TRUE(fs::is_directory(folder.System("PorticoTemp")));
  std::ofstream(folder.System("Portico")) << "old";

  struct Case {
    std::string arguments;
    PorticoStartMode mode;
    std::string argument;
  };
  // One app serves all rows, so the empty argument expected for "new" right after "NEW" also shows
  // that a previous argument does not linger. Surrounding blanks are dropped and the comparison
  // with NEW minds case.
  const Case cases[] = {
      {"", PorticoStartMode::Normal, ""},
      {" NEW ", PorticoStartMode::AfterUpdate, "NEW"},
      {"\tNEW\r\n", PorticoStartMode::AfterUpdate, "NEW"},
      {"new", PorticoStartMode::Normal, ""},       // names nothing here
      {"NEW extra", PorticoStartMode::Normal, ""}, // neither NEW nor a path
      // An existing path starts no swap unless this is the temporary
      // program of an update: a normal start, logged.
      {folder.Path() + "\\Portico", PorticoStartMode::Normal, folder.Path() + "\\Portico"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app.ChooseStartMode(c.arguments), c.mode) << c.arguments;
    EXPECT_EQ(app.m_argument, c.argument) << c.arguments;
  }
  EXPECT_NE(ReadStartText(folder.System("PorticoLog.txt")).find(folder.Path() + "\\Portico"), std::string::npos);

  // "new" as a file in the current folder: a path, and still no swap.
  const auto before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back below. The checks in
  // between are EXPECTs, which do not return early and skip that.
  fs::current_path(folder.System());
  std::ofstream("new") << "x";
  EXPECT_EQ(app.ChooseStartMode("new"), PorticoStartMode::Normal);
  EXPECT_EQ(app.m_argument, "new");
  fs::current_path(before);
}

TEST(StartModes, OnlyTheTemporaryProgramOfAnUpdateSwaps) {
  TestProgramFolder folder;
  const std::string root = folder.Path();
  fs::create_directories(folder.System("PorticoTemp"));
  fs::create_directories(folder.System("Other"));
  fs::create_directories(folder.System("folder"));
  std::ofstream(folder.System("Portico")) << "old";
  std::ofstream(folder.System("Other/Portico")) << "other";
  fs::create_symlink(folder.System("Other/Portico"), folder.System("link"));
  const std::string temp = root + "\\PorticoTemp\\PtcTemp.exe";
  struct Case {
    std::string module, argument;
    bool swap;
  };
  // The second row shows that the module's path is compared without regard to case, the third that
  // ".." is resolved before the folders are compared. The last two keep a good argument and spoil
  // the module's name or its folder.
  const Case cases[] = {
      {temp, root + "\\Portico", true},
      {root + "\\porticotemp\\ptctemp.EXE", root + "\\Portico", true},
      {temp, root + "\\PorticoTemp\\..\\Portico", true},
      {temp, root + "\\Other\\Portico", false}, // not beside the temporary folder
      {temp, root + "\\folder", false},         // a folder
      {temp, root + "\\link", false},           // a link: it would be replaced by a copy
      {temp, root + "\\missing", false},
      {root + "\\PorticoTemp\\Portico", root + "\\Portico", false},
      {root + "\\Other\\PtcTemp.exe", root + "\\Portico", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsLauncherSwap(c.module, c.argument), c.swap) << c.module << " " << c.argument;
}

TEST(StartModes, InitInstanceRunsTheStepsOfEachMode) {
  TestProgramFolder folder;
  UseSiteOfThisTest();
  {
    FakeSteps steps;
    CPorticoApp app(&steps);
    // InitInstance gives false even on the run that showed the dialog, so the recorded steps, not
    // the result, tell the outcomes apart.
    EXPECT_FALSE(app.InitInstance(""));
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"check", "shortcut", "dialog"}));
  }
  {
    FakeSteps steps;
    CPorticoApp app(&steps);
    EXPECT_FALSE(app.InitInstance(" NEW "));
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"shortcut", "dialog"})); // no update check
  }
  {
    // A pending update for the only launcher: the download decides.
    FakeSteps steps;
    steps.PendingUpdate();
    steps.downloadResult = false; // the new launcher was started: this one ends
    CPorticoApp app(&steps);
    EXPECT_FALSE(app.InitInstance(""));
    // A false from the download ends the startup before the shortcut and the dialog.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"check", "download"}));
    EXPECT_TRUE(steps.heldLockWhenDownloading);
    EXPECT_EQ(app.m_updateNeeded, 1);
  }
  {
    // Digests that differ only in case are the same launcher; an empty
    // address downloads nothing.
    for (bool sameDigest : {true, false}) {
      FakeSteps steps;
      steps.PendingUpdate();
      if (sameDigest)
        steps.published = "0123456789abcdef0123456789abcdef";
      else
        steps.address.clear();
      CPorticoApp app(&steps);
      // NormalStartup is called directly because its true, meaning that this launcher goes on,
      // would be hidden behind InitInstance's false.
      EXPECT_TRUE(app.NormalStartup());
      // With the address cleared the digests still differ, so the flag stays 1 although nothing is
      // downloaded: the flag alone does not start a download.
      EXPECT_EQ(app.m_updateNeeded, sameDigest ? 0 : 1);
      EXPECT_EQ(steps.calls, (std::vector<std::string>{"check"}));
    }
  }
}

TEST(StartModes, SecondStartRestoresTheFirstAndEnds) {
  TestProgramFolder folder;
  UseSiteOfThisTest();
  FirstLauncher first(folder, "obey");
  ASSERT_TRUE(first.Ready());
  FakeSteps steps;
  CPorticoApp app(&steps);
  EXPECT_FALSE(app.InitInstance(""));
  EXPECT_EQ(steps.calls, (std::vector<std::string>{"check"})); // no window, no shortcut
  EXPECT_FALSE(app.HoldsInstanceLock());
  // The fake's check fails here, so no update is pending and the first launcher is asked to show
  // itself instead of closing. The stub appends the command inside its handler, before it answers.
  EXPECT_EQ(first.Commands(), "restore\n");
  EXPECT_TRUE(first.Process().IsRunning());
}

TEST(StartModes, PendingUpdateClosesTheFirstAndTakesOver) {
  TestProgramFolder folder;
  UseSiteOfThisTest();
  FirstLauncher first(folder, "obey");
  ASSERT_TRUE(first.Ready());
  FakeSteps steps;
  steps.PendingUpdate();
  steps.downloadResult = true; // the download failed: this launcher goes on
  CPorticoApp app(&steps);
  // True because the fake reports a failed download; with false this launcher would end, as in the
  // sole-launcher case above.
  EXPECT_TRUE(app.NormalStartup());
  EXPECT_EQ(steps.calls, (std::vector<std::string>{"check", "download after close"}));
  EXPECT_TRUE(steps.heldLockWhenDownloading);
  EXPECT_EQ(first.Commands(), "close\n");
  // The stub releases its lock before its main returns, so the takeover can finish while the
  // process is still ending. Its exit needs a wait of its own.
  EXPECT_TRUE(first.Process().Wait(60000));
  EXPECT_EQ(first.Process().ExitCode(), 0);
}

TEST(StartModes, FirstThatDoesNotLetGoMakesTheSecondEndSilently) {
  struct Case {
    const char* mode;
    const char* commands;
  };
  // Ignores close; is killed while the second waits (the lock is left, not
  // handed over); holds the lock without a messenger (nobody to ask).
  const Case cases[] = {{"ignore", "close\n"}, {"die", "close\n"}, {"nomessenger", ""}};
  for (const auto& c : cases) {
    TestProgramFolder folder;
    UseSiteOfThisTest();
    FirstLauncher first(folder, c.mode);
    ASSERT_TRUE(first.Ready()) << c.mode;
    FakeSteps steps;
    steps.PendingUpdate();
    CPorticoApp app(&steps);
    EXPECT_FALSE(app.InitInstance("")) << c.mode;
    // An update is pending in each row, yet no download follows: without the lock the second
    // launcher leaves the program alone.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"check"})) << c.mode;
    EXPECT_FALSE(app.HoldsInstanceLock()) << c.mode;
    EXPECT_EQ(first.Commands(), c.commands) << c.mode;
    // All rows use the same site, so a stub still alive here would keep the lock from the next
    // row's stub, which gives up after five seconds.
    first.Process().Stop(5000);
  }
}

TEST(StartModes, StartAfterUpdateWaitsForTheLock) {
  TestProgramFolder folder;
  UseSiteOfThisTest();
  {
    // Held by a launcher that does not end: given up after the wait.
    FirstLauncher first(folder, "ignore");
    ASSERT_TRUE(first.Ready());
    FakeSteps steps;
    CPorticoApp app(&steps);
    EXPECT_FALSE(app.InitInstance("NEW"));
    // The lock comes before everything else in this mode: neither the shortcut nor the dialog is
    // reached.
    EXPECT_TRUE(steps.calls.empty());
    first.Process().Stop(5000);
  }
  // Let go while the new launcher waits: it goes on to the main window.
  FirstLauncher first(folder, "obey");
  ASSERT_TRUE(first.Ready());
  FakeSteps steps;
  CPorticoApp app(&steps);
  bool result = false;
  // StartAfterUpdate blocks until it has the lock or gives up, so it runs on its own thread while
  // this one asks the stub to close. If the close wins the race, the waiter simply finds the lock
  // free. The result is read after the join, which orders the two threads.
  std::thread waiter([&] { result = app.StartAfterUpdate(); });
  EXPECT_EQ(Desktop::SendInstanceCommand(InstanceLockName(), Desktop::InstanceCommand::Close, 5000),
            Desktop::SendResult::Delivered);
  waiter.join();
  EXPECT_TRUE(result);
  EXPECT_TRUE(app.HoldsInstanceLock());
}

// ---- the program itself ----------------------------------------------------

class PorticoProgram : public ::testing::Test {
protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is not run, so folder_ may stay null.
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
    UseSiteOfThisTest();
    folder_ = std::make_unique<TestProgramFolder>();
    program_ = folder_->System("Portico");
    // The program writes its folder and crash records beside itself, so each test runs a copy in a
    // folder of its own.
    fs::copy_file(BuildDir() + "/launcher/Portico", program_);
  }

  bool Start(Os::ChildProcess& p, const char* name) {
    const std::string out = folder_->System(name).string();
    return p.Start({program_.string()}, out, out);
  }

  // The first launcher is up once its window answers.
  bool WaitForWindow() {
    // Restore serves as the probe because it leaves the launcher running, where Close would end
    // it. The time spent in each attempt comes on top of WaitFor's limit.
    return WaitFor([] {
      return Desktop::SendInstanceCommand(InstanceLockName(), Desktop::InstanceCommand::Restore, 1000) ==
             Desktop::SendResult::Delivered;
    });
  }

  // Counts how often the title occurs in the window tree. A failed xwininfo gives -1, so it cannot
  // pass for "no windows" where a test expects 0.
  int WindowsTitled(const std::string& utf8) {
    const std::string out = folder_->System("windows.txt").string();
    fs::remove(out);
    if (Os::RunProgram({"xwininfo", "-root", "-tree"}, out) != 0)
      return -1;
    const std::string text = ReadStartText(out);
    int n = 0;
    for (size_t at = text.find(utf8); at != std::string::npos; at = text.find(utf8, at + 1))
      ++n;
    return n;
  }

  std::unique_ptr<TestProgramFolder> folder_;
  fs::path program_;
};

TEST_F(PorticoProgram, SecondStartEndsAndTheFirstKeepsTheOnlyWindow) {
  Os::ChildProcess first, second;
  ASSERT_TRUE(Start(first, "first.txt"));
  ASSERT_TRUE(WaitForWindow()) << ReadStartText(folder_->System("first.txt"));
  EXPECT_TRUE(fs::is_directory(folder_->System("PorticoTemp")));

  ASSERT_TRUE(Start(second, "second.txt"));
  ASSERT_TRUE(second.Wait(60000));
  EXPECT_EQ(second.ExitCode(), 0) << ReadStartText(folder_->System("second.txt"));
  // The title is converted first because the search compares bytes with UTF-8 text.
  EXPECT_EQ(WindowsTitled(Os::Utf8FromGbk("Tarnwick游戏列表")), 1);
  EXPECT_TRUE(first.IsRunning());

  // Closed by a later start's request, the first ends cleanly and lets go.
  EXPECT_EQ(Desktop::SendInstanceCommand(InstanceLockName(), Desktop::InstanceCommand::Close, 5000),
            Desktop::SendResult::Delivered);
  ASSERT_TRUE(first.Wait(60000));
  EXPECT_EQ(first.ExitCode(), 0) << ReadStartText(folder_->System("first.txt"));
  EXPECT_EQ(WindowsTitled(Os::Utf8FromGbk("Tarnwick游戏列表")), 0);
  FakeSteps steps;
  CPorticoApp app(&steps);
  // Starts as true so that a call which leaves it untouched fails the check below.
  bool existed = true;
  EXPECT_TRUE(app.OpenInstanceLock(existed));
  EXPECT_FALSE(existed);
}

TEST_F(PorticoProgram, CrashLeavesARecordBesideTheProgramAndEndsThroughTheSignal) {
  Os::ChildProcess p;
  // Whole seconds taken on both sides of the run bound the number in the record's file name.
  const long long before = static_cast<long long>(std::time(nullptr));
  ASSERT_TRUE(Start(p, "out.txt"));
  ASSERT_TRUE(WaitForWindow());
  ASSERT_EQ(kill(p.Id(), SIGSEGV), 0);
  ASSERT_TRUE(p.Wait(60000));
  const long long after = static_cast<long long>(std::time(nullptr));
  // The process must die of the signal itself, not exit with a code after writing its record.
  EXPECT_EQ(p.EndSignal(), SIGSEGV);
  EXPECT_NE(p.ExitCode(), 0);

  // The whole file name must match: "Portico.1700000000.dmp" yields 1700000000, while the program
  // file "Portico" is passed over.
  const std::regex name("Portico\\.(\\d+)\\.dmp");
  int records = 0;
  for (const auto& entry : fs::directory_iterator(folder_->System())) {
    std::smatch m;
    const std::string file = entry.path().filename().string();
    if (!std::regex_match(file, m, name))
      continue;
    ++records;
    const long long seconds = std::stoll(m[1].str());
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    const std::string text = ReadStartText(entry.path());
    EXPECT_NE(text.find("Signal: 11 SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("Backtrace:\n"), std::string::npos) << text;
  }
  EXPECT_EQ(records, 1);
}

TEST(PorticoLinks, NoCanvasSdlOrGl) {
  const std::string dir = BuildDir();
  ASSERT_FALSE(dir.empty());
  TestProgramFolder folder;
  const std::string out = folder.System("needed.txt").string();
  // The dynamic section names just the libraries the program links directly. GTK brings in some of
  // the forbidden ones itself, such as epoxy, so a listing of everything loaded would not do.
  ASSERT_EQ(Os::RunProgram({"readelf", "-d", dir + "/launcher/Portico"}, out), 0);
  const std::string text = ReadStartText(out);
  // Also proves that the listing has content; an empty file would pass the loop below.
  EXPECT_NE(text.find("libgtk-3"), std::string::npos) << text;
  for (const char* lib : {"SDL", "libGL", "libEGL", "epoxy", "openal", "freetype"})
    EXPECT_EQ(text.find(lib), std::string::npos) << lib << "\n" << text;
}
