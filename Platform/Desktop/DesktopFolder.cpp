/*
 * Finds the user's desktop folder and returns it as a program path. DesktopFolder takes the home
 * folder from HomeFolder, reads user-dirs.dirs from the configuration folder and has
 * DesktopDirFromUserDirs pick the setting out of its text; if that yields nothing, it falls back
 * on Desktop below home. Paths stay in system form until the last step, and environment and file
 * are read anew on each call.
 */
#include "Platform/Desktop/DesktopFolder.h"

#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>

namespace Desktop {
namespace {

// HOME counts only when it is absolute; otherwise the user database is asked. The result is copied
// into a string before buf, which holds the text pw_dir points to, goes away.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/')
    return home;
  passwd pw{};
  passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

std::string_view TrimLineBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

} // namespace

std::string DesktopDirFromUserDirs(std::string_view text, std::string_view home) {
  std::string found;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = TrimLineBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
    if (line.substr(0, kKey.size()) != kKey)
      continue;
    // The test above matches only a prefix; requiring '=' next rejects longer names such as
    // XDG_DESKTOP_DIRS.
    line = TrimLineBlanks(line.substr(kKey.size()));
    if (line.empty() || line.front() != '=')
      continue;
    line = TrimLineBlanks(line.substr(1));
    if (line.size() < 2 || line.front() != '"')
      continue;
    std::string value;
    bool closed = false;
    for (size_t i = 1; i < line.size(); ++i) {
      char c = line[i];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && i + 1 < line.size())
        c = line[++i];
      value += c;
    }
    if (!closed)
      continue;
    constexpr std::string_view kHome = "$HOME";
    std::string path;
    // $HOME must be the whole value or be followed by a slash: with home /home/u, $HOME/Desk
    // becomes /home/u/Desk, while $HOMER/Desk is refused.
    if (value.compare(0, kHome.size(), kHome) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
      if (home.empty())
        continue;
      path = std::string(home) + value.substr(kHome.size());
    } else if (!value.empty() && value.front() == '/') {
      path = value;
    } else {
      continue;
    }
    // The size test keeps the root folder from shrinking to an empty path.
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    found = path; // the last setting counts, as the shell that reads it would
  }
  return found;
}

std::string DesktopFolder() {
  const std::string home = HomeFolder();
  std::string sys;
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::string config = configHome && configHome[0] == '/' ? std::string(configHome)
                       : home.empty()                     ? std::string()
                                                          : home + "/.config";
  if (!config.empty()) {
    if (auto bytes = Os::ReadWholeFile(Os::FromSystemPath(config + "/user-dirs.dirs"))) {
      if (bytes->size() <= 1 << 20)
        sys =
            DesktopDirFromUserDirs(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), home);
    }
  }
  if (sys.empty() && !home.empty())
    sys = home + "/Desktop";
  if (sys.empty())
    return {};
  std::string program = Os::FromSystemPath(sys);
  // A configured folder that does not exist ends in an empty result; Desktop below home is not
  // tried in its place.
  if (!Os::QueryPath(program).isDirectory)
    return {};
  return program;
}

} // namespace Desktop
