/*
 * Turns the sub-command's arguments into one WriteWebBoxSkin call: bad arguments throw UsageError
 * before anything is written, and a failed write throws runtime_error with the writer's reason.
 */
#include "tools/webboxskin/WebBoxSkinCommands.h"

#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"
#include "tools/webboxskin/WebBoxSkinWriter.h"

#include <stdexcept>

namespace GameTools {
namespace {

int WebBoxSkin(const std::vector<std::string>& args) {
  constexpr const char* kUsage = "usage: webbox-skin <program folder> [--without UIID] [--type 0|1]";
  if (args.size() < 2 || args[1].empty())
    throw UsageError(kUsage);
  std::string without;
  int type = -1;
  // Options are read as name and value pairs, so a name without a value is a usage error, and a
  // repeated option replaces its earlier value.
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size())
      throw UsageError(kUsage);
    if (args[i] == "--without" && !args[i + 1].empty())
      without = args[i + 1];
    else if (args[i] == "--type" && (args[i + 1] == "0" || args[i + 1] == "1"))
      type = args[i + 1][0] - '0';
    else
      throw UsageError(kUsage);
  }
  std::string error;
  if (!WriteWebBoxSkin(Os::FromSystemPath(args[1]), type, without, &error))
    throw std::runtime_error("webbox-skin: " + error);
  return 0;
}

} // namespace

int RunWebBoxSkinCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"webbox-skin", WebBoxSkin}});
}

} // namespace GameTools
