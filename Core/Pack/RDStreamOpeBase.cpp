/*
 * Holds one memory block and splits it into records that point into it rather than owning their
 * bytes. TakeCopy or a derived class fills the block, ParseRecords builds the list, and GetRecord
 * hands out cursors.
 */
#include "Core/Pack/RDStreamOpeBase.h"

#include <cstring>

#include "Core/Base/LittleEndian.h"

RDStreamOpeBase::~RDStreamOpeBase() {
  if (m_file != nullptr)
    std::fclose(m_file);
}

// The first record wins when ids repeat. The cursor does not own its bytes, so it must not be used
// after FreeData.
boost::shared_ptr<RDStreamCL> RDStreamOpeBase::GetRecord(uint32_t id) const {
  for (const StreamRecord& record : m_records)
    if (record.id == id)
      return boost::shared_ptr<RDStreamCL>(new RDStreamCL(record.data, record.size, 0));
  return {};
}

void RDStreamOpeBase::TakeCopy(uint32_t length, const uint8_t* data) {
  FreeData();
  if (data == nullptr) {
    m_sourceKind = 0;
    return;
  }
  m_sourceKind = 1;
  m_data.reset(new uint8_t[length == 0 ? 1 : length]);
  if (length != 0)
    std::memcpy(m_data.get(), data, length);
  m_dataLength = length;
}

void RDStreamOpeBase::ParseRecords() {
  m_records.clear();
  if (!m_data || m_dataLength == 0)
    return;
  const uint8_t* block = m_data.get();
  // Positions and sizes in 64 bits: a size near 4 GiB must not wrap round
  // into a "fitting" record.
  const uint64_t length = m_dataLength;
  uint64_t p = 0;
  while (length - p >= kHeaderSize) {
    const uint8_t* header = block + p;
    StreamRecord record;
    record.id = LoadU32(header);
    record.extra = LoadU32(header + 4);
    record.size = LoadU32(header + 8);
    // A record claiming 21 bytes with 20 left ends the parse; those before it are kept.
    if (kHeaderSize + uint64_t(record.size) > length - p)
      break;
    record.data = header + kHeaderSize;
    m_records.push_back(record);
    p += kHeaderSize + uint64_t(record.size);
  }
}

void RDStreamOpeBase::FreeData() {
  m_data.reset();
  m_dataLength = 0;
  m_records.clear();
}
