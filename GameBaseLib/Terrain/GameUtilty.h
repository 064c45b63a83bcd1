#pragma once
// Small helpers the roles, the local player and the magic effects use every
// step: directions between points, cell distances, random ranges, the cells
// in front of a role and steps around what blocks the way. Stateless;
// reached through GameUtilty::Instance.
//
// Directions are 0 (up, y decreasing) to 7, clockwise; cells count x to the
// right and y downwards (a cell is 64 x 32 scene pixels). Differences are
// taken wide, so coordinates anywhere in the 32-bit range give a sound
// answer; cells next to the ends of the range wrap around (and so lie
// outside every terrain). Game thread only (RandRange draws from the
// thread's run-time generator).
#include <array>
#include <cstdint>
#include <span>

#include "GameBaseLib/Terrain/SearchNode.h"

class ITerrain;

// A cell; (-1, -1) stands for "none".
struct GridPos {
  int32_t x = -1;
  int32_t y = -1;
  friend bool operator==(const GridPos&, const GridPos&) = default;
};

class GameUtilty {
public:
  // The step of each direction 0 to 7, in cells.
  static constexpr std::array<GridPos, 8> kDirOffsets = {
      {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};
  // Every walked point of EstimatePathTime counts this much.
  static constexpr int32_t kPathPointMs = 250;

  static GameUtilty& Instance();

  // max(|x2 - x1|, |y2 - y1|); beyond the 32-bit range it stops at its top.
  int32_t GetGridDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  // The direction from point 1 to point 2, by the slope |dy / dx| against
  // 0.414 and 2.414 (single precision); straight up, right, down or left
  // when dx or dy is 0, and 0 for the same point.
  int32_t GetAttackDir(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  // The direction from (x, y) to the registered mouse manager's cursor
  // moved 10 pixels down; without a mouse manager the cursor counts as
  // (-1, -1).
  int32_t GetMouseDir(int32_t x, int32_t y) const;
  // min + trunc(Os::Rand() / 32768 x (max - min)): in [min, max) when
  // min < max, in (max, min] when min > max, min when they are equal.
  int32_t RandRange(int32_t min, int32_t max) const;
  // The cells ahead of (x, y) facing `direction`: ahead, ahead-left (one
  // direction less) and ahead-right (one more), directions modulo 8 (so a
  // negative one or one above 7 is fine).
  std::array<GridPos, 3> GetFrontCells(int32_t direction, int32_t x, int32_t y) const;
  // One step from (x, y) toward the target: the first free cell of the
  // three front cells facing it, cells outside the terrain skipped. A cell
  // is free unless a dynamic block lies on it, or (without a pass mark) it
  // is a static block or, unless `ignoreRoles`, a role stands on it. When
  // the cell ahead is taken by a role or a dynamic block the answer is
  // (-1, -1) at once; only a static block ahead lets the sides be tried.
  // (-1, -1) when nothing is free, and for a null terrain.
  GridPos FindStepCell(ITerrain* terrain, int32_t x, int32_t y, int32_t targetX, int32_t targetY,
                       bool ignoreRoles) const;
  // Two steps toward the target: FindStepCell, then one more cell in the
  // direction of that first step, which must lie inside the terrain and be
  // free as above. False (and the cells untouched) when either is missing.
  bool FindTwoSteps(ITerrain* terrain, int32_t x, int32_t y, int32_t targetX, int32_t targetY, bool ignoreRoles,
                    GridPos& first, GridPos& second) const;
  // The walking time of a track of cells from the start cell, in ms: each
  // counted point adds 250; after a counted point whose direction from the
  // start equals the direction on to the next point, that next point is
  // skipped. 0 for an empty track.
  int32_t EstimatePathTime(int32_t startX, int32_t startY, std::span<const TrackPoint> path) const;
  // The sector (0 centred on up, growing clockwise) of the direction from
  // one scene point to another, with y differences doubled to undo the 2:1
  // cell shape. Only 4, 8 or 16 sectors are known; other counts, and equal
  // points, give 0.
  int32_t DirectionIndex(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t sectors) const;
};
