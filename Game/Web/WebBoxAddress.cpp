/*
 * Sorts addresses into those a box may show and those it may not. Web addresses pass through
 * unchanged. A file address is turned into a system path, spelled again as an escaped file address
 * and compared with the test folder spelled by the same helper, so both sides use the same
 * escapes. The form ToLoad returns begins with the same folder prefix that MayNavigate looks for.
 */
#include "Game/Web/WebBoxAddress.h"

#include "Core/Base/FileHelpers.h"
#include "Platform/Desktop/OpenAddress.h"
#include "Platform/Os/SystemPath.h"

#include <cctype>
#include <cstdio>

namespace WebBoxAddress {
namespace {

// The casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
// Text shorter than the prefix does not match.
bool StartsNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// A system path as a file address, bytes outside the plain set escaped.
std::string FileAddressOf(const std::string& systemPath) {
  std::string out = "file://";
  for (unsigned char c : systemPath) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminator: a space becomes "%20".
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

// The test page folder as the browser spells addresses below it.
std::string TestFolderAddress() {
  const std::string folder = Os::ToSystemPath(GetExePath() + "\\WebTest");
  // The closing slash makes the prefix test stop at the folder's own name, so a sibling such as
  // "WebTest2" does not match.
  return folder.empty() ? std::string() : FileAddressOf(folder) + "/";
}

bool IsWebAddress(const std::string& address) {
  return address == "about:blank" || Desktop::IsOpenableAddress(address);
}

bool HasParentStep(const std::string& path) {
  for (size_t i = 0; i + 1 < path.size(); ++i)
    if (path[i] == '.' && path[i + 1] == '.' && (i == 0 || path[i - 1] == '/' || path[i - 1] == '\\') &&
        (i + 2 == path.size() || path[i + 2] == '/' || path[i + 2] == '\\'))
      return true;
  // An escaped dot is refused wherever it stands, even inside a file name.
  return path.find("%2e") != std::string::npos || path.find("%2E") != std::string::npos;
}

} // namespace

std::string ToLoad(const std::string& address, bool own) {
  if (IsWebAddress(address))
    return address;
  if (!own || !StartsNoCase(address, "file:"))
    return {};
  // "file:///" followed by a program path ("\opt\game\WebTest\a.html").
  std::string path = address.substr(5);
  // Leaves one leading separator: "///\opt\a.html" shrinks to "\opt\a.html", and "///opt/a.html"
  // to "/opt/a.html".
  while (path.size() > 1 && path[0] == '/' && (path[1] == '/' || path[1] == '\\'))
    path.erase(0, 1);
  if (path.size() > 1 && path[0] == '/' && path[1] == '\\')
    path.erase(0, 1);
  if (path.empty() || HasParentStep(path))
    return {};
  const std::string system = Os::ToSystemPath(path);
  if (system.empty())
    return {};
  const std::string load = FileAddressOf(system);
  const std::string folder = TestFolderAddress();
  if (folder.empty() || load.size() <= folder.size() || load.compare(0, folder.size(), folder) != 0)
    return {};
  return load;
}

bool MayNavigate(const std::string& address, bool asked, bool own) {
  if (IsWebAddress(address))
    return true;
  if (!asked || !own || !StartsNoCase(address, "file:") || HasParentStep(address))
    return false;
  const std::string folder = TestFolderAddress();
  return !folder.empty() && address.size() > folder.size() && address.compare(0, folder.size(), folder) == 0;
}

} // namespace WebBoxAddress
