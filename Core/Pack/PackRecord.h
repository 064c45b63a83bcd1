#pragma once
// The description of one image of a resource pack: a fixed header (id,
// format, sizes, draw offset, where the stored data lies and how it is
// compressed) followed by the table of its tiles or parts.
//
// Stored layout, little-endian: a 40-byte header for record versions 0 and
// 1, 48 bytes for version 2 (which adds the embedded offset and size of the
// image inside a data block shared by an animation's frames); then, for
// format 'DXT5' with two or more parts, part count 8-byte part entries, and
// for every other format part count u16 cells (high byte row, low byte
// column). The version is a property of the pack, set before reading.
#include <cstdint>
#include <memory>

struct PackPart {
  uint8_t column = 0; // in units of 256 pixels
  uint8_t row = 0;
  uint16_t reserved = 0;
  uint32_t length = 0; // byte length of the part's image file
};

class PackRecord {
public:
  static constexpr uint32_t kFormatDxt5 = 0x35545844; // 'DXT5': whole image files
  static constexpr uint32_t kFormatA8R8G8B8 = 21;     // 4 bytes per pixel
  static constexpr uint32_t kFormatA4R4G4B4 = 26;
  static constexpr uint32_t kHeaderSize = 40;   // versions 0 and 1
  static constexpr uint32_t kHeaderSizeV2 = 48; // version 2
  static constexpr uint8_t kCompressionDeflate = 1;
  static constexpr uint8_t kCompressionLzma = 2;

  PackRecord() = default;
  PackRecord(const PackRecord&) = delete;
  PackRecord& operator=(const PackRecord&) = delete;

  // Reads header and table from the record's stored bytes (length of them
  // available) according to `version`, then makes the data offset absolute
  // by adding the base offset. False, leaving the record as it was, when the
  // bytes end before the table does, the version is unknown or the absolute
  // offset would pass 4 GiB.
  bool ReadFromBuffer(const uint8_t* data, uint32_t length);
  // Copies everything but the base offset into dest, with owned copies of
  // the tables that the format and part count call for.
  static void CopyFrom(PackRecord& dest, const PackRecord& source);
  void ClearFrames();
  // Bytes of one tile: (2^tile exponent)^2 x 4 for format 21, x 2 otherwise;
  // 0 for an exponent too large to give a 32-bit size.
  static int32_t TileByteSize(const PackRecord& record);
  // Bytes a stored record of this version, format and part count occupies.
  static uint32_t StoredSize(uint16_t version, uint32_t format, uint16_t partCount);

  bool HasPartTable() const { return format == kFormatDxt5 && partCount > 1; }
  bool HasCellTable() const { return format != kFormatDxt5 && partCount > 0; }

  uint32_t id = 0;
  uint32_t format = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t storedWidth = 0;
  uint16_t storedHeight = 0;
  uint16_t partCount = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint16_t reserved1 = 0;
  uint32_t dataOffset = 0xFFFFFFFFu; // absolute once read
  uint32_t packedSize = 0;
  uint32_t rawSize = 0;
  uint8_t tileExponent = 0;
  uint8_t compression = 0;
  uint16_t reserved2 = 0;

  uint32_t baseOffset = 0;           // position of the record's pack in its container
  std::unique_ptr<uint16_t[]> cells; // partCount cells, or none
  std::unique_ptr<PackPart[]> parts; // partCount parts, or none
  uint8_t containerNumber = 0;
  bool secondFolder = false; // from the area pack folder
  uint16_t version = 0;
  uint32_t embeddedSize = 0;
  int32_t embeddedOffset = -1;
};
