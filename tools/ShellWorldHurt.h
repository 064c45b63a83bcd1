#pragma once
// The pictures of the numbers that rise over a hit role, for the world of
// ShellWorld.h: every digit of the six sets and every single picture drawn
// before the digits or alone, each one colour (ShellWorldIds::kHurtColour)
// inside a darker frame, so that a picture of the screen tells a number
// from the roles and the ground. Their ids fall in the bucket of the game
// windows' pictures: the shell folder's writer puts them in that pack. The numbers
// show only with the basic settings' switch of hit numbers on: the world
// ships "Setting\GameBasicSetting.xml" with it on and the other switches
// off, as a fresh install has them.
#include <string>
#include <utility>
#include <vector>

#include "tools/GuiImagesWriter.h"

namespace GameTools {

std::vector<GuiImage> ShellWorldHurtPictures();
// The actions a monster's body needs to take a hit and die, beside
// standing and walking: (action, frame count) of the hurt and the fall.
std::vector<std::pair<int, int>> ShellWorldMonsterFightActions();
// Writes the basic settings into the folder's "Setting" (a system path).
// std::runtime_error when the file cannot be written.
void WriteShellWorldHurtSwitch(const std::string& systemFolder);

} // namespace GameTools
