// Download addresses a web page hands the launcher (DownDLQ, the update
// description's URL): any bytes, as program text, must come out of the
// address preparation as printable ASCII within three times the UTF-8
// length, and the file name taken from them must be one plain name or none.
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "launcher/INetDownLoad.h"
#include "launcher/PorticoDlg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);

  std::string url = LowerSingleByteLetters(address);
  if (url.size() != address.size())
    std::abort();
  const int slashes = ToForwardSlashes(url);
  if (slashes < 0 || url.size() != address.size())
    std::abort();
  const std::string wire = EscapeUrl(url);
  if (wire.size() > 3 * Os::Utf8FromGbk(url).size())
    std::abort();
  for (const char c : wire) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x21 || b > 0x7E || c == ' ' || c == '#' || c == '[' || c == '{' || c == ';')
      std::abort();
  }

  // A separator byte may be the second half of a two-byte character (which
  // the file system never sees as one); single-byte ones must not be there.
  const std::string name = CPorticoDlg::GameFileNameOf(address);
  if (!name.empty() && name[0] == '.')
    std::abort();
  for (size_t i = 0; i < name.size(); i += Os::GbkCharLength(name, i)) {
    if (Os::GbkCharLength(name, i) == 1 && std::string_view("/\\?#").find(name[i]) != std::string_view::npos)
      std::abort();
  }
  if (Os::Utf8FromGbk(name).find_first_of("/\\") != std::string::npos)
    std::abort(); // one component on disk too
  return 0;
}
