/*
 * Serialises image descriptions into pack records and prepares the data they describe. For an
 * image in parts, SetDxt5Parts sets the format and part list and returns the raw bytes, and
 * EncodeImageData packs those and records their sizes. EncodePackRecord reads the fields as they
 * stand, so it has to come after both.
 */
#include "tools/PackRecordWriter.h"

#include <stdexcept>

#include "Core/Base/LittleEndian.h"

namespace GameTools {

namespace {

constexpr uint32_t kFormatDxt5 = 0x35545844;

} // namespace

std::vector<uint8_t> EncodePackRecord(const PackRecordFields& f) {
  if (f.version > 2)
    throw std::invalid_argument("pack record version must be 0, 1 or 2");
  // The format decides which list is counted and written; the other is ignored.
  const bool dxt5 = f.format == kFormatDxt5;
  const size_t count = dxt5 ? f.parts.size() : f.cells.size();
  // The count field has 16 bits, so 65536 entries would be stored as 0.
  if (count > UINT16_MAX)
    throw std::invalid_argument("too many parts or cells");

  std::vector<uint8_t> out;
  AppendU32(out, f.id);
  AppendU32(out, f.format);
  AppendU16(out, f.width);
  AppendU16(out, f.height);
  AppendU16(out, f.storedWidth);
  AppendU16(out, f.storedHeight);
  AppendU16(out, static_cast<uint16_t>(count));
  AppendU16(out, static_cast<uint16_t>(f.offsetX));
  AppendU16(out, static_cast<uint16_t>(f.offsetY));
  AppendU16(out, 0);
  // This lands at byte 24, the position MpkWriter::Build overwrites with the final offset.
  AppendU32(out, f.dataOffset);
  AppendU32(out, f.packedSize);
  AppendU32(out, f.rawSize);
  // These 8 bytes move the tile exponent from byte 36 to 44 and make the header 48 bytes instead
  // of 40.
  if (f.version == 2) {
    AppendU32(out, static_cast<uint32_t>(f.embeddedOffset));
    AppendU32(out, f.embeddedSize);
  }
  out.push_back(f.tileExponent);
  out.push_back(f.compression);
  AppendU16(out, 0);

  if (dxt5) {
    // A single part is counted but gets no table; otherwise each takes 8 bytes.
    if (count > 1)
      for (const auto& part : f.parts) {
        out.push_back(part.column);
        out.push_back(part.row);
        AppendU16(out, 0);
        AppendU32(out, part.length);
      }
  } else {
    for (uint16_t cell : f.cells)
      AppendU16(out, cell);
  }
  return out;
}

std::vector<uint8_t> SetDxt5Parts(PackRecordFields& fields, const std::vector<PackRecordFields::Part>& positions,
                                  const std::vector<std::vector<uint8_t>>& files) {
  if (positions.size() != files.size())
    throw std::invalid_argument("one position per part file");
  fields.format = kFormatDxt5;
  fields.parts.clear();
  std::vector<uint8_t> raw;
  for (size_t i = 0; i < files.size(); ++i) {
    PackRecordFields::Part part = positions[i];
    // Replaces any length given in positions, so the table matches the bytes appended to raw in
    // the same order.
    part.length = static_cast<uint32_t>(files[i].size());
    fields.parts.push_back(part);
    raw.insert(raw.end(), files[i].begin(), files[i].end());
  }
  return raw;
}

std::vector<uint8_t> EncodeImageData(PackRecordFields& fields, BlockCompression compression,
                                     std::span<const uint8_t> raw) {
  // Encoding comes before the fields are touched, so they stay unchanged if it throws.
  auto stored = EncodeBlock(compression, raw);
  fields.compression = static_cast<uint8_t>(compression);
  fields.packedSize = static_cast<uint32_t>(stored.size());
  fields.rawSize = static_cast<uint32_t>(raw.size());
  return stored;
}

} // namespace GameTools
