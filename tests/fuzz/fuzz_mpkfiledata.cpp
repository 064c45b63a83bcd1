// The pack list "MPKFileData.xml" from arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/PackIndex/MPKFileData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 16)
    return 0;
  MPKInfoTable table;
  ParseMPKFileData(reinterpret_cast<const char*>(data), size, table);
  // strnlen stops at the field's size, so a text without a terminator is caught here, not read
  // past its end.
  for (const auto& [pack, info] : table)
    if (strnlen(info.md5, sizeof info.md5) > 16)
      __builtin_trap();
  return 0;
}
