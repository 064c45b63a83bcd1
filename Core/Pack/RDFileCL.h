#pragma once
// A record stream over a file opened through the C runtime, or over a
// private copy of a memory block.
#include <cstdint>

#include "Core/Pack/RDStreamOpeBase.h"

class RDFileCL : public RDStreamOpeBase {
public:
  // A named file (program path) and an fopen mode; nothing is opened yet.
  RDFileCL(const char* name, const char* mode);
  // A copy of the block; an empty named-kind stream when data is null.
  RDFileCL(uint32_t length, const uint8_t* data);
  ~RDFileCL() override;

  // Memory: parses the records. File: opens it with the mode (lower-cased)
  // and, for a mode with "r", reads and parses the whole file.
  bool Open() override;
  bool Close() override;
  void ReadAll() override;
  // Appends a record to the open file; false without an open file or when
  // the bytes could not all be written.
  bool WriteRecord(const StreamRecord* record) override;
};
