/*
 * Splits paths at their last separator and builds the launcher's own locations from the program
 * folder.
 */
#include "launcher/LauncherPaths.h"

#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"

namespace {

// The last separator, stepping over two-byte characters whose second byte
// may be '\'.
size_t LastSeparator(std::string_view path) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += Os::GbkCharLength(path, i)) {
    if (path[i] == '\\' || path[i] == '/')
      last = i;
  }
  return last;
}

} // namespace

std::string DirectoryOfPath(std::string_view path) {
  const size_t last = LastSeparator(path);
  // In "\opt\portico\Portico" the last separator is at index 12, so the first 13 characters,
  // "\opt\portico\", are kept; FileNameOfPath takes the rest, "Portico".
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string FileNameOfPath(std::string_view path) {
  const size_t last = LastSeparator(path);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(last + 1));
}

std::string WithoutTrailingSeparator(std::string path) {
  // The size test keeps a lone separator from becoming an empty path.
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
    path.pop_back();
  return path;
}

std::string GetExeFolder() { return GetExePath() + "\\"; }

// Only the file name is taken from the executable's path, so the result follows the program folder
// when that is moved.
std::string GetModulePath() { return GetExeFolder() + FileNameOfPath(Os::ExecutablePath()); }

std::string GetTempFolder() { return GetExeFolder() + "PorticoTemp\\"; }

std::string GetLogFilePath() { return GetExeFolder() + "PorticoLog.txt"; }
