/*
 * Reads a whole file into memory and parses it as records, or parses a copied memory block,
 * depending on m_sourceKind. Writing goes straight to the open file and leaves the parsed records
 * unchanged. Open must succeed on a named file before ReadAll or WriteRecord can do anything.
 */
#include "Core/Pack/RDFileCL.h"

#include <cctype>
#include <climits>

#include "Platform/Os/SystemPath.h"

RDFileCL::RDFileCL(const char* name, const char* mode) {
  m_sourceKind = 0;
  m_name = name != nullptr ? name : "";
  m_mode = mode != nullptr ? mode : "";
}

RDFileCL::RDFileCL(uint32_t length, const uint8_t* data) { TakeCopy(length, data); }

RDFileCL::~RDFileCL() { Close(); }

bool RDFileCL::Open() {
  if (m_sourceKind == 1) {
    ParseRecords();
    return true;
  }
  // Reopening first closes the earlier handle and drops its records.
  Close();
  if (m_name.empty())
    return false;
  // fopen wants a lower-case mode; the stream's mode is kept lower-cased.
  for (char& c : m_mode)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  m_file = Os::OpenFile(m_name, m_mode.c_str());
  if (m_file == nullptr)
    return false;
  // The result of reading is not reported: an empty file still opens successfully, with no
  // records.
  if (m_mode.find('r') != std::string::npos)
    ReadAll();
  return true;
}

bool RDFileCL::Close() {
  if (m_file != nullptr) {
    std::fclose(m_file);
    // Must become null, or the base destructor would close the file a second time.
    m_file = nullptr;
  }
  FreeData();
  return true;
}

void RDFileCL::ReadAll() {
  if (m_file == nullptr)
    return;
  if (std::fseek(m_file, 0, SEEK_END) != 0)
    return;
  const long size = std::ftell(m_file);
  // The block length is a 32-bit count; larger files are not record streams.
  if (size <= 0 || static_cast<unsigned long>(size) > UINT32_MAX)
    return;
  if (std::fseek(m_file, 0, SEEK_SET) != 0)
    return;
  // Old records are dropped only once the size is known and the rewind has worked; an earlier
  // return keeps them.
  FreeData();
  m_data.reset(new uint8_t[static_cast<size_t>(size)]);
  // Only the bytes actually read are parsed.
  m_dataLength = static_cast<uint32_t>(std::fread(m_data.get(), 1, static_cast<size_t>(size), m_file));
  ParseRecords();
}

bool RDFileCL::WriteRecord(const StreamRecord* record) {
  if (m_file == nullptr || record == nullptr)
    return false;
  if (record->data == nullptr && record->size != 0)
    return false;
  uint8_t header[kHeaderSize];
  const uint32_t fields[3] = {record->id, record->extra, record->size};
  for (int i = 0; i < 3; ++i)
    for (int b = 0; b < 4; ++b)
      header[4 * i + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
  if (std::fwrite(header, 1, kHeaderSize, m_file) != kHeaderSize)
    return false;
  if (record->size != 0 && std::fwrite(record->data, 1, record->size, m_file) != record->size)
    return false;
  return true;
}
