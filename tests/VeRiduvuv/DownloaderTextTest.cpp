// The downloader's settings, manager queues, log, target paths, text and
// body helpers, address helpers, header parse, pool and host-name cache, the
// speed limiter on a fake clock, the chunked framing and the range split.
#include "HttpGetSupport.h"

#include "Core/Log/LocalTime.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "VeRiduvuv/BodyDecoders.h"
#include "VeRiduvuv/ChunkedDecoder.h"
#include "VeRiduvuv/DownloadPath.h"
#include "VeRiduvuv/HostNameCache.h"
#include "VeRiduvuv/HttpAddress.h"
#include "VeRiduvuv/HttpDownloadMgr.h"
#include "VeRiduvuv/HttpResponseHead.h"
#include "VeRiduvuv/SpeedLimiter.h"
#include "VeRiduvuv/TextConvert.h"

#include <zlib.h>

#include <algorithm>
#include <set>
#include <thread>

namespace {

using httpget::FakeTick;
using httpget::ReadFile;
using httpget::WriteFile;
namespace fs = std::filesystem;
using boost::asio::ip::tcp;

// Adds nothing to the support fixture; the tests use its Sys() for a path the standard library can
// open and Target() for the same place in the form a caller hands to the downloader.
class DownloaderText : public httpget::ClientTest {};

// A manager whose queues the test drives itself: no manager thread, so no
// worker takes what the test queues.
HttpDownloadMgr::Options QueuesOnly() {
  HttpDownloadMgr::Options options;
  options.startThread = false;
  return options;
}

// Runs the body with the process's current folder set to `dir`.
template <typename F>
void InFolder(const fs::path& dir, F body) {
  // The current folder belongs to the whole process, so it has to be put back for the tests that
  // follow. A failed ASSERT inside the body returns from the body alone, so the restore below
  // still runs.
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  body();
  fs::current_path(before);
}

// A u8 literal is made of char8_t, which std::string does not accept; the cast reads the same
// bytes as char. Copying ends at the first zero byte, so the text must hold none.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// ---- settings ----

TEST_F(DownloaderText, SettingsOutOfRangeFallBackToDefaults) {
  // One row breaks or sets a single field and reads that same field back, so a wrong result points
  // at one range check.
  struct Case {
    const char* what;
    std::function<void(HttpClientSetting&)> set;
    std::function<int32_t(const HttpClientSetting&)> get;
    int32_t expected;
  };
  // These readers are named because several rows share them, while a setter is written in its own
  // row as it carries the tested value.
  auto maxWorkers = [](const HttpClientSetting& s) { return s.maxWorkers; };
  auto timeout = [](const HttpClientSetting& s) { return s.timeoutSeconds; };
  auto retries = [](const HttpClientSetting& s) { return s.maxRetries; };
  auto threshold = [](const HttpClientSetting& s) { return s.splitThreshold; };
  auto ranges = [](const HttpClientSetting& s) { return s.rangeCount; };
  auto limit = [](const HttpClientSetting& s) { return s.speedLimit; };
  auto redirects = [](const HttpClientSetting& s) { return s.maxRedirects; };
  auto split = [](const HttpClientSetting& s) { return s.splitLargeFiles; };
  // The rows sit on both sides of a limit. A value out of range becomes the default, not the
  // nearest allowed value: 16 workers give 10, although 15 is accepted, and a time-out of 101
  // gives 20. A threshold of 511 gives 0x300000, which is 3 MiB.
  const Case cases[] = {
      {"maxWorkers 0", [](auto& s) { s.maxWorkers = 0; }, maxWorkers, 10},
      {"maxWorkers 16", [](auto& s) { s.maxWorkers = 16; }, maxWorkers, 10},
      {"maxWorkers 15", [](auto& s) { s.maxWorkers = 15; }, maxWorkers, 15},
      {"timeout 9", [](auto& s) { s.timeoutSeconds = 9; }, timeout, 20},
      {"timeout 101", [](auto& s) { s.timeoutSeconds = 101; }, timeout, 20},
      {"timeout 10", [](auto& s) { s.timeoutSeconds = 10; }, timeout, 10},
      {"retries -1", [](auto& s) { s.maxRetries = -1; }, retries, 3},
      {"retries 0", [](auto& s) { s.maxRetries = 0; }, retries, 0},
      {"threshold 511", [](auto& s) { s.splitThreshold = 511; }, threshold, 0x300000},
      {"threshold 512", [](auto& s) { s.splitThreshold = 512; }, threshold, 512},
      {"ranges 21", [](auto& s) { s.rangeCount = 21; }, ranges, 4},
      {"limit -5", [](auto& s) { s.speedLimit = -5; }, limit, 0},
      {"limit 5000", [](auto& s) { s.speedLimit = 5000; }, limit, 5000},
      {"redirects 0", [](auto& s) { s.maxRedirects = 0; }, redirects, 3},
      {"redirects 11", [](auto& s) { s.maxRedirects = 11; }, redirects, 3},
      {"split never checked", [](auto& s) { s.splitLargeFiles = -7; }, split, -7},
  };
  // One manager serves all the rows, so ApplySetting must replace the whole setting; a value left
  // from the row before would show up in the next.
  HttpDownloadMgr manager(QueuesOnly());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from the defaults, so a fallback in one row cannot come from what another row had
    // set.
    HttpClientSetting s;
    s.userAgent = "Mozilla/4.0.0";
    s.referer = "http://res.example/";
    s.allowNoFile = true;
    c.set(s);
    manager.ApplySetting(s);
    const HttpClientSetting got = manager.GetSetting();
    EXPECT_EQ(c.expected, c.get(got));
    // Flags and texts are taken as given.
    EXPECT_EQ("Mozilla/4.0.0", got.userAgent);
    EXPECT_EQ("http://res.example/", got.referer);
    EXPECT_TRUE(got.allowNoFile);
  }
  // The process's entry points reach the process's manager.
  HttpClientSetting s;
  GetDownloadSetting(&s);
  // This manager is shared by the whole process. Its setting is kept here and put back at the end,
  // so that later tests do not inherit the changed time-out and user agent.
  const HttpClientSetting before = s;
  s.timeoutSeconds = 5;
  s.userAgent = "Mozilla/4.0.0";
  SetDownloadSetting(s);
  HttpClientSetting after;
  GetDownloadSetting(&after);
  // The 5 set above is below the lowest accepted time-out of 10, so the same fallback to 20
  // applies on this way in.
  EXPECT_EQ(20, after.timeoutSeconds);
  EXPECT_EQ("Mozilla/4.0.0", after.userAgent);
  SetDownloadSetting(before);
}

// ---- manager records and queues ----

TEST_F(DownloaderText, RequestsThatCannotBeQueuedAreAnsweredAtOnce) {
  HttpDownloadMgr manager(QueuesOnly());
  // Deleting an existing target before the download is the default, so this file would be at risk
  // if a refusal came after the deletion step.
  WriteFile(Sys("keep.mpk"), "old");
  struct Case {
    const char* what;
    const char* url;
    const char* file;
    int32_t preset;
    int32_t result; // returned
    int32_t waiter; // what the WaitObject holds afterwards
  };
  // Goes one folder down and two up, which ends above the folder it started from. Such a target is
  // refused with its own result, 10, where a missing address or file name gives 2.
  const std::string escape = Target("dl\\..\\..\\keep.mpk");
  const Case cases[] = {
      {"no url, word already 5", nullptr, "x.mpk", 5, 2, 5},
      {"no url", nullptr, "x.mpk", 0, 2, 2},
      {"no file", "http://h/x.mpk", nullptr, 0, 2, 2},
      {"climbs out of its folder", "http://h/x.mpk", escape.c_str(), 0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaitObject wait(false);
    // A word other than 0 counts as already answered and is kept: with 5 in place the call still
    // returns 2, but the object goes on holding 5. With 0 in place the refusal writes its own
    // result.
    wait.SetResult(c.preset);
    EXPECT_EQ(c.result, manager.DownloadFile(c.url, c.file, &wait));
    EXPECT_EQ(c.waiter, wait.Result());
    // A time-out of 0 does not block, so this passes only if the refusal has already signalled the
    // object. Without that a caller would wait for a request that was never queued.
    EXPECT_TRUE(wait.Wait(0));
    // The WaitObject is optional, and leaving it out must not change the returned result.
    EXPECT_EQ(c.result, manager.DownloadFile(c.url, c.file, nullptr));
  }
  // No row may leave a task behind, as a worker would then start a request that the caller was
  // told had failed.
  EXPECT_FALSE(manager.HasTask());
  // Nothing was deleted on the refused ".." target.
  EXPECT_EQ("old", ReadFile(Sys("keep.mpk")));
  // The free function goes to the process's own manager, and the missing address is refused there
  // in the same way.
  EXPECT_EQ(2, DownloadFile(nullptr, "x", nullptr));
}

TEST_F(DownloaderText, QueuedRequestsGetIdsInQueueOrder) {
  HttpDownloadMgr manager(QueuesOnly());
  // Both targets exist beforehand, so which of them is left afterwards tells which setting was in
  // force when its request was queued.
  WriteFile(Sys("a.mpk"), "old a");
  WriteFile(Sys("b.mpk"), "old b");
  WaitObject wait(false);
  EXPECT_EQ(0, manager.DownloadFile("http://h/a.mpk", Target("a.mpk").c_str(), &wait));
  HttpClientSetting s = manager.GetSetting();
  // The switch is consulted when a request is queued: the first request came before this change
  // and lost its old file, the second comes after it and keeps it.
  s.deleteBeforeDownload = false;
  manager.ApplySetting(s);
  EXPECT_EQ(0, manager.DownloadFile("http://h/b.mpk", Target("b.mpk").c_str(), nullptr));
  // deleteBeforeDownload (the default) removed the first target only.
  EXPECT_FALSE(fs::exists(Sys("a.mpk")));
  EXPECT_EQ("old b", ReadFile(Sys("b.mpk")));

  DownloadTask first, second, none;
  ASSERT_TRUE(manager.GetTask(&first));
  ASSERT_TRUE(manager.GetTask(&second));
  // The queue holds just the two tasks, and an empty queue answers false at once instead of
  // waiting for more.
  EXPECT_FALSE(manager.GetTask(&none));
  EXPECT_EQ(1, first.taskId);
  EXPECT_EQ(2, second.taskId);
  EXPECT_EQ("http://h/a.mpk", first.url);
  EXPECT_EQ(Target("a.mpk"), first.file);
  // A request for a whole file carries no range: both ends are -1 and the index is 0. Parts made
  // by a split count from 1, so index 0 stays free for the original request.
  EXPECT_FALSE(first.isRange);
  EXPECT_EQ(-1, first.first);
  EXPECT_EQ(-1, first.last);
  EXPECT_EQ(0, first.index);
  EXPECT_EQ(0, first.retries);
  EXPECT_EQ(nullptr, first.callback);
  // The caller's event is wrapped, not owned; without one the manager makes
  // and owns its own.
  ASSERT_TRUE(first.waiter && second.waiter);
  // Ownership decides who deletes the event. This one lives on the test's stack, so a waiter that
  // owned it would delete memory that was never allocated with new.
  EXPECT_EQ(&wait, first.waiter->wait);
  EXPECT_FALSE(first.waiter->owned);
  EXPECT_NE(nullptr, second.waiter->wait);
  EXPECT_TRUE(second.waiter->owned);

  // A retry keeps its id; a new request continues the count.
  first.retries = 1;
  // Queued again with the waiter it already has, so whoever waits on the first attempt is answered
  // by the retry.
  manager.AddTask(first, first.waiter);
  manager.AddDownload("http://h/c.mpk", "c.mpk", 0, true, 100, 199, 1, nullptr);
  ASSERT_TRUE(manager.GetTask(&none));
  EXPECT_EQ(1, none.taskId);
  ASSERT_TRUE(manager.GetTask(&none));
  // Ids 1 and 2 went to the two requests above and the retry used up none, so the next new request
  // gets 3.
  EXPECT_EQ(3, none.taskId);
  EXPECT_TRUE(none.isRange);
  EXPECT_EQ(100, none.first);
  EXPECT_EQ(199, none.last);

  // These two get ids 4 and 5. Removing id 4 therefore takes out one task and leaves the other for
  // ClearTasks, which has to empty a queue that is not already empty.
  manager.AddDownload("http://h/d.mpk", "d.mpk", 0, false, -1, -1, 0, nullptr);
  manager.AddDownload("http://h/e.mpk", "e.mpk", 0, false, -1, -1, 0, nullptr);
  EXPECT_EQ(1u, manager.RemoveTasks(4));
  manager.ClearTasks();
  EXPECT_FALSE(manager.HasTask());
}

TEST_F(DownloaderText, QueuesHandOverBetweenThreads) {
  HttpDownloadMgr manager(QueuesOnly());
  constexpr int kThreads = 4, kEach = 100;
  // Set after the callers have been joined, so a taker that sees it true knows that nothing more
  // will be pushed.
  std::atomic<bool> done{false};
  std::vector<int32_t> ids;
  std::vector<uint32_t> codes;
  // One thread alone takes from both queues, so the two vectors need no lock; the test reads them
  // after joining it.
  std::thread taker([&] {
    DownloadTask t;
    DownloadEventData e;
    for (;;) {
      // Must be read before the queues are drained. Read afterwards, it could turn true just after
      // the last push: the taker would have found the queues empty, see the flag and leave with
      // that item still queued.
      const bool finished = done.load();
      bool any = false;
      while (manager.GetTask(&t)) {
        ids.push_back(t.taskId);
        any = true;
      }
      while (manager.PopEvent(&e)) {
        codes.push_back(e.code);
        any = true;
      }
      // Ends only on a pass that began after the flag was set and found both queues empty. A pass
      // that still found something is followed by another one.
      if (finished && !any)
        return;
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t)
    callers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Gives the 400 requests different file names, such as f0_0 and f3_99, so no two of them
        // ask for the same target.
        const std::string file = "f" + std::to_string(t) + "_" + std::to_string(i);
        manager.DownloadFile("http://h/x.mpk", file.c_str(), nullptr);
        DownloadEventData e;
        // An event code has the kind of event in its upper 16 bits and a detail in the lower 16,
        // here the arbitrary number 17.
        e.code = (kEventInfo << 16) | 17;
        manager.PushEvent(e);
      }
    });
  for (auto& c : callers)
    c.join();
  done = true;
  taker.join();
  // Stops the test if tasks are missing, since the comparison below is about their order.
  ASSERT_EQ(size_t(kThreads * kEach), ids.size());
  // Every id once, and the queue hands them out in the order they were given.
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(int32_t(i + 1), ids[i]);
  // The pushed events are all alike, so their number is all there is to check: 4 callers with 100
  // events each make 400.
  EXPECT_EQ(size_t(kThreads * kEach), codes.size());
}

// ---- log ----

LocalTime FixedTime() {
  // Fills in just the parts that appear in a log line, which then begins with [01:02:03] whenever
  // the test runs.
  LocalTime t;
  t.hour = 1;
  t.minute = 2;
  t.second = 3;
  return t;
}

TEST_F(DownloaderText, LogIsWrittenOnlyWithItsMarkerAndNeverTruncated) {
  // The time source is shared by the process, so it is reset to null below once the last line has
  // been logged.
  SetLocalTimeSource(&FixedTime);
  const fs::path withMarker = Sys("with"), without = Sys("without");
  // InFolder can only enter a folder that exists, and this one gets no file that would bring it
  // into being.
  fs::create_directories(without);
  // The log file is its own marker: logging is on where a file of this name is found. The earlier
  // text shows that a new run appends to it.
  WriteFile(withMarker / "MtDL_Log.txt", "earlier run\r\n");

  InFolder(without, [] {
    HttpDownloadMgr manager(QueuesOnly());
    // Without the marker the mask is 0, so even level 8, which is kept in the other folder, must
    // write nothing and create no file.
    EXPECT_EQ(0u, DownloaderLog::LevelMask());
    DownloaderLog::Write(" given up", 8);
  });
  EXPECT_TRUE(fs::is_empty(without));

  InFolder(withMarker, [&] {
    HttpDownloadMgr manager(QueuesOnly());
    // 0x19A is 256 + 128 + 16 + 8 + 2. The levels are single bits tested against this mask, so 1,
    // 4, 32 and 64 are dropped.
    EXPECT_EQ(0x19Au, DownloaderLog::LevelMask());
    struct Case {
      uint32_t level;
      bool written;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{4, false}, Case{8, true}, Case{16, true}, Case{32, false},
                         Case{64, false}, Case{128, true}, Case{256, true}})
      DownloaderLog::Write(" level " + std::to_string(c.level) + (c.written ? " kept" : " dropped"), c.level);
    // A message that cannot be written is lost; the next one goes in.
    fs::rename(withMarker / "MtDL_Log.txt", withMarker / "aside");
    // A folder with the log's name makes opening the file fail. The real log waits under another
    // name and comes back afterwards, so the next message must land behind the lines written
    // before.
    fs::create_directory(withMarker / "MtDL_Log.txt");
    DownloaderLog::Write(" lost", 8);
    fs::remove(withMarker / "MtDL_Log.txt");
    fs::rename(withMarker / "aside", withMarker / "MtDL_Log.txt");
    DownloaderLog::Write(" after", 8);
    try {
      // An int is not a std::exception, so nothing but the catch-all takes it, and the macro has
      // to log without any exception text.
      throw 1;
    } catch (...) {
      DL_CATCH_LINE("HttpDownloadMgr::Run");
    }
  });
  SetLocalTimeSource(nullptr);
  const std::string log = ReadFile(withMarker / "MtDL_Log.txt");
  // Messages bring their own leading blank, so they stand apart from the time, while the catch
  // line follows the bracket directly. The text stops at "Line:" because the number behind it
  // changes whenever this source file is edited.
  const std::string expected =
      "earlier run\r\n"
      "[01:02:03] level 2 kept\r\n"
      "[01:02:03] level 8 kept\r\n"
      "[01:02:03] level 16 kept\r\n"
      "[01:02:03] level 128 kept\r\n"
      "[01:02:03] level 256 kept\r\n"
      "[01:02:03] after\r\n"
      "[01:02:03]TRY_NOTHROW, File:VeRiduvuv\\DownloaderTextTest  Line:";
  // Compares the fixed beginning alone; the check below looks for the rest of the catch line
  // behind it, past the line number.
  EXPECT_EQ(expected, log.substr(0, expected.size()));
  EXPECT_NE(std::string::npos, log.find("  Function:HttpDownloadMgr::Run\r\n\r\n", expected.size())) << log;
}

// ---- target paths ----

TEST_F(DownloaderText, NormalisePathMakesTargetsAbsoluteAndPlain) {
  const fs::path dir = Sys("cur");
  fs::create_directories(dir);
  InFolder(dir, [&] {
    // InFolder has already switched to the new folder. The expected paths are built on this text,
    // so it is first checked against the folder's name in the downloader's notation.
    const std::string cur = GetCurrentFolder();
    EXPECT_EQ(Os::FromSystemPath(dir.string()), cur);
    struct Case {
      std::string base, path, expected;
    };
    // An empty base means the current folder. Doubled separators shrink to one, "." vanishes, ".."
    // removes the segment before it, "/" becomes a backslash, and a drive letter is dropped:
    // C:\x\\y\..\z.mpk turns into \x\z.mpk.
    const Case cases[] = {
        {"", "res/pack/1.mpk", cur + "\\res\\pack\\1.mpk"}, {"", "a\\\\b\\.\\c.mpk", cur + "\\a\\b\\c.mpk"},
        {"", "C:\\x\\\\y\\..\\z.mpk", "\\x\\z.mpk"},        {"", "\\abs//p\\..\\q.mpk", "\\abs\\q.mpk"},
        {"\\base", "d\\..\\e.mpk", "\\base\\e.mpk"},
    };
    for (const Case& c : cases) {
      // NormalisePath rewrites its second argument, so it works on a copy and the row keeps the
      // original for the failure message.
      std::string p = c.path;
      EXPECT_TRUE(NormalisePath(c.base, p)) << c.path;
      EXPECT_EQ(c.expected, p) << c.path;
    }
  });
  struct Segment {
    std::string path;
    bool parent;
  };
  // In GBK this character's second byte equals a backslash. Read byte by byte, the character
  // followed by ".." would look like a separator and a parent segment; read by characters it is an
  // ordinary name.
  const std::string gbkWithSlashByte = Os::GbkFromUtf8(U8(u8"乗")); // trail byte 0x5C
  // Only a segment that is exactly ".." counts, at the start, in the middle or at the end and
  // behind either separator. Names that merely begin with dots, such as "..b" and "...", are
  // allowed.
  for (const Segment& c :
       {Segment{"dl\\..\\x.mpk", true}, Segment{"../x", true}, Segment{"a/..", true}, Segment{"..", true},
        Segment{"a\\..b\\c", false}, Segment{"...\\x", false}, Segment{"a\\.\\b", false},
        Segment{".." + gbkWithSlashByte, false}, Segment{gbkWithSlashByte + "..", false}, Segment{"", false}})
    EXPECT_EQ(c.parent, HasParentSegment(c.path)) << c.path;
}

// ---- text conversions and URL escaping ----

TEST_F(DownloaderText, UrlTextIsEscapedAndUnescaped) {
  // The program's own text is GBK, while URLs carry UTF-8. Encoding therefore converts first and
  // escapes afterwards: the first character here becomes %e6%b8%b8, three UTF-8 bytes from two GBK
  // bytes.
  const std::string chinese = Os::GbkFromUtf8(U8(u8"游戏"));
  struct Case {
    std::string in, encoded;
  };
  const Case encode[] = {
      {"/res/pack/1.mpk?12", "/res/pack/1.mpk?12"},
      // Blanks, the unsafe characters and control bytes are escaped in ASCII
      // text too, so they can never break the request line.
      {"/a b.mpk", "/a%20b.mpk"},
      {"/100%/x#y", "/100%25/x%23y"},
      {"/a\r\nX: y", "/a%0d%0aX:%20y"},
      {"/" + chinese + " 1.mpk", "/%e6%b8%b8%e6%88%8f%201.mpk"},
      {"", ""},
  };
  for (const Case& c : encode)
    EXPECT_EQ(c.encoded, UrlEncode(c.in)) << c.in;

  // The struct is reused the other way round: "in" holds the escaped text and "encoded" the plain
  // text expected back. Hex digits may be of either case. Incomplete or invalid escapes stay as
  // they are, and so does %00, which would otherwise put a zero byte into the text.
  const Case decode[] = {
      {"%e6%b8%b8.mpk", Os::GbkFromUtf8(U8(u8"游")) + ".mpk"},
      {"/a%20b/c.mpk", "/a b/c.mpk"},
      {"end%4", "end%4"},
      {"end%", "end%"},
      {"%4g", "%4g"},
      {"x%E6%B8%B8%E6%88%8F", "x" + chinese},
      {"a%00b", "a%00b"},
      {"plain", "plain"},
  };
  for (const Case& c : decode)
    EXPECT_EQ(c.encoded, UrlDecode(c.in)) << c.in;
  // Escaping and unescaping meet again.
  const std::string path = "/" + chinese + "/100% a#b.mpk";
  // Works only because "%" is itself escaped: "100%" travels as 100%25. Left alone, a "%" followed
  // by two hex digits would be decoded into something else.
  EXPECT_EQ(path, UrlDecode(UrlEncode(path)));

  // Null and empty input both give a null pointer rather than an empty buffer, so callers have to
  // test the result before using it.
  EXPECT_EQ(nullptr, ToWideText("", false));
  EXPECT_EQ(nullptr, ToWideText(nullptr, true));
  EXPECT_EQ(nullptr, ToMultiByteText(u"", true));
  // With false the bytes are read as GBK, the encoding of the text passed here.
  const auto wide = ToWideText(chinese.c_str(), false);
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(std::u16string(u"游戏"), std::u16string(wide.get()));
  EXPECT_EQ(U8(u8"游戏"), std::string(AnsiToUtf8Text(chinese.c_str()).get()));
  EXPECT_EQ(chinese, std::string(Utf8ToAnsiText(U8(u8"游戏").c_str()).get()));
  // "#" would start a fragment and a blank would end the address in the request line, so both need
  // escaping. "?" must pass, since a path is encoded together with its query.
  EXPECT_FALSE(IsUrlSafeChar('#'));
  EXPECT_FALSE(IsUrlSafeChar(' '));
  EXPECT_TRUE(IsUrlSafeChar('?'));
  EXPECT_EQ("", TextOrEmpty(nullptr));
}

// ---- compressed bodies ----

// A gzip member with the optional header fields zlib can write.
std::string Gzip(const std::string& data, const char* name, const char* comment, bool headerCrc, bool extra) {
  z_stream z{};
  // Window bits of 31 are 15 for the largest window plus 16, which tells zlib to write a gzip
  // header and trailer instead of its own.
  deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  gz_header h{};
  // One extra subfield: the two id bytes "ab", the length 2 with its low byte first, then the data
  // "xy". The explicit 6 is needed because the text contains a zero byte.
  std::string extraBytes("ab\x02\x00xy", 6);
  // A null name or comment leaves that field out of the header. zlib only reads these pointers
  // when compressing, so casting away const changes nothing.
  h.name = reinterpret_cast<Bytef*>(const_cast<char*>(name));
  h.comment = reinterpret_cast<Bytef*>(const_cast<char*>(comment));
  h.hcrc = headerCrc;
  if (extra) {
    h.extra = reinterpret_cast<Bytef*>(extraBytes.data());
    h.extra_len = static_cast<uInt>(extraBytes.size());
  }
  // Has to come after deflateInit2 and before the first deflate call. zlib keeps the pointer, so
  // the header struct and the extra bytes must live until the header is written.
  deflateSetHeader(&z, &h);
  // The buffer must take the whole output, as there is a single deflate call with Z_FINISH and no
  // loop to supply more room. The string is cut to the real length afterwards.
  std::string out(deflateBound(&z, data.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The window bits choose the wrapper: 15 writes a zlib header and an Adler-32 trailer, -15 writes
// the bare deflate data with neither.
std::string Deflate(const std::string& data, int windowBits) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The last byte of a zlib stream belongs to its Adler-32, so this spoils the checksum while the
// data still unpacks in full.
std::string Flipped(std::string s) {
  s.back() = static_cast<char>(s.back() ^ 1);
  return s;
}

TEST_F(DownloaderText, CompressedBodiesDecodeOnlyWhenIntact) {
  const std::string text = httpget::Pattern(3000) + std::string(60000, 'z'); // expands far beyond 5 times
  const std::string plain = Gzip(text, nullptr, nullptr, false, false);
  const std::string full = Gzip(text, "y.mpk", "a comment", true, true);
  std::string badCrc = plain, badLength = plain, reserved = plain, badHeaderCrc = full;
  // A gzip trailer has eight bytes, the CRC-32 of the data and then its length. The eighth byte
  // from the end is thus the first CRC byte, and the last byte belongs to the length.
  badCrc[badCrc.size() - 8] ^= 1;
  badLength[badLength.size() - 1] ^= 1;
  // Byte 3 of the header holds the flags, and 0x20 is one of the bits the gzip format reserves.
  reserved[3] = static_cast<char>(reserved[3] | 0x20);
  // The offset adds up the fields in front: 10 fixed bytes, 2 for the extra length, 6 extra bytes,
  // 6 for "y.mpk" with its zero and 10 for "a comment" with its zero. The header CRC therefore
  // starts at byte 34.
  badHeaderCrc[10 + 2 + 6 + 6 + 10] ^= 1; // the stored header CRC
  struct Case {
    const char* what;
    std::string body;
    bool ok;
    std::string expected;
  };
  // The whole input must consist of complete members: a second member is appended to the output,
  // but two stray bytes behind the first spoil the body. Cutting the full header at 14 bytes ends
  // inside the extra field, which runs from byte 12 to 17.
  const Case gzip[] = {
      {"plain header", plain, true, text},
      {"name, comment, extra field, header CRC", full, true, text},
      {"two members", plain + Gzip("tail", "t", nullptr, false, false), true, text + "tail"},
      {"data CRC wrong", badCrc, false, ""},
      {"length wrong", badLength, false, ""},
      {"reserved flag", reserved, false, ""},
      {"header CRC wrong", badHeaderCrc, false, ""},
      {"cut in the data", plain.substr(0, plain.size() / 2), false, ""},
      {"cut in the trailer", plain.substr(0, plain.size() - 3), false, ""},
      {"cut in the header fields", full.substr(0, 14), false, ""},
      {"garbage behind", plain + "xx", false, ""},
      {"zlib stream", Deflate(text, 15), false, ""},
  };
  for (const Case& c : gzip) {
    SCOPED_TRACE(c.what);
    // The old content must not be left in front of the decoded text, which the comparison below
    // would show.
    std::string out = "stale";
    EXPECT_EQ(c.ok, GzipDecode(c.body.data(), c.body.size(), out));
    if (c.ok) {
      // Compared as a plain bool, so a mismatch does not print tens of thousands of characters.
      EXPECT_TRUE(out == c.expected);
    }
  }
  // Servers use the name deflate for both zlib-wrapped and bare streams, so both must decode. A
  // bare stream has no checksum, so the Adler-32 row applies to the wrapped form.
  const Case deflate[] = {
      {"zlib stream", Deflate(text, 15), true, text},
      {"raw stream", Deflate(text, -15), true, text},
      {"zlib stream, Adler-32 wrong", Flipped(Deflate(text, 15)), false, ""},
      {"cut short", Deflate(text, 15).substr(0, 100), false, ""},
      {"not compressed", "hello, world", false, ""},
  };
  for (const Case& c : deflate) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_EQ(c.ok, DeflateDecode(c.body.data(), c.body.size(), out));
    if (c.ok) {
      EXPECT_TRUE(out == c.expected);
    }
  }
  std::string out = "stale";
  EXPECT_FALSE(GzipDecode(nullptr, 10, out));
  // A call refused for its null input still empties the output, so the caller cannot mistake the
  // old text for a body.
  EXPECT_EQ("", out);
  EXPECT_FALSE(DeflateDecode(plain.data(), 0, out));
  // Output beyond the limit fails rather than growing: partial output stays.
  const std::string zeros = Deflate(std::string(1 << 20, '\0'), 15);
  EXPECT_FALSE(DeflateDecode(zeros.data(), zeros.size(), out, 100000));
  EXPECT_LE(out.size(), 100000u);
  // The limit is inclusive: exactly 1 << 20 bytes may come out. The gzip check below allows one
  // byte less for the same amount and must fail.
  EXPECT_TRUE(DeflateDecode(zeros.data(), zeros.size(), out, 1 << 20));
  EXPECT_EQ(size_t(1) << 20, out.size());
  const std::string gzipZeros = Gzip(std::string(1 << 20, '\0'), nullptr, nullptr, false, false);
  EXPECT_FALSE(GzipDecode(gzipZeros.data(), gzipZeros.size(), out, (1 << 20) - 1));
}

// ---- address helpers ----

TEST_F(DownloaderText, AddressesSplitAndResolve) {
  for (const auto& [text, yes] : std::vector<std::pair<std::string, bool>>{
           {"HTTP://X", true}, {"http://", true}, {"http:/", false}, {"https://x", false}, {"", false}})
    EXPECT_EQ(yes, HasProtoPrefix(text)) << text;
  std::string a = "Http://host/x";
  EXPECT_EQ("host/x", RemoveProtoPrefix(a));

  struct Split {
    std::string address;
    bool ok;
    int port;
    std::string path, host, file;
  };
  const std::string chinese = Os::GbkFromUtf8(U8(u8"游"));
  // Without a port or path, 80 and "/" are used. The path comes back unescaped with its query
  // still attached. A path ending in "/" has no file name, so one is made from the last folder:
  // /a/b/ gives b.html, and the bare root gives .html.
  const Split splits[] = {
      {"host", true, 80, "/", "host", ".html"},
      {"host:8080", true, 8080, "/", "host", ".html"},
      {"host:8080/a%20b/c.mpk", true, 8080, "/a b/c.mpk", "host", "c.mpk"},
      {"host/a/b/", true, 80, "/a/b/", "host", "b.html"},
      {"h/x/y.mpk?12", true, 80, "/x/y.mpk?12", "h", "y.mpk?12"},
      {"h/%e6%b8%b8.mpk", true, 80, "/" + chinese + ".mpk", "h", chinese + ".mpk"},
      {"host/a:b", false, 0, "", "", ""},
      {"host:x/a", false, 0, "", "", ""},
      {"host:/a", false, 0, "", "", ""},
      {"host:0/a", false, 0, "", "", ""},
      {"host:65536/a", false, 0, "", "", ""},
      {"/a", false, 0, "", "", ""},
      {"ho st/a", false, 0, "", "", ""},
      {"host\r\nX:1/a", false, 0, "", "", ""},
      {"https://x/y", false, 0, "", "", ""},
  };
  for (const Split& c : splits) {
    SCOPED_TRACE(c.address);
    // Starts at 0, which is never a valid port, so a successful split must have written it.
    int port = 0;
    std::string path, host, file;
    ASSERT_EQ(c.ok, SplitUrl(c.address, &port, &path, &host, &file));
    if (!c.ok)
      continue;
    EXPECT_EQ(c.port, port);
    EXPECT_EQ(c.path, path);
    EXPECT_EQ(c.host, host);
    EXPECT_EQ(c.file, file);
  }

  const std::string cur = "http://h/a/b/x.mpk";
  // Relative targets start from the folder /a/b/. "../y.mpk" leaves one level and gives /a/y.mpk,
  // while three steps up from two levels give an empty result. A lone query keeps the current
  // file, a fragment is dropped, and schemes other than http yield the empty text that means no
  // redirect.
  const std::pair<std::string, std::string> redirects[] = {
      {"../y.mpk", "http://h/a/y.mpk"},
      {"../../../y", ""}, // climbs above the root
      {"/y", "http://h/y"},
      {"y.mpk", "http://h/a/b/y.mpk"},
      {"./c/../y.mpk", "http://h/a/b/y.mpk"},
      {"?v=2", "http://h/a/b/x.mpk?v=2"},
      {"y.mpk#part", "http://h/a/b/y.mpk"},
      {"//other:81/z", "http://other:81/z"},
      {"HTTP://Other/Z", "HTTP://Other/Z"},
      {"http://other/y.mpk#part", "http://other/y.mpk"},
      {"", ""},
      {"https://h/y", ""},
      {"file:///etc/passwd", ""},
      {"ftp://h/y", ""},
      {"javascript:alert(1)", ""},
  };
  for (const auto& [location, expected] : redirects)
    EXPECT_EQ(expected, GetRedirectUrl(location, cur)) << location;
  // The current address may lack its prefix, and the port must survive. The slash inside the query
  // is not part of the path and must not be taken for a folder.
  EXPECT_EQ("http://h:8080/y", GetRedirectUrl("/y", "h:8080/q?x=/1"));

  // The referer is the folder of the file without its closing slash. It goes into a request
  // header, so non-ASCII folder names are escaped again and a missing prefix is added.
  EXPECT_EQ("http://host/dir", GetReferer("http://host/dir/file.mpk"));
  EXPECT_EQ("http://host/%e6%b8%b8", GetReferer("http://host/" + chinese + "/f.mpk"));
  EXPECT_EQ("http://host", GetReferer("host"));

  struct KeepAlive {
    std::string value;
    int timeout, maximum;
  };
  // Order, letter case and the blank behind the comma do not matter, and unknown names are
  // skipped. A value that is not a number ends the reading: "timeout=x, max=4" leaves the maximum
  // at 0 as well.
  const KeepAlive keepAlives[] = {
      {"timeout=15, max=100", 15, 100},
      {"max=100, timeout=15", 15, 100},
      {"max=100,timeout=15", 15, 100},
      {"Timeout=5, Max=50", 5, 50},
      {"timeout=5", 5, 0},
      {"max=100", 0, 100},
      {"foo=3, timeout=2", 2, 0},
      {"timeout=x, max=4", 0, 0},
      {"", 0, 0},
  };
  for (const KeepAlive& c : keepAlives) {
    int timeout = 0, maximum = 0;
    // The maximum comes before the time-out in the arguments. Both are ints, so swapping them
    // would compile without complaint.
    ParseKeepAliveParam(c.value, &maximum, &timeout);
    EXPECT_EQ(c.timeout, timeout) << c.value;
    EXPECT_EQ(c.maximum, maximum) << c.value;
  }
}

// ---- response header ----

TEST_F(DownloaderText, ResponseHeadParses) {
  struct Case {
    const char* what;
    std::string text;
    std::string version, status;
    std::vector<std::pair<std::string, std::string>> headers; // looked up; "" for absent
  };
  // Names match in any letter case, and blanks around a value are trimmed while those inside stay.
  // Two kinds of bad line differ: one without a colon or with a bad name is skipped and "Good"
  // behind it is still read, but one beginning with a blank ends the parse, so "C" is lost too.
  const Case cases[] = {
      {"one-word reason",
       "HTTP/1.1 200 OK\r\nContent-Length: 123\r\nServer: a b  c",
       "HTTP/1.1",
       "200",
       {{"Content-Length", "123"}, {"Server", "a b  c"}}},
      {"longer reason",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\nConnection: close",
       "HTTP/1.1",
       "404",
       {{"Content-Length", "3"}, {"Connection", "close"}}},
      {"any case, no blank",
       "HTTP/1.0 200 OK\r\ncontent-length:7\r\nKEEP-ALIVE:\ttimeout=1, max=2 ",
       "HTTP/1.0",
       "200",
       {{"Content-Length", "7"}, {"Keep-Alive", "timeout=1, max=2"}}},
      {"a line beginning with a blank ends the lines",
       "HTTP/1.1 200 OK\r\nA: 1\r\n B: 2\r\nC: 3",
       "HTTP/1.1",
       "200",
       {{"A", "1"}, {"B", ""}, {"C", ""}}},
      {"later line wins", "HTTP/1.1 200 OK\r\nX: 1\r\nx: 2", "HTTP/1.1", "200", {{"X", "2"}}},
      {"bad lines give nothing",
       "HTTP/1.1 200 OK\r\nNoColon\r\nBad Name: 1\r\n: v\r\nGood:ok",
       "HTTP/1.1",
       "200",
       {{"NoColon", ""}, {"Bad Name", ""}, {"Good", "ok"}}},
      {"bare LF lines",
       "HTTP/1.1 206 Partial\nContent-Range: bytes 1-2/3",
       "HTTP/1.1",
       "206",
       {{"Content-Range", "bytes 1-2/3"}}},
      {"empty", "", "", "", {{"Content-Length", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpResponseHead head;
    ParseResponseHead(c.text, head);
    EXPECT_EQ(c.version, head.httpVersion);
    EXPECT_EQ(c.status, head.statusText);
    for (const auto& [name, value] : c.headers)
      EXPECT_EQ(value, head.Header(name)) << name;
  }
}

// For other names the later line replaces the earlier. Content-Length needs both values kept,
// because the length decides where the body ends: an empty value beside 5 must count as a conflict
// in either order.
TEST_F(DownloaderText, AnEmptyRepeatedLengthDisagreesWhicheverComesFirst) {
  for (const char* text : {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length:\r\n",
                           "HTTP/1.1 200 OK\r\nContent-Length:\r\nContent-Length: 5\r\n"}) {
    SCOPED_TRACE(text);
    HttpResponseHead head;
    ParseResponseHead(text, head);
    const std::string& lengths = head.Header("Content-Length");
    // An ASSERT, because front() and back() below must not be called on an empty string.
    ASSERT_FALSE(lengths.empty());
    EXPECT_NE(lengths.front(), ' ');
    EXPECT_NE(lengths.back(), ' ');
    EXPECT_TRUE(FramingOf(head).conflicting) << lengths;
  }
}

// ---- connection pool and host-name cache ----

std::shared_ptr<Connection> OpenConnection(ConnectPool& pool, const std::string& port, int timeout, int maximum) {
  // Goes through the pool's Create, so the connection gets its id and the host and port under
  // which Put later files it.
  auto c = pool.Create("h", port);
  // Opens a socket without connecting it. That is enough for the pool to see an open socket, so
  // these tests need no server.
  c->Socket()->open(tcp::v4());
  c->keepAlive = timeout > 0;
  c->keepAliveTimeout = timeout;
  c->keepAliveMax = maximum;
  // Must follow the keepAlive assignment: Touch does nothing on a connection that is not kept
  // alive, and the idle time would then count from its creation.
  c->Touch();
  return c;
}

TEST_F(DownloaderText, PoolHandsOutOnlyReusableConnections) {
  FakeTick tick;
  ConnectPool pool;
  struct Case {
    const char* what;
    int timeout, maximum;
    uint32_t idleMs;
    bool closeSocket;
    bool reusable;
  };
  // The time-out is in seconds and the clock in milliseconds. With 15 s, an idle time of 14999 ms
  // is still good and 15000 ms is not. A maximum of 1 leaves no further request, so at least 2 is
  // needed.
  const Case cases[] = {
      {"idle exactly its time-out", 15, 100, 15000, false, false},
      {"idle a second less", 15, 100, 14000, false, true},
      {"idle a moment less", 15, 100, 14999, false, true},
      {"max 1", 15, 1, 0, false, false},
      {"max 2", 15, 2, 0, false, true},
      {"no keep-alive", 0, 0, 0, false, false},
      {"socket closed", 15, 100, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto conn = OpenConnection(pool, "80", c.timeout, c.maximum);
    if (c.closeSocket)
      conn->CloseSocket();
    tick.Advance(c.idleMs);
    EXPECT_EQ(c.reusable, conn->IsReusable());
    // Put keeps only what is reusable.
    pool.Put(conn);
    EXPECT_EQ(c.reusable ? 1u : 0u, pool.Count("h", "80"));
    EXPECT_EQ(c.reusable, conn->inPool);
    // Empties the list so that the next row's count starts at zero. The clock runs on, which does
    // no harm because a new connection is touched at the current tick.
    pool.Clear();
  }

  // Two stale connections and a good one: Get closes the stale ones.
  auto stale1 = OpenConnection(pool, "80", 15, 100);
  auto stale2 = OpenConnection(pool, "80", 15, 100);
  pool.Put(stale1);
  pool.Put(stale2);
  // 20 seconds pass the 15-second time-out of both pooled connections. The good one is made after
  // this step, so it is fresh but stands behind them in the list.
  tick.Advance(20000);
  auto good = OpenConnection(pool, "80", 15, 100);
  good->reconnectCount = 2;
  pool.Put(good);
  // Put clears the count of reconnects, so the next user starts with its full number of attempts.
  EXPECT_EQ(0, good->reconnectCount);
  auto other = OpenConnection(pool, "8080", 15, 100);
  pool.Put(other);
  EXPECT_EQ(good, pool.Get("h", "80"));
  EXPECT_FALSE(good->inPool);
  EXPECT_FALSE(stale1->SocketOpen());
  EXPECT_FALSE(stale2->SocketOpen());
  // Empty now: the good connection was handed out and the stale pair was removed on the way, not
  // just passed over.
  EXPECT_EQ(nullptr, pool.Get("h", "80"));
  // A host reached on two ports keeps two lists.
  EXPECT_EQ(other, pool.Get("h", "8080"));
  EXPECT_EQ(nullptr, pool.Get("x", "80"));
  // First in, first out.
  auto one = OpenConnection(pool, "80", 15, 100), two = OpenConnection(pool, "80", 15, 100);
  pool.Put(one);
  pool.Put(two);
  EXPECT_EQ(one, pool.Get("h", "80"));
  EXPECT_EQ(two, pool.Get("h", "80"));
  // Ids rise in the order of creation, so they tell connections to the same host apart.
  EXPECT_LT(one->id, two->id);
  // Touch refreshes only a kept-alive connection.
  tick.Advance(10000);
  one->Touch();
  EXPECT_EQ(tick.Get(), one->lastUseTick);
  auto plain = pool.Create("h", "80");
  // Created without keepAlive, so its last-use time stays at this tick even though it is touched 5
  // ms later.
  const uint32_t made = plain->lastUseTick;
  tick.Advance(5);
  plain->Touch();
  EXPECT_EQ(made, plain->lastUseTick);
}

TEST_F(DownloaderText, PoolIsSharedByThreads) {
  ConnectPool pool;
  std::vector<std::thread> threads;
  std::atomic<int> got{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // A thread holds one connection at a time and opens another only when the pool has none to
      // give. Four threads therefore never need more than four connections, which is the bound
      // checked below.
      for (int i = 0; i < 200; ++i) {
        auto c = pool.Get("h", "80");
        if (!c)
          c = OpenConnection(pool, "80", 15, 100);
        else
          got++;
        c->Touch();
        pool.Put(c);
      }
    });
  for (auto& t : threads)
    t.join();
  EXPECT_GT(got.load(), 0);
  EXPECT_LE(pool.Count("h", "80"), 4u);
  pool.Clear();
  EXPECT_EQ(0u, pool.Count("h", "80"));
}

TEST_F(DownloaderText, HostCacheKeepsAnAddressFor600Seconds) {
  FakeTick tick;
  HostNameCache cache;
  const tcp::endpoint a(boost::asio::ip::make_address("10.0.0.1"), 80),
      b(boost::asio::ip::make_address("10.0.0.2"), 80);
  tcp::endpoint out;
  EXPECT_FALSE(cache.Lookup("h", &out));
  cache.Insert("h", a);
  tick.Advance(599000);
  ASSERT_TRUE(cache.Lookup("h", &out));
  EXPECT_EQ(a, out);
  EXPECT_FALSE(cache.Lookup("H", &out)); // names compare exactly
  // Brings the age to exactly 600000 ms, which already counts as expired; at 599000 ms the entry
  // was still valid.
  tick.Advance(1000);
  EXPECT_FALSE(cache.Lookup("h", &out));
  // The expired entry is gone, not merely hidden.
  tick.Advance(-600000u);
  // Adding the negated unsigned number wraps around and sets the clock back by 600 s to the time
  // of the insert. An entry that was still stored would look fresh again here.
  EXPECT_FALSE(cache.Lookup("h", &out));
  // A new store refreshes the time and the address.
  cache.Insert("h", a);
  tick.Advance(500000);
  cache.Insert("h", b);
  // Now 1000 s after the first insert but 500 s after the second, so the entry is found only if
  // the second insert renewed its time.
  tick.Advance(500000);
  ASSERT_TRUE(cache.Lookup("h", &out));
  EXPECT_EQ(b, out);
}

// ---- speed limiter ----

// A clock the limiter reads and a sleep that moves it on.
struct LimiterClock {
  // Atomic because the worker threads in the window test read the clock at the same time. It
  // starts away from 0, so a limiter that took tick 0 for its start would measure wrong times.
  std::atomic<uint32_t> now{5000};
  std::atomic<uint32_t> slept{0};
  // Both functions hold a pointer to this clock, so it must outlive the limiter and stay where it
  // is. Sleeping moves the clock on, so a limiter that waits for the average to fall gets there
  // without real waiting.
  SpeedLimiter Make() {
    return SpeedLimiter([this] { return now.load(); },
                        [this](uint32_t ms) {
                          now += ms;
                          slept += ms;
                        });
  }
};

TEST_F(DownloaderText, LimiterHoldsTheAverageAtTheLimit) {
  struct Step {
    uint32_t advance; // ms before the report
    int64_t bytes;
    bool sleeps;
    uint32_t heldMs; // how long the report was held
  };
  struct Case {
    const char* what;
    int32_t limit;
    std::vector<Step> steps;
  };
  // The held times follow from the average. For 1001 bytes at a limit of 1000, the rate is still
  // 1001 after 1000 ms and 910 after 1100 ms, so the report is held 1100 ms. Reports of 1 and 150
  // bytes over 0.2 s give 755 and pass. At a limit of 1, a megabyte would take days, so the wait
  // is cut at 2000 ms.
  const Case cases[] = {
      {"no limit: nothing sleeps", 0, {{0, 1 << 30, false, 0}, {0, 1 << 30, false, 0}, {10, 1 << 30, false, 0}}},
      {"the first report of a window never sleeps", 1000, {{0, 1 << 30, false, 0}}},
      // Within the first 0.1 s the time counts as 0.1 s: 1001 bytes at once
      // are held until the average is down to the limit.
      {"a burst in the first tenth of a second is held", 1000, {{0, 1, false, 0}, {0, 1000, true, 1100}}},
      {"below the limit nothing sleeps", 1000, {{0, 1, false, 0}, {200, 150, false, 0}}},
      {"the average exactly at the limit stops at once", 1000, {{0, 500, false, 0}, {1000, 500, false, 0}}},
      {"one report is held about 2 s at most", 1, {{0, 1, false, 0}, {0, 1 << 20, true, 2000}}},
      {"after a long pause the average is low", 1000, {{0, 1000, false, 0}, {60000, 30000, false, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LimiterClock clock;
    // A new clock and limiter for each row, as the window and its byte count would otherwise carry
    // over.
    SpeedLimiter limiter = clock.Make();
    limiter.SetLimit(c.limit);
    for (const Step& s : c.steps) {
      clock.now += s.advance;
      // The clock adds up all sleeps, so the difference taken around one report is the time that
      // report was held.
      const uint32_t before = clock.slept;
      EXPECT_EQ(s.sleeps, limiter.Add(s.bytes));
      EXPECT_EQ(s.heldMs, clock.slept - before);
    }
  }
}

TEST_F(DownloaderText, LimiterWindowRestartsOnlyOnAnotherLimit) {
  LimiterClock clock;
  SpeedLimiter limiter = clock.Make();
  limiter.SetLimit(1000);
  // The first report opens the window, and the elapsed time counts from here.
  limiter.Add(1);
  clock.now += 3000;
  EXPECT_DOUBLE_EQ(3.0, limiter.Elapsed());
  limiter.SetLimit(1000); // the same: the window goes on
  EXPECT_DOUBLE_EQ(3.0, limiter.Elapsed());
  // Together with the first byte this makes 3000 bytes in 3 s, exactly 1000 a second. That is the
  // limit itself, so the report does not sleep and the clock stays put.
  limiter.Add(2999);
  EXPECT_EQ(1000, limiter.CurrentRate());
  limiter.SetLimit(2000); // another: counted afresh
  // After a change of limit no window is open, so both the elapsed time and the rate read 0 until
  // the next report.
  EXPECT_DOUBLE_EQ(0.0, limiter.Elapsed());
  EXPECT_EQ(0, limiter.CurrentRate());
  EXPECT_EQ(2000, limiter.GetLimit());
  // The next report opens the new window and does not sleep.
  EXPECT_FALSE(limiter.Add(1 << 20));
  EXPECT_EQ(0u, clock.slept.load());
  // Several workers report at once; the counts stay whole (TSan).
  limiter.SetLimit(0);
  // Setting the limit to 0 was another change, so the megabyte reported above is no longer
  // counted. Without a limit nothing sleeps, but bytes are still added up.
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 1000; ++i)
        limiter.Add(10);
    });
  for (auto& w : workers)
    w.join();
  // The clock stood still while the workers ran, so the window is now exactly 1 s long: 4 workers
  // with 1000 reports of 10 bytes make 40000 a second.
  clock.now += 1000;
  EXPECT_EQ(40000, limiter.CurrentRate());
}

// ---- chunked bodies ----

TEST_F(DownloaderText, ChunkSizeLinesAreReadStrictly) {
  struct Case {
    std::string text;
    ChunkLine result;
    int64_t size;
    size_t length;
  };
  // The length covers the whole line with its ending: "1a;name=value" and CR LF make 15. Sizes
  // stop at 31 bits, so 7fffffff passes and 80000000 does not. A line that may still be completed
  // is incomplete, but 9000 digits without an end are malformed, so a peer cannot make the buffer
  // grow without bound.
  const Case cases[] = {
      {"1a\r\nxyz", ChunkLine::kComplete, 26, 4},
      {"1a;name=value\r\n", ChunkLine::kComplete, 26, 15},
      {"1A \t;x\r\n", ChunkLine::kComplete, 26, 8},
      {"0000001a\n", ChunkLine::kComplete, 26, 9},
      {"7fffffff\r\n", ChunkLine::kComplete, 0x7FFFFFFF, 10},
      {"0\r\n", ChunkLine::kComplete, 0, 3},
      {"1a", ChunkLine::kIncomplete, -1, 0},
      {"1a\r", ChunkLine::kIncomplete, -1, 0},
      {"80000000\r\n", ChunkLine::kMalformed, -1, 0},
      {"ffffffffffffffffff\r\n", ChunkLine::kMalformed, -1, 0},
      {"zz\r\n", ChunkLine::kMalformed, -1, 0},
      {" 1a\r\n", ChunkLine::kMalformed, -1, 0},
      {"1a x\r\n", ChunkLine::kMalformed, -1, 0},
      {"\r\n", ChunkLine::kMalformed, -1, 0},
      {std::string(9000, '0'), ChunkLine::kMalformed, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    // Starts at 0, so the -1 expected for incomplete and malformed lines must have been written by
    // the call.
    int64_t size = 0;
    size_t length = 0;
    EXPECT_EQ(c.result, GetChunkSize(c.text, &size, &length));
    EXPECT_EQ(c.size, size);
    if (c.result == ChunkLine::kComplete) {
      EXPECT_EQ(c.length, length);
    }
  }
}

TEST_F(DownloaderText, ChunkedBodiesAreFramedAsTheyArrive) {
  // The lengths 0x1a and 0x10 must agree with the size lines "1a" and "10" in the rows below.
  const std::string a = httpget::Pattern(0x1a, 3), b = httpget::Pattern(0x10, 4);
  struct Case {
    const char* what;
    std::string body;
    ChunkedDecoder::State state;
    std::string out;
    size_t taken; // of the whole body; npos: all
  };
  using S = ChunkedDecoder::State;
  const size_t all = std::string::npos;
  // The taken counts show where framing stops. For "hi" it is 3 for the size line, 2 for data, 2
  // for CR LF, 3 for "0" and 2 for the blank line, together 12, and the bytes behind belong to the
  // next response. A bad size line is itself taken: "zz" with its ending counts 4.
  const Case cases[] = {
      {"two chunks and the last", "1a\r\n" + a + "\r\n10\r\n" + b + "\r\n0\r\n\r\n", S::kDone, a + b, all},
      {"an extension", "1a;name=value\r\n" + a + "\r\n0\r\n\r\n", S::kDone, a, all},
      {"data beginning with LF keeps it", "3\r\n\nab\r\n0\r\n\r\n", S::kDone, "\nab", all},
      {"lines ended by LF alone", "3\nabc\n0\n\n", S::kDone, "abc", all},
      {"trailer lines are read past", "2\r\nhi\r\n0\r\nX-A: 1\r\nX-B: 2\r\n\r\n", S::kDone, "hi", all},
      {"bytes behind the end are not taken", "2\r\nhi\r\n0\r\n\r\nHTTP/1.1", S::kDone, "hi", 12},
      {"cut inside a chunk", "1a\r\n" + a.substr(0, 5), S::kData, a.substr(0, 5), all},
      {"cut before the last chunk", "2\r\nhi\r\n", S::kSizeLine, "hi", all},
      {"a size beyond 31 bits", "ffffffffffffffffff\r\n" + a, S::kMalformed, "", 20},
      {"no hex digit", "zz\r\nab", S::kMalformed, "", 4},
      {"data not followed by CR LF", "3\r\nabcX\r\n0\r\n\r\n", S::kMalformed, "abc", 6},
      {"a trailer line without end", "0\r\n" + std::string(70000, 'x'), S::kMalformed, "", 3},
      {"a trailer without end",
       "0\r\n" +
           [] {
             // Each line is short and valid, but together they come to 120000 bytes, so the
             // decoder must limit the trailer as a whole and not just a single line.
             std::string lines;
             for (int i = 0; i < 20000; ++i)
               lines += "X: y\r\n";
             return lines;
           }(),
       S::kMalformed, "", all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Whole, and then one byte at a time: the framing must not depend on
    // where reads end.
    for (size_t piece : {c.body.size(), size_t(1)}) {
      std::string out;
      // The sink gets the payload without any framing. Its true asks for more; the refusing sink
      // at the end shows what false does.
      ChunkedDecoder decoder([&out](const char* p, size_t n) {
        out.append(p, n);
        return true;
      });
      size_t taken = 0;
      for (size_t at = 0; at < c.body.size(); at += piece) {
        const size_t n = std::min(piece, c.body.size() - at);
        const size_t t = decoder.Feed(c.body.data() + at, n);
        taken += t;
        // Fewer bytes taken than offered means that the decoder has finished or failed, so nothing
        // more is fed.
        if (t < n)
          break;
      }
      EXPECT_EQ(c.state, decoder.GetState()) << piece;
      EXPECT_TRUE(out == c.out) << piece;
      EXPECT_EQ(static_cast<int64_t>(out.size()), decoder.Decoded());
      // The count is compared for the whole body only. Fed byte by byte, an overlong line is
      // partly taken before it can be judged, so its count differs although state and output
      // agree.
      if (c.taken != all && piece > 1) {
        EXPECT_EQ(c.taken, taken);
      }
    }
  }
  // A sink that refuses stops the framing.
  ChunkedDecoder refusing([](const char*, size_t) { return false; });
  refusing.Feed("2\r\nhi\r\n", 7);
  EXPECT_EQ(ChunkedDecoder::State::kStopped, refusing.GetState());
  EXPECT_TRUE(refusing.Failed());
}

// ---- range split ----

TEST_F(DownloaderText, LargeFilesAreSplitIntoEvenRanges) {
  // Both ends of a range are inclusive, as in an HTTP Range header, so the last one ends at size -
  // 1.
  struct Case {
    int64_t start, size;
    int32_t rangeCount;
    std::vector<std::pair<int64_t, int64_t>> ranges;
  };
  // From 100 to 999 there are 900 bytes, and four ranges get 225 each: 100 to 324 and so on. From
  // 103 there are 897, so the ranges get 224 and the last one also takes the odd byte, 775 to 999.
  const Case cases[] = {
      {100, 1000, 4, {{100, 324}, {325, 549}, {550, 774}, {775, 999}}},
      {103, 1000, 4, {{103, 326}, {327, 550}, {551, 774}, {775, 999}}},
      {0, 10, 1, {{0, 9}}},
      // Never more ranges than bytes left.
      {998, 1000, 4, {{998, 998}, {999, 999}}},
  };
  HttpDownloadMgr manager(QueuesOnly());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " of " + std::to_string(c.size));
    HttpClientSetting s;
    s.rangeCount = c.rangeCount;
    manager.ApplySetting(s);
    DownloadTask task;
    // An arbitrary id. The ranges must carry it too, as they are parts of one request and not new
    // ones.
    task.taskId = 41;
    task.url = "http://h/big.mpk";
    task.file = "big.mpk";
    task.waiter = std::make_shared<WaitObjectEx>(new WaitObject(false), true);
    // The split does what it is told: these sizes are far below the default split threshold, so
    // the decision whether to split has to be made before this call.
    ASSERT_TRUE(manager.BeginRangeTask(c.start, task, c.size));
    for (size_t i = 0; i < c.ranges.size(); ++i) {
      DownloadTask range;
      ASSERT_TRUE(manager.GetTask(&range));
      EXPECT_EQ(41, range.taskId);
      EXPECT_TRUE(range.isRange);
      EXPECT_EQ(int32_t(i + 1), range.index);
      EXPECT_EQ(c.ranges[i].first, range.first);
      EXPECT_EQ(c.ranges[i].second, range.last);
      EXPECT_EQ(task.waiter, range.waiter); // shared, not copied
    }
    // The loop took as many tasks as the row lists; an empty queue now proves that no further
    // range was made.
    EXPECT_FALSE(manager.HasTask());
  }
  DownloadTask task;
  // With the start at the file's size nothing is left to fetch. This, a negative start and an
  // empty file are refused.
  EXPECT_FALSE(manager.BeginRangeTask(1000, task, 1000));
  EXPECT_FALSE(manager.BeginRangeTask(-1, task, 1000));
  EXPECT_FALSE(manager.BeginRangeTask(0, task, 0));
}

TEST_F(DownloaderText, ASplitRequestEndsOnceAfterItsLastPart) {
  // The first part's end is queued right after its split, but its thread
  // may be held up so long that every range ends before it.
  for (const bool firstPartLast : {false, true}) {
    SCOPED_TRACE(firstPartLast ? "first part last" : "first part first");
    HttpDownloadMgr manager(QueuesOnly());
    HttpClientSetting s;
    s.rangeCount = 4;
    manager.ApplySetting(s);
    DownloadTask task;
    task.taskId = 42;
    task.url = "http://h/big.mpk";
    task.file = "big.mpk";
    task.waiter = std::make_shared<WaitObjectEx>(new WaitObject(true), true);
    // The first entry stands for the client that ran the original request and split it. It counts
    // as a part of its own, beside the four ranges.
    std::vector<std::shared_ptr<HttpClient>> parts{HttpClient::Create()};
    parts[0]->SetTask(task);
    ASSERT_TRUE(manager.BeginRangeTask(100, task, 1000));
    // Plays the workers: takes ranges until the queue is empty and gives each a client, since an
    // ended event is traced to its request through the client's task.
    for (DownloadTask range; manager.GetTask(&range);) {
      parts.push_back(HttpClient::Create());
      parts.back()->SetTask(range);
    }
    // The original client and four ranges.
    ASSERT_EQ(5u, parts.size());
    // Moves the first client to the end and keeps the ranges in order, so the original request's
    // end arrives after all the others.
    if (firstPartLast)
      std::rotate(parts.begin(), parts.begin() + 1, parts.end());
    for (size_t i = 0; i < parts.size(); ++i) {
      // Checked before each of the five ends, so a notification that came one part too early,
      // while a range was still being written, would be caught in either order.
      EXPECT_EQ(0, task.waiter->notifyCount.load()) << "before part " << i;
      DownloadEventData ended;
      ended.client = parts[i];
      // The lower 16 bits stay 0, and 0 is also the result the waiter is expected to hold in the
      // end.
      ended.code = kEventEnded << 16;
      // Called directly because this manager has no thread of its own to take events from the
      // queue.
      manager.EventHandler(ended);
    }
    EXPECT_EQ(1, task.waiter->notifyCount.load());
    EXPECT_TRUE(task.waiter->wait->Wait(0));
    EXPECT_EQ(0, task.waiter->wait->Result());
    // The record that counts the open parts must go with the last of them, or the manager would
    // believe that a request is still running.
    EXPECT_EQ(0u, manager.OutstandingRequests());
  }
}

} // namespace
