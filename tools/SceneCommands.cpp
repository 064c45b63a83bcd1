/*
 * Dispatches two commands: one writes the test folder, the other plays a script on a game folder
 * and keeps the final picture. Wrong argument counts throw UsageError; failures of the run print a
 * message and return 1.
 */
#include "tools/SceneCommands.h"

#include <iostream>

#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"
#include "tools/SceneFixture.h"
#include "tools/SceneRunner.h"

namespace GameTools {

namespace {

int SceneFixtureCommand(const std::vector<std::string>& args) {
  if (args.size() != 2)
    throw UsageError("usage: scene-fixture <folder>");
  WriteSceneFixture(args[1]);
  return 0;
}

int SceneCommand(const std::vector<std::string>& args) {
  if (args.size() != 4)
    throw UsageError("usage: scene <folder> <script> <out.png>");
  const std::vector<uint8_t> bytes = ReadAllBytes(args[2]);
  SceneRunner runner;
  std::string error;
  // Opening comes first, and the || skips the script when it fails, so error holds the message of
  // the step that failed.
  if (!runner.Open(args[1], &error) || !runner.RunScript(std::string(bytes.begin(), bytes.end()), std::cout, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  if (!runner.SaveLastFrame(Os::FromSystemPath(args[3]))) {
    std::cerr << "no frame to save (or it cannot be written): " << args[3] << "\n";
    return 1;
  }
  return 0;
}

} // namespace

int RunSceneCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"scene-fixture", SceneFixtureCommand}, {"scene", SceneCommand}});
}

} // namespace GameTools
