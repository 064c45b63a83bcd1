// The launcher's update description from a web site: any bytes read as
// key=value lines must stay inside their buffer, and every key a line gives
// must answer its value.
#include "launcher/KeyValueFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CKeyValueFile file;
  file.LoadText(text);
  for (const char* key : {"MD5", "md5", "URL", "url", "KJFS", "kjfs", ""})
    (void)file.GetValue(key);
  // The last line's key, as the reader's rules give it, must be found.
  const size_t start = text.find_last_of("\r\n");
  std::string line(text.substr(start == std::string_view::npos ? 0 : start + 1));
  while (!line.empty() && line.front() == ' ')
    line.erase(0, 1);
  const size_t eq = line.find('=');
  if (!line.empty() && line.front() != ';' && eq != std::string::npos) {
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ')
      key.pop_back();
    if (file.GetValues(key) == nullptr)
      std::abort();
  }
  return 0;
}
