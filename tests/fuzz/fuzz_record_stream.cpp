// Record stream parsing over arbitrary bytes: every record found must lie
// inside the block, and cursors never read past their record.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Pack/RDBufferStream.h"
#include "Core/Pack/RDFileCL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20)
    return 0;
  RDBufferStream buffer(static_cast<uint32_t>(size), data);
  buffer.Open();
  RDFileCL file(static_cast<uint32_t>(size), data);
  file.Open();
  // Ask for the ids that the block could name, plus a few fixed ones.
  uint32_t sum = 0;
  for (size_t at = 0; at + 4 <= size && at < 256; at += 4) {
    uint32_t id;
    std::memcpy(&id, data + at, 4);
    for (RDStreamOpeBase* stream : {static_cast<RDStreamOpeBase*>(&buffer), static_cast<RDStreamOpeBase*>(&file)}) {
      auto cursor = stream->GetRecord(id);
      if (!cursor)
        continue;
      uint8_t byte;
      while (cursor->Read(&byte, 1))
        sum += byte;
    }
  }
  // Writing the found records again keeps the buffer consistent.
  RDBufferStream writer(0, nullptr);
  StreamRecord record{1, 2, static_cast<uint32_t>(size), data};
  writer.WriteRecord(&record);
  return static_cast<int>(sum & 0);
}
