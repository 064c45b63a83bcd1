// Routes between maps from Jump tables written by the tools' table writer and
// read by the client's reader: which jumps a route takes and in which
// order, the refusals, the target, a route walked as the scene walks it,
// and a table of tens of thousands of maps.
#include "GameBaseLib/Terrain/MapJumpGraph.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Os/DebugOutput.h"
#include "TestProgramFolder.h"
#include "data/Table/DBTable.h"
#include "tools/TableCommands.h"

namespace {

// UTF-8 text whatever the compiler does to narrow literals (the build turns
// them into GB2312): the table writer takes UTF-8.
std::string JumpU8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

struct JumpRow {
  std::string from, to;
  int left = 0, top = 0;
};

// The route as "A>B@left,top ...", next jump first.
std::string RouteText(const MapJumpGraph& graph) {
  std::ostringstream out;
  const auto& route = graph.GetRoute();
  for (auto it = route.rbegin(); it != route.rend(); ++it)
    out << (it == route.rbegin() ? "" : " ") << it->from_map << ">" << it->to_map << "@" << it->from_left << ","
        << it->from_top;
  return out.str();
}

class MapJumpGraphTest : public testing::Test {
protected:
  // Writes the rows as a Jump table file with gametool table, reads it with
  // the client's reader and builds the graph from it.
  void Build(const std::vector<JumpRow>& rows, const char* file = "jump.db") {
    std::ostringstream json;
    json << "[";
    for (size_t i = 0; i < rows.size(); ++i)
      json << (i ? "," : "") << "{\"from_map\": \"" << rows[i].from << "\", \"to_map\": \"" << rows[i].to
           << "\", \"from_left\": " << rows[i].left << ", \"from_top\": " << rows[i].top << "}";
    json << "]";
    const std::string rowsPath = folder.System("rows.json").string();
    const std::string tablePath = folder.System(file).string();
    std::ofstream(rowsPath) << json.str();
    std::ostringstream out, err;
    ASSERT_EQ(GameTools::RunTableCommandTo({"table", "Jump", rowsPath, tablePath}, out, err), 0) << err.str();
    DBTable jumps(GetTableSpec(TableId::Jump));
    GameTools::ReadTableFile(tablePath, jumps);
    graph.Build(jumps);
  }

  TestProgramFolder folder;
  MapJumpGraph graph;
};

TEST_F(MapJumpGraphTest, FewestJumpsThenLowerMapIndex) {
  struct Case {
    const char* what;
    std::vector<JumpRow> jumps;
    const char *from, *to;
    int found;
    const char* route;
  };
  const Case cases[] = {
      {"a direct jump beats two", {{"A", "B"}, {"B", "C"}, {"A", "C", 5, 6}}, "A", "C", 1, "A>C@5,6"},
      {"the lower index first",
       {{"A", "B", 1, 1}, {"B", "D", 2, 2}, {"A", "C", 3, 3}, {"C", "D", 4, 4}},
       "A",
       "D",
       1,
       "A>B@1,1 B>D@2,2"},
      {"the lower index first, whatever the table order",
       {{"C", "D", 4, 4}, {"A", "C", 3, 3}, {"B", "D", 2, 2}, {"A", "B", 1, 1}},
       "A",
       "D",
       1,
       "A>B@1,1 B>D@2,2"},
      {"the later of two records", {{"A", "B", 1, 1}, {"A", "B", 2, 2}}, "A", "B", 1, "A>B@2,2"},
      {"three jumps in order",
       {{"A", "B", 1, 0}, {"C", "D", 3, 0}, {"B", "C", 2, 0}, {"A", "A", 9, 9}},
       "A",
       "D",
       1,
       "A>B@1,0 B>C@2,0 C>D@3,0"},
      {"an unknown map", {{"A", "B"}}, "A", "X", 0, ""},
      {"from an unknown map", {{"A", "B"}}, "X", "B", 0, ""},
      {"to itself", {{"A", "B"}, {"B", "A"}}, "A", "A", 0, ""},
      {"no way out", {{"A", "B"}, {"C", "A"}}, "B", "A", 0, ""},
      {"only against the direction", {{"A", "B"}, {"B", "C"}}, "C", "A", 0, ""},
      {"an empty table", {}, "A", "B", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.jumps);
    graph.FindRoute("A", "B"); // an earlier route is replaced, also by none
    EXPECT_EQ(graph.FindRoute(c.from, c.to), c.found);
    EXPECT_EQ(RouteText(graph), c.route);
  }
}

TEST_F(MapJumpGraphTest, IndexFollowsTheNamesByteOrder) {
  // A GB2312 name: its lead byte sorts after every ASCII name.
  const std::string city = JumpU8(u8"城");
  Build({{"town", city}, {"Zed", "town"}, {city, "Abc"}}, "jump.xml");
  EXPECT_EQ(graph.GetMapCount(), 4);
  EXPECT_EQ(graph.FindMapIndex("Abc"), 0);
  EXPECT_EQ(graph.FindMapIndex("Zed"), 1);
  EXPECT_EQ(graph.FindMapIndex("town"), 2);
  EXPECT_EQ(graph.FindMapIndex("城"), 3);
  EXPECT_EQ(graph.FindMapIndex("nowhere"), -1);
  EXPECT_EQ(graph.FindRoute("Zed", "Abc"), 1);
  EXPECT_EQ(graph.GetRouteSize(), 3u);
}

TEST_F(MapJumpGraphTest, RefusedJumpsAndSteps) {
  Build({{"A", "B", 1, 2}});
  JumpRecord unknown{};
  std::strcpy(unknown.from_map, "A");
  std::strcpy(unknown.to_map, "Q");
  {
    Os::DebugOutputCapture capture;
    EXPECT_EQ(graph.AddJump(unknown), 0);
    EXPECT_EQ(capture.Take(), "添加某个Jump节点对应关系失败!");
  }
  // A name filling its whole field is read up to the field's end.
  JumpRecord full{};
  std::memset(full.from_map, 'A', sizeof(full.from_map));
  std::strcpy(full.to_map, "B");
  EXPECT_EQ(graph.AddJump(full), 0);

  EXPECT_EQ(graph.AddRouteStep(1, 0), 1);
  EXPECT_EQ(graph.AddRouteStep(0, 1), 0) << "no jump B -> A";
  EXPECT_EQ(graph.AddRouteStep(5, -1), 0);
  EXPECT_EQ(graph.AddRouteStep(-1, 7), 0);
  EXPECT_EQ(RouteText(graph), "A>B@1,2");
}

TEST_F(MapJumpGraphTest, TargetAndReset) {
  MapJumpGraph fresh;
  EXPECT_EQ(fresh.GetTargetMap(), "");
  EXPECT_EQ(fresh.GetTargetX(), -1);
  EXPECT_EQ(fresh.GetTargetY(), -1);
  EXPECT_EQ(fresh.GetTargetValue(), 0);

  Build({{"A", "B"}});
  ASSERT_EQ(graph.FindRoute("A", "B"), 1);
  graph.SetTarget("B", 7, 30, 40);
  EXPECT_EQ(graph.GetTargetMap(), "B");
  EXPECT_EQ(graph.GetTargetValue(), 7);
  EXPECT_EQ(graph.GetTargetX(), 30);
  EXPECT_EQ(graph.GetTargetY(), 40);
  graph.Reset();
  EXPECT_EQ(graph.GetTargetMap(), "");
  EXPECT_EQ(graph.GetTargetX(), -1);
  EXPECT_EQ(graph.GetTargetY(), -1);
  EXPECT_EQ(graph.GetTargetValue(), 0);
  EXPECT_EQ(graph.GetRouteSize(), 0u);
  EXPECT_EQ(graph.FindRoute("A", "B"), 1) << "the graph stays";
}

TEST_F(MapJumpGraphTest, RouteWalkedAsTheSceneWalksIt) {
  Build({{"A", "B", 10, 11}, {"B", "C", 20, 21}, {"C", "D", 30, 31}, {"B", "D", 40, 41}, {"D", "E", 50, 51}});
  ASSERT_EQ(graph.FindRoute("A", "E"), 1);
  graph.SetTarget("E", 0, 5, 6);
  // The player stands on A and walks to the back record's jump point; each
  // map load takes the record it arrived by and heads for the next one.
  std::string map = "A";
  std::vector<std::string> walked;
  while (graph.GetRouteSize() > 0) {
    const JumpRecord& next = graph.GetRouteBack();
    ASSERT_EQ(std::string(next.from_map), map);
    walked.push_back(map + "@" + std::to_string(next.from_left) + "," + std::to_string(next.from_top));
    map = next.to_map; // the map load
    graph.PopRouteBack();
  }
  EXPECT_EQ(map, graph.GetTargetMap());
  EXPECT_EQ(walked, (std::vector<std::string>{"A@10,11", "B@40,41", "D@50,51"}));
  graph.PopRouteBack(); // nothing left: nothing happens
  EXPECT_EQ(graph.GetRouteSize(), 0u);
}

TEST_F(MapJumpGraphTest, TensOfThousandsOfMaps) {
  // A chain through 40000 maps: a matrix of them would take 6.4 GB.
  constexpr int kMaps = 40000;
  DBTable jumps(GetTableSpec(TableId::Jump));
  for (int i = 0; i + 1 < kMaps; ++i) {
    auto record = std::make_unique<uint8_t[]>(sizeof(JumpRecord));
    JumpRecord* r = new (record.get()) JumpRecord{};
    std::snprintf(r->from_map, sizeof(r->from_map), "M%05d", i);
    std::snprintf(r->to_map, sizeof(r->to_map), "M%05d", i + 1);
    r->from_left = i;
    jumps.Insert(std::move(record));
  }
  graph.Build(jumps);
  EXPECT_EQ(graph.GetMapCount(), kMaps);
  ASSERT_EQ(graph.FindRoute("M00000", "M39999"), 1);
  ASSERT_EQ(graph.GetRouteSize(), size_t(kMaps - 1));
  EXPECT_EQ(graph.GetRouteBack().from_left, 0);
  EXPECT_EQ(graph.GetRoute().front().from_left, kMaps - 2);
  EXPECT_EQ(graph.FindRoute("M39999", "M00000"), 0);
}

} // namespace
