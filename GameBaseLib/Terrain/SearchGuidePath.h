#pragma once
// A* on the guide grid of a map: blocks of 11 x 11 cells whose links and
// costs the map file stores (GuideNode). Used by TerrainCL::GetAStarTrack to
// cross distances the cell search cannot within its budget. A step costs
// the link's cost x 10; there is no turn penalty. A search stops at the
// first expansion after more than 3000 nodes were made; without a path it
// answers the route to the node nearest the goal by the heuristic.
//
// One instance for the process (Instance); its pool (20000 nodes, a node
// that does not fit is not made), heap and indices are reused, so a search
// allocates nothing once they have grown. The closed set is indexed by
// (u16)(x * 256 + y) as the guide table's coordinates allow (below 256).
// Game thread only; a failure inside a search logs the catch-all line under
// GetGuideTrack and throws on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameBaseLib/Terrain/SearchNode.h"
#include "GameBaseLib/Terrain/SearchOpenHeap.h"

class TerrainCL;

// A cell of the guide grid (column, row).
struct GuideCell {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const GuideCell&) const = default;
};

class SearchGuidePath {
public:
  static constexpr int32_t kPoolSize = 20000;
  static constexpr int32_t kBudget = 3000;

  static SearchGuidePath* Instance();

  SearchGuidePath();
  SearchGuidePath(const SearchGuidePath&) = delete;
  SearchGuidePath& operator=(const SearchGuidePath&) = delete;

  // Replaces the route (start excluded when the goal was reached, included
  // otherwise) and sets the cost (G / 10 of the route's last node) when the
  // search made any node; the same cell for start and goal leaves both
  // untouched. Always true.
  bool GetGuideTrack(TerrainCL* terrain, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                     std::vector<GuideCell>& route, int32_t& cost);

  int32_t GetBudget() const { return m_budget; }

private:
  void AStarAddToOpen(const SearchNode& node);
  bool AStarFindNode();
  bool AStarTestNode(int32_t parent, int32_t x, int32_t y, int32_t step);
  bool AStarTestChildNode(int32_t index);
  // The link cost from (x, y) towards (x + dx, y + dy); 0 for none.
  int32_t LinkCost(int32_t x, int32_t y, int32_t dx, int32_t dy) const;
  static uint16_t ClosedKey(int32_t x, int32_t y) { return uint16_t(uint32_t(x) * 256u + uint32_t(y)); }
  // Index of open nodes by exact coordinates -1 .. 256, where every guide
  // node and its neighbours lie; null outside.
  int32_t* OpenSlot(int32_t x, int32_t y) {
    return (x >= -1 && y >= -1 && x <= 256 && y <= 256) ? &m_openSlots[size_t(x + 1) * 258u + size_t(y + 1)] : nullptr;
  }
  int32_t FindOpen(int32_t x, int32_t y);

  TerrainCL* m_pTerrain = nullptr;
  int32_t m_toX = 0, m_toY = 0;
  bool m_done = false;
  int32_t m_budget = kBudget;
  std::vector<SearchNode> m_pool;
  int32_t m_count = 0;
  SearchOpenHeap m_open;
  std::vector<int32_t> m_closed;    // 65536 entries: pool index + 1, 0 for none
  std::vector<int32_t> m_openSlots; // 258 x 258 entries: pool index + 1 of the open node
  std::vector<SearchNode> m_result; // goal end first
};
