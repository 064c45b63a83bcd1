#pragma once
// The gametool sub-commands that write packages:
//   package <file> <out>                 single-file package of <file>
//   patch <out> <diff-list> <source>     patch package: the diff list's lines
//       ("path, number, check, kind") as given; each kind-1 file line whose
//       file exists under <source> (source + path) gets a record.
// Paths are the system's (UTF-8, '/').
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not a package command.
int RunPackageCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
