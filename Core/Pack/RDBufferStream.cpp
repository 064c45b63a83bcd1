/*
 * Parses records from a private copy of a memory block and serializes new records into a separate,
 * growing buffer. The two sides do not meet: written records are not added to the parsed ones, and
 * Close frees the copy but keeps the write buffer.
 */
#include "Core/Pack/RDBufferStream.h"

#include <cstring>

RDBufferStream::RDBufferStream(uint32_t length, const uint8_t* data) { TakeCopy(length, data); }

bool RDBufferStream::Open() {
  ParseRecords();
  return true;
}

bool RDBufferStream::Close() {
  FreeData();
  return true;
}

void RDBufferStream::ReadAll() { ParseRecords(); }

bool RDBufferStream::WriteRecord(const StreamRecord* record) {
  if (record == nullptr)
    return false;
  if (record->data == nullptr && record->size != 0)
    return false;
  const uint64_t need = uint64_t(kHeaderSize) + record->size;
  if (uint64_t(m_used) + need > UINT32_MAX)
    return false;

  if (!m_writeBuffer) {
    m_writeBuffer.reset(new uint8_t[kInitialCapacity]);
    m_capacity = m_free = kInitialCapacity;
    m_used = 0;
  }
  // With 4096 bytes of capacity, 4000 used and 5012 needed, doubling to 8192 leaves only 4192, so
  // it goes on to 16384.
  if (m_free < need) {
    uint64_t capacity = m_capacity;
    while (capacity - m_used < need)
      capacity *= 2;
    // The last doubling may pass 4 GiB; the record itself still fits below.
    if (capacity > UINT32_MAX)
      capacity = UINT32_MAX;
    boost::shared_array<uint8_t> grown(new uint8_t[static_cast<size_t>(capacity)]);
    std::memcpy(grown.get(), m_writeBuffer.get(), m_used);
    m_writeBuffer = grown;
    m_capacity = static_cast<uint32_t>(capacity);
    m_free = m_capacity - m_used;
  }

  uint8_t* out = m_writeBuffer.get() + m_used;
  const uint32_t fields[3] = {record->id, record->extra, record->size};
  // Stores each field lowest byte first, the order ParseRecords loads.
  for (int i = 0; i < 3; ++i)
    for (int b = 0; b < 4; ++b)
      out[4 * i + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
  if (record->size != 0)
    std::memcpy(out + kHeaderSize, record->data, record->size);
  m_used += static_cast<uint32_t>(need);
  m_free -= static_cast<uint32_t>(need);
  return true;
}
