// The crash reporter gets the exception log's path as one argument, whatever
// the path holds: it is started without a shell.
#include "Game/Shell/Start/ShellFixture.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

class CrashReporterTest : public ShellTest {};

TEST_F(CrashReporterTest, ThePathIsOneArgumentAndNothingInItRuns) {
  WriteFile("BugReport.exe", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/argv.txt\"\n");
  ::chmod(Folder().System("BugReport.exe").c_str(), 0755);
  const std::string log = Folder().Path() + "\\异常日志_2024_1_2 3;$(touch hacked) `touch hacked2`.txt";
  EXPECT_GT(StartCrashReporter(log), 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string argv;
  while (argv.empty() && std::chrono::steady_clock::now() < end) {
    std::ifstream in(Folder().System("argv.txt"));
    std::getline(in, argv);
    if (argv.empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(argv, "1|" + Os::ToSystemPath(log) + "|");
  EXPECT_FALSE(std::filesystem::exists(Folder().System("hacked")));
  EXPECT_FALSE(std::filesystem::exists(Folder().System("hacked2")));
  // Without a reporter nothing starts.
  std::filesystem::remove(Folder().System("BugReport.exe"));
  EXPECT_EQ(StartCrashReporter(log), 0);
}

} // namespace
