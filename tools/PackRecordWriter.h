#pragma once
// Writes pack records (versions 0, 1 and 2) as a pack stores them, their
// part and cell tables, and the stored data of an image with compression
// 0 (stored), 1 (raw deflate) or 2 (LZMA).
#include <cstdint>
#include <span>
#include <vector>

#include "tools/BlockWriter.h"

namespace GameTools {

struct PackRecordFields {
  uint16_t version = 0; // 0 and 1: 40-byte header; 2: 48 bytes
  uint32_t id = 0;
  uint32_t format = 21; // 'DXT5' 0x35545844, 21 A8R8G8B8, 26 A4R4G4B4, ...
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t storedWidth = 0;
  uint16_t storedHeight = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint32_t dataOffset = 0; // relative to the start of the pack
  uint32_t packedSize = 0;
  uint32_t rawSize = 0;
  uint8_t tileExponent = 0;
  uint8_t compression = 0;
  int32_t embeddedOffset = -1; // version 2 only
  uint32_t embeddedSize = 0;   // version 2 only

  // 'DXT5': one entry per part (a table is written for two or more);
  // other formats: one cell per stored tile. The part count field is the
  // size of the list that the format uses.
  struct Part {
    uint8_t column = 0;
    uint8_t row = 0;
    uint32_t length = 0;
  };
  std::vector<Part> parts;
  std::vector<uint16_t> cells;
};

// A cell of the tile table: row in the high byte, column in the low byte.
constexpr uint16_t CellOf(uint8_t row, uint8_t column) { return static_cast<uint16_t>(row << 8 | column); }

// Header and table bytes of the record.
std::vector<uint8_t> EncodePackRecord(const PackRecordFields& fields);

// A 'DXT5' image made of part image files: sets the part list (lengths from
// the files) and returns the files back to back, the image's raw data.
std::vector<uint8_t> SetDxt5Parts(PackRecordFields& fields, const std::vector<PackRecordFields::Part>& positions,
                                  const std::vector<std::vector<uint8_t>>& files);

// The stored data of an image: encodes raw with the compression and sets
// the fields' compression, packed size and raw size to match.
std::vector<uint8_t> EncodeImageData(PackRecordFields& fields, BlockCompression compression,
                                     std::span<const uint8_t> raw);

} // namespace GameTools
