#pragma once
// A* on the cell grid of a map: the walking track between two cells. Eight
// moves (10 straight, 14 diagonal, 50 more for a turn), the heuristic
// Manhattan x 10, and a node budget that bounds a search: it stops at the
// first expansion after more than `budget` nodes were made (1000 until a
// caller sets another). Without a path within the budget the track leads
// towards the reachable cell nearest the goal by the heuristic. Cells that
// cannot be entered (ITerrain::IsBlock) are left out of a track, so a
// blocked goal ends beside it and a role's own occupied start is skipped.
//
// One instance for the process (Instance); every search starts from a clean
// state. Pool, open heap and the per-cell index are kept and reused: a
// search allocates nothing once they have grown (the cell index grows with
// the largest map searched, 4 bytes a cell; the pool holds 20000 nodes and a
// node that does not fit is not made). Game thread only; a failure inside
// a search logs the catch-all line under GetTrack and throws on (the steps
// inside stay free of handlers so that they inline).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameBaseLib/Terrain/SearchNode.h"
#include "GameBaseLib/Terrain/SearchOpenHeap.h"

class ITerrain;
class TerrainCL;

class SearchMapPath {
public:
  static constexpr int32_t kPoolSize = 20000;
  static constexpr int32_t kDefaultBudget = 1000;

  static SearchMapPath* Instance();

  SearchMapPath();
  SearchMapPath(const SearchMapPath&) = delete;
  SearchMapPath& operator=(const SearchMapPath&) = delete;

  void SetBudget(int32_t budget) { m_budget = budget; }
  int32_t GetBudget() const { return m_budget; }

  // Replaces the track with the cells from the start towards the goal when
  // the search made any node; otherwise (start and goal both blocked in,
  // nothing enterable) the track keeps what it held. Start equal to goal
  // empties the track (when given). Always true.
  bool GetTrack(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, Track* track, ITerrain* terrain);

  // Nodes made by the last search (for tests and benchmarks).
  int32_t GetNodeCount() const { return m_count; }

private:
  bool AStarIsCanMove(int32_t x, int32_t y);
  void AStarAddToOpen(const SearchNode& node);
  bool AStarFindNode();
  // Tests the neighbour (x, y) of node `parent` reached at cost g.
  bool AStarTestNode(int32_t parent, int32_t x, int32_t y, int32_t g);
  // Copies `last` and its ancestors up to the start into the result, the
  // cells that can be entered only; with `stopAtBlock` it stops at the
  // first that cannot.
  void AStarCollect(const SearchNode& last, bool stopAtBlock);
  // The cell index: pool index + 1 of the open node on a cell, minus that of
  // a closed one, 0 for none. Inside the map only.
  int32_t* Slot(int32_t x, int32_t y) {
    return (x >= 0 && y >= 0 && x < m_width && y < m_height) ? &m_slots[size_t(y) * size_t(m_width) + size_t(x)]
                                                             : nullptr;
  }
  void PrepareSlots();
  void ClearSlots();

  ITerrain* m_pTerrain = nullptr;
  TerrainCL* m_pMap = nullptr;      // the same terrain when it is a TerrainCL
  const uint8_t* m_pWalk = nullptr; // its walk bytes, when they match the cell index
  int32_t m_toX = 0, m_toY = 0;
  bool m_done = false;
  int32_t m_budget = kDefaultBudget;
  std::vector<SearchNode> m_pool; // kPoolSize nodes; the first m_count in use
  int32_t m_count = 0;
  SearchOpenHeap m_open;
  std::vector<int32_t> m_slots;
  int32_t m_width = 0, m_height = 0;
  // Cells of the path, goal end first.
  std::vector<SearchNode> m_result;
};
