#pragma once
// The gametool sub-commands of the scene (paths are the system's):
//   scene-fixture <folder>
//       the scene's test game folder (SceneFixture.h)
//   scene <folder> <script> <out.png>
//       runs the script on the scene of the game folder (SceneRunner.h),
//       printing what each frame drew, and saves the last frame
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. The exit status, or -1 when args[0] is not a
// scene command. Frame listings go to standard output.
int RunSceneCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
