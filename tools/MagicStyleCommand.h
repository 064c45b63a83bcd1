#pragma once
// The gametool sub-command that lays a request out by a create style, as
// the magic effect manager does before it makes the effects:
//   magic-style STYLE PARAMS SX,SY TX,TY [--map W,H]
//       runs the style's point expansion with the parameter text PARAMS
//       from the source (SX, SY) to the target (TX, TY), on a map of W x H
//       cells (100 x 100 by default; the line style flies as far as the map
//       is wide or high), and prints "result <r> pairs <n>", then one line
//       "<sx>,<sy> <tx>,<ty>" per point pair in order; for the offset-point
//       style (7) also "adjusted <x>,<y>", the start its adjustment gives
//       the two points. A style the game does not have prints
//       "result -1 pairs 0".
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command; the listing goes to `out`. The exit status,
// or -1 when args[0] is not this command.
int RunMagicStyleCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same, listing to standard output.
int RunMagicStyleCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
