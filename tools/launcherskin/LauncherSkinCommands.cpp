/*
 * Checks the arguments of one sub-command and passes its folder to WriteLauncherSkin, turning a
 * false return into an exception with the writer's message.
 */
#include "tools/launcherskin/LauncherSkinCommands.h"

#include "tools/CommandLine.h"
#include "tools/launcherskin/LauncherSkinWriter.h"

#include <stdexcept>

namespace GameTools {
namespace {

// The command's own name is args[0], hence two entries for one argument.
int LauncherSkin(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[1].empty())
    throw UsageError("usage: launcher-skin <folder>");
  std::string error;
  if (!WriteLauncherSkin(args[1], &error))
    throw std::runtime_error("launcher-skin: " + error);
  return 0;
}

} // namespace

int RunLauncherSkinCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"launcher-skin", LauncherSkin}});
}

} // namespace GameTools
