#pragma once
// The gametool sub-command that writes the GUI toolkit's fixed images
// (paths are the system's: UTF-8, '/'):
//   gui-images <folder>
//       the toolkit's buttons, scroll bar, frame, highlight, check box,
//       tree, menu and slot images as packs in the pack folder <folder>
//       (e.g. "game/resource2"), made when missing
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not this command.
int RunGuiImageCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
