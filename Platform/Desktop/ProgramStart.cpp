#include "Platform/Desktop/ProgramStart.h"

#include "Platform/Os/SystemPath.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cerrno>
#include <thread>

extern char** environ;

namespace Desktop {

int StartProgram(std::string_view programPath, const std::vector<std::string>& arguments) {
  const std::string sys = Os::ToSystemPath(programPath);
  struct stat st {};
  // posix_spawn would also refuse a folder, but only after forking.
  if (sys.empty() || ::stat(sys.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return 0;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(sys.c_str()));
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0)
    return 0;
  sigset_t none, defaults;
  sigemptyset(&none);
  // An ignored signal would stay ignored across exec; the child gets the
  // default action for the ones this process may ignore.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGHUP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, sys.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0)
    return 0;
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
  } catch (...) {
    // No thread to spare: the child runs all the same and is reaped when
    // this process ends.
  }
  return static_cast<int>(pid);
}

} // namespace Desktop
