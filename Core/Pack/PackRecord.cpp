/*
 * Turns the stored bytes of a pack record into a PackRecord, copies records, and computes stored
 * and tile sizes. ReadFromBuffer depends on version and baseOffset being set beforehand: the first
 * selects the header layout, the second turns the stored data offset into an absolute one. Format
 * and part count then decide which table, if any, follows the header, and StoredSize applies the
 * same rule so that the length check covers what is read.
 */
#include "Core/Pack/PackRecord.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "Core/Base/LittleEndian.h"
#include "Core/Log/CatchAll.h"

namespace {

// The stored header's first 36 bytes (id to raw size) are laid out as the
// members from `id` to `rawSize`: on a little-endian machine one copy reads
// them all.
constexpr size_t kSharedHeaderBytes = 36;
// Settled at compile time: moving a member within this range makes it false, and ReadFromBuffer
// falls back to reading field by field.
constexpr bool kHeaderCopies = std::endian::native == std::endian::little && offsetof(PackRecord, id) == 0 &&
                               offsetof(PackRecord, format) == 4 && offsetof(PackRecord, width) == 8 &&
                               offsetof(PackRecord, height) == 10 && offsetof(PackRecord, storedWidth) == 12 &&
                               offsetof(PackRecord, storedHeight) == 14 && offsetof(PackRecord, partCount) == 16 &&
                               offsetof(PackRecord, offsetX) == 18 && offsetof(PackRecord, offsetY) == 20 &&
                               offsetof(PackRecord, reserved1) == 22 && offsetof(PackRecord, dataOffset) == 24 &&
                               offsetof(PackRecord, packedSize) == 28 && offsetof(PackRecord, rawSize) == 32;

} // namespace

// Version 2 with DXT5 and 3 parts takes 48 + 3 * 8 = 72 bytes; version 1 with format 21 and 6
// cells takes 40 + 6 * 2 = 52. A DXT5 record with one part has no table.
uint32_t PackRecord::StoredSize(uint16_t version, uint32_t format, uint16_t partCount) {
  const uint32_t header = version == 2 ? kHeaderSizeV2 : kHeaderSize;
  if (format == kFormatDxt5)
    return header + (partCount > 1 ? partCount * 8u : 0u);
  return header + partCount * 2u;
}

bool PackRecord::ReadFromBuffer(const uint8_t* data, uint32_t length) {
  RD_TRY
  if (data == nullptr || version > 2)
    return false;
  const uint32_t headerSize = version == 2 ? kHeaderSizeV2 : kHeaderSize;
  if (length < headerSize)
    return false;
  // Format and count go into locals first, because the table length depends on them and the record
  // must stay untouched until the checks have passed.
  const uint32_t newFormat = LoadU32(data + 4);
  const uint16_t newPartCount = LoadU16(data + 16);
  if (length < StoredSize(version, newFormat, newPartCount))
    return false;
  // Added in 64 bits so that an overflow shows: 0xFFFFFFF0 + 0x20 is refused instead of wrapping
  // to 0x10.
  const uint64_t absoluteOffset = uint64_t(LoadU32(data + 24)) + baseOffset;
  if (absoluteOffset > UINT32_MAX)
    return false;

  // The old tables were sized for the old part count, and the new record may have none.
  ClearFrames();
  if constexpr (kHeaderCopies) {
    // This also copies the stored, still relative data offset, which the assignment at the end
    // replaces.
    std::memcpy(&id, data, kSharedHeaderBytes);
  } else {
    id = LoadU32(data);
    format = newFormat;
    width = LoadU16(data + 8);
    height = LoadU16(data + 10);
    storedWidth = LoadU16(data + 12);
    storedHeight = LoadU16(data + 14);
    partCount = newPartCount;
    offsetX = static_cast<int16_t>(LoadU16(data + 18));
    offsetY = static_cast<int16_t>(LoadU16(data + 20));
    reserved1 = LoadU16(data + 22);
    packedSize = LoadU32(data + 28);
    rawSize = LoadU32(data + 32);
  }
  // Version 2 inserts 8 bytes at offset 36, which moves the tile exponent from 36 to 44 and the
  // compression byte from 37 to 45.
  if (version == 2) {
    embeddedOffset = static_cast<int32_t>(LoadU32(data + 36));
    embeddedSize = LoadU32(data + 40);
    tileExponent = data[44];
    compression = data[45];
    reserved2 = LoadU16(data + 46);
  } else {
    // Only version 2 records pick their image out of a shared block; a
    // record object read again under an older version must not keep one.
    embeddedOffset = -1;
    embeddedSize = 0;
    tileExponent = data[36];
    compression = data[37];
    reserved2 = LoadU16(data + 38);
  }

  const uint8_t* table = data + headerSize;
  // Tests the format and part count just read, so it must follow the header. StoredSize has
  // already proved that the whole table lies within length.
  if (HasPartTable()) {
    parts.reset(new PackPart[partCount]);
    for (uint32_t i = 0; i < partCount; ++i, table += 8) {
      parts[i].column = table[0];
      parts[i].row = table[1];
      parts[i].reserved = LoadU16(table + 2);
      parts[i].length = LoadU32(table + 4);
    }
  } else if (HasCellTable()) {
    cells.reset(new uint16_t[partCount]);
    for (uint32_t i = 0; i < partCount; ++i, table += 2)
      cells[i] = LoadU16(table);
  }
  dataOffset = static_cast<uint32_t>(absoluteOffset);
  return true;
  RD_CATCH("PackRecord::ReadFromBuffer")
}

// dest must not be source itself, since its tables are released first. dest may end up with a part
// count but no table, so test the pointer before use.
void PackRecord::CopyFrom(PackRecord& dest, const PackRecord& source) {
  dest.ClearFrames();
  dest.id = source.id;
  dest.format = source.format;
  dest.width = source.width;
  dest.height = source.height;
  dest.storedWidth = source.storedWidth;
  dest.storedHeight = source.storedHeight;
  dest.partCount = source.partCount;
  dest.offsetX = source.offsetX;
  dest.offsetY = source.offsetY;
  dest.reserved1 = source.reserved1;
  dest.dataOffset = source.dataOffset;
  dest.packedSize = source.packedSize;
  dest.rawSize = source.rawSize;
  dest.tileExponent = source.tileExponent;
  dest.compression = source.compression;
  dest.reserved2 = source.reserved2;
  dest.embeddedOffset = source.embeddedOffset;
  dest.embeddedSize = source.embeddedSize;
  dest.containerNumber = source.containerNumber;
  dest.secondFolder = source.secondFolder;
  dest.version = source.version;
  // A source whose table is missing (never read) gives none rather than
  // a copy from nowhere.
  if (source.HasPartTable() && source.parts) {
    dest.parts.reset(new PackPart[source.partCount]);
    for (uint32_t i = 0; i < source.partCount; ++i)
      dest.parts[i] = source.parts[i];
  } else if (source.HasCellTable() && source.cells) {
    dest.cells.reset(new uint16_t[source.partCount]);
    for (uint32_t i = 0; i < source.partCount; ++i)
      dest.cells[i] = source.cells[i];
  }
}

// partCount stays as it is, so HasPartTable or HasCellTable can still be true afterwards.
void PackRecord::ClearFrames() {
  cells.reset();
  parts.reset();
}

int32_t PackRecord::TileByteSize(const PackRecord& record) {
  // Exponent 14 gives 2^28 pixels, or 2^30 bytes at 4 each; 15 would already pass the int32_t
  // range at 2 bytes each.
  if (record.tileExponent > 14)
    return 0;
  const int32_t side = int32_t(1) << record.tileExponent;
  // Exponent 8 means 256 x 256 pixels: 262144 bytes for format 21, 131072 otherwise.
  return side * side * (record.format == kFormatA8R8G8B8 ? 4 : 2);
}
