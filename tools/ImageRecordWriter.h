#pragma once
// Pack images made from pictures: tiled records (formats 21 and 26, tile
// exponents 4 and 5, only the non-empty tiles stored), single- and
// multi-part DXT5 records (DDS part files of 256 x 256 pieces), with the
// stored data compressed as asked. Also the DDS and DXT5 encoding the
// records need.
#include <cstdint>
#include <vector>

#include "tools/BlockWriter.h"
#include "tools/PackRecordWriter.h"

namespace GameTools {

// A picture: width x height words 0xAARRGGBB, top row first.
struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> argb;
  uint32_t At(int x, int y) const { return argb[size_t(y) * width + size_t(x)]; }
};

struct ImageRecordData {
  PackRecordFields fields;     // compression, sizes and tables set
  std::vector<uint8_t> stored; // the stored (compressed) bytes
};

// Tiled record: format 21 (4 bytes a pixel) or 26 (A4R4G4B4), tiles of
// 2^tileExponent pixels.
ImageRecordData MakeTiledImage(uint32_t id, const Picture& picture, uint32_t format, uint8_t tileExponent,
                               BlockCompression compression, int16_t offsetX = 0, int16_t offsetY = 0);
// 'DXT5' record of one DDS file.
ImageRecordData MakeDxt5Image(uint32_t id, const Picture& picture, BlockCompression compression);
// 'DXT5' record of one DDS file per 256 x 256 piece.
ImageRecordData MakeDxt5PartsImage(uint32_t id, const Picture& picture, BlockCompression compression);

// One DXT5 block of 16 ARGB pixels (row by row). Blocks of one colour whose
// channels are exact in 5:6:5 come back unchanged.
void EncodeDxt5Block(const uint32_t pixels[16], uint8_t out[16]);
// A DDS file of the picture in DXT5.
std::vector<uint8_t> EncodeDxt5Dds(const Picture& picture);

} // namespace GameTools
