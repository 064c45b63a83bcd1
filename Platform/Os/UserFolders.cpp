/*
 * Turns environment variables, the account record and the /proc link into program paths, and tests
 * or makes folders named by such paths. The look-ups work on system paths throughout and convert
 * once, on return. Paths coming in go through ToSystemPath, whose empty result counts as failure.
 */
#include "Platform/Os/UserFolders.h"

#include "Platform/Os/SystemPath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <vector>

namespace Os {

namespace {

std::string Variable(const char* name) {
  const char* value = name ? std::getenv(name) : nullptr;
  return value ? std::string(value) : std::string();
}

// Keeps a lone root: "/home/u//" becomes "/home/u", but "//" becomes "/".
std::string WithoutTrailingSlashes(std::string sys) {
  while (sys.size() > 1 && sys.back() == '/')
    sys.pop_back();
  return sys;
}

std::string AccountHome() {
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  // A return of 0 with found left null means no such account. The strings of entry lie in buffer,
  // so the path is copied out before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return {};
  return found->pw_dir;
}

} // namespace

std::string EnvironmentFolder(const char* name) {
  std::string sys = Variable(name);
  if (sys.empty())
    return {};
  if (sys[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr)
      return {};
    sys = WithoutTrailingSlashes(cwd) + "/" + sys;
  }
  return FromSystemPath(WithoutTrailingSlashes(sys));
}

std::string UserConfigHome() {
  const std::string config = Variable("XDG_CONFIG_HOME");
  if (!config.empty() && config[0] == '/')
    return FromSystemPath(WithoutTrailingSlashes(config));
  std::string home = Variable("HOME");
  if (home.empty() || home[0] != '/')
    home = AccountHome();
  if (home.empty() || home[0] != '/')
    return {};
  home = WithoutTrailingSlashes(home);
  // The root already ends in a slash; joining it as usual would give "//.config".
  return FromSystemPath(home == "/" ? "/.config" : home + "/.config");
}

const std::string& ExecutableName() {
  static const std::string name = [] {
    char buf[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string sys = n > 0 ? std::string(buf, size_t(n)) : std::string("Game");
    const size_t slash = sys.rfind('/');
    return FromSystemPath(slash == std::string::npos ? sys : sys.substr(slash + 1));
  }();
  return name;
}

bool MayWriteFolder(std::string_view programPath) {
  const std::string sys = ToSystemPath(programPath);
  struct stat st;
  // Adding or removing entries takes both write and search permission on a folder.
  return !sys.empty() && ::stat(sys.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(sys.c_str(), W_OK | X_OK) == 0;
}

bool MakePrivateDirectory(std::string_view programPath) {
  const std::string sys = ToSystemPath(programPath);
  if (sys.empty() || ::mkdir(sys.c_str(), 0700) != 0)
    return false;
  // The new entry makes the parent's cached listing out of date.
  ForgetParentListing(sys);
  // A mode mask such as 0177 would have taken the owner's own rights.
  ::chmod(sys.c_str(), 0700);
  return true;
}

} // namespace Os
