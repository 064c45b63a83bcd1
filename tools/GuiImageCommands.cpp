/*
 * Runs gui-images, which accepts exactly one non-empty folder, converts it to a program path for
 * WriteGuiImages and reports a failed write as an exception naming the folder as typed.
 */
#include "tools/GuiImageCommands.h"

#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"
#include "tools/GuiImagesWriter.h"

namespace GameTools {

namespace {

int GuiImages(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[1].empty())
    throw UsageError("usage: gui-images <folder>");
  if (!WriteGuiImages(Os::FromSystemPath(args[1])))
    throw std::runtime_error("cannot write " + args[1]);
  return 0;
}

} // namespace

int RunGuiImageCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"gui-images", GuiImages}});
}

} // namespace GameTools
