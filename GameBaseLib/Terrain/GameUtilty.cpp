/*
 * Works out directions, distances and steps between points. UtilityDirOf is the base:
 * GetAttackDir, GetMouseDir and EstimatePathTime hand it differences, FindStepCell turns its
 * answer into front cells and tests them against the terrain, and FindTwoSteps builds on
 * FindStepCell. DirectionIndex goes its own way by angle, because its number of sectors varies.
 */
#include "GameBaseLib/Terrain/GameUtilty.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/Terrain/ITerrain.h"
#include "Platform/Os/CrtRand.h"

namespace {

// The direction of a difference; see GetAttackDir.
int32_t UtilityDirOf(int64_t dx, int64_t dy) {
  if (dx != 0 && dy != 0) {
    // The slope picks the column, the signs pick the quadrant: dx 3, dy -1 gives 0.33, so column 0
    // of quadrant 0, direction 2; dx 1, dy 1 gives column 1 of quadrant 1, direction 3.
    const float q = std::fabs(float(dy) / float(dx));
    const int column = q <= 0.414f ? 0 : (q <= 2.414f ? 1 : 2);
    static constexpr int32_t kByQuadrant[4][3] = {{2, 1, 0}, {2, 3, 4}, {6, 5, 4}, {6, 7, 0}};
    const int quadrant = dx > 0 ? (dy < 0 ? 0 : 1) : (dy > 0 ? 2 : 3);
    return kByQuadrant[quadrant][column];
  }
  if (dx > 0)
    return 2;
  if (dy > 0)
    return 4;
  if (dx < 0)
    return 6;
  return 0;
}

// x + d with the 32-bit wrap-around, without the overflow of int arithmetic.
int32_t UtilityWrapAdd(int32_t x, int32_t d) { return int32_t(uint32_t(x) + uint32_t(d)); }

// A track coordinate as a cell number: truncated, kept in range, NaN as 0.
int64_t UtilityTrackCell(float v) {
  // Only NaN is unequal to itself, and casting it to an integer would be undefined.
  if (!(v == v))
    return 0;
  const double t = std::trunc(double(v));
  return int64_t(
      std::clamp(t, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

bool UtilityInside(ITerrain& terrain, const GridPos& c) {
  return c.x >= 0 && c.y >= 0 && c.x < terrain.GetWidth() && c.y < terrain.GetHeight();
}

// The stepping test of a cell inside the terrain.
bool UtilityBlocked(ITerrain& terrain, const GridPos& c, bool ignoreRoles) {
  // The order matters: a dynamic block beats a pass mark, and a pass mark beats both a static
  // block and a standing role.
  if (terrain.IsDynamicBlock(c.x, c.y))
    return true;
  if (terrain.IsPassMark(c.x, c.y))
    return false;
  return terrain.IsStaticBlock(c.x, c.y) || (!ignoreRoles && terrain.IsOccupied(c.x, c.y));
}

} // namespace

GameUtilty& GameUtilty::Instance() {
  static GameUtilty utility;
  return utility;
}

int32_t GameUtilty::GetGridDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  const int64_t dx = std::abs(int64_t(x2) - x1), dy = std::abs(int64_t(y2) - y1);
  return int32_t(std::min<int64_t>(std::max(dx, dy), std::numeric_limits<int32_t>::max()));
}

int32_t GameUtilty::GetAttackDir(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  return UtilityDirOf(int64_t(x2) - x1, int64_t(y2) - y1);
}

int32_t GameUtilty::GetMouseDir(int32_t x, int32_t y) const {
  const MouseManager* mouse = GetMouseManager();
  const int64_t cursorX = mouse ? mouse->GetCursorX() : -1;
  const int64_t cursorY = mouse ? mouse->GetCursorY() : -1;
  return UtilityDirOf(cursorX - x, cursorY + 10 - y);
}

int32_t GameUtilty::RandRange(int32_t min, int32_t max) const {
  // In doubles the product is exact (15 bits times 33), so it never
  // reaches max - min.
  const double fraction = Os::Rand() / 32768.0;
  // The cast drops the fraction: for 0 to 10, the draw 32767 gives 9.9997, so 9.
  return int32_t(int64_t(min) + int64_t(fraction * (double(max) - double(min))));
}

std::array<GridPos, 3> GameUtilty::GetFrontCells(int32_t direction, int32_t x, int32_t y) const {
  // The remainder keeps the sign, so -1 % 8 is -1; adding 8 and taking the remainder again gives
  // 7.
  const int32_t d = ((direction % 8) + 8) % 8;
  std::array<GridPos, 3> cells;
  const int32_t dirs[3] = {d, (d + 7) % 8, (d + 1) % 8};
  for (int i = 0; i < 3; ++i)
    cells[size_t(i)] = {UtilityWrapAdd(x, kDirOffsets[size_t(dirs[i])].x),
                        UtilityWrapAdd(y, kDirOffsets[size_t(dirs[i])].y)};
  return cells;
}

GridPos GameUtilty::FindStepCell(ITerrain* terrain, int32_t x, int32_t y, int32_t targetX, int32_t targetY,
                                 bool ignoreRoles) const {
  if (!terrain)
    return {};
  const std::array<GridPos, 3> cells = GetFrontCells(GetAttackDir(x, y, targetX, targetY), x, y);
  for (size_t i = 0; i < cells.size(); ++i) {
    const GridPos& c = cells[i];
    if (!UtilityInside(*terrain, c))
      continue;
    if (!UtilityBlocked(*terrain, c, ignoreRoles))
      return c;
    // A role or a dynamic block ahead: no going round it.
    if (i == 0 && !terrain->IsStaticBlock(c.x, c.y))
      return {};
  }
  return {};
}

bool GameUtilty::FindTwoSteps(ITerrain* terrain, int32_t x, int32_t y, int32_t targetX, int32_t targetY,
                              bool ignoreRoles, GridPos& first, GridPos& second) const {
  const GridPos step = FindStepCell(terrain, x, y, targetX, targetY, ignoreRoles);
  // A null terrain ends here too, since FindStepCell answers "none" for it; the dereferences below
  // depend on that.
  if (step == GridPos{})
    return false;
  // Taken from the step itself, not from the target, so a sidestep carries on in its own
  // direction.
  const GridPos& d = kDirOffsets[size_t(GetAttackDir(x, y, step.x, step.y))];
  const GridPos next{UtilityWrapAdd(step.x, d.x), UtilityWrapAdd(step.y, d.y)};
  if (!UtilityInside(*terrain, next) || UtilityBlocked(*terrain, next, ignoreRoles))
    return false;
  first = step;
  second = next;
  return true;
}

int32_t GameUtilty::EstimatePathTime(int32_t startX, int32_t startY, std::span<const TrackPoint> path) const {
  int64_t total = 0;
  for (size_t i = 0; i < path.size();) {
    total += kPathPointMs;
    if (i + 1 < path.size()) {
      const int64_t px = UtilityTrackCell(path[i].x), py = UtilityTrackCell(path[i].y);
      const int32_t fromStart = UtilityDirOf(px - startX, py - startY);
      const int32_t onward = UtilityDirOf(UtilityTrackCell(path[i + 1].x) - px, UtilityTrackCell(path[i + 1].y) - py);
      // From (0, 0) along (1, 0), (2, 0), (3, 0): the first point counts, both directions are 2,
      // so the second is skipped; the third counts, 500 in all.
      i += fromStart == onward ? 2 : 1;
    } else {
      ++i;
    }
  }
  return int32_t(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

int32_t GameUtilty::DirectionIndex(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t sectors) const {
  if (sectors != 4 && sectors != 8 && sectors != 16)
    return 0;
  if (fromX == toX && fromY == toY)
    return 0;
  const int64_t dy = ((int64_t(toY) - fromY) * 64) / 32;
  const int64_t dx = int64_t(toX) - fromX;
  // With y downwards, atan2 gives minus a quarter turn for up, so adding a quarter turn makes up
  // 0, and half a sector more centres the sectors. With 8 sectors, right gives 1.571 + 0.393 =
  // 1.963, and 8 * 1.963 / 6.283 is 2.5, so sector 2.
  double a = std::atan2(double(dy), double(dx)) + 1.5707963 + 3.1415925 / sectors;
  if (a < 0)
    a += 6.283185;
  // A barely negative angle plus the full turn can round to the full turn itself, which would give
  // `sectors`; the clamp keeps the index in range.
  return std::clamp(int32_t(sectors * a / 6.283185), 0, sectors - 1);
}
