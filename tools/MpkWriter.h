#pragma once
// Writer of ".mpk" packs: a 24-byte header, the stored data blocks, the
// records, and a directory of {id, record offset, record size} sorted by id.
// Records come encoded (header and tables); their data offset field is
// filled in here with the position of the data block they point at.
#include <cstdint>
#include <string>
#include <vector>

namespace GameTools {

class MpkWriter {
public:
  // Every record of a pack has the pack's record version (0, 1 or 2).
  explicit MpkWriter(uint16_t version) : version_(version) {}

  // Adds a stored data block; returns its handle for AddRecord. Several
  // records may share one block (the frames of a version 2 animation).
  uint32_t AddData(std::vector<uint8_t> stored);
  // Adds an encoded record that points at data block `data`.
  void AddRecord(uint32_t id, std::vector<uint8_t> record, uint32_t data);

  std::vector<uint8_t> Build() const;

  // The pack's file in a pack folder: "<folder>\012345.mpk" below
  // 100,000, "<folder>\512345.mpk" from there on.
  static std::string FileName(const std::string& folder, uint32_t pack);
  // Writes bytes to a program-form path, creating its folder. False on
  // any failure.
  static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

private:
  struct Record {
    uint32_t id;
    std::vector<uint8_t> bytes;
    uint32_t data;
  };
  uint16_t version_;
  std::vector<std::vector<uint8_t>> data_;
  std::vector<Record> records_;
};

} // namespace GameTools
