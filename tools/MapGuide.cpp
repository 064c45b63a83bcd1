/*
 * Fills a map's guide table from its cells in two passes over blocks of 11 by 11 cells. The first
 * picks a walkable cell for each block and enters its node; the second walks between the chosen
 * cells of adjacent blocks to get the link costs. A local vector joins the passes: it holds a
 * pointer into the map's table for each block, or null where no cell is walkable. The first pass
 * must be complete before the second, which also reads nodes of blocks later in row order.
 */
#include "tools/MapGuide.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "GameBaseLib/Terrain/TerrainDataServer.h"

namespace GameTools {

namespace {

constexpr int kBlock = 11;

// A null cell counts as blocked. Flags 1 blocks, while 9 passes because bit 3 outweighs bit 0.
bool Walkable(const TerrainDataServer& map, int x, int y) {
  const TerrainCell* c = map.GetCell(x, y);
  return c && (!(c->flags & 0x1) || (c->flags & 0x8));
}

// Steps of a shortest eight-way walk from a to b over walkable cells of the
// two blocks; 0 when there is none.
int WalkLength(const TerrainDataServer& map, int ax, int ay, int bx, int by, int c1, int r1, int c2, int r2) {
  // The rectangle spans both blocks. For diagonal neighbours it is 22 by 22 cells and also covers
  // two foreign blocks, which inside() keeps out of the walk.
  const int left = std::min(c1, c2) * kBlock, top = std::min(r1, r2) * kBlock;
  const int w = (std::max(c1, c2) + 1) * kBlock - left, h = (std::max(r1, r2) + 1) * kBlock - top;
  const auto inside = [&](int x, int y) {
    const int c = x / kBlock, r = y / kBlock;
    return x >= 0 && y >= 0 && ((c == c1 && r == r1) || (c == c2 && r == r2));
  };
  std::vector<int> distance(size_t(w) * size_t(h), -1);
  std::vector<int> queue;
  queue.reserve(distance.size());
  const auto at = [&](int x, int y) -> int& { return distance[size_t(y - top) * size_t(w) + size_t(x - left)]; };
  at(ax, ay) = 0;
  queue.push_back((ay - top) * w + (ax - left));
  // Breadth-first: cells leave the queue in order of distance, so the target's distance is the
  // shortest when it comes up.
  for (size_t head = 0; head < queue.size(); ++head) {
    const int x = queue[head] % w + left, y = queue[head] / w + top;
    const int d = at(x, y);
    if (x == bx && y == by)
      return d;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if ((dx == 0 && dy == 0) || nx < left || ny < top || nx >= left + w || ny >= top + h)
          continue;
        // Marking a cell when it is queued lets it enter only once. A diagonal step tests just its
        // target, not the two cells beside it.
        if (!inside(nx, ny) || !Walkable(map, nx, ny) || at(nx, ny) >= 0)
          continue;
        at(nx, ny) = d + 1;
        queue.push_back((ny - top) * w + (nx - left));
      }
  }
  return 0;
}

} // namespace

void ComputeGuideNodes(TerrainDataServer& map) {
  GuideNode* table = map.GetGuideTable();
  for (uint32_t i = 0; i < kGuideTableSize; ++i) {
    table[i] = GuideNode{};
    table[i].row = table[i].column = -1;
  }
  // Only whole blocks count: a width of 30 gives 2 columns, and cells 22 to 29 belong to none.
  const int columns = std::min(map.GetWidth() / kBlock, 256), rows = std::min(map.GetHeight() / kBlock, 256);
  if (!map.GetCellRows())
    return;
  std::vector<GuideNode*> nodes(size_t(columns) * size_t(rows), nullptr);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int cx = c * kBlock + 5, cy = r * kBlock + 5;
      int best = -1, bestX = 0, bestY = 0;
      for (int y = r * kBlock; y < (r + 1) * kBlock; ++y)
        for (int x = c * kBlock; x < (c + 1) * kBlock; ++x) {
          if (!Walkable(map, x, y))
            continue;
          const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          // The strict comparison keeps the earlier cell on a tie.
          if (best < 0 || d < best) {
            best = d;
            bestX = x;
            bestY = y;
          }
        }
      if (best < 0)
        continue;
      GuideNode& node = table[GuideIndex(r, c)];
      node.row = r;
      node.column = c;
      node.cellX = bestX;
      node.cellY = bestY;
      nodes[size_t(r) * size_t(columns) + size_t(c)] = &node;
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      GuideNode* node = nodes[size_t(r) * size_t(columns) + size_t(c)];
      if (!node)
        continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nc = c + dx, nr = r + dy;
          if ((dx == 0 && dy == 0) || nc < 0 || nr < 0 || nc >= columns || nr >= rows)
            continue;
          // The cost slot follows the offset: up-left is 0, right is (0+1)*3+(1+1) = 5. Slot 4,
          // the block itself, is skipped.
          const GuideNode* other = nodes[size_t(nr) * size_t(columns) + size_t(nc)];
          if (other)
            node->costs[(dy + 1) * 3 + (dx + 1)] =
                WalkLength(map, node->cellX, node->cellY, other->cellX, other->cellY, c, r, nc, nr);
        }
    }
}

} // namespace GameTools
