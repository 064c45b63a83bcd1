#pragma once
// A program started by this process and driven from it: tests, benchmarks
// and tools use it to run an outside program (a web server, a command-line
// client) and stop it again. The program is looked up in PATH when its name
// holds no slash; its arguments are passed as they are (the system's UTF-8
// text, not program paths). Standard input reads nothing; standard output and
// error go to the files named at start (appended, created when missing) or
// nowhere.
//
// One object drives one child at a time and is used from one thread. A child
// still running when the object goes is terminated and waited for, so a
// failing test leaves no program behind. Only the object's own child is ever
// signalled, by its process id.
#include <cstdint>
#include <string>
#include <vector>

namespace Os {

class ChildProcess {
public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts args[0] with args; an empty output path discards that stream.
  // False when the program could not be started or a child still runs.
  bool Start(const std::vector<std::string>& args, const std::string& stdoutPath = std::string(),
             const std::string& stderrPath = std::string());

  // True while the child runs (an ended child is reaped here).
  bool IsRunning();
  // Waits up to `milliseconds` for the child to end; true when it has ended
  // (also when none was started).
  bool Wait(uint32_t milliseconds);
  // Asks the child to end (SIGTERM) and waits up to `milliseconds`; a child
  // that is still there then is killed (SIGKILL) and reaped. True when it
  // ended on the request.
  bool Stop(uint32_t milliseconds);

  // The exit status of the ended child, or -1 (still running, never started,
  // or ended by a signal).
  int ExitCode() const noexcept { return exitCode_; }
  // The signal that ended the child, or 0 (still running, never started, or
  // it exited by itself).
  int EndSignal() const noexcept { return endSignal_; }
  // The child's process id while it runs, else 0.
  int Id() const noexcept { return pid_; }

private:
  bool Reap(bool block);

  int pid_ = 0;
  int exitCode_ = -1;
  int endSignal_ = 0;
};

// True when this process runs as the super user (a server it starts then
// has to be told which user its workers run as).
bool IsSuperUser() noexcept;

// Runs the program to its end and returns its exit status (-1 when it could
// not be started or was ended by a signal).
int RunProgram(const std::vector<std::string>& args, const std::string& stdoutPath = std::string(),
               const std::string& stderrPath = std::string());

} // namespace Os
