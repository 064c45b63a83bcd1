/*
 * Builds, lists and path-searches map files for three sub-commands. RunMapCommandTo stores the
 * output stream in g_listing, and RunNamedCommand picks the function by args[0]; map-info and
 * map-path write to that stream. Bad arguments and refused maps leave the functions as exceptions.
 * The shared pointer means that two runs must not overlap.
 */
#include "tools/MapCommands.h"

#include <iostream>
#include <stdexcept>

#include "GameBaseLib/Terrain/SearchMapPath.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "GameBaseLib/Terrain/TerrainDataServer.h"
#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"
#include "tools/MapDescription.h"

namespace GameTools {

namespace {

// Where map-info lists to during one RunMapCommandTo call (the commands
// share the plain sub-command signature).
std::ostream* g_listing = nullptr;

int Map(const std::vector<std::string>& args) {
  if (args.size() < 3)
    throw UsageError("usage: map <description> <out.map> [--plain] [--logic]");
  bool plain = false, logic = false;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--plain")
      plain = true;
    else if (args[i] == "--logic")
      logic = true;
    else
      throw UsageError("unknown option " + args[i]);
  }
  // The description is opened by the path as the system gave it, while the output path is first
  // converted to the program's form, which WriteMapFile expects.
  const auto description = ReadAllBytes(args[1]);
  WriteMapFile(std::string(description.begin(), description.end()), Os::FromSystemPath(args[2]), plain, logic);
  return 0;
}

int MapInfo(const std::vector<std::string>& args) {
  if (args.size() != 2)
    throw UsageError("usage: map-info <file.map>");
  TerrainDataServer map;
  if (!map.Read(Os::FromSystemPath(args[1])))
    throw std::runtime_error(map.GetLastError());
  *g_listing << DescribeMap(map);
  return 0;
}

int MapPath(const std::vector<std::string>& args) {
  if (args.size() < 6)
    throw UsageError("usage: map-path <file.map> <fx> <fy> <tx> <ty> [--guide] [--budget N]");
  int cells[4];
  // args[2] to args[5] fill the array as from x, from y, to x, to y.
  for (int i = 0; i < 4; ++i)
    cells[i] = static_cast<int>(Number(args[size_t(i) + 2], INT32_MIN, INT32_MAX, "cell coordinate"));
  bool guide = false;
  int32_t budget = SearchMapPath::kDefaultBudget;
  // --budget takes the following word by advancing i. As the last word it has no number to take
  // and is reported as an unknown option.
  for (size_t i = 6; i < args.size(); ++i) {
    if (args[i] == "--guide")
      guide = true;
    else if (args[i] == "--budget" && i + 1 < args.size())
      budget = static_cast<int32_t>(Number(args[++i], 0, INT32_MAX, "budget"));
    else
      throw UsageError("unknown option " + args[i]);
  }
  TerrainCL terrain(nullptr);
  if (!terrain.Read(Os::FromSystemPath(args[1])))
    throw std::runtime_error(terrain.GetDataServer().GetLastError());
  // The search object is shared by the process, so the budget is set on each run, with or without
  // the option; otherwise the value of an earlier run would still apply.
  SearchMapPath::Instance()->SetBudget(budget);
  Track track;
  const int result = terrain.GetAStarTrack(cells[0], cells[1], cells[2], cells[3], track, guide ? 1 : 0);
  *g_listing << "result " << result << "\ntrack";
  for (const TrackPoint& p : track)
    *g_listing << " " << static_cast<int>(p.x) << "," << static_cast<int>(p.y);
  *g_listing << "\n";
  return 0;
}

} // namespace

int RunMapCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_listing = &out;
  const int status = RunNamedCommand(args, err, {{"map", Map}, {"map-info", MapInfo}, {"map-path", MapPath}});
  // Cleared because the caller's stream may not outlive this call.
  g_listing = nullptr;
  return status;
}

int RunMapCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunMapCommandTo(args, std::cout, err);
}

} // namespace GameTools
