/*
 * Checks the log's two files byte for byte under a fixed clock. Information lines go to OALog.txt
 * until the first error line opens a dated exception log, which then takes the later lines of both
 * kinds. Most tests build their own log in a scratch folder, while the console window and the
 * process log used by the catch-all macros are singletons, so tests that touch those must close
 * the console or delete the file themselves. Expected log text is in the program's own encoding;
 * file names and console output are compared as UTF-8.
 */
#include "Core/Log/CatchAll.h"
#include "Core/Log/ClientVersion.h"
#include "Core/Log/RDConsoleWindowCL.h"
#include "Core/Log/RDLogCL.h"
#include "LogTestSupport.h"

#include "Platform/Os/TextCodec.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace logtest;

namespace {

// The fourth value is the weekday, printed as 0 in the banner; the last four are hour, minute,
// second and millisecond.
const LocalTime kMorning{2026, 12, 13, 0, 9, 5, 3, 7};
const std::string kPrefix = "[09:05:03:007] -- ";
// Opening the log writes this. The line prefix pads its numbers (09:05:03:007), while the start
// time does not (9:5:3).
const std::string kBanner = kPrefix + "\r\n\r\n" + kPrefix + "/*******************LogStart********************/\r\n" +
                            kPrefix + "StartTime : 2026年12月13日, 星期0\r\n" + kPrefix + "               9:5:3\r\n" +
                            kPrefix + "\r\n";

// Built from kMorning without padding. A test that uses this name needs the clock at kMorning when
// the first error is logged.
std::string ExceptionLogName() { return U8(u8"异常日志_2026_12_13_9_5_3.txt"); }

TEST(RDLogCL, BannerAndInformationLinesWithTimePrefixAndCrLf) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  {
    RDLogCL log(dir.programPath());
    log.LogF("value %d and %s", 42, "text");
    log.WriteLine("no line feed added");
    // One call gets one prefix, even with two lines in it, and each \n becomes \r\n. WriteLine
    // adds no line end, so this prefix directly follows the text before it.
    log.WriteLine("|two\nlines\n");
  }
  EXPECT_EQ(ReadAll(dir.path() / "OALog.txt"), kBanner + kPrefix + "value 42 and text\r\n" + kPrefix +
                                                   "no line feed added" + kPrefix + "|two\r\nlines\r\n");
}

TEST(RDLogCL, OpenEmptiesAnEarlierLog) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  {
    RDLogCL first(dir.programPath());
    first.LogF("from the first run");
  }
  { RDLogCL second(dir.programPath()); }
  EXPECT_EQ(ReadAll(dir.path() / "OALog.txt"), kBanner);
}

TEST(RDLogCL, DisabledSilencesInformationLinesOnly) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  // Opened so that the echo can be checked too: a disabled line must reach neither file nor
  // console.
  RDConsoleWindowCL::Instance()->Open(0);
  testing::internal::CaptureStderr();
  {
    RDLogCL log(dir.programPath());
    log.SetEnabled(false);
    log.LogF("hidden");
    log.WriteLine("hidden too");
    log.LogException("error %d", 1);
    log.LogF("still hidden");
    log.SetEnabled(true);
    log.LogF("visible");
  }
  const std::string console = testing::internal::GetCapturedStderr();
  RDConsoleWindowCL::Instance()->Close();
  EXPECT_EQ(console.find("hidden"), std::string::npos);
  // The echo ends in a bare \n, unlike the \r\n in the file.
  EXPECT_NE(console.find(kPrefix + "visible\n"), std::string::npos);
  EXPECT_EQ(console.find("error"), std::string::npos) << "error lines are not echoed";

  EXPECT_EQ(ReadAll(dir.path() / "OALog.txt"), kBanner);
  // No version was set, so the header has nothing after the colon. "visible" lands here and not in
  // OALog.txt because the error has already switched files.
  EXPECT_EQ(ReadAll(dir.path() / ExceptionLogName()), "Clent Version:\r\n\r\nerror 1\r\n" + kPrefix + "visible\r\n");
}

TEST(RDLogCL, FirstErrorLineOpensOneExceptionLogThatTakesAllLaterLines) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  RDLogCL log(dir.programPath());
  log.SetVersion(kClientVersionText);
  EXPECT_EQ(log.GetExceptLogPath(), "");
  log.LogF("before");
  log.LogException("File:%s Function:%s Line:%d", "a.cpp", "A::Run", 12);
  FakeNow().second = 9; // a later error must not start a second file
  log.LogException("File:%s Function:%s Line:%d", "b.cpp", "B::Run", 34);
  log.LogF("after");

  const auto logs = FilesStartingWith(dir.path(), U8(u8"异常日志_"));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].filename().string(), ExceptionLogName());
  // The log reports its path in the program's form, with a backslash and GB2312 text, so this uses
  // a plain literal where the check above needs UTF-8.
  EXPECT_EQ(log.GetExceptLogPath(), dir.programPath() + "\\异常日志_2026_12_13_9_5_3.txt");
  // Read while the log is still open, so lines must have reached the file without a Close. Error
  // lines carry no time prefix; "after" shows the changed second.
  EXPECT_EQ(ReadAll(logs[0]),
            "Clent Version:0, 9, 2, 349\r\n\r\n"
            "File:a.cpp Function:A::Run Line:12\r\n"
            "File:b.cpp Function:B::Run Line:34\r\n"
            "[09:05:09:007] -- after\r\n");
  EXPECT_EQ(ReadAll(dir.path() / "OALog.txt"), kBanner + kPrefix + "before\r\n");
}

TEST(RDLogCL, NothingIsWrittenAfterClose) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  RDLogCL log(dir.programPath());
  // Closing twice must succeed both times, and an error line in between must not open an exception
  // log.
  EXPECT_TRUE(log.Close());
  log.LogF("dropped");
  log.WriteLine("dropped");
  log.LogException("dropped");
  EXPECT_TRUE(log.Close());
  EXPECT_EQ(ReadAll(dir.path() / "OALog.txt"), kBanner);
  EXPECT_TRUE(FilesStartingWith(dir.path(), U8(u8"异常日志_")).empty());
}

TEST(RDLogCL, OverlongMessagesAreCutAndKeepTheirLineEnd) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  {
    RDLogCL log(dir.programPath());
    // Cut to 1022 bytes, which with \r\n makes 1024.
    log.LogF("%s", std::string(5000, 'a').c_str());
    // 1021 ASCII bytes then double-byte characters: the cut falls inside one.
    log.LogF("%s%s", std::string(1021, 'b').c_str(), "汉字汉字");
    log.LogException("%s", std::string(3000, 'c').c_str());
  }
  const std::string oa = ReadAll(dir.path() / "OALog.txt");
  EXPECT_NE(oa.find(kPrefix + std::string(1022, 'a') + "\r\n"), std::string::npos);
  // After 1021 bytes only one of the 1022 is left, too little for a two-byte character, so the
  // text ends at 1021.
  EXPECT_NE(oa.find(kPrefix + std::string(1021, 'b') + "\r\n"), std::string::npos)
      << "the lead byte of a cut character is dropped";
  EXPECT_EQ(ReadAll(dir.path() / ExceptionLogName()), "Clent Version:\r\n\r\n" + std::string(1022, 'c') + "\r\n");
}

TEST(RDLogCL, WithoutOALogTheExceptionLogStillWorks) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  fs::create_directory(dir.path() / "OALog.txt"); // cannot be opened as a file
  RDLogCL log(dir.programPath());
  EXPECT_FALSE(log.Open());
  // Not held back for later: the exception log opened by the next call doesn't contain it.
  log.LogF("lost");
  log.LogException("error");
  log.LogF("kept");
  EXPECT_EQ(ReadAll(dir.path() / ExceptionLogName()), "Clent Version:\r\n\r\nerror\r\n" + kPrefix + "kept\r\n");
}

TEST(RDLogCL, WithoutAnExceptionLogNothingMoreIsWritten) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  // A folder under the expected name makes opening the exception log fail.
  fs::create_directory(dir.path() / ExceptionLogName());
  RDLogCL log(dir.programPath());
  log.LogException("error");
  log.LogF("lost");
  // With the name free again a new attempt would succeed, so the missing file proves that the
  // first failure is final. "lost" doesn't fall back to OALog.txt either.
  fs::remove(dir.path() / ExceptionLogName());
  log.LogException("no second attempt");
  EXPECT_FALSE(fs::exists(dir.path() / ExceptionLogName()));
  EXPECT_EQ(ReadAll(dir.path() / "OALog.txt"), kBanner);
}

TEST(RDLogCL, LinesOfSeveralThreadsStayWhole) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  constexpr int kThreads = 4, kLines = 200;
  {
    RDLogCL log(dir.programPath());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&log, t] {
        for (int i = 0; i < kLines; ++i) {
          if (i == kLines / 2 && t == 0)
            log.LogException("error from thread %d", t);
          log.LogF("thread %d line %d", t, i);
        }
      });
    for (auto& th : threads)
      th.join();
  }
  std::string all = ReadAll(dir.path() / "OALog.txt") + ReadAll(dir.path() / ExceptionLogName());
  std::istringstream in(all);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    // Skips the banner, the version header and the error line, leaving 4 * 200 = 800 thread lines
    // to count.
    if (line.rfind(kPrefix + "thread ", 0) != 0)
      continue;
    ++lines;
    // getline removes the \n, so a whole line still ends in \r.
    ASSERT_EQ(line.back(), '\r') << line;
    ASSERT_NE(line.find(" line "), std::string::npos) << line;
  }
  EXPECT_EQ(lines, kThreads * kLines) << "every line whole, in one of the two files";
}

TEST(RDConsoleWindowCL, EchoesLinesAsUtf8WhileOpen) {
  FixedLocalTime clock(kMorning);
  ScratchDir dir;
  RDLogCL log(dir.programPath());
  RDConsoleWindowCL* console = RDConsoleWindowCL::Instance();
  testing::internal::CaptureStderr();
  log.LogF("before the console");
  log.ShowConsole();
  log.LogF("汉字 %d", 1);
  // Text printed straight to the console gets a line end but no time prefix.
  console->Printf("direct %s", "x");
  console->Close();
  log.LogF("after the console");
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, kPrefix + U8(u8"汉字 1") + "\n" + "direct x\n");
}

// The catch-all pair on the process log: one line per method left, innermost
// first, and int 0 reaches the caller.
struct Layer {
  // The exception is logged here and goes on as int 0, which Outer catches, logs and throws again
  // in the same way.
  static void Inner() {
    RD_TRY
    throw std::runtime_error("boom");
    RD_CATCH("Layer::Inner")
  }
  static int Outer() {
    RD_TRY
    Inner();
    return 1;
    RD_CATCH("Layer::Outer")
  }
};

TEST(CatchAll, LogsEachLeftMethodAndRethrowsIntZero) {
  // Starts at -1 so that a caught 0 differs from nothing having been thrown.
  int thrown = -1;
  try {
    Layer::Outer();
  } catch (int v) {
    thrown = v;
  }
  EXPECT_EQ(thrown, 0);
  const std::string path = RDLogCL::Instance()->GetExceptLogPath();
  ASSERT_FALSE(path.empty());
  const fs::path file = Os::ToSystemPath(path);
  const std::string text = ReadAll(file);
  // The process log writes to its own folder, not a scratch one, so the file is removed here,
  // before the checks can stop the test.
  fs::remove(file);
  const size_t inner = text.find(std::string("File:") + __FILE__ + " Function:Layer::Inner Line:");
  const size_t outer = text.find(std::string("File:") + __FILE__ + " Function:Layer::Outer Line:");
  ASSERT_NE(inner, std::string::npos) << text;
  ASSERT_NE(outer, std::string::npos) << text;
  EXPECT_LT(inner, outer);
  EXPECT_EQ(text.rfind("Clent Version:", 0), 0u);
}

} // namespace
