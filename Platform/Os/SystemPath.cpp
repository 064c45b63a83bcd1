#include "Platform/Os/SystemPath.h"

#include "Platform/Os/TextCodec.h"

#include <climits>
#include <unistd.h>

namespace Os {

const std::string& ExecutableDirectory() {
  static const std::string dir = [] {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string sys = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("/");
    size_t slash = sys.rfind('/');
    sys = slash == std::string::npos || slash == 0 ? std::string() : sys.substr(0, slash);
    return FromSystemPath(sys);
  }();
  return dir;
}

std::string ToSystemPath(std::string_view programPath) {
  std::string utf8 = Utf8FromGbk(programPath);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  return utf8;
}

std::string FromSystemPath(std::string_view systemPath) {
  std::string gbk = GbkFromUtf8(systemPath);
  for (char& c : gbk)
    if (c == '/') c = '\\';
  return gbk;
}

FILE* OpenFile(std::string_view programPath, const char* mode) {
  return std::fopen(ToSystemPath(programPath).c_str(), mode);
}

} // namespace Os
