#pragma once
// gametool map-route <jump-table> <from> <to>
// Reads a Jump table file with the client's reader for its extension
// (".xml", ".dbe", ".db"), builds the graph of maps from it and searches the
// route between two maps (names in UTF-8). Prints "route 1" and then one
// line per jump, next jump first: "<from_map> <to_map> <from_left>,<from_top>";
// or "route 0" when there is none. Exit 0; 1 when the reader refuses the
// file; 2 for a bad command line.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command; the route goes to `out`. The exit status, or
// -1 for another command.
int RunRouteCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same, printing to standard output.
int RunRouteCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
