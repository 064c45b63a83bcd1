/*
 * Runs real programs and checks exit codes, captured output and the two ways a child can be ended.
 * RunProgram covers start to finish in one call, while a ChildProcess object is started, watched
 * and stopped step by step. Ending is tried on a child that obeys the request and on one that
 * ignores it.
 */
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "tests/TestFiles.h"

namespace {

TEST(ChildProcess, RunsStopsAndReportsExitCodes) {
  const std::filesystem::path dir = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "child-out";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string out = (dir / "out.txt").string();

  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{"sh", "-c", "exit 3"}, 3},
      {{"sh", "-c", "echo hello; echo oops >&2"}, 0},
      {{"no-such-program-anywhere"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(c.exitCode, Os::RunProgram(c.args, out, out));
  }
  // Both output streams go to the same file in order, and the second row's text is still there
  // after the third row, whose program does not exist.
  EXPECT_EQ("hello\noops\n", TestFiles::ReadText(out));

  // A long-running child ends on request, and the object forgets it.
  Os::ChildProcess sleeper;
  ASSERT_TRUE(sleeper.Start({"sleep", "30"}));
  EXPECT_GT(sleeper.Id(), 0);
  EXPECT_TRUE(sleeper.IsRunning());
  EXPECT_FALSE(sleeper.Wait(20));
  EXPECT_TRUE(sleeper.Stop(5000));
  EXPECT_FALSE(sleeper.IsRunning());
  EXPECT_EQ(0, sleeper.Id());
  EXPECT_EQ(-1, sleeper.ExitCode()); // ended by the signal

  // A child that ignores the request is killed.
  Os::ChildProcess stubborn;
  const std::filesystem::path ready = dir / "ready";
  // An ignored signal stays ignored across exec, so sleep ignores TERM as well. The ready file is
  // made after the trap; stopping before it exists could end the shell the ordinary way.
  ASSERT_TRUE(stubborn.Start({"sh", "-c", "trap '' TERM; : > '" + ready.string() + "'; exec sleep 30"}));
  // The loop also ends when the child dies early, so a failed script cannot hang the test.
  while (!std::filesystem::exists(ready) && stubborn.IsRunning()) {}
  // False tells that the request alone did not end the child; it is gone all the same.
  EXPECT_FALSE(stubborn.Stop(300));
  EXPECT_FALSE(stubborn.IsRunning());
  std::filesystem::remove_all(dir);
}

} // namespace
