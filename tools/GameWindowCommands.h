#pragma once
// The gametool sub-commands that write the game windows' files (paths are
// the system's: UTF-8, '/'):
//   window-layouts <folder> [name...]
//       "<name>.lay" of each named window (every described window when none
//       is named) into the folder, made when missing; an unknown name writes
//       nothing (status 2)
//   window-images <folder>
//       the pictures of every described window as packs in the pack folder
//       <folder> (e.g. "game/resource2"), made when missing
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not one of these commands.
int RunGameWindowCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
