#pragma once
// Record streams: a flat sequence of records, each a 12-byte header (id,
// extra, size; u32 little-endian) followed by size data bytes. A stream
// parses its data block into a list of records and hands out read cursors
// by record id; writers append records to a file or a memory buffer.
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/Pack/RDStreamCL.h"

struct StreamRecord {
  uint32_t id = 0;
  uint32_t extra = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr; // first data byte, inside the stream's block
};

class RDStreamOpeBase {
public:
  static constexpr uint32_t kHeaderSize = 12;

  virtual ~RDStreamOpeBase();
  virtual const char* GetName() const { return m_name.c_str(); }
  virtual const char* GetMode() const { return m_mode.c_str(); }
  virtual bool Open() { return false; }
  virtual bool Close() { return false; }
  virtual void ReadAll() {}
  virtual bool WriteRecord(const StreamRecord* record) { return false; }

  // A cursor over the data of the first record with this id, or empty. It
  // points into this stream's block, which must outlive it.
  boost::shared_ptr<RDStreamCL> GetRecord(uint32_t id) const;

  size_t GetRecordCount() const { return m_records.size(); }
  // The stream's data block: a memory stream's copy, or a file read whole.
  const uint8_t* GetData() const { return m_data.get(); }
  uint32_t GetDataLength() const { return m_dataLength; }

protected:
  RDStreamOpeBase() = default;
  RDStreamOpeBase(const RDStreamOpeBase&) = delete;
  RDStreamOpeBase& operator=(const RDStreamOpeBase&) = delete;

  // Source kind 1 with a private copy of the block; an empty stream of
  // kind 0 when data is null.
  void TakeCopy(uint32_t length, const uint8_t* data);
  // Fills the record list from the data block.
  void ParseRecords();
  void FreeData();

  int m_sourceKind = 0; // 0 a named file, 1 a memory block
  std::string m_name;
  std::string m_mode;
  FILE* m_file = nullptr;
  std::unique_ptr<uint8_t[]> m_data;
  uint32_t m_dataLength = 0;
  std::vector<StreamRecord> m_records;
};
