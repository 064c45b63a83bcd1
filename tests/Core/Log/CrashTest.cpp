/*
 * Crashes a child process in several ways, then judges it from outside by its exit status and the
 * files it leaves. The parameterised cases clear old exception logs and .dmp records from the
 * child's folder, run it in a scratch folder, and expect exactly one of each beside the
 * executable. A further test gives the fault to a host's handler instead. The last two call
 * TopLevelExceptionFilter in this process, with records sent to a scratch folder. The child's
 * folder is shared state, so the child tests must not run at the same time.
 */
#include "Core/Log/TopLevelExceptionFilter.h"
#include "LogTestSupport.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

using namespace logtest;

namespace {

const fs::path kChild = LOG_CRASH_CHILD;

struct CrashCase {
  const char* mode;
  // Decimal signal number as text: "11" must follow both "Crash: signal " in the log and "Signal:
  // " in the record.
  const char* signalText; // in the crash line and the record
  const char* errorLine;  // an error line logged before the crash, or null
};

// Runs the child in `cwd`; returns its status as std::system reports it.
int RunChild(const fs::path& cwd, const char* mode) {
  // The exec replaces the shell with the child, so the status that comes back is the child's own.
  // The quotes let both paths hold spaces.
  const std::string command = "cd '" + cwd.string() + "' && exec '" + kChild.string() + "' " + mode + " 2>/dev/null";
  return std::system(command.c_str());
}

class CrashChild : public testing::TestWithParam<CrashCase> {};

TEST_P(CrashChild, LeavesExceptionLogAndCrashRecordAndFails) {
  const CrashCase& c = GetParam();
  const fs::path programFolder = kChild.parent_path();
  // Leftovers of an earlier run would break the exact counts of one checked below.
  for (const auto& old : FilesStartingWith(programFolder, U8(u8"异常日志_")))
    fs::remove(old);
  for (const auto& e : fs::directory_iterator(programFolder))
    if (e.path().extension() == ".dmp")
      fs::remove(e.path());
  // A current folder different from the program folder, so a record written to the wrong one shows
  // up.
  ScratchDir cwd;

  EXPECT_NE(RunChild(cwd.path(), c.mode), 0) << "the crash must end the process with a failure status";

  const auto logs = FilesStartingWith(programFolder, U8(u8"异常日志_"));
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = ReadAll(logs[0]);
  // Deleted before the content checks, so that a failure there leaves nothing behind.
  for (const auto& p : logs)
    fs::remove(p);
  // rfind with position 0 tests for a prefix: the version header must open the log.
  EXPECT_EQ(log.rfind("Clent Version:0, 9, 2, 349\r\n\r\n", 0), 0u) << log;
  if (c.errorLine) {
    EXPECT_NE(log.find(c.errorLine), std::string::npos) << log;
  }
  // The position is kept because the record's name must come after this text.
  const size_t crashLine = log.find(std::string("Crash: signal ") + c.signalText);
  ASSERT_NE(crashLine, std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");

  // The record lies beside the log (the user folder), not in the current folder.
  for (const auto& e : fs::directory_iterator(cwd.path()))
    EXPECT_NE(e.path().extension(), ".dmp") << e.path();
  std::vector<fs::path> records;
  for (const auto& e : fs::directory_iterator(programFolder))
    if (e.path().extension() == ".dmp")
      records.push_back(e.path());
  ASSERT_EQ(records.size(), 1u);
  const std::string recordName = records[0].filename().string();
  const std::string record = ReadAll(records[0]);
  for (const auto& p : records)
    fs::remove(p);
  // The crash line names the record.
  EXPECT_NE(log.find(recordName, crashLine), std::string::npos);
  EXPECT_NE(record.find(std::string("Signal: ") + c.signalText), std::string::npos) << record;
  EXPECT_NE(record.find("Backtrace:\n"), std::string::npos);
  EXPECT_NE(record.find("LogCrashChild"), std::string::npos) << "the backtrace runs through the child";
}

// "uncaught" expects 6, the abort signal: the child's int 5 is logged by Inner, goes on as int 0
// and leaves main. Its expected text stops before the line number, so edits to the child don't
// break it.
INSTANTIATE_TEST_SUITE_P(
    Modes, CrashChild,
    testing::Values(CrashCase{"segv", "11", nullptr},
                    CrashCase{"error-then-segv", "11",
                              "File:child.cpp Function:Child::Run Line:7\r\n[" /* then the information line */},
                    CrashCase{"uncaught", "6", "Function:Child::Inner Line:"},
                    // Runs on the alternate stack: the thread's own is used up.
                    CrashCase{"overflow", "11", nullptr}, CrashCase{"thread-segv", "11", nullptr},
                    CrashCase{"engine-thread-overflow", "11", nullptr}, CrashCase{"fpe", "8", nullptr}),
    [](const testing::TestParamInfo<CrashCase>& info) {
      // Test names may not hold a dash, so "error-then-segv" becomes "error_then_segv".
      std::string n = info.param.mode;
      for (char& ch : n)
        if (ch == '-')
          ch = '_';
      return n;
    });

TEST(CrashHandlerLeftToHost, TheHostsHandlerTakesTheFaultAndNoRecordIsWritten) {
  const fs::path programFolder = kChild.parent_path();
  for (const auto& old : FilesStartingWith(programFolder, U8(u8"异常日志_")))
    fs::remove(old);
  ScratchDir cwd;

  const int status = RunChild(cwd.path(), "host-segv");
  // An exit code has meaning only after a normal exit; a child killed by the signal itself stops
  // here.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 42) << "the host's handler ends the process";
  // The child logs one information line before the fault, which opens no exception log; a file
  // here would mean that an error or crash line was written.
  EXPECT_TRUE(FilesStartingWith(programFolder, U8(u8"异常日志_")).empty());
  for (const auto& e : fs::directory_iterator(cwd.path()))
    EXPECT_NE(e.path().extension(), ".dmp") << e.path();
}

TEST(TopLevelExceptionFilter, WithoutCrashDetailsStillWritesARecord) {
  ScratchDir dir;
  Os::SetCrashRecordFolder(dir.programPath());
  const long result = TopLevelExceptionFilter(nullptr);
  EXPECT_EQ(result, 1);
  std::vector<fs::path> records;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".dmp")
      records.push_back(e.path());
  ASSERT_EQ(records.size(), 1u);
  // "Y_M_D_h_m_s.dmp", not zero-padded.
  const std::string name = records[0].filename().string();
  // Six fields are joined by five underscores, as in "2026_12_13_9_5_3.dmp".
  int parts = 0;
  for (char ch : name)
    parts += ch == '_';
  EXPECT_EQ(parts, 5) << name;
  const std::string record = ReadAll(records[0]);
  EXPECT_NE(record.find("Signal: none\n"), std::string::npos);
  EXPECT_NE(record.find("Backtrace:\n"), std::string::npos);
}

TEST(TopLevelExceptionFilter, ReturnsZeroWhenTheRecordCannotBeCreated) {
  ScratchDir dir;
  // Every name the next seconds can take is already a folder.
  const std::time_t now = std::time(nullptr);
  // Blocks the names for now up to now + 4 seconds, so the clock may move on between here and the
  // call without freeing a name.
  for (int s = 0; s < 5; ++s) {
    const std::time_t t = now + s;
    std::tm tm{};
    localtime_r(&t, &tm);
    const std::string name = std::to_string(tm.tm_year + 1900) + "_" + std::to_string(tm.tm_mon + 1) + "_" +
                             std::to_string(tm.tm_mday) + "_" + std::to_string(tm.tm_hour) + "_" +
                             std::to_string(tm.tm_min) + "_" + std::to_string(tm.tm_sec) + ".dmp";
    // A folder can't be opened for writing as a file, so creating the record fails.
    fs::create_directory(dir.path() / name);
  }
  Os::SetCrashRecordFolder(dir.programPath());
  const long result = TopLevelExceptionFilter(nullptr);
  EXPECT_EQ(result, 0);
}

} // namespace
