// Raw deflate and LZMA block decoding from arbitrary bytes into a buffer
// of exactly the requested size. The first byte picks the codec, the next
// three the output size (up to 1 MiB).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Pack/PackBlk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 1u << 20)
    return 0;
  const uint32_t room = (uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16) & 0xFFFFF;
  const uint8_t* source = data + 4;
  const uint32_t sourceLength = static_cast<uint32_t>(size - 4);
  std::vector<uint8_t> out(room);
  uint32_t length = room;
  switch (data[0] % 3) {
  case 0: InflateBlock(source, sourceLength, out.data(), &length); break;
  case 1: uncompress_my(out.data(), &length, source, sourceLength); break;
  default: LzmaUncompressBlock(source, sourceLength, out.data(), &length); break;
  }
  if (length > room)
    __builtin_trap();
  return 0;
}
