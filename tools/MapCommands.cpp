#include "tools/MapCommands.h"

#include <iostream>
#include <stdexcept>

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

} // namespace

int RunMapCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_listing = &out;
  const int status = RunNamedCommand(args, err, {{"map", Map}, {"map-info", MapInfo}});
  g_listing = nullptr;
  return status;
}

int RunMapCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunMapCommandTo(args, std::cout, err);
}

} // namespace GameTools
