/*
 * Checks a web address, looks for xdg-open and starts it with the address as its single argument.
 * OpenAddress searches PATH anew on each call, in PATH order, and gives false as soon as one of
 * these steps fails.
 */
#include "Platform/Desktop/OpenAddress.h"

#include "Platform/Desktop/ProgramStart.h"
#include "Platform/Os/SystemPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace Desktop {
namespace {

// Only the text is folded to lower case, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

// xdg-open's system path from PATH; empty when there is none.
std::string FindOpener() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (folder.empty() || folder[0] != '/') // a relative PATH entry is never trusted
      continue;
    const std::string candidate = folder + "/xdg-open";
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

} // namespace

bool IsOpenableAddress(std::string_view address) {
  const size_t scheme = StartsWithNoCase(address, "http://") ? 7 : StartsWithNoCase(address, "https://") ? 8 : 0;
  if (scheme == 0 || address.size() == scheme)
    return false;
  for (char c : address) {
    // Where char is signed, bytes from 0x80 up would be negative and count as blanks; the cast
    // lets UTF-8 text through.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F)
      return false;
  }
  return true;
}

bool OpenAddress(std::string_view address) {
  if (!IsOpenableAddress(address))
    return false;
  const std::string opener = FindOpener();
  if (opener.empty())
    return false;
  // StartProgram takes a program path and converts it back itself.
  return StartProgram(Os::FromSystemPath(opener), {std::string(address)}) != 0;
}

} // namespace Desktop
