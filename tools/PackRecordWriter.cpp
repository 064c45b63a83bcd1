#include "tools/PackRecordWriter.h"

#include <stdexcept>

namespace GameTools {

namespace {

constexpr uint32_t kFormatDxt5 = 0x35545844;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

std::vector<uint8_t> EncodePackRecord(const PackRecordFields& f) {
  if (f.version > 2)
    throw std::invalid_argument("pack record version must be 0, 1 or 2");
  const bool dxt5 = f.format == kFormatDxt5;
  const size_t count = dxt5 ? f.parts.size() : f.cells.size();
  if (count > UINT16_MAX)
    throw std::invalid_argument("too many parts or cells");

  std::vector<uint8_t> out;
  Put32(out, f.id);
  Put32(out, f.format);
  Put16(out, f.width);
  Put16(out, f.height);
  Put16(out, f.storedWidth);
  Put16(out, f.storedHeight);
  Put16(out, static_cast<uint16_t>(count));
  Put16(out, static_cast<uint16_t>(f.offsetX));
  Put16(out, static_cast<uint16_t>(f.offsetY));
  Put16(out, 0);
  Put32(out, f.dataOffset);
  Put32(out, f.packedSize);
  Put32(out, f.rawSize);
  if (f.version == 2) {
    Put32(out, static_cast<uint32_t>(f.embeddedOffset));
    Put32(out, f.embeddedSize);
  }
  out.push_back(f.tileExponent);
  out.push_back(f.compression);
  Put16(out, 0);

  if (dxt5) {
    if (count > 1)
      for (const auto& part : f.parts) {
        out.push_back(part.column);
        out.push_back(part.row);
        Put16(out, 0);
        Put32(out, part.length);
      }
  } else {
    for (uint16_t cell : f.cells)
      Put16(out, cell);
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
    part.length = static_cast<uint32_t>(files[i].size());
    fields.parts.push_back(part);
    raw.insert(raw.end(), files[i].begin(), files[i].end());
  }
  return raw;
}

std::vector<uint8_t> EncodeImageData(PackRecordFields& fields, BlockCompression compression,
                                     std::span<const uint8_t> raw) {
  auto stored = EncodeBlock(compression, raw);
  fields.compression = static_cast<uint8_t>(compression);
  fields.packedSize = static_cast<uint32_t>(stored.size());
  fields.rawSize = static_cast<uint32_t>(raw.size());
  return stored;
}

} // namespace GameTools
