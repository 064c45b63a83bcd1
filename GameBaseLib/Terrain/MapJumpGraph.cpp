/*
 * Numbers the maps named in the jump records, links them by those jumps and searches that graph
 * for a chain between two maps. Build fills the name index before the successor lists, because a
 * list is addressed by map number. FindRoute translates its two names through the index, then
 * queues maps in m_search until the goal turns up and copies the records into the route. The
 * target is only stored beside the route; the search does not read it.
 */
#include "GameBaseLib/Terrain/MapJumpGraph.h"

#include <algorithm>
#include <cstring>

#include "Platform/Os/DebugOutput.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/DBTable.h"

namespace {

// A map name of a record: up to its NUL, never past its field.
template <size_t N>
std::string_view JumpMapName(const char (&field)[N]) {
  // The length is capped at N, so a name that fills its field without a NUL is still read in
  // bounds.
  return std::string_view(field, strnlen(field, N));
}

} // namespace

MapJumpGraph* MapJumpGraph::Instance() {
  static MapJumpGraph instance;
  return &instance;
}

MapJumpGraph::MapJumpGraph() { Reset(); }

void MapJumpGraph::Build() {
  if (const DBTable* jumps = CDBManager::Instance()->GetJumpTable())
    Build(*jumps);
}

void MapJumpGraph::Build(const DBTable& jumps) {
  m_mapIndex.clear();
  m_successors.clear();
  m_route.clear();
  // Layouts are compared by address: RecordAt<JumpRecord> below fits only tables that use this one
  // layout object. The old graph and route are already cleared here.
  if (&jumps.Layout() != &kJumpRecordLayout)
    return;
  for (size_t i = 0; i < jumps.Size(); ++i) {
    const JumpRecord& record = *jumps.RecordAt<JumpRecord>(i);
    m_mapIndex.emplace(JumpMapName(record.from_map), 0);
    m_mapIndex.emplace(JumpMapName(record.to_map), 0);
  }
  // Numbers wait until the last name is in, since a later name may sort before earlier ones: "b",
  // "a", "c" get 1, 0, 2.
  int32_t next = 0;
  for (auto& entry : m_mapIndex)
    entry.second = next++;
  m_successors.resize(m_mapIndex.size());
  for (size_t i = 0; i < jumps.Size(); ++i)
    AddJump(*jumps.RecordAt<JumpRecord>(i));
}

int32_t MapJumpGraph::FindMapIndex(std::string_view name) const {
  const auto it = m_mapIndex.find(name);
  return it == m_mapIndex.end() ? -1 : it->second;
}

int32_t MapJumpGraph::AddJump(const JumpRecord& record) {
  const int32_t from = FindMapIndex(JumpMapName(record.from_map));
  const int32_t to = FindMapIndex(JumpMapName(record.to_map));
  if (from < 0 || to < 0) {
    Os::DebugOutput("添加某个Jump节点对应关系失败!");
    return 0;
  }
  std::vector<Jump>& jumps = m_successors[size_t(from)];
  // Inserting at the lower bound keeps the list sorted by destination, which the binary search in
  // FindJump relies on.
  const auto at = std::lower_bound(jumps.begin(), jumps.end(), to, [](const Jump& j, int32_t t) { return j.to < t; });
  if (at != jumps.end() && at->to == to)
    at->record = record;
  else
    jumps.insert(at, Jump{to, record});
  return 1;
}

const JumpRecord* MapJumpGraph::FindJump(int32_t from, int32_t to) const {
  if (from < 0 || size_t(from) >= m_successors.size())
    return nullptr;
  const std::vector<Jump>& jumps = m_successors[size_t(from)];
  const auto at = std::lower_bound(jumps.begin(), jumps.end(), to, [](const Jump& j, int32_t t) { return j.to < t; });
  return at != jumps.end() && at->to == to ? &at->record : nullptr;
}

int32_t MapJumpGraph::AddRouteStep(int32_t to, int32_t from) {
  const JumpRecord* record = FindJump(from, to);
  if (!record)
    return 0;
  m_route.push_back(*record);
  return 1;
}

int32_t MapJumpGraph::FindRoute(std::string_view from, std::string_view to) {
  m_route.clear();
  const int32_t start = FindMapIndex(from);
  const int32_t goal = FindMapIndex(to);
  if (start < 0 || goal < 0 || start == goal)
    return 0;
  m_search.clear();
  // A map is marked when queued, not when expanded, so it enters m_search at most once and cycles
  // cannot keep the search running.
  m_reached.assign(m_successors.size(), 0);
  m_search.push_back({-1, start});
  m_reached[size_t(start)] = 1;
  // Maps are expanded in the order they were reached, each one's
  // successors in ascending index: the first route found has the fewest
  // jumps and, among those, the lowest indices.
  for (size_t head = 0; head < m_search.size(); ++head) {
    const int32_t map = m_search[head].map;
    for (const Jump& jump : m_successors[size_t(map)]) {
      if (jump.to == goal) {
        m_route.push_back(jump.record);
        // Follows the parent entries back to the start, whose from is -1. For jumps 0 -> 1 -> 2
        // the route receives 1 -> 2 first, then 0 -> 1, which leaves the first jump to take at the
        // back.
        for (int32_t e = int32_t(head); m_search[size_t(e)].from >= 0; e = m_search[size_t(e)].from)
          AddRouteStep(m_search[size_t(e)].map, m_search[size_t(m_search[size_t(e)].from)].map);
        return 1;
      }
      if (!m_reached[size_t(jump.to)]) {
        m_reached[size_t(jump.to)] = 1;
        m_search.push_back({int32_t(head), jump.to});
      }
    }
  }
  return 0;
}

void MapJumpGraph::SetTarget(const std::string& map, int32_t value, int32_t x, int32_t y) {
  m_targetMap = map;
  m_targetValue = value;
  m_targetX = x;
  m_targetY = y;
}

void MapJumpGraph::Reset() {
  m_targetMap.clear();
  m_targetX = -1;
  m_targetY = -1;
  m_targetValue = 0;
  m_route.clear();
}

void MapJumpGraph::PopRouteBack() {
  if (!m_route.empty())
    m_route.pop_back();
}
