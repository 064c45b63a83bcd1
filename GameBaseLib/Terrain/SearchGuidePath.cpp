/*
 * Runs A* over the guide nodes of a terrain. GetGuideTrack seeds the open heap with the start and
 * calls AStarFindNode until it returns true; each call closes the cheapest open node and offers
 * its linked neighbours to AStarTestNode. Nodes live in the pool and refer to each other by pool
 * index, while m_closed and m_openSlots map coordinates back to those indices. Both tables must be
 * all zero when a search starts, so each search clears its own entries at the end.
 */
#include "GameBaseLib/Terrain/SearchGuidePath.h"

#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Terrain/TerrainCL.h"

namespace {

// Direction index i of a guide node's costs -> (dx, dy); 4 is the node itself.
constexpr int32_t kGuideDx[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
// The order matches the index in LinkCost, (dy + 1) * 3 + (dx + 1): dx 1, dy -1 gives 2, and entry
// 2 here is (1, -1).
constexpr int32_t kGuideDy[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};

bool HasNode(const GuideNode& node) { return node.row != -1 && node.column != -1; }

} // namespace

SearchGuidePath* SearchGuidePath::Instance() {
  static SearchGuidePath instance;
  return &instance;
}

SearchGuidePath::SearchGuidePath() : m_pool(size_t(kPoolSize)), m_closed(65536, 0), m_openSlots(258u * 258u, 0) {
  m_result.reserve(64);
}

int32_t SearchGuidePath::LinkCost(int32_t x, int32_t y, int32_t dx, int32_t dy) const {
  const GuideNode& node = m_pTerrain->GetGuideNode(x, y);
  if (!HasNode(node) || dx < -1 || dx > 1 || dy < -1 || dy > 1)
    return 0;
  return node.costs[(dy + 1) * 3 + (dx + 1)];
}

int32_t SearchGuidePath::FindOpen(int32_t x, int32_t y) {
  // Slots hold index + 1, so an empty slot (0) becomes -1, the answer for a node that is not open.
  if (const int32_t* slot = OpenSlot(x, y))
    return *slot - 1;
  // Not reachable from a guide node, kept for safety: the scan the slots
  // stand in for.
  for (size_t i = 0; i < m_open.Size(); ++i) {
    const SearchNode& n = m_pool[size_t(m_open.At(i))];
    if (n.x == x && n.y == y)
      return m_open.At(i);
  }
  return -1;
}

void SearchGuidePath::AStarAddToOpen(const SearchNode& node) {
  if (m_count >= kPoolSize)
    return;
  const int32_t index = m_count++;
  m_pool[size_t(index)] = node;
  m_open.Push(index, node.F);
  if (int32_t* slot = OpenSlot(node.x, node.y))
    *slot = index + 1;
}

bool SearchGuidePath::AStarTestNode(int32_t parent, int32_t x, int32_t y, int32_t step) {
  const SearchNode& n = m_pool[size_t(parent)];
  SearchNode child;
  child.x = x;
  child.y = y;
  child.G = n.G + step;
  child.H = AStarGetH(x, y, m_toX, m_toY);
  child.F = child.G + child.H;
  child.parent = parent;
  // The search ends as soon as the goal is generated, without waiting for it to be popped. This
  // child never enters the pool or the tables, so it needs no clearing later.
  if (x == m_toX && y == m_toY) {
    m_done = true;
    // Every node with a link from its parent; the start has none.
    const SearchNode* node = &child;
    while (node->parent >= 0) {
      const SearchNode& p = m_pool[size_t(node->parent)];
      if (LinkCost(p.x, p.y, node->x - p.x, node->y - p.y) > 0)
        m_result.push_back(*node);
      node = &p;
    }
    return true;
  }
  if (LinkCost(n.x, n.y, x - n.x, y - n.y) <= 0)
    return false;
  if (m_closed[ClosedKey(x, y)] != 0)
    return false;
  const int32_t open = FindOpen(x, y);
  if (open < 0) {
    AStarAddToOpen(child);
    return false;
  }
  SearchNode& o = m_pool[size_t(open)];
  // A cheaper way to an open node: H depends only on the cell and stays, while G, F and the parent
  // change. The heap must be told the new F or its order would be stale.
  if (child.G < o.G) {
    o.parent = parent;
    o.G = child.G;
    o.F = o.H + child.G;
    m_open.SetF(open, o.F);
  }
  return false;
}

bool SearchGuidePath::AStarTestChildNode(int32_t index) {
  const SearchNode node = m_pool[size_t(index)];
  const GuideNode& guide = m_pTerrain->GetGuideNode(node.x, node.y);
  if (!HasNode(guide))
    return false;
  for (int i = 0; i < 9; ++i) {
    if (i == 4)
      continue;
    const int32_t k = guide.costs[i];
    if (k > 0 && AStarTestNode(index, node.x + kGuideDx[i], node.y + kGuideDy[i], k * 10))
      return true;
  }
  return false;
}

bool SearchGuidePath::AStarFindNode() {
  // True ends the caller's loop, whether the goal was found, the heap ran dry or the budget was
  // passed. The budget is tested before an expansion, which can add up to 8 nodes, so the count
  // may end slightly above it.
  if (m_open.Empty() || m_count > m_budget) {
    m_done = true;
    return true;
  }
  const int32_t index = m_open.Pop();
  const SearchNode& node = m_pool[size_t(index)];
  if (int32_t* slot = OpenSlot(node.x, node.y))
    *slot = 0;
  m_closed[ClosedKey(node.x, node.y)] = index + 1;
  return AStarTestChildNode(index);
}

bool SearchGuidePath::GetGuideTrack(TerrainCL* terrain, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                                    std::vector<GuideCell>& route, int32_t& cost) {
  RD_TRY
  m_pTerrain = terrain;
  if ((fromX == toX && fromY == toY) || !terrain)
    return true;
  m_count = 0;
  m_open.Clear();
  m_result.clear();
  m_done = false;
  m_toX = toX;
  m_toY = toY;

  AStarAddToOpen(AStarStartNode(fromX, fromY, toX, toY));
  while (!AStarFindNode()) {}

  if (m_result.empty()) {
    // Without a path, the parent chain of the nearest node is copied instead, again with the far
    // end first, so the code below handles both cases alike.
    for (int32_t i = AStarNearestNode(m_pool, m_count); i >= 0; i = m_pool[size_t(i)].parent)
      m_result.push_back(m_pool[size_t(i)]);
  }
  // Only the entries this search used are cleared.
  for (int32_t i = 0; i < m_count; ++i) {
    const SearchNode& n = m_pool[size_t(i)];
    m_closed[ClosedKey(n.x, n.y)] = 0;
    if (int32_t* slot = OpenSlot(n.x, n.y))
      *slot = 0;
  }

  if (!m_result.empty()) {
    route.clear();
    // The front is the far end of the route, so its G is the whole sum: links of cost 3 and 4 give
    // G 70 and cost 7.
    cost = m_result.front().G / 10;
    for (auto it = m_result.rbegin(); it != m_result.rend(); ++it)
      route.push_back({it->x, it->y});
  }
  return true;
  RD_CATCH("SearchGuidePath::GetGuideTrack")
}
