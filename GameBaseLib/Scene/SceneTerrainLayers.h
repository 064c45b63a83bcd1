#pragma once
// The picture ids the frame pass draws from the terrain, taken once when a
// map loads and kept in the order the pass reads them: the first two ground
// layers of every second column of every fourth row and the third layer of
// every second row, column by column; and per row the objects of the cells
// that have one, by column. The pass then walks a few dense arrays instead
// of a 44-byte cell per visited cell, twice for the objects.
//
// Map cells do not change their pictures after the load. Game thread only.
#include <cstdint>
#include <span>
#include <vector>

class TerrainCL;

class SceneTerrainLayers {
public:
  struct Ground {
    uint32_t layer1 = 0;
    uint32_t layer2 = 0;
  };
  struct Object {
    int32_t cellX = 0;
    uint32_t imageId = 0;
    int32_t offsetY = 0; // how far above the bottom of the row the picture starts
  };

  // Takes the pictures of the terrain's cells; an empty terrain gives empty
  // layers.
  void Build(const TerrainCL& terrain);
  void Clear();

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  // Layers 1 and 2 of cell (x, y), x even and y a multiple of 4, both inside.
  const Ground& GroundAt(int32_t x, int32_t y) const { return ground_[size_t(x / 2) * size_t(rows4_) + size_t(y / 4)]; }
  // Layer 3 of cell (x, y), y even, both inside.
  uint32_t Layer3At(int32_t x, int32_t y) const { return layer3_[size_t(x) * size_t(rows2_) + size_t(y / 2)]; }
  // The objects of row y (inside) with cellX in [from, to], by column.
  std::span<const Object> ObjectsOfRow(int32_t y, int32_t from, int32_t to) const;

private:
  int32_t width_ = 0, height_ = 0;
  int32_t rows4_ = 0, rows2_ = 0;
  std::vector<Ground> ground_;
  std::vector<uint32_t> layer3_;
  std::vector<Object> objects_;
  std::vector<uint32_t> rowStart_; // height_ + 1 offsets into objects_
};
