// Pack record headers and tables from arbitrary bytes. The first byte picks
// the record version, the next four the pack's base offset.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Pack/PackRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || size > 1u << 20)
    return 0;
  PackRecord record;
  record.version = data[0] % 4;
  std::memcpy(&record.baseOffset, data + 1, 4);
  // An exact-size copy, so that reading one byte too far is caught.
  const uint32_t length = static_cast<uint32_t>(size - 5);
  uint8_t* bytes = new uint8_t[length ? length : 1];
  std::memcpy(bytes, data + 5, length);
  uint32_t sum = 0;
  if (record.ReadFromBuffer(bytes, length)) {
    if (record.parts)
      for (uint32_t i = 0; i < record.partCount; ++i)
        sum += record.parts[i].length;
    if (record.cells)
      for (uint32_t i = 0; i < record.partCount; ++i)
        sum += record.cells[i];
    PackRecord copy;
    PackRecord::CopyFrom(copy, record);
    sum += static_cast<uint32_t>(PackRecord::TileByteSize(copy));
  }
  delete[] bytes;
  return static_cast<int>(sum & 0);
}
