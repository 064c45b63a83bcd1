#pragma once
// A read cursor over the bytes of one record of a record stream. Readers
// read from data + position and move the position on themselves, or use
// Read, which never goes past the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>

class RDStreamCL {
public:
  // ownsData 1: data came from malloc and is freed with the last reference.
  RDStreamCL(const uint8_t* bytes, uint32_t length, uint32_t owns = 0) : data(bytes), size(length), ownsData(owns) {}
  ~RDStreamCL() {
    if (ownsData == 1)
      std::free(const_cast<uint8_t*>(data));
  }
  RDStreamCL(const RDStreamCL&) = delete;
  RDStreamCL& operator=(const RDStreamCL&) = delete;

  uint32_t Remaining() const { return position < size ? size - position : 0; }
  // Copies count bytes and advances; false, copying nothing, when fewer remain.
  bool Read(void* out, uint32_t count) {
    if (count > Remaining())
      return false;
    if (count != 0)
      std::memcpy(out, data + position, count);
    position += count;
    return true;
  }

  const uint8_t* data;
  uint32_t size;
  uint32_t position = 0;
  uint32_t ownsData;
};
