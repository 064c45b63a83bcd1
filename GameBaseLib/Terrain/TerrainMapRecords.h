#pragma once
// The fixed-size records of a map file, laid out as they lie in memory and in
// the file (little-endian): the cell, the ground effect and the guide node;
// and the pack number that tells which resource pack holds an image.
#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "map records are read as they lie in the file");

// One 64 x 32-pixel cell of the map. 44 bytes; the full form of the file
// stores it as it stands, the compact form only its non-default fields.
struct TerrainCell {
  uint32_t flags;  // word 0: walk and area flags
  uint32_t layer1; // words 1-3: ground layer image ids, 0 for none
  uint32_t layer2;
  uint32_t layer3;
  uint32_t objectImage;  // word 4: object image id
  int32_t objectOffsetY; // word 5: object image vertical offset in pixels
  int32_t value6;        // -1 when absent
  int32_t value7;        // -1 when absent
  uint32_t random;       // drawn for every cell at load, never stored
  uint32_t value9;
  uint8_t value10;
  uint8_t padding[3];
};
static_assert(sizeof(TerrainCell) == 44);

// A cell with every field at its default.
inline TerrainCell DefaultTerrainCell(uint32_t random = 0) {
  return TerrainCell{0, 0, 0, 0, 0, 0, -1, -1, random, 0, 0, {0, 0, 0}};
}

// Mask bits of a compact cell: bits 0-2 hold the flags (7: the flags follow
// as the first data word); each further bit marks one data word.
constexpr uint32_t kCompactFlagsMask = 0x7;
constexpr uint32_t kCompactFlagsInWord = 0x7;
constexpr uint32_t kCompactLayer1 = 0x8;
constexpr uint32_t kCompactLayer2 = 0x10;
constexpr uint32_t kCompactLayer3 = 0x20;
constexpr uint32_t kCompactObjectImage = 0x40;
constexpr uint32_t kCompactObjectOffsetY = 0x80;
constexpr uint32_t kCompactValue6 = 0x100;
constexpr uint32_t kCompactValue7 = 0x200;
constexpr uint32_t kCompactValue9 = 0x400;
constexpr uint32_t kCompactValue10 = 0x800;

// An image on the ground (16 bytes).
struct TerrainEffectRecord {
  int32_t x; // map pixels
  int32_t y;
  uint32_t imageId;   // 0: nothing to draw
  uint16_t flags;     // bit 0 additive; bit 1 becomes a drawable item; bits 2-4 carried
  uint16_t drawParam; // passed to the canvas with the image
};
static_assert(sizeof(TerrainEffectRecord) == 16);

// One block of the guide grid (blocks of 11 x 11 cells) used for long walks
// (124 bytes). Stored in a table of 65536 entries at index
// (u16)(row * 256 + column); row and column -1 mark an empty entry.
struct GuideNode {
  int32_t row;
  int32_t column;
  int32_t cellX; // the node's representative walkable cell
  int32_t cellY;
  int32_t costs[9]; // link cost to each neighbour, index (dy+1)*3 + (dx+1); <= 0 no link
  uint8_t carried[72];
};
static_assert(sizeof(GuideNode) == 124);

constexpr uint32_t kGuideTableSize = 65536;

constexpr uint16_t GuideIndex(int32_t row, int32_t column) {
  return static_cast<uint16_t>(static_cast<uint32_t>(row) * 256u + static_cast<uint32_t>(column));
}

// The resource pack that holds an image: (id / 100000) * 10, plus the
// thousands digit for the image families 5-9, 11, 12 and 15.
constexpr uint32_t PackNumberOfImage(uint32_t id) {
  const uint32_t family = id / 100000000u;
  const bool split = (family >= 5 && family <= 9) || family == 11 || family == 12 || family == 15;
  return id / 100000u * 10u + (split ? (id % 100000u) / 1000u % 10u : 0u);
}
