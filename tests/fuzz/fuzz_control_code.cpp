// Coded tags of display text (#NAME<KEY:VALUE,...>#) from arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "GUI/GUIStringParse.h"

// An input fails by trapping when a result breaks a rule that can be checked from the text alone.
// An input of size 0 still runs, with an empty name and text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 16)
    return 0;
  // The first byte splits off a name for IsLinkControl.
  const size_t split = size > 0 ? data[0] % 8 : 0;
  // First byte 11 in a 10-byte input gives split 3: the name takes bytes 1 to 3 and the text the
  // remaining 6.
  const std::string name(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                         size > 0 ? std::min(split, size - 1) : 0);
  const size_t offset = size > 0 ? 1 + std::min(split, size - 1) : 0;
  const std::string text(reinterpret_cast<const char*>(data) + offset, size - offset);
  // The text may hold NUL bytes, but the parser gets a C string, so its count is held against the
  // length before the first NUL.
  const size_t length = std::strlen(text.c_str());

  GUIStringParse::ControlCode code;
  const int32_t used = GUIStringParse::ParseControlCode(text.c_str(), code);
  if (used < 0 || size_t(used) > length || (used > 0) != (length > 0 && text[0] == '#'))
    __builtin_trap();
  size_t collected = code.name.size();
  for (const auto& [key, value] : code.data) {
    if (key.empty() || key.find_first_of(",:") != std::string::npos || value.find_first_of(",:") != std::string::npos)
      __builtin_trap();
    collected += key.size() + value.size();
  }
  // Name, keys and values are separate pieces of the consumed characters, so together they cannot
  // be longer.
  if (used > 0 && collected > size_t(used))
    __builtin_trap();
  const bool link = GUIStringParse::IsLinkControl(text.c_str(), name.c_str());
  if (link && (text.empty() || text[0] != '#' || text.compare(1, std::strlen(name.c_str()), name.c_str()) != 0))
    __builtin_trap();
  const std::string transfer = GUIStringParse::MakeTransferLink(code, int32_t(size), (size & 1) != 0);
  if (!transfer.empty() && (transfer.front() != '<' || transfer.back() != '>'))
    __builtin_trap();
  int32_t number = 0;
  GUIStringParse::ReadNumber(text, &number);
  return 0;
}
