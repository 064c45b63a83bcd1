/*
 * Checks the text log functions by writing real files and comparing their bytes. Each test gets an
 * empty folder of its own and a clock fixed at 09:05:03, so the time prefix is known in advance. A
 * test builds a path with PathOf, hands it to the writer, then reads the file back with Read or
 * looks at the captured stderr. The clock source and the debug output switch outlive a test, so
 * both are put back after use.
 */
#include "Core/Log/LocalTime.h"
#include "Core/Util/TextLogWriter.h"
#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/SystemPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

LocalTime FixedTime() { return LocalTime{2026, 12, 13, 0, 9, 5, 3, 7}; }

class TextLogWriter : public testing::Test {
protected:
  void SetUp() override {
    SetLocalTimeSource(&FixedTime);
    static std::atomic<int> n{0};
    dir_ = fs::temp_directory_path() / ("textlog_" + std::to_string(n++));
    // The counter starts at 0 again in each run of the program, so a folder of this name may be
    // left from an earlier run.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetLocalTimeSource(nullptr);
    fs::remove_all(dir_);
  }
  std::string PathOf(const std::string& name) { return Os::FromSystemPath((dir_ / name).string()); }
  std::string Read(const std::string& name) {
    // Binary mode keeps \r\n as two characters where text mode would fold them into one.
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(TextLogWriter, LineFormatAndLineEnds) {
  std::string path = PathOf("magic.log");
  EXPECT_TRUE(WriteLogFile(&path, 42, true, false, "cast %s", "fire"));
  EXPECT_TRUE(WriteLogFile(&path, -7, true, false, "own end\n"));
  EXPECT_TRUE(WriteLogFile(&path, 1, true, false, "\n")); // too short to count as ended
  EXPECT_TRUE(WriteLogFile(&path, INT_MIN, true, false, "wide id"));
  EXPECT_EQ(Read("magic.log"),
            "[09:05:03][42]: cast fire\r\n"
            "[09:05:03][-7]: own end\n"
            "[09:05:03][1]: \n\r\n"
            "[09:05:03][-2147483648]: wide id\r\n");
}

TEST_F(TextLogWriter, AppendFalseKeepsOnlyTheNewLineAndEmptyMessagesWriteNothing) {
  std::string path = PathOf("script.log");
  WriteLogFile(&path, 1, false, false, "first");
  WriteLogFile(&path, 2, false, false, "second");
  EXPECT_EQ(Read("script.log"), "[09:05:03][2]: second\r\n");

  std::string missing = PathOf("never.log");
  // An empty formatted message counts as success, yet the file is not even created.
  EXPECT_TRUE(WriteLogFile(&missing, 1, false, false, "%s", ""));
  EXPECT_FALSE(fs::exists(dir_ / "never.log"));
}

TEST_F(TextLogWriter, DebugOutputGetsTheLine) {
  std::string path = PathOf("dbg.log");
  const bool was = Os::IsDebugOutputEnabled();
  Os::SetDebugOutputEnabled(true);
  testing::internal::CaptureStderr();
  WriteLogFile(&path, 3, true, true, "seen");
  WriteLogFile(&path, 4, true, false, "unseen");
  const std::string out = testing::internal::GetCapturedStderr();
  Os::SetDebugOutputEnabled(was);
  EXPECT_EQ(out, "[09:05:03][3]: seen\r\n");
}

TEST_F(TextLogWriter, AppendTextAndAppendToFile) {
  std::string path = PathOf("raw.txt");
  EXPECT_TRUE(AppendLogText(&path, "a=%d;", 1));
  EXPECT_TRUE(AppendLogText(&path, "%s", ""));
  EXPECT_TRUE(AppendToFile(&path, "tail"));
  // Raw appends add no time, id or line end: "a=1;" and "tail" make the 8 bytes counted below.
  EXPECT_EQ(Read("raw.txt"), "a=1;tail");

  const std::string big(3000, 'q');
  EXPECT_TRUE(AppendLogText(&path, "%s", big.c_str()));
  EXPECT_EQ(Read("raw.txt").size(), 8u + 1023u) << "cut to the 1024-byte buffer";

  std::string nowhere = PathOf("no\\such\\folder\\x.txt");
  // The append does not create missing folders; it fails.
  EXPECT_FALSE(AppendToFile(&nowhere, "x"));
  EXPECT_FALSE(AppendToFile(nullptr, "x"));
}

TEST_F(TextLogWriter, ConcurrentWritersKeepLinesWhole) {
  std::string path = PathOf("threads.log");
  constexpr int kThreads = 4, kLines = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&path, t] {
      for (int i = 0; i < kLines; ++i)
        WriteLogFile(&path, t, true, false, "thread %d line %d", t, i);
    });
  for (auto& th : threads)
    th.join();
  std::istringstream in(Read("threads.log"));
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    // This check comes first because it stops the test at an empty line, on which back() would be
    // undefined. getline has taken the \n, so a whole line still ends in \r.
    ASSERT_EQ(line.rfind("[09:05:03][", 0), 0u) << line;
    ASSERT_EQ(line.back(), '\r') << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

} // namespace
