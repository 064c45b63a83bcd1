// The downloader against a loopback nginx and a scripted server, and the
// download dialog around it on the suite's display.
#include "LauncherTestSupport.h"

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "Platform/Dialog/SkinFont.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/TextCodec.h"
#include "TestNginx.h"
#include "TestProgramFolder.h"
#include "launcher/DownLoadDlg.h"
#include "launcher/INetDownLoad.h"
#include "launcher/LauncherPaths.h"
#include "tools/httpserver/ScriptedHttpServer.h"

namespace {

using namespace launchertest;
using GameTools::ScriptedConnection;
using GameTools::ScriptedHttpServer;

// A linear congruential generator whose unsigned arithmetic wraps by definition. The byte comes
// from bits 23 to 30, because the low bits of such a generator repeat after short periods. Equal n
// and seed give equal bytes, so a test can compare a download with what it served.
std::string Pattern(size_t n, uint32_t seed = 7) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 23);
  }
  return s;
}

// Progress calls of the one downloader a test runs (on its own thread).
std::vector<std::pair<uint64_t, uint64_t>> g_progress;
// The callback is handed over as a plain function address and has no test object to reach, so it
// appends to the global list.
void RecordProgress(uint64_t total, uint64_t received) { g_progress.emplace_back(total, received); }

} // namespace

class InetDownload : public ::testing::Test {
protected:
  void SetUp() override {
    // The list outlives each test object, so what an earlier test recorded has to go first.
    g_progress.clear();
    ASSERT_TRUE(downloader_.Init());
    downloader_.SetProgressCallback(&RecordProgress);
  }
  // Program paths join with a backslash; the checks read the same file through folder_.System,
  // which gives the system's path.
  std::string Target(const std::string& name = "out.bin") const { return folder_.Path() + "\\" + name; }
  std::string Log() const { return LogOf(folder_.System()); }

  TestProgramFolder folder_;
  CINetDownLoad downloader_;
};

TEST(InetDownloadAddress, LowerCasedForwardSlashedAndEscaped) {
  struct Case {
    std::string address, wire;
  };
  // The expected bytes e6 b8 b8 e6 88 8f are the UTF-8 form of these two characters, so EscapeUrl
  // has to convert the program text before it escapes it.
  const std::string game = "游戏"; // program text (GB2312)
  const Case cases[] = {
      {"http://H/A B/" + game + ".EXE", "http://h/a%20b/%e6%b8%b8%e6%88%8f.exe"},
      {"http://h/x%41.bin", "http://h/x%2541.bin"}, // escaped again
      {"http://h\\sub\\f.bin", "http://h/sub/f.bin"},
      {"http://h/#^`[]{};\"<>|", "http://h/%23%5e%60%5b%5d%7b%7d%3b\"<>|"},
      {"http://h/a?b=1&c=2", "http://h/a?b=1&c=2"},
      {std::string("http://h/\x7F\x01"), "http://h/%7f%01"},
  };
  for (const auto& c : cases) {
    // Lowering comes before escaping, so the lower-case hex digits in the expected text are
    // EscapeUrl's own.
    std::string url = LowerSingleByteLetters(c.address);
    ToForwardSlashes(url);
    EXPECT_EQ(EscapeUrl(url), c.wire) << c.address;
  }
  // A two-byte character whose second byte is '\' stays whole; its letters
  // are not lowered either.
  std::string mixed = "A\\\x82\x5C\\B"; // a two-byte character 0x82 0x5C
  EXPECT_EQ(static_cast<unsigned char>(mixed[3]), 0x5C);
  // The result counts the replaced bytes: those at index 1 and 4 become '/', while the 0x5C at
  // index 3 belongs to the character begun by 0x82 and is not counted.
  EXPECT_EQ(ToForwardSlashes(mixed), 2);
  EXPECT_EQ(static_cast<unsigned char>(mixed[3]), 0x5C);
  EXPECT_EQ(LowerSingleByteLetters("Ａ"), "Ａ"); // full-width stays
}

TEST_F(InetDownload, NginxFilesArriveByteEqualWithGrowingProgress) {
  TestNginx nginx;
  // The size is 5242891 bytes, which is 80 blocks of 65535 and 91 bytes more, so the transfer ends
  // on a partial block.
  const std::string big = Pattern(5 * 1024 * 1024 + 11);
  WriteFile(nginx->Root() / "files" / "big.bin", big);
  WriteFile(nginx->Root() / "empty.bin", "");
  // The name on disk is UTF-8 and its extension lower case, because that is what the converted and
  // lowered address asks nginx for.
  WriteFile(nginx->Root() / "a b" / (Os::Utf8FromGbk("游戏") + ".exe"), "chinese");
  WriteFile(nginx->Root() / "x%41.bin", "percent");
  WriteFile(nginx->Root() / "sub" / "f.bin", "slashes");
  ASSERT_TRUE(nginx->Start()) << nginx->Error();

  // The mixed-case address finds files/big.bin only because the downloader lowers it before
  // sending.
  EXPECT_EQ(downloader_.DownLoad(nginx->Url("/Files/BIG.bin"), Target()), kDownloadComplete);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary text.
  EXPECT_TRUE(ReadText(folder_.System("out.bin")) == big);
  ASSERT_GE(g_progress.size(), 2u);
  for (size_t i = 0; i < g_progress.size(); ++i) {
    EXPECT_EQ(g_progress[i].first, big.size());
    if (i > 0) {
      EXPECT_GE(g_progress[i].second, g_progress[i - 1].second);
    }
  }
  EXPECT_EQ(g_progress.back().second, big.size()); // the final empty read reports too
  // The division gives 80, so at least 81 reports must have come; a callback made only at the end
  // would fail here.
  EXPECT_GT(g_progress.size(), big.size() / 65535);

  struct Case {
    std::string address, wire, body;
  };
  const Case cases[] = {
      {nginx->Url("/A B/游戏.EXE"), "GET /a%20b/%e6%b8%b8%e6%88%8f.exe HTTP/1.1", "chinese"},
      {nginx->Url("/x%41.bin"), "GET /x%2541.bin HTTP/1.1", "percent"},
      {nginx->Url("\\sub\\f.bin"), "GET /sub/f.bin HTTP/1.1", "slashes"},
      {nginx->Url("/empty.bin"), "GET /empty.bin HTTP/1.1", ""},
  };
  // The request for big.bin already took the first log line, so the first case expects two lines
  // and the last one five.
  size_t line = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(downloader_.DownLoad(c.address, Target()), kDownloadComplete) << c.address;
    EXPECT_TRUE(ReadText(folder_.System("out.bin")) == c.body) << c.address;
    const auto log = nginx.AccessLines(++line);
    ASSERT_EQ(log.size(), line);
    EXPECT_EQ(log.back().request, c.wire);
  }
  // The log has grown since the start of the test: one first attempt for big.bin and one for each
  // of the four cases.
  EXPECT_EQ(Occurrences(Log(), "尝试第1次下载"), 5);
  EXPECT_EQ(Occurrences(Log(), "尝试第2次下载"), 0);

  // 404: failed at once, one request, nothing but the attempt line.
  EXPECT_EQ(downloader_.DownLoad(nginx->Url("/missing.bin"), Target("missing.bin")), kDownloadFailed);
  // One line more than the five before: the 404 was asked for once and not retried.
  EXPECT_EQ(nginx.AccessLines(line + 1).size(), line + 1);
  EXPECT_FALSE(fs::exists(folder_.System("missing.bin")));
  EXPECT_EQ(Occurrences(Log(), "尝试第2次下载"), 0);

  // A read-only target is replaced.
  WriteFile(folder_.System("ro.bin"), "old");
  // Without the write bit an ordinary user cannot open the old file for writing, so the downloader
  // must get it out of the way or restore the permission before it writes.
  fs::permissions(folder_.System("ro.bin"), fs::perms::owner_read);
  EXPECT_EQ(downloader_.DownLoad(nginx->Url("/sub/f.bin"), Target("ro.bin")), kDownloadComplete);
  EXPECT_EQ(ReadText(folder_.System("ro.bin")), "slashes");
}

TEST_F(InetDownload, ScriptedAnswersAndTheirAttempts) {
  struct Case {
    const char* what;
    std::string answer;
    int result;
    int connections;
    std::vector<const char*> logged;
    bool totalZero;
  };
  const std::string half(500, 'h');
  // A missing length counts as a total of 0. An empty body agrees with that and completes, while
  // 500 bytes do not and are tried three times, like a body cut short at 500 of 1000. An error
  // status such as 500 is final after one attempt.
  const Case cases[] = {
      {"206 like 200", "HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\n\r\nabc", kDownloadComplete, 1, {}, false},
      {"no length, empty body", "HTTP/1.0 200 OK\r\n\r\n", kDownloadComplete, 1, {}, true},
      {"no length, a body",
       "HTTP/1.0 200 OK\r\n\r\n" + half,
       kDownloadFailed,
       3,
       {"尝试下载次数已到达3次，下载失败!"},
       true},
      {"cut short",
       "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + half,
       kDownloadFailed,
       3,
       {"InternetReadFile失败，正在寻找解决方案", "尝试下载次数已到达3次，下载失败!"},
       false},
      {"500", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", kDownloadFailed, 1, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one folder, and the attempts are counted over the whole log, so each case
    // starts without one.
    fs::remove(folder_.System("PorticoLog.txt"));
    g_progress.clear();
    ScriptedHttpServer server;
    // Each connection gets the same answer and is then closed. A retry therefore meets the same
    // failure, and the number of connections equals the number of attempts.
    ASSERT_TRUE(server.Start([&](ScriptedConnection& con) {
      con.ReadRequest();
      con.Send(c.answer);
      con.Close();
    }));
    EXPECT_EQ(downloader_.DownLoad(server.Url("/x"), Target()), c.result);
    EXPECT_EQ(server.Connections(), c.connections);
    EXPECT_EQ(Occurrences(Log(), "尝试第"), c.connections);
    for (const char* line : c.logged)
      EXPECT_NE(Log().find(line), std::string::npos) << line;
    if (c.result == kDownloadFailed && c.logged.empty()) {
      EXPECT_EQ(Occurrences(Log(), "\r\n"), 1); // the attempt line alone
      if (c.totalZero) {
        ASSERT_FALSE(g_progress.empty());
      }
      for (const auto& p : g_progress)
        EXPECT_EQ(p.first, 0u);
    }
  }

  // Nobody answers: no attempt after the first.
  fs::remove(folder_.System("PorticoLog.txt"));
  // Nothing listens on this port, so the connection itself fails. That takes another path than a
  // broken transfer, with its own log text and no retry.
  const uint16_t port = GameTools::FreeLoopbackPort();
  EXPECT_EQ(downloader_.DownLoad("http://127.0.0.1:" + std::to_string(port) + "/x", Target()), kDownloadFailed);
  EXPECT_NE(Log().find("InternetOpenUrl函数失败导致下载失败!"), std::string::npos);
  EXPECT_EQ(Occurrences(Log(), "尝试第"), 1);
}

TEST_F(InetDownload, CancelBeforeTheFirstReadLeavesAnEmptyTarget) {
  TestNginx nginx;
  WriteFile(nginx->Root() / "f.bin", Pattern(100000));
  ASSERT_TRUE(nginx->Start()) << nginx->Error();
  // The old content shows that the target is emptied before the cancel flag is looked at: the file
  // is still there afterwards, with size 0.
  WriteFile(folder_.System("out.bin"), "earlier content");
  // The flag is set after the Init in SetUp, since Init clears it, as the second download below
  // shows.
  downloader_.SetCancel(1);
  EXPECT_EQ(downloader_.DownLoad(nginx->Url("/f.bin"), Target()), kDownloadCancelled);
  EXPECT_TRUE(fs::exists(folder_.System("out.bin")));
  EXPECT_EQ(fs::file_size(folder_.System("out.bin")), 0u);
  EXPECT_NE(Log().find("用户取消下载"), std::string::npos);
  EXPECT_TRUE(g_progress.empty());
  // Init readies it again.
  EXPECT_TRUE(downloader_.Init());
  EXPECT_EQ(downloader_.DownLoad(nginx->Url("/f.bin"), Target()), kDownloadComplete);
}

TEST_F(InetDownload, AWriteTheDiskRefusesFailsAtOnce) {
  TestNginx nginx;
  WriteFile(nginx->Root() / "f.bin", Pattern(1024 * 1024));
  ASSERT_TRUE(nginx->Start()) << nginx->Error();
  // Files of this process may not grow beyond 200 KiB for a while.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
  // limit returns an error that the downloader can handle.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = old;
  // Only the soft limit drops, to 204800 bytes against a file of 1 MiB. The hard limit stays as it
  // was, so that an unprivileged process may raise the soft one again.
  small.rlim_cur = 200 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = downloader_.DownLoad(nginx->Url("/f.bin"), Target());
  // Limit and signal handling go back before the checks, so that nothing written from here on,
  // such as test reports, runs under them.
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(result, kDownloadFailed);
  EXPECT_NE(Log().find("写入文件失败，下载失败!"), std::string::npos);
  // A failed write is not retried, unlike a transfer cut short, which gets three attempts.
  EXPECT_EQ(Occurrences(Log(), "尝试第"), 1);
}

// ---- the dialog -------------------------------------------------------------

class DownloadDialog : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HasDisplay())
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
  }
  // Starts the dialog without a modal run, so that the test acts between
  // turns of the loop.
  static void Start(CDownLoadDlg& d) {
    ASSERT_TRUE(d.Create());
    d.Window().Show();
    // Show only asks for the window. Waiting until it is mapped makes sure that later keys, clicks
    // and pictures meet a window that is really there.
    ASSERT_TRUE(RunLoopUntil([&] { return gtk_widget_get_mapped(d.Window().Widget()); }));
  }
  TestProgramFolder folder_;
};

TEST_F(DownloadDialog, EmptyAddressEndsAtOnceTouchingNothing) {
  WriteFile(folder_.System("PorticoTemp/keep.txt"), "kept");
  // The first round lacks the address and the second the target; either one alone must keep the
  // worker from starting.
  for (bool emptyAddress : {true, false}) {
    CDownLoadDlg d(nullptr);
    d.m_address = emptyAddress ? "" : "http://127.0.0.1:9/x";
    d.m_finalTarget = emptyAddress ? folder_.Path() + "\\x" : "";
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_success, 0);
    EXPECT_FALSE(d.WorkerStarted());
  }
  // A download that starts empties PorticoTemp, so the surviving file shows that the dialog ended
  // before that step.
  EXPECT_EQ(ReadText(folder_.System("PorticoTemp/keep.txt")), "kept");
}

TEST_F(DownloadDialog, DownloadEmptiesTheTemporaryFolderAndLandsACheckedProgram) {
  TestNginx nginx;
  const std::string body = Pattern(300 * 1024);
  WriteFile(nginx->Root() / "games" / "game.bin", body);
  ASSERT_TRUE(nginx->Start()) << nginx->Error();
  const std::string digest = Lower(Md5Text(nginx->Root() / "games" / "game.bin"));

  struct Case {
    const char* what;
    std::optional<std::string> wanted;
    bool lands;
  };
  // No digest and an empty digest differ: nullopt skips the comparison, while an empty string is
  // compared and matches no file.
  const Case cases[] = {
      {"no digest asked for", std::nullopt, true},
      {"the digest, in lower case", digest, true},
      {"another digest", std::string(32, '0'), false},
      {"an empty digest", std::string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round plants these files again, because the download of the round before has emptied
    // the folder.
    WriteFile(folder_.System("PorticoTemp/earlier.tmp"), "earlier");
    WriteFile(folder_.System("PorticoTemp/minidlqup.txt"), "MD5=x");
    WriteFile(folder_.System("Game"), "the old game");
    CDownLoadDlg d(nullptr);
    d.m_address = nginx->Url("/games/game.bin");
    d.m_finalTarget = folder_.Path() + "\\Game";
    d.m_wantedDigest = c.wanted;
    EXPECT_EQ(d.DoModal(), IDCANCEL); // ended by the worker's close
    EXPECT_EQ(d.m_success, c.lands ? 1 : 0);
    EXPECT_FALSE(fs::exists(folder_.System("PorticoTemp/earlier.tmp")));
    EXPECT_FALSE(fs::exists(folder_.System("PorticoTemp/minidlqup.txt")));
    // The body is fetched under the last part of the address plus ".tmp" and stays there even when
    // the digest does not match.
    EXPECT_TRUE(ReadText(folder_.System("PorticoTemp/game.bin.tmp")) == body); // stays
    if (c.lands) {
      EXPECT_TRUE(ReadText(folder_.System("Game")) == body);
      // The file written above as the old game is plain data, so the execute permission must come
      // from landing the download.
      EXPECT_TRUE(Os::QueryPath(folder_.Path() + "\\Game").isExecutable);
    } else {
      EXPECT_EQ(ReadText(folder_.System("Game")), "the old game");
      EXPECT_NE(LogOf(folder_.System()).find("下载的文件MD5不符："), std::string::npos);
    }
    // Progress follows the transfer and not the digest check, so it is full in the failing cases
    // too.
    EXPECT_FLOAT_EQ(d.Progress(), 1.0f);
    // Nothing half-landed beside the target.
    for (const auto& e : fs::directory_iterator(folder_.System()))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
  // The success line belongs to the transfer: all four cases write it, also the two whose digest
  // is then refused.
  EXPECT_EQ(Occurrences(LogOf(folder_.System()), "下载成功！"), 4);
}

TEST_F(DownloadDialog, WithoutALengthTheBarStaysEmptyAndReadsZero) {
  PacedServer server("HTTP/1.0 200 OK\r\n\r\n", 1000, 100, 0, true);
  CDownLoadDlg d(nullptr);
  d.m_address = server.Url();
  d.m_finalTarget = folder_.Path() + "\\Game";
  Start(d);
  // The server holds the body back until it is allowed to go, so the dialog stays in mid-transfer
  // while its picture is taken.
  server.Allow(100);
  ASSERT_TRUE(RunLoopUntil([&] { return server.Sent() >= 100; }));
  // Sent counts on the server's side. The extra 200 ms let the downloader receive the bytes and
  // the dialog redraw.
  RunLoopFor(200);
  // What the display shows: the back buffer and "进度：0.00%" at (405, 75),
  // no fill.
  const std::string png = folder_.System("dialog.png").string();
  ASSERT_TRUE(d.Window().SavePicture(Os::FromSystemPath(png)));
  const auto shown = Dialog::SkinImage::FromPngFile(Os::FromSystemPath(png));
  ASSERT_TRUE(shown);
  // The expected picture is the dialog's own back buffer with the text drawn by the same font
  // code, so all 539 x 125 pixels can be compared exactly.
  Dialog::SkinSurface expected(539, 125);
  expected.CopyFrom(*d.BackBuffer(), 0, 0, {0, 0, 539, 125});
  Dialog::SkinFont font("宋体", 12, false);
  expected.DrawText(font, "进度：0.00%", 405, 75, 0xFFA08564);
  int differing = 0;
  for (int y = 0; y < 125; ++y)
    for (int x = 0; x < 539; ++x)
      differing += shown->Pixel(x, y) != expected.Pixel(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(d.Progress(), 0.0f);
  // The rest of the body: the length check then fails three times and the
  // dialog closes itself.
  server.Allow(1000);
  EXPECT_TRUE(RunLoopUntil([&] { return d.HasEnded(); }, 30000));
  EXPECT_EQ(server.Connections(), 3);
  // Without DoModal nobody else destroys the window. The object lives on, so its result can still
  // be read.
  d.DestroyWindow();
  EXPECT_EQ(d.m_success, 0);
  EXPECT_FALSE(fs::exists(folder_.System("Game")));
}

TEST_F(DownloadDialog, EscapeCloseAndTheCloseButtonCancelEnterDoesNothing) {
  enum class Act { Escape, WindowClose, CloseButton, Enter };
  struct Case {
    const char* what;
    Act act;
  };
  const Case cases[] = {{"Escape", Act::Escape},
                        {"the window manager's close", Act::WindowClose},
                        {"the close button", Act::CloseButton},
                        {"Enter", Act::Enter}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder_.System("PorticoLog.txt"));
    fs::remove(folder_.System("Game"));
    const bool cancels = c.act != Act::Enter;
    // A cancelled transfer has 64 MiB in 1024 pieces with a pause of 20 after each, so it is still
    // running when the cancel arrives. Enter gets 1 MiB in 16 pieces with a pause of 2 and can
    // finish.
    const size_t total = cancels ? 64u << 20 : 1u << 20;
    PacedServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n", total, 64 * 1024,
                       cancels ? 20 : 2, false);
    CDownLoadDlg d(nullptr);
    d.m_address = server.Url();
    d.m_finalTarget = folder_.Path() + "\\Game";
    Start(d);
    // Progress above zero shows that the worker is receiving, so the action hits a running
    // transfer and not its start.
    ASSERT_TRUE(RunLoopUntil([&] { return d.Progress() > 0.0f; }));
    switch (c.act) {
    case Act::Escape: SendKey(d.Window(), GDK_KEY_Escape); break;
    case Act::WindowClose: SendClose(d.Window()); break;
    case Act::CloseButton:
      SendMouse(d.Window(), GDK_BUTTON_PRESS, 519, 18);
      SendMouse(d.Window(), GDK_BUTTON_RELEASE, 519, 18);
      break;
    case Act::Enter: SendKey(d.Window(), GDK_KEY_Return); break;
    }
    if (cancels) {
      ASSERT_TRUE(RunLoopUntil([&] { return d.HasEnded(); }));
      // Fewer bytes sent than announced means that the transfer was really stopped, and not left
      // to finish behind a closed dialog.
      EXPECT_LT(server.Sent(), total);
      EXPECT_EQ(d.m_success, 0);
      EXPECT_NE(LogOf(folder_.System()).find("用户取消下载"), std::string::npos);
      EXPECT_FALSE(fs::exists(folder_.System("Game")));
    } else {
      EXPECT_FALSE(d.HasEnded());
      ASSERT_TRUE(RunLoopUntil([&] { return d.HasEnded(); }, 30000));
      EXPECT_EQ(d.m_success, 1);
      EXPECT_EQ(fs::file_size(folder_.System("Game")), total);
    }
    d.DestroyWindow();
  }
}
