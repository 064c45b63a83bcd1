#pragma once
// A record stream over a private copy of a memory block, which also
// collects written records in a growing buffer (4096 bytes at first,
// doubled as needed).
#include <boost/shared_array.hpp>

#include <cstdint>

#include "Core/Pack/RDStreamOpeBase.h"

class RDBufferStream : public RDStreamOpeBase {
public:
  static constexpr uint32_t kInitialCapacity = 4096;

  RDBufferStream(uint32_t length, const uint8_t* data);

  bool Open() override;
  bool Close() override;
  void ReadAll() override;
  // Appends the record to the write buffer; false only when the buffer
  // would pass 4 GiB or the record has size bytes but no data.
  bool WriteRecord(const StreamRecord* record) override;

  // The written records, back to back: the first GetUsed() bytes.
  const boost::shared_array<uint8_t>& GetWriteBuffer() const { return m_writeBuffer; }
  uint32_t GetUsed() const { return m_used; }
  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetFree() const { return m_free; }

private:
  boost::shared_array<uint8_t> m_writeBuffer;
  uint32_t m_used = 0;
  uint32_t m_capacity = 0;
  uint32_t m_free = 0;
};
