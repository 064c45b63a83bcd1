/*
 * Runs the route search as a command: MapRoute loads the jump table, builds the graph, asks it for
 * a route and prints the result. RunRouteCommandTo hands it the output stream through a file-wide
 * pointer, so two runs must not overlap.
 */
#include "tools/RouteCommand.h"

#include <cstring>
#include <iostream>
#include <string_view>

#include "GameBaseLib/Terrain/MapJumpGraph.h"
#include "Platform/Os/TextCodec.h"
#include "data/Table/DBTable.h"
#include "tools/CommandLine.h"
#include "tools/TableCommands.h"

namespace GameTools {

namespace {

std::ostream* g_routeOut = nullptr;

template <size_t N>
std::string RouteMapName(const char (&field)[N]) {
  // strnlen stops at N, so a name that fills its field without a terminator is not read past the
  // end.
  return Os::Utf8FromGbk(std::string_view(field, strnlen(field, N)));
}

int MapRoute(const std::vector<std::string>& args) {
  if (args.size() != 4)
    throw UsageError("usage: map-route <jump-table> <from> <to>");
  DBTable jumps(GetTableSpec(TableId::Jump));
  ReadTableFile(args[1], jumps);
  MapJumpGraph graph;
  graph.Build(jumps);
  // The arguments are converted to GBK because the table's name fields hold that encoding.
  const int32_t found = graph.FindRoute(Os::GbkFromUtf8(args[2]), Os::GbkFromUtf8(args[3]));
  *g_routeOut << "route " << found << "\n";
  // Walked as the scene walks it: the back entry is the next jump.
  const auto& route = graph.GetRoute();
  for (auto it = route.rbegin(); it != route.rend(); ++it)
    *g_routeOut << RouteMapName(it->from_map) << " " << RouteMapName(it->to_map) << " " << it->from_left << ","
                << it->from_top << "\n";
  return 0;
}

} // namespace

int RunRouteCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_routeOut = &out;
  const int status = RunNamedCommand(args, err, {{"map-route", MapRoute}});
  g_routeOut = nullptr;
  return status;
}

int RunRouteCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunRouteCommandTo(args, std::cout, err);
}

} // namespace GameTools
