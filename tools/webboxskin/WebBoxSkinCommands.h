#pragma once
// The gametool sub-command that writes the web boxes' placeholder skins
// (the program folder is a system path: UTF-8, '/'):
//   webbox-skin <program folder> [--without UIID] [--type 0|1]
//       "GUIRes/WebBox/WebBox2.lay", "Register.lay" and their pictures of
//       WebBoxSkinWriter.h; --type writes one skin only, --without leaves
//       a part out of the layout files.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not this command.
int RunWebBoxSkinCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
