// Addresses and redirect locations from outside: splitting, escaping,
// unescaping and resolving stay inside their texts; an accepted host can go
// into a request line as it stands; a resolved redirect is an http address
// without ".." steps.
#include "VeRiduvuv/DownloadPath.h"
#include "VeRiduvuv/HttpAddress.h"
#include "VeRiduvuv/TextConvert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('|');
  const std::string first = input.substr(0, cut);
  const std::string second = cut == std::string::npos ? std::string("http://h/a/b/x.mpk") : input.substr(cut + 1);

  int port = 0;
  std::string path, host, file;
  std::string rest = first;
  RemoveProtoPrefix(rest);
  if (SplitUrl(rest, &port, &path, &host, &file)) {
    if (port < 1 || port > 65535 || host.empty())
      std::abort();
    for (unsigned char c : host)
      if (c <= 0x20 || c == 0x7F)
        std::abort();
    // What goes on the request line holds no blank and no control byte.
    for (unsigned char c : UrlEncode(path))
      if (c <= 0x20 || c >= 0x7F)
        std::abort();
  }
  UrlDecode(first);
  GetReferer(first);
  HasParentSegment(first);

  const std::string target = GetRedirectUrl(first, second);
  if (!target.empty()) {
    if (!HasProtoPrefix(target))
      std::abort();
    // A relative reference never leaves ".." steps behind.
    if (!HasProtoPrefix(first) && first.rfind("//", 0) != 0) {
      std::string p = target.substr(7);
      p = p.substr(0, p.find('?'));
      const size_t slash = p.find('/');
      if (slash != std::string::npos) {
        p = p.substr(slash) + "/";
        if (p.find("/../") != std::string::npos || p.find("/./") != std::string::npos)
          std::abort();
      }
    }
  }
  return 0;
}
