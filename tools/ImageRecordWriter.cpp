/*
 * Encodes pictures as image records, either as raw tiles or as DXT5 blocks inside DDS files. Each
 * Make function fills in the record fields, gathers the uncompressed bytes and passes both to
 * Finish, which applies the block compression. The DXT5 path goes from picture to DDS file to 4 x
 * 4 blocks, with Crop first when the picture is split into pieces. The record lists its tiles or
 * parts in the same order as their bytes, and that order has to be kept.
 */
#include "tools/ImageRecordWriter.h"

#include <algorithm>
#include <stdexcept>

namespace GameTools {
namespace {

// Writes the low byte first; the caller makes sure that four bytes fit at `at`.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

uint16_t To565(uint32_t p) { return uint16_t(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31)); }
// The top bits are repeated in the low ones, so full strength returns as 255. Colour 0x3070C0
// packs to 6, 28, 24 and comes back as 0x3171C6.
uint32_t From565(uint16_t c) {
  const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}
// Sum of squared differences of the three colour channels; alpha is ignored.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) {
    const int x = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
    d += x * x;
  }
  return d;
}

// Pixels beyond the right or bottom edge stay transparent black.
Picture Crop(const Picture& p, int x0, int y0, int w, int h) {
  Picture out;
  out.width = uint16_t(w);
  out.height = uint16_t(h);
  out.argb.assign(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x0 + x < p.width && y0 + y < p.height)
        out.argb[size_t(y) * w + x] = p.At(x0 + x, y0 + y);
  return out;
}

// Encoding needs the fields, so it comes before they are moved into the result.
ImageRecordData Finish(PackRecordFields fields, BlockCompression compression, const std::vector<uint8_t>& raw) {
  ImageRecordData d;
  d.stored = EncodeImageData(fields, compression, raw);
  d.fields = std::move(fields);
  return d;
}

// The header of a 'DXT5' record of the whole picture, without its parts.
PackRecordFields Dxt5Fields(uint32_t id, const Picture& picture) {
  PackRecordFields f;
  f.id = id;
  f.format = 0x35545844;
  f.width = f.storedWidth = picture.width;
  f.height = f.storedHeight = picture.height;
  return f;
}

} // namespace

void EncodeDxt5Block(const uint32_t px[16], uint8_t out[16]) {
  // Alpha: end points max and min, 8-value mode, nearest index.
  uint32_t amax = 0, amin = 255;
  for (int i = 0; i < 16; ++i) {
    amax = std::max(amax, px[i] >> 24);
    amin = std::min(amin, px[i] >> 24);
  }
  // Entries 0 and 1 are the end points and the rest step from max to min: for 255 and 0, entry 2
  // is 6 * 255 / 7 = 218 and entry 7 is 36. With equal end points every pixel takes index 0, which
  // reads the same in either alpha mode.
  uint32_t alpha[8] = {amax, amin};
  for (uint32_t i = 1; i < 7; ++i)
    alpha[i + 1] = ((7 - i) * amax + i * amin) / 7;
  uint64_t abits = 0;
  for (int i = 0; i < 16; ++i) {
    int best = 0;
    for (int k = 1; k < 8; ++k)
      if (std::abs(int(alpha[k]) - int(px[i] >> 24)) < std::abs(int(alpha[best]) - int(px[i] >> 24)))
        best = k;
    // Sixteen 3-bit indices, pixel 0 lowest, make the 48 bits written as six bytes below.
    abits |= uint64_t(best) << (3 * i);
  }
  out[0] = uint8_t(amax);
  out[1] = uint8_t(amin);
  for (int i = 0; i < 6; ++i)
    out[2 + i] = uint8_t(abits >> (8 * i));
  // Colour: the two colours furthest apart as end points, nearest of four.
  int bi = 0, bj = 0, bd = -1;
  for (int i = 0; i < 16; ++i)
    for (int j = i; j < 16; ++j)
      if (const int d = Distance(px[i], px[j]); d > bd) {
        bd = d;
        bi = i;
        bj = j;
      }
  const uint16_t c0 = To565(px[bi]), c1 = To565(px[bj]);
  // The palette is built from the packed and expanded colours, so each pixel is matched against
  // what a decoder will show, not against the original end points.
  const uint32_t k0 = From565(c0), k1 = From565(c1);
  uint32_t colours[4] = {k0, k1, 0, 0};
  for (int s = 0; s < 24; s += 8) {
    const uint32_t a = (k0 >> s) & 0xFF, z = (k1 >> s) & 0xFF;
    // Entries 2 and 3 lie one and two thirds of the way: channels 255 and 0 give 170 and 85. DXT5
    // uses four colours whichever end point is larger, so the two need no ordering.
    colours[2] |= ((2 * a + z) / 3) << s;
    colours[3] |= ((a + 2 * z) / 3) << s;
  }
  uint32_t cbits = 0;
  for (int i = 0; i < 16; ++i) {
    int best = 0;
    for (int k = 1; k < 4; ++k)
      if (Distance(colours[k], px[i]) < Distance(colours[best], px[i]))
        best = k;
    cbits |= uint32_t(best) << (2 * i);
  }
  out[8] = uint8_t(c0);
  out[9] = uint8_t(c0 >> 8);
  out[10] = uint8_t(c1);
  out[11] = uint8_t(c1 >> 8);
  for (int i = 0; i < 4; ++i)
    out[12 + i] = uint8_t(cbits >> (8 * i));
}

std::vector<uint8_t> EncodeDxt5Dds(const Picture& p) {
  // Partial blocks are rounded up: a width of 10 takes (10 + 3) / 4 = 3 blocks.
  const uint32_t bw = (p.width + 3u) / 4, bh = (p.height + 3u) / 4;
  std::vector<uint8_t> out(128 + size_t(bw) * bh * 16, 0);
  // The offsets count from the start of the file, including the four-byte mark, and header fields
  // not set here stay zero.
  Put32(out, 0, 0x20534444);
  Put32(out, 4, 124);
  Put32(out, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);
  Put32(out, 12, p.height);
  Put32(out, 16, p.width);
  Put32(out, 20, bw * bh * 16);
  Put32(out, 28, 1);
  Put32(out, 76, 32);
  Put32(out, 80, 0x4);
  Put32(out, 84, 0x35545844);
  Put32(out, 108, 0x1000);
  for (uint32_t by = 0; by < bh; ++by)
    for (uint32_t bx = 0; bx < bw; ++bx) {
      uint32_t block[16];
      for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
          // Beyond the edge the last column or row is repeated, so the padding brings no new
          // colour into the block. With width 10, columns 10 and 11 copy column 9.
          const uint32_t sx = std::min<uint32_t>(bx * 4 + x, p.width - 1u),
                         sy = std::min<uint32_t>(by * 4 + y, p.height - 1u);
          block[y * 4 + x] = p.At(int(sx), int(sy));
        }
      EncodeDxt5Block(block, out.data() + 128 + (size_t(by) * bw + bx) * 16);
    }
  return out;
}

ImageRecordData MakeTiledImage(uint32_t id, const Picture& picture, uint32_t format, uint8_t tileExponent,
                               BlockCompression compression, int16_t offsetX, int16_t offsetY) {
  // The loops below read rows through raw pointers, so a short pixel array would be read past its
  // end.
  if (picture.argb.size() != size_t(picture.width) * picture.height)
    throw std::invalid_argument("pixel count does not match the size");
  PackRecordFields f;
  f.id = id;
  f.format = format;
  f.width = f.storedWidth = picture.width;
  f.height = f.storedHeight = picture.height;
  f.offsetX = offsetX;
  f.offsetY = offsetY;
  f.tileExponent = tileExponent;
  const int s = 1 << tileExponent;
  const size_t bpp = format == 21 ? 4 : 2, tileBytes = size_t(s) * s * bpp;
  // Each tile is written straight onto the end of the stored bytes, a row
  // of pixels at a time, and taken back off when it has no pixel.
  // Room for every tile at once: grown tile by tile, the bytes were copied
  // again at each doubling.
  std::vector<uint8_t> raw;
  // A 60 x 20 picture in 16-pixel tiles of format 21 reserves 2 * 4 tiles of 1024 bytes, 8192 in
  // all.
  raw.reserve(size_t((picture.height + s - 1) / s) * size_t((picture.width + s - 1) / s) * tileBytes);
  for (int row = 0; row * s < picture.height; ++row)
    for (int col = 0; col * s < picture.width; ++col) {
      const size_t start = raw.size();
      raw.resize(start + tileBytes, 0);
      // Edge tiles keep their full size and the unused part stays zero: the last column of a
      // 60-pixel picture fills 60 - 48 = 12 pixels of each row.
      const int w = std::min(s, picture.width - col * s), h = std::min(s, picture.height - row * s);
      bool any = false;
      for (int y = 0; y < h; ++y) {
        const uint32_t* from = picture.argb.data() + size_t(row * s + y) * picture.width + size_t(col) * s;
        uint8_t* d = raw.data() + start + size_t(y) * s * bpp;
        for (int x = 0; x < w; ++x, d += bpp) {
          const uint32_t v = from[x];
          // Any nonzero value counts, so a tile of transparent but coloured pixels is still
          // stored.
          any = any || v != 0;
          if (bpp == 4) {
            d[0] = uint8_t(v);
            d[1] = uint8_t(v >> 8);
            d[2] = uint8_t(v >> 16);
            d[3] = uint8_t(v >> 24);
          } else {
            // Keeps the top four bits of each channel, alpha highest: 0xFF3070C0 becomes 0xF37C.
            const uint16_t c =
                uint16_t((v >> 28) << 12 | ((v >> 20) & 15) << 8 | ((v >> 12) & 15) << 4 | ((v >> 4) & 15));
            d[0] = uint8_t(c);
            d[1] = uint8_t(c >> 8);
          }
        }
      }
      if (!any) {
        raw.resize(start); // empty tiles are not stored
        continue;
      }
      // Added only for stored tiles, so the n-th cell belongs to the n-th tile in the data. The
      // casts need rows and columns below 256, which the caller has to ensure.
      f.cells.push_back(CellOf(uint8_t(row), uint8_t(col)));
    }
  return Finish(std::move(f), compression, raw);
}

ImageRecordData MakeDxt5Image(uint32_t id, const Picture& picture, BlockCompression compression) {
  PackRecordFields f = Dxt5Fields(id, picture);
  f.parts.push_back({0, 0, 0});
  const std::vector<uint8_t> raw = EncodeDxt5Dds(picture);
  // The length is known only after encoding, so the part is added first and completed here.
  f.parts[0].length = uint32_t(raw.size());
  return Finish(std::move(f), compression, raw);
}

ImageRecordData MakeDxt5PartsImage(uint32_t id, const Picture& picture, BlockCompression compression) {
  PackRecordFields f = Dxt5Fields(id, picture);
  std::vector<PackRecordFields::Part> positions;
  std::vector<std::vector<uint8_t>> files;
  for (int row = 0; row * 256 < picture.height; ++row)
    for (int col = 0; col * 256 < picture.width; ++col) {
      // Pieces at the right and bottom edges are smaller: 600 x 300 makes 3 x 2 pieces, the last
      // one 88 x 44.
      const int w = std::min(256, picture.width - col * 256), h = std::min(256, picture.height - row * 256);
      positions.push_back({uint8_t(col), uint8_t(row), 0});
      files.push_back(EncodeDxt5Dds(Crop(picture, col * 256, row * 256, w, h)));
    }
  // Positions and files are matched by index, so both lists are filled in the same pass.
  const std::vector<uint8_t> raw = SetDxt5Parts(f, positions, files);
  return Finish(std::move(f), compression, raw);
}

} // namespace GameTools
