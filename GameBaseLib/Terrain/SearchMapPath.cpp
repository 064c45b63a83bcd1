#include "GameBaseLib/Terrain/SearchMapPath.h"

#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Terrain/ITerrain.h"

namespace {

// The eight moves in the order they are tried.
struct Move {
  int32_t dx, dy, cost;
};
constexpr Move kMoves[8] = {{1, 0, 10}, {0, -1, 10}, {-1, 0, 10},  {0, 1, 10},
                            {1, 1, 14}, {-1, 1, 14}, {-1, -1, 14}, {1, -1, 14}};
constexpr int32_t kTurnPenalty = 50;
constexpr int32_t kNoBound = 1000000;

} // namespace

SearchMapPath* SearchMapPath::Instance() {
  static SearchMapPath instance;
  return &instance;
}

SearchMapPath::SearchMapPath() : m_pool(size_t(kPoolSize)) { m_result.reserve(256); }

bool SearchMapPath::AStarIsCanMove(int32_t x, int32_t y) {
  RD_TRY
  return m_pTerrain->IsBlock(x, y) == 0;
  RD_CATCH("SearchMapPath::AStarIsCanMove")
}

void SearchMapPath::PrepareSlots() {
  const int32_t w = m_pTerrain->GetWidth(), h = m_pTerrain->GetHeight();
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

void SearchMapPath::AStarAddToOpen(const SearchNode& node) {
  RD_TRY
  if (m_count >= kPoolSize)
    return; // a node that does not fit is not made
  const int32_t index = m_count++;
  m_pool[size_t(index)] = node;
  m_open.Push(index, m_pool.data());
  if (int32_t* slot = Slot(node.x, node.y))
    *slot = index + 1;
  RD_CATCH("SearchMapPath::AStarAddToOpen")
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

bool SearchMapPath::AStarTestNode(int32_t parent, int32_t x, int32_t y, int32_t step) {
  RD_TRY
  const SearchNode& n = m_pool[size_t(parent)];
  SearchNode child;
  child.x = x;
  child.y = y;
  child.G = n.G + step;
  if (n.parent >= 0) {
    const SearchNode& p = m_pool[size_t(n.parent)];
    if (n.x - p.x != x - n.x || n.y - p.y != y - n.y)
      child.G += kTurnPenalty;
  }
  child.H = AStarGetH(x, y, m_toX, m_toY);
  child.F = child.G + child.H;
  child.parent = parent;
  if (x == m_toX && y == m_toY) {
    m_done = true;
    AStarCollect(child, false);
    return true;
  }
  if (!AStarIsCanMove(x, y))
    return false;
  // Enterable cells lie inside the map, so they have a slot.
  int32_t* slot = Slot(x, y);
  if (!slot)
    return false;
  if (*slot < 0)
    return false; // closed
  if (*slot == 0) {
    AStarAddToOpen(child);
    return false;
  }
  SearchNode& open = m_pool[size_t(*slot - 1)];
  if (child.G < open.G) {
    open.parent = parent;
    open.G = child.G;
    open.F = open.H + child.G;
  }
  return false;
  RD_CATCH("SearchMapPath::AStarTestNode")
}

bool SearchMapPath::AStarFindNode() {
  RD_TRY
  if (m_open.Empty() || m_count > m_budget) {
    m_done = true;
    return true;
  }
  const int32_t index = m_open.Pop(m_pool.data());
  const SearchNode node = m_pool[size_t(index)];
  if (int32_t* slot = Slot(node.x, node.y))
    *slot = -(index + 1);
  for (const Move& m : kMoves)
    if (AStarTestNode(index, node.x + m.dx, node.y + m.dy, m.cost))
      return true;
  return false;
  RD_CATCH("SearchMapPath::AStarFindNode")
}

bool SearchMapPath::GetTrack(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, Track* track, ITerrain* terrain) {
  RD_TRY
  m_pTerrain = terrain;
  if (fromX == toX && fromY == toY) {
    if (track)
      track->clear();
    return true;
  }
  if (!terrain)
    return true;
  // Reset: the cell index is all zero between searches.
  PrepareSlots();
  m_count = 0;
  m_open.Clear();
  m_result.clear();
  m_done = false;
  m_toX = toX;
  m_toY = toY;

  SearchNode start;
  start.x = fromX;
  start.y = fromY;
  start.H = AStarGetH(fromX, fromY, toX, toY);
  start.F = start.H;
  AStarAddToOpen(start);
  while (!AStarFindNode()) {}

  if (m_result.empty()) {
    // No path within the budget: towards the node nearest the goal.
    int32_t best = -1, bestH = kNoBound;
    for (int32_t i = 0; i < m_count; ++i)
      if (m_pool[size_t(i)].H < bestH) {
        bestH = m_pool[size_t(i)].H;
        best = i;
      }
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
