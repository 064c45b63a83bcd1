#include "Core/Texture/PackTiles.h"

#include <algorithm>
#include <cstring>

#include "Core/Pack/PackRecord.h"

PackTiles::PackTiles(const PackRecord& record)
    : bpp(record.format == PackRecord::kFormatA8R8G8B8 ? 4 : 2),
      side(record.tileExponent < 16 ? 1u << record.tileExponent : 0),
      tileBytes(uint64_t(side) * side * bpp),
      start(record.embeddedOffset >= 0 ? uint32_t(record.embeddedOffset) : 0),
      available(start <= record.rawSize ? record.rawSize - start : 0) {}

void PackTiles::CopyTile(uint8_t* dest, uint32_t pitch, uint32_t width, uint32_t height, uint64_t x, uint64_t y,
                         const uint8_t* tile) const noexcept {
  // Rows narrower than the tiles' pixels (an image whose format keeps fewer
  // bytes per pixel than the record's tiles claim, from an odd format word)
  // would be written past the image: nothing is copied.
  if (x >= width || y >= height || uint64_t(pitch) < uint64_t(width) * bpp)
    return;
  const uint32_t rows = uint32_t(std::min<uint64_t>(side, height - y));
  const uint32_t bytes = uint32_t(std::min<uint64_t>(side, width - x)) * bpp;
  for (uint32_t row = 0; row < rows; ++row)
    std::memcpy(dest + (y + row) * pitch + x * bpp, tile + uint64_t(row) * side * bpp, bytes);
}
