#pragma once
// The gametool sub-command that draws the launcher's skin pictures (paths
// are the system's: UTF-8, '/'):
//   launcher-skin <folder>
//       every picture of LauncherSkinWriter.h as "<id>.png" in <folder>
//       (the committed ones live in launcher/res)
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not this command.
int RunLauncherSkinCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
