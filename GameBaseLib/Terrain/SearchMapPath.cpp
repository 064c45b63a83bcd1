#include "GameBaseLib/Terrain/SearchMapPath.h"

#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Terrain/ITerrain.h"
#include "GameBaseLib/Terrain/TerrainCL.h"

namespace {

// The eight moves in the order they are tried.
struct Move {
  int32_t dx, dy, cost;
};
constexpr Move kMoves[8] = {{1, 0, 10}, {0, -1, 10}, {-1, 0, 10},  {0, 1, 10},
                            {1, 1, 14}, {-1, 1, 14}, {-1, -1, 14}, {1, -1, 14}};
constexpr int32_t kTurnPenalty = 50;

} // namespace

SearchMapPath* SearchMapPath::Instance() {
  static SearchMapPath instance;
  return &instance;
}

SearchMapPath::SearchMapPath() : m_pool(size_t(kPoolSize)) { m_result.reserve(256); }

bool SearchMapPath::AStarIsCanMove(int32_t x, int32_t y) {
  // The terrain's own walk test is called directly (no virtual call per
  // neighbour); other terrains answer through the interface.
  return (m_pMap ? m_pMap->TerrainCL::IsBlock(x, y) : m_pTerrain->IsBlock(x, y)) == 0;
}

void SearchMapPath::PrepareSlots() {
  // Only cells that exist can be entered: a terrain holding just a header
  // gets no index of its header's size.
  const int32_t w = m_pMap ? m_pMap->GetCellsWidth() : m_pTerrain->GetWidth();
  const int32_t h = m_pMap ? m_pMap->GetCellsHeight() : m_pTerrain->GetHeight();
  if (w == m_width && h == m_height)
    return;
  m_width = w > 0 && h > 0 ? w : 0;
  m_height = m_width ? h : 0;
  m_slots.assign(size_t(m_width) * size_t(m_height), 0);
}

void SearchMapPath::ClearSlots() {
  for (int32_t i = 0; i < m_count; ++i)
    if (int32_t* slot = Slot(m_pool[size_t(i)].x, m_pool[size_t(i)].y))
      *slot = 0;
}

[[gnu::always_inline]] inline void SearchMapPath::AStarAddToOpen(const SearchNode& node) {
  if (m_count >= kPoolSize)
    return; // a node that does not fit is not made
  const int32_t index = m_count++;
  m_pool[size_t(index)] = node;
  m_open.Push(index, node.F);
  if (int32_t* slot = Slot(node.x, node.y))
    *slot = index + 1;
}

void SearchMapPath::AStarCollect(const SearchNode& last, bool stopAtBlock) {
  const SearchNode* node = &last;
  for (;;) {
    if (AStarIsCanMove(node->x, node->y))
      m_result.push_back(*node);
    else if (stopAtBlock)
      return;
    if (node->parent < 0)
      return;
    node = &m_pool[size_t(node->parent)];
  }
}

// Inlined into the expansion loop: it runs for every neighbour.
[[gnu::always_inline]] inline bool SearchMapPath::AStarTestNode(int32_t parent, int32_t x, int32_t y, int32_t g) {
  if (x == m_toX && y == m_toY) {
    SearchNode child;
    child.x = x;
    child.y = y;
    child.G = g;
    child.H = 0;
    child.F = g;
    child.parent = parent;
    m_done = true;
    AStarCollect(child, false);
    return true;
  }
  // Enterable cells lie inside the map: one index serves the walk bytes and
  // the cell index.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    return false;
  const size_t cell = size_t(y) * size_t(m_width) + size_t(x);
  if (m_pWalk ? m_pWalk[cell] != 0 : !AStarIsCanMove(x, y))
    return false;
  const int32_t slot = m_slots[cell];
  if (slot < 0)
    return false; // closed
  if (slot == 0) {
    SearchNode child;
    child.x = x;
    child.y = y;
    child.G = g;
    child.H = AStarGetH(x, y, m_toX, m_toY);
    child.F = g + child.H;
    child.parent = parent;
    AStarAddToOpen(child);
    return false;
  }
  SearchNode& open = m_pool[size_t(slot - 1)];
  if (g < open.G) {
    open.parent = parent;
    open.G = g;
    open.F = open.H + g;
    m_open.SetF(slot - 1, open.F);
  }
  return false;
}

bool SearchMapPath::AStarFindNode() {
  if (m_open.Empty() || m_count > m_budget) {
    m_done = true;
    return true;
  }
  const int32_t index = m_open.Pop();
  const SearchNode node = m_pool[size_t(index)];
  if (int32_t* slot = Slot(node.x, node.y))
    *slot = -(index + 1);
  // A step that does not continue the way the node was entered costs the
  // turn penalty (not from the start).
  const bool turns = node.parent >= 0;
  int32_t inX = 0, inY = 0;
  if (turns) {
    inX = node.x - m_pool[size_t(node.parent)].x;
    inY = node.y - m_pool[size_t(node.parent)].y;
  }
  for (const Move& m : kMoves) {
    const int32_t g = node.G + m.cost + (turns && (inX != m.dx || inY != m.dy) ? kTurnPenalty : 0);
    if (AStarTestNode(index, node.x + m.dx, node.y + m.dy, g))
      return true;
  }
  return false;
}

bool SearchMapPath::GetTrack(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, Track* track, ITerrain* terrain) {
  RD_TRY
  m_pTerrain = terrain;
  m_pMap = dynamic_cast<TerrainCL*>(terrain);
  if (fromX == toX && fromY == toY) {
    if (track)
      track->clear();
    return true;
  }
  if (!terrain)
    return true;
  // Reset: the cell index is all zero between searches.
  PrepareSlots();
  m_pWalk = m_pMap ? m_pMap->GetWalkBytes(m_width, m_height) : nullptr;
  m_count = 0;
  m_open.Clear();
  m_result.clear();
  m_done = false;
  m_toX = toX;
  m_toY = toY;

  AStarAddToOpen(AStarStartNode(fromX, fromY, toX, toY));
  while (!AStarFindNode()) {}

  if (m_result.empty()) {
    // No path within the budget: towards the node nearest the goal.
    const int32_t best = AStarNearestNode(m_pool, m_count);
    if (best >= 0)
      AStarCollect(m_pool[size_t(best)], true);
  }
  ClearSlots();

  if (track && !m_result.empty()) {
    track->clear();
    for (auto it = m_result.rbegin(); it != m_result.rend(); ++it)
      track->push_back({float(it->x), float(it->y), 0.0f});
    if (track->size() == 1) {
      const TrackPoint& p = track->front();
      if ((int32_t(p.x) == fromX && int32_t(p.y) == fromY) || !AStarIsCanMove(int32_t(p.x), int32_t(p.y)))
        track->clear();
    }
  }
  return true;
  RD_CATCH("SearchMapPath::GetTrack")
}
