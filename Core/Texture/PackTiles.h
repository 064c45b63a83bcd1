#pragma once
// Where the tiles of a tiled pack image lie in its decoded data: squares of
// side x side pixels one after another from the start of the image, placed
// by the record's cell words (row << 8 | column).
#include <cstdint>

class PackRecord;

struct PackTiles {
  explicit PackTiles(const PackRecord& record);

  // Whether tile `k` lies wholly inside the decoded data.
  bool Holds(uint32_t k) const noexcept { return (k + 1) * tileBytes <= available; }
  const uint8_t* Tile(const uint8_t* raw, uint32_t k) const noexcept { return raw + start + k * tileBytes; }
  // Copies `tile` into a locked image of width x height pixels, rows `pitch`
  // bytes apart, with its top left at (x, y), cut to the image; nothing when
  // the rows are too narrow for the tiles' pixels.
  void CopyTile(uint8_t* dest, uint32_t pitch, uint32_t width, uint32_t height, uint64_t x, uint64_t y,
                const uint8_t* tile) const noexcept;

  uint32_t bpp;       // 4 for A8R8G8B8, else 2
  uint32_t side;      // 0 for an exponent too large to be a tile
  uint64_t tileBytes; // 32 bits: a 128 x 128 tile of 4 bytes is 65,536 bytes
  uint64_t start;     // the embedded image's offset, else 0
  uint64_t available; // decoded bytes from `start` on
};
