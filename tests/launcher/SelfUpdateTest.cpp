// The self-update and the desktop shortcut: real launchers in a scratch
// folder replacing themselves from a loopback nginx; the program's own steps
// in this process against sites that answer wrongly; the swap with its copy
// made to fail; the shortcut renewal on a desktop of the test's own.
#include "LauncherTestSupport.h"

#include <signal.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "Platform/Desktop/InstanceMessenger.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/LockFile.h"
#include "TestNginx.h"
#include "TestProgramFolder.h"
#include "launcher/LauncherPaths.h"
#include "launcher/PorticoApp.h"
#include "launcher/PorticoSteps.h"
#include "launcher/PorticoUpdate.h"
#include "launcher/ShortcutFiles.h"

namespace {

using namespace launchertest;
using GameTools::ScriptedConnection;
using GameTools::ScriptedHttpServer;

// The program's own steps, with the main window only counted.
struct StepsWithoutMainWindow : PorticoSteps {
  int mainWindows = 0;
  void RunMainDialog(CPorticoApp&) override { ++mainWindows; }
};

// A line of a launcher log: every line ends with CR LF.
bool LogHasLine(const std::string& log, const std::string& line) {
  return log.find(line + "\r\n") != std::string::npos;
}

// The update description a site publishes.
std::string Description(const std::string& md5, const std::string& url, const std::string& shortcut = "") {
  return "MD5=" + md5 + "\r\nURL=" + url + "\r\n" + (shortcut.empty() ? "" : "KJFS=" + shortcut + "\r\n");
}

} // namespace

class SelfUpdate : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HasDisplay())
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
    folder_ = std::make_unique<TestProgramFolder>();
  }
  void TearDown() override { folder_.reset(); }

  // The launcher of the site answers a second start (its main window is up).
  static bool LauncherAnswers() {
    return Desktop::SendInstanceCommand(InstanceLockName(), Desktop::InstanceCommand::Restore, 1000) ==
           Desktop::SendResult::Delivered;
  }
  // Closes the site's launcher and waits until its process let the lock go.
  static bool CloseLauncher() {
    if (Desktop::SendInstanceCommand(InstanceLockName(), Desktop::InstanceCommand::Close, 5000) !=
        Desktop::SendResult::Delivered)
      return false;
    Os::LockFile lock;
    return lock.OpenNamed(InstanceLockName()) && lock.Wait(20000) != Os::LockFile::WaitResult::TimedOut;
  }

  std::unique_ptr<TestProgramFolder> folder_;
  TestNginx nginx_;
};

TEST_F(SelfUpdate, ALauncherReplacesItselfByTheCheckedNewBuild) {
  if (kWebViewUnderThreadSanitizer)
    GTEST_SKIP() << "the new launcher hosts a web view, whose own threads the thread sanitizer cannot follow";
  const fs::path launcher = folder_->System("Portico");
  CopyProgram("launcher/Portico", launcher);
  const std::string digestA = Md5Text(launcher);
  // Build B: A with bytes appended, published with its digest in lower case.
  WriteFile(nginx_->Root() / "dl" / "portico-b", ReadText(launcher) + "build B");
  const std::string digestB = Md5Text(nginx_->Root() / "dl" / "portico-b");
  ASSERT_NE(digestA, digestB);
  ASSERT_TRUE(nginx_->Start()) << nginx_->Error();
  const std::string address = nginx_->Url("/DL/Portico-B");
  WriteFile(nginx_->Root() / "update.txt", Description(Lower(digestB), address));
  // What an earlier swap left behind must not block this one.
  WriteFile(folder_->System("Portico.exe.TMP"), "left by an earlier swap");
  UseSite(nginx_->Url(""));

  Os::ChildProcess first;
  const std::string out = folder_->System("first.txt").string();
  ASSERT_TRUE(first.Start({launcher.string()}, out, out));
  ASSERT_TRUE(first.Wait(60000)) << ReadText(out);
  EXPECT_EQ(first.ExitCode(), 0) << ReadText(out);
  // The temporary program put B in place and started it with "NEW": its
  // game list answers.
  ASSERT_TRUE(WaitWithoutLoop(LauncherAnswers, 60000)) << LogOf(folder_->System() / "PorticoTemp");
  EXPECT_EQ(Md5Text(launcher), digestB);
  EXPECT_TRUE(Os::QueryPath(folder_->Path() + "\\Portico").isExecutable);
  EXPECT_FALSE(fs::exists(folder_->System("Portico.exe.TMP")));
  for (const auto& e : fs::directory_iterator(folder_->System()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  EXPECT_EQ(Md5Text(folder_->System("PorticoTemp/PtcTemp.exe")), digestB);

  const std::string oldLog = LogOf(folder_->System());
  for (const std::string& line :
       {"本地MD5码：" + digestA, "配置文件中的MD5码：" + Lower(digestB), "配置文件中的总登录器的下载地址：" + address,
        std::string("配置文件中的桌面快捷方式名字："), "正在执行下载" + address, std::string("下载成功！"),
        "网站上下载的应用程序的MD5：" + digestB, std::string("正在打开临时文件PtcTemp")})
    EXPECT_TRUE(LogHasLine(oldLog, line)) << line << "\n" << oldLog;
  const std::string oldPath = folder_->Path() + "\\Portico";
  const std::string aside = folder_->Path() + "\\Portico.exe.TMP";
  const std::string swapLog = LogOf(folder_->System() / "PorticoTemp");
  for (const std::string& line : {std::string("PtcTemp临时文件正在运行"), "对" + oldPath + "重命名为" + aside + "成功",
                                  "将" + folder_->Path() + "\\PorticoTemp\\PtcTemp.exe复制到" + oldPath + "成功",
                                  "打开" + oldPath + "进程成功", "删除临时文件" + aside + "成功"})
    EXPECT_TRUE(LogHasLine(swapLog, line)) << line << "\n" << swapLog;
  // The new launcher checked nothing: it wrote no line of its own.
  EXPECT_EQ(Occurrences(LogOf(folder_->System()), "本地MD5码："), 1);
  EXPECT_TRUE(CloseLauncher());
}

TEST_F(SelfUpdate, ALauncherGoesOnWhenTheUpdateIsNotRight) {
  // The running launcher as the steps see it: the file of this program's
  // name in the program folder.
  WriteFile(folder_->System(FileNameOfPath(GetModulePath())), "build A");
  const std::string local = Md5Text(folder_->System(FileNameOfPath(GetModulePath())));
  // The "new launcher" a wrong step would start: it leaves a marker.
  CopyProgram("tests/launcher/GameStub", nginx_->Root() / "dl" / "stub");
  const std::string stubDigest = Md5Text(nginx_->Root() / "dl" / "stub");
  ASSERT_TRUE(nginx_->Start()) << nginx_->Error();

  // A file cut short on every attempt.
  ScriptedHttpServer cut;
  ASSERT_TRUE(cut.Start([](ScriptedConnection& con) {
    con.ReadRequest();
    con.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'c'));
    con.Close();
  }));
  // A description that arrives whole, but only after the launcher returned
  // (or long after the time allowed): a launcher that waited for it would
  // read it, whatever the machine's speed.
  std::atomic<bool> slowDone{false}, launcherReturned{false};
  ScriptedHttpServer slow;
  ASSERT_TRUE(slow.Start([&](ScriptedConnection& con) {
    con.ReadRequest();
    const std::string body = Description(Lower(stubDigest), nginx_->Url("/dl/stub"));
    con.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 4));
    const auto hold = std::chrono::steady_clock::now() + std::chrono::milliseconds(kUpdateCheckLimitMs + 120000);
    while (!launcherReturned && std::chrono::steady_clock::now() < hold)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    con.Send(body.substr(4));
    con.Close();
    slowDone = true;
  }));

  struct Case {
    const char* what;
    std::string site; // serves update.txt
    std::string description;
    bool checked;         // the description was read
    bool needed;          // an update is needed
    bool downloads;       // the new launcher was asked for
    std::string lastLine; // of the launcher's log, when it downloaded
  };
  const Case cases[] = {
      {"the running build's digest in lower case", nginx_->Url(""), Description(Lower(local), nginx_->Url("/dl/stub")),
       true, false, false, ""},
      {"a file of another digest", nginx_->Url(""), Description(std::string(32, 'a'), nginx_->Url("/dl/stub")), true,
       true, true, "经比较网站上配置的MD5和下载的MD5不一致，继续执行原程序"},
      {"a download cut short", nginx_->Url(""), Description(Lower(stubDigest), cut.Url("/portico")), true, true, true,
       "尝试下载次数已到达3次，下载失败!"},
      {"no address", nginx_->Url(""), Description(Lower(stubDigest), ""), true, true, false, ""},
      {"a description slower than the limit", slow.Url(""), "", false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder_->System("PorticoLog.txt"));
    fs::remove_all(folder_->System("PorticoTemp"));
    WriteFile(nginx_->Root() / "update.txt", c.description);
    UseSite(c.site);
    StepsWithoutMainWindow steps;
    launcherReturned = false;
    const auto started = std::chrono::steady_clock::now();
    {
      CPorticoApp app(&steps);
      EXPECT_FALSE(app.InitInstance(""));
      EXPECT_EQ(app.m_updateNeeded, c.needed ? 1 : 0);
    }
    launcherReturned = true;
    EXPECT_EQ(steps.mainWindows, 1); // the game list shows
    const std::string log = LogOf(folder_->System());
    EXPECT_EQ(LogHasLine(log, "本地MD5码：" + local), c.checked) << log;
    EXPECT_EQ(Occurrences(log, "正在执行下载"), c.downloads ? 1 : 0) << log;
    if (!c.lastLine.empty()) {
      EXPECT_GE(log.size(), c.lastLine.size() + 2);
      EXPECT_EQ(log.substr(log.size() - c.lastLine.size() - 2), c.lastLine + "\r\n") << log;
    }
    EXPECT_EQ(Occurrences(log, "正在打开临时文件PtcTemp"), 0);
    // Nothing was started; the running build stays.
    RunLoopFor(100);
    EXPECT_FALSE(fs::exists(folder_->System("PorticoTemp/PtcTemp.exe.marker")));
    EXPECT_EQ(Md5Text(folder_->System(FileNameOfPath(GetModulePath()))), local);
    if (!c.checked) {
      // Its own limit ended the wait, long before the server let go.
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(kUpdateCheckLimitMs + 60000));
      // The description arriving afterwards writes nothing.
      ASSERT_TRUE(WaitWithoutLoop([&] { return slowDone.load(); }));
      RunLoopFor(100);
      EXPECT_FALSE(fs::exists(folder_->System("PorticoTemp/minidlqup.txt")));
      EXPECT_TRUE(fs::is_empty(folder_->System("PorticoTemp")));
    }
  }
}

TEST_F(SelfUpdate, AFailingSwapCopyLeavesTheOldLauncherInPlace) {
  const fs::path launcher = folder_->System("Portico");
  CopyProgram("launcher/Portico", launcher);
  const std::string digestA = Md5Text(launcher);
  const fs::path temporary = folder_->System("PorticoTemp/PtcTemp.exe");
  CopyProgram("launcher/Portico", temporary);
  std::ofstream(temporary, std::ios::binary | std::ios::app) << "build B";
  UseSite(std::string("http://swap-") + std::to_string(getpid()) + ".test");

  // The temporary program may write small files only: its log goes, the
  // copy of itself fails. The refused write must fail, not kill it.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  const std::string out = folder_->System("swap.txt").string();
  const int status =
      Os::RunProgram({"prlimit", "--fsize=1048576", "--", temporary.string(), launcher.string()}, out, out);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(status, 0) << ReadText(out);

  EXPECT_EQ(Md5Text(launcher), digestA);
  EXPECT_FALSE(fs::exists(folder_->System("Portico.exe.TMP")));
  for (const auto& e : fs::directory_iterator(folder_->System()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  const std::string swapLog = LogOf(folder_->System() / "PorticoTemp");
  EXPECT_TRUE(LogHasLine(swapLog, "PtcTemp临时文件正在运行")) << swapLog;
  EXPECT_NE(swapLog.find("替换登录器失败：无法复制"), std::string::npos) << swapLog;
  EXPECT_EQ(swapLog.find("重命名为"), std::string::npos) << swapLog;
  EXPECT_FALSE(LauncherAnswers()); // nothing was started
}

// ---- the desktop shortcut ----------------------------------------------------

namespace {

// Points the desktop folder into the test's folder for one scope.
class ScopedDesktopFolder {
public:
  explicit ScopedDesktopFolder(const TestProgramFolder& folder) : desktop_(folder.System("home/Desktop")) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("HOME", folder.System("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.System("home/.config").c_str(), 1);
    fs::create_directories(desktop_);
  }
  ~ScopedDesktopFolder() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  const fs::path& Path() const { return desktop_; }
  // The names in the folder, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(desktop_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  fs::path desktop_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

} // namespace

TEST(DesktopShortcut, KeptPointingAtTheRunningLauncher) {
  TestProgramFolder folder;
  ScopedDesktopFolder desktop(folder);
  const std::string module = GetModulePath();
  const std::string desktopPath = Os::FromSystemPath(desktop.Path().string());
  auto place = [&](const std::string& name, const std::string& target, const std::string& comment) {
    ShortcutInfo info;
    info.linkPath = desktopPath + "\\" + name;
    info.targetPath = target;
    info.workingFolder = "\\usr";
    info.description = comment;
    info.arguments = "--old";
    ASSERT_TRUE(WriteShortcut(info));
  };
  struct Case {
    const char* what;
    std::string name;                                        // KJFS
    std::vector<std::pair<std::string, std::string>> before; // file, target
    std::vector<std::string> after;                          // the desktop's names
    bool untouched;                                          // Tarnwick.desktop's bytes unchanged
    bool keptComment;                                        // what was read of it stays
  };
  const Case cases[] = {
      {"missing: made", "Tarnwick", {}, {"Tarnwick.desktop"}, false, false},
      {"pointing elsewhere: rewritten",
       "Tarnwick",
       {{"Tarnwick.desktop", "\\usr\\bin\\true"}},
       {"Tarnwick.desktop"},
       false,
       true},
      {"pointing here: left alone", "Tarnwick", {{"Tarnwick.desktop", module}}, {"Tarnwick.desktop"}, true, true},
      {"here under another name: renamed",
       "Tarnwick",
       {{"Old Name.desktop", module}, {"Other.desktop", "\\usr\\bin\\true"}},
       {"Other.desktop", "Tarnwick.desktop"},
       false,
       false},
      {"a parent step", "../x", {}, {}, false, false},
      {"two components", "a/b", {}, {}, false, false},
      {"two components the other way", "a\\b", {}, {}, false, false},
      {"hidden", ".x", {}, {}, false, false},
      {"empty", "", {}, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(desktop.Path());
    fs::create_directories(desktop.Path());
    for (const auto& [file, target] : c.before)
      place(file, target, "kept comment");
    const std::string link = (desktop.Path() / "Tarnwick.desktop").string();
    const std::string bytesBefore = ReadText(link);
    StepsWithoutMainWindow steps;
    CPorticoApp app(&steps);
    app.m_shortcutName = c.name;
    UpdateDesktopShortcut(app);
    EXPECT_EQ(desktop.Names(), c.after);
    EXPECT_FALSE(fs::exists(folder.System("home/x.desktop")));
    EXPECT_FALSE(fs::exists(desktop.Path() / "a"));
    if (c.after.empty())
      continue;
    ShortcutInfo info;
    info.linkPath = desktopPath + "\\Tarnwick.desktop";
    ASSERT_TRUE(ReadShortcut(info));
    EXPECT_EQ(info.targetPath, module);
    if (c.untouched) {
      EXPECT_EQ(ReadText(link), bytesBefore);
      continue;
    }
    EXPECT_EQ(info.workingFolder, folder.Path());
    EXPECT_EQ(info.iconPath, "");
    // What was read of it stays: the comment and the arguments.
    EXPECT_EQ(info.description, c.keptComment ? "kept comment" : "");
    EXPECT_EQ(info.arguments, c.keptComment ? "--old" : "");
  }
  // Without a desktop folder nothing is made.
  fs::remove_all(desktop.Path());
  StepsWithoutMainWindow steps;
  CPorticoApp app(&steps);
  app.m_shortcutName = "Tarnwick";
  UpdateDesktopShortcut(app);
  EXPECT_FALSE(fs::exists(desktop.Path()));
}
