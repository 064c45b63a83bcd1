#pragma once
// The gametool sub-command that runs the client's table load (paths are the
// system's):
//   db-check <game-folder> [<table-folder>]
//       CDBManager::LoadAll with <game-folder> as the program folder and the
//       table folder given (default: its "db"); prints in UTF-8, one line
//       each: "box: <text>" for every message box in the order shown, then
//       "<Name> <source> <count>" for every catalogue table in load order
//       (source LoadFromDbe, LoadFromXml, LoadFromBin or "-"; count of
//       records, of texts for LoadingWords), then "prompt <count>".
//       Exit 0; 2 for a bad command line or a game folder that is no folder.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. The exit status, or -1 when args[0] is not
// "db-check". Printed lines go to `out`.
int RunDBCheckCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with `out` the standard output.
int RunDBCheckCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
