#pragma once
// The records the path searches share: a point of a walking track, the
// search node both searches keep in their pools, and the steps they take
// alike (the heuristic, the start node, the node nearest the goal).
#include <cstddef>
#include <cstdint>
#include <vector>

// One cell of a walking track (cell coordinates). The search leaves z 0;
// the track's users fill what they need there.
struct TrackPoint {
  float x = 0;
  float y = 0;
  float z = 0;
};
using Track = std::vector<TrackPoint>;

// A node of a search pool: cell coordinates (guide coordinates in the guide
// search), the total estimate F = G + H, the cost so far and the heuristic,
// and the pool index of the node it was reached from (-1 for the start).
// Indices rather than pointers keep a node at 24 bytes and the pool
// relocatable.
struct SearchNode {
  int32_t x = 0;
  int32_t y = 0;
  int32_t F = 0;
  int32_t G = 0;
  int32_t H = 0;
  int32_t parent = -1;
};

// The heuristic of both searches: Manhattan distance x 10.
inline int32_t AStarGetH(int32_t x, int32_t y, int32_t toX, int32_t toY) {
  const int32_t dx = toX - x, dy = toY - y;
  return ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy)) * 10;
}

// The node a search starts from: no cost yet, F = H, no parent.
inline SearchNode AStarStartNode(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  SearchNode start;
  start.x = fromX;
  start.y = fromY;
  start.H = AStarGetH(fromX, fromY, toX, toY);
  start.F = start.H;
  return start;
}

// Where a search that did not reach the goal leads: the pool index of the
// first of the `count` nodes made with the smallest heuristic below
// 1000000, or -1 when there is none.
inline int32_t AStarNearestNode(const std::vector<SearchNode>& pool, int32_t count) {
  int32_t best = -1, bestH = 1000000;
  for (int32_t i = 0; i < count; ++i)
    if (pool[size_t(i)].H < bestH) {
      bestH = pool[size_t(i)].H;
      best = i;
    }
  return best;
}
