// Response heads from a server: the status line and header lines are parsed
// without reading outside the text, every stored name is a real header name,
// the body framing is decided (a counted one always has its length), and
// the Keep-Alive value reader accepts anything.
#include "VeRiduvuv/HttpAddress.h"
#include "VeRiduvuv/HttpResponseHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  HttpResponseHead head;
  ParseResponseHead(text, head);
  for (const auto& [name, value] : head.headers) {
    if (name.empty() || name.find_first_of(" \t\r\n:") != std::string::npos)
      std::abort();
    if (!value.empty() && (value.front() == ' ' || value.back() == ' ' || value.find('\n') != std::string::npos))
      std::abort();
    if (head.Header(name) != value)
      std::abort();
  }
  const BodyFramingOfHead framing = FramingOf(head);
  if (framing.framing == BodyFraming::Counted && !framing.conflicting && framing.lengthText.empty())
    std::abort();
  int maximum = -1, timeout = -1;
  ParseKeepAliveParam(std::string(text), &maximum, &timeout);
  if (maximum < -1 || timeout < -1)
    std::abort();
  return 0;
}
