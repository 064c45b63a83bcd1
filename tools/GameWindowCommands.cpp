/*
 * Maps the two window sub-commands to the layout and picture writers, converting the folder to a
 * program path first. Wrong arguments throw UsageError, while a failed write throws runtime_error
 * with the folder as typed.
 */
#include "tools/GameWindowCommands.h"

#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"
#include "tools/GameWindowLayouts.h"

namespace GameTools {

namespace {

int WindowLayouts(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1].empty())
    throw UsageError("usage: window-layouts <folder> [name...]");
  const std::vector<std::string> names(args.begin() + 2, args.end());
  std::string unknown;
  // False has two causes: `unknown` is filled when a name has no description, and stays empty when
  // a file could not be written.
  if (!WriteGameWindowLayouts(Os::FromSystemPath(args[1]), names, &unknown)) {
    if (!unknown.empty())
      throw UsageError("no game window is described as " + unknown);
    throw std::runtime_error("cannot write " + args[1]);
  }
  return 0;
}

int WindowImages(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[1].empty())
    throw UsageError("usage: window-images <folder>");
  if (!WriteGameWindowImages(Os::FromSystemPath(args[1])))
    throw std::runtime_error("cannot write " + args[1]);
  return 0;
}

} // namespace

int RunGameWindowCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"window-layouts", WindowLayouts}, {"window-images", WindowImages}});
}

} // namespace GameTools
