#pragma once
// The gametool sub-command over the game's random generator:
//   random <tick> <n> <count>
//       a generator made while the millisecond tick reads <tick>, then
//       <count> draws of Next(<n>), one per line.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. The exit status, or -1 when args[0] is not
// this command. The draws go to `out`.
int RunRandomCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRandomCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
