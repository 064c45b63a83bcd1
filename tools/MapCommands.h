#pragma once
// The gametool sub-commands for map files (paths are the system's):
//   map <description> <out.map> [--plain] [--logic]
//       builds the map of a description file (see MapDescription.h) and
//       writes it packed, or as the plain container with --plain; --logic
//       also writes the walk grid "<name>.logic" beside it
//   map-info <file.map>
//       reads a map as the client does and lists it in the description's
//       syntax; a refused map exits 1 with the reason
//   map-path <file.map> <fx> <fy> <tx> <ty> [--guide] [--budget N]
//       reads a map as the client does, sets the cell search's budget
//       (default 1000) and prints the walking track between two cells:
//       "result <0|1>" and "track <x>,<y> ..." (nothing after "track" when
//       empty); --guide lets it fall back on the guide route; a refused map
//       exits 1 with the reason
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command; listings go to `out`. The exit status, or -1
// when args[0] is not one of these commands.
int RunMapCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same, listing to standard output.
int RunMapCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
