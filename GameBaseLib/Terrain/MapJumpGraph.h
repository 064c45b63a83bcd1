#pragma once
// The maps joined by their jump points, as a directed graph built once from
// the Jump table, and the walk across maps that a quest or chat link starts:
// the route (the jumps still to take) and the target on the last map.
//
// Maps are numbered 0 ... N-1 in the ascending byte order of their names.
// Each map keeps its successors in ascending index order, with the record
// of the jump to each (the later of two records for one pair wins), so the
// graph grows with the jumps, not with N x N.
//
// FindRoute is a breadth-first search: the fewest jumps, and among routes
// of as many jumps the one through lower map indices first. The route is
// kept last jump first: its back entry is the next jump to take, and a
// caller walks it by taking the back, removing it and reading the next.
//
// Names are the table's GB2312 bytes, compared as bytes; a record's map
// names are read up to their NUL or their 100 bytes.
//
// One instance for the process (Instance); tests may make their own. Game
// thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/Table/WorldPlaceRecords.h"

class DBTable;

class MapJumpGraph {
public:
  static MapJumpGraph* Instance();

  MapJumpGraph();
  MapJumpGraph(const MapJumpGraph&) = delete;
  MapJumpGraph& operator=(const MapJumpGraph&) = delete;

  // Builds the graph from the loaded Jump table of the data-table manager;
  // without one (tables not loaded) the graph stays empty.
  void Build();
  // Builds the graph from a table of Jump records in record order, replacing
  // any graph held; a table of another record type gives an empty graph.
  void Build(const DBTable& jumps);

  // The index of a map, or -1.
  int32_t FindMapIndex(std::string_view name) const;
  // Enters the jump between two known maps (replacing the record of an
  // earlier jump of the same pair): 1; 0 with the debugger line
  // "添加某个Jump节点对应关系失败!" when a map is not in the index.
  int32_t AddJump(const JumpRecord& record);
  // Appends the record of the jump from -> to at the back of the route: 1,
  // or 0 when there is no such jump.
  int32_t AddRouteStep(int32_t to, int32_t from);

  // Replaces the route with the fewest jumps from one map to another: 1, or
  // 0 with an empty route for an unknown map, the same map, or no way.
  int32_t FindRoute(std::string_view from, std::string_view to);

  void SetTarget(const std::string& map, int32_t value, int32_t x, int32_t y);
  // No target (name empty, x and y -1, value 0) and no route.
  void Reset();

  // The route, last jump at the front, next jump at the back.
  const std::deque<JumpRecord>& GetRoute() const { return m_route; }
  size_t GetRouteSize() const { return m_route.size(); }
  // The next jump; the route must not be empty.
  const JumpRecord& GetRouteBack() const { return m_route.back(); }
  // Removes the next jump (nothing on an empty route).
  void PopRouteBack();

  const std::string& GetTargetMap() const { return m_targetMap; }
  int32_t GetTargetX() const { return m_targetX; }
  int32_t GetTargetY() const { return m_targetY; }
  int32_t GetTargetValue() const { return m_targetValue; }

  // Maps in the index (N).
  int32_t GetMapCount() const { return int32_t(m_successors.size()); }

private:
  struct Jump {
    int32_t to;
    JumpRecord record;
  };
  // One entry of the search: the entry it was reached from (-1 for the
  // start) and its map.
  struct SearchEntry {
    int32_t from;
    int32_t map;
  };

  const JumpRecord* FindJump(int32_t from, int32_t to) const;

  std::string m_targetMap;
  int32_t m_targetX = -1;
  int32_t m_targetY = -1;
  int32_t m_targetValue = 0;
  std::map<std::string, int32_t, std::less<>> m_mapIndex;
  // Per map index: its jumps, by ascending destination index.
  std::vector<std::vector<Jump>> m_successors;
  std::vector<SearchEntry> m_search;
  std::vector<uint8_t> m_reached;
  std::deque<JumpRecord> m_route;
};
