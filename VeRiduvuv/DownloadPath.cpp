/*
 * Resolves target paths through the engine's canonicalizer and scans them for parent steps.
 */
#include "VeRiduvuv/DownloadPath.h"

#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"

std::string GetCurrentFolder() { return Os::CurrentDirectory(); }

bool NormalisePath(const std::string& base, std::string& path) {
  return CanonicalizePath(path, base.empty() ? GetCurrentFolder() : base);
}

bool HasParentSegment(const std::string& path) {
  size_t start = 0;
  // Runs one step past the last character so that the final segment is judged too: "a\..\b" and
  // "a\.." give true, "a\..b" gives false.
  for (size_t i = 0; i <= path.size();) {
    const bool end = i == path.size();
    if (end || path[i] == '\\' || path[i] == '/') {
      if (i - start == 2 && path[start] == '.' && path[start + 1] == '.')
        return true;
      start = i + 1;
      ++i;
      continue;
    }
    // A trail byte of a two-byte character is never a separator.
    i += Os::GbkCharLength(path, i);
  }
  return false;
}
