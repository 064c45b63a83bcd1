/*
 * Copies the terrain's picture ids into dense arrays, so that drawing reads no cells. Build fills
 * them in one go: the ground layers column after column, the objects row after row with a table of
 * row offsets, which ObjectsOfRow uses to cut out a range of columns.
 */
#include "GameBaseLib/Scene/SceneTerrainLayers.h"

#include <algorithm>

#include "GameBaseLib/Terrain/TerrainCL.h"

void SceneTerrainLayers::Clear() {
  width_ = height_ = rows4_ = rows2_ = 0;
  ground_.clear();
  layer3_.clear();
  objects_.clear();
  rowStart_.clear();
}

void SceneTerrainLayers::Build(const TerrainCL& terrain) {
  Clear();
  // The cells held, which may be fewer than the header says.
  width_ = terrain.GetCellsWidth();
  height_ = terrain.GetCellsHeight();
  if (width_ <= 0 || height_ <= 0) {
    width_ = height_ = 0;
    return;
  }
  // Rounded up so that a last partial step keeps its row: a height of 10 gives 3 (rows 0, 4, 8)
  // here and 5 below.
  rows4_ = (height_ + 3) / 4;
  rows2_ = (height_ + 1) / 2;
  ground_.resize(size_t((width_ + 1) / 2) * size_t(rows4_));
  layer3_.resize(size_t(width_) * size_t(rows2_));
  for (int32_t x = 0; x < width_; ++x)
    for (int32_t y = 0; y < height_; y += 2) {
      const TerrainCell* cell = terrain.GetCell(x, y);
      layer3_[size_t(x) * size_t(rows2_) + size_t(y / 2)] = cell->layer3;
      if (x % 2 == 0 && y % 4 == 0)
        ground_[size_t(x / 2) * size_t(rows4_) + size_t(y / 4)] = {cell->layer1, cell->layer2};
    }
  rowStart_.reserve(size_t(height_) + 1);
  for (int32_t y = 0; y < height_; ++y) {
    // A row without objects gets the same offset as the next one, which makes its range empty.
    rowStart_.push_back(uint32_t(objects_.size()));
    for (int32_t x = 0; x < width_; ++x)
      if (const TerrainCell* cell = terrain.GetCell(x, y); cell->objectImage != 0)
        objects_.push_back({x, cell->objectImage, cell->objectOffsetY});
  }
  // The closing offset gives the last row an end.
  rowStart_.push_back(uint32_t(objects_.size()));
}

std::span<const SceneTerrainLayers::Object> SceneTerrainLayers::ObjectsOfRow(int32_t y, int32_t from,
                                                                             int32_t to) const {
  if (y < 0 || y >= height_ || from > to)
    return {};
  const Object* first = objects_.data() + rowStart_[size_t(y)];
  const Object* last = objects_.data() + rowStart_[size_t(y) + 1];
  // Build adds a row's objects by rising x, which both binary searches rely on.
  const Object* begin = std::lower_bound(first, last, from, [](const Object& o, int32_t x) { return o.cellX < x; });
  const Object* end = std::upper_bound(begin, last, to, [](int32_t x, const Object& o) { return x < o.cellX; });
  return {begin, size_t(end - begin)};
}
