/*
 * Runs one program at a time through posix_spawnp and collects it with waitpid. The shared state
 * is pid_: Start sets it, and Reap clears it after recording how the child ended. IsRunning, Wait
 * and Stop all go through Reap, so asking whether the child still runs is also what collects it.
 */
#include "Platform/Os/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>

extern char** environ;

namespace Os {
namespace {

// The real monotonic clock: waits for a child must not follow a fake tick
// source a test has installed.
uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

} // namespace

ChildProcess::~ChildProcess() {
  if (pid_ > 0)
    Stop(5000);
}

bool ChildProcess::Start(const std::vector<std::string>& args, const std::string& stdoutPath,
                         const std::string& stderrPath) {
  if (args.empty() || (pid_ > 0 && IsRunning()))
    return false;
  exitCode_ = -1;
  endSignal_ = 0;
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return false;
  // With O_APPEND each write goes to the current end, so output and error may name the same file
  // without overwriting each other.
  const int outFlags = O_WRONLY | O_CREAT | O_APPEND;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(),
                                   outFlags, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.empty() ? "/dev/null" : stderrPath.c_str(),
                                   outFlags, 0644);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return false;
  pid_ = pid;
  return true;
}

bool ChildProcess::Reap(bool block) {
  if (pid_ <= 0)
    return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0)
    return false;
  if (r == pid_) {
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  // Also reached when waitpid fails: the id is dropped, and exitCode_ stays -1 as Start left it.
  pid_ = 0;
  return true;
}

bool ChildProcess::IsRunning() { return !Reap(false); }

bool ChildProcess::Wait(uint32_t milliseconds) {
  const uint64_t start = MonotonicMs();
  // Polls every 2 ms. Reap comes before the clock check, so a wait of 0 ms still collects a child
  // that has ended.
  while (!Reap(false)) {
    if (MonotonicMs() - start >= milliseconds)
      return false;
    timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

bool ChildProcess::Stop(uint32_t milliseconds) {
  // A child that has ended but is not yet reaped keeps its process id, so the signals below cannot
  // reach a stranger.
  if (pid_ <= 0)
    return true;
  ::kill(pid_, SIGTERM);
  if (Wait(milliseconds))
    return true;
  ::kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait may block.
  Reap(true);
  return false;
}

bool IsSuperUser() noexcept { return ::geteuid() == 0; }

int RunProgram(const std::vector<std::string>& args, const std::string& stdoutPath, const std::string& stderrPath) {
  ChildProcess child;
  if (!child.Start(args, stdoutPath, stderrPath))
    return -1;
  while (!child.Wait(60000)) {}
  return child.ExitCode();
}

} // namespace Os
