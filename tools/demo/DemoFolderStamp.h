#pragma once
// The stamp of a laid-out demo folder: the digests of what it was made
// from (every file of the world folder, the program that laid it out and
// the Game linked in). A folder whose stamp matches is not drawn again,
// so that a second start of the demo is quick.
#include <string>

namespace Demo {

// The stamp's file in the folder.
inline constexpr char kDemoFolderStampName[] = "DemoFolder.stamp";

// The stamp's text for the world folder, the builder and the Game
// program (system paths; an empty `game` is left out). std::runtime_error
// when one of them cannot be read.
std::string DemoFolderStampText(const std::string& worldFolder, const std::string& builder, const std::string& game);

} // namespace Demo
