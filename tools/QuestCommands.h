#pragma once
// "gametool quests OUTDIR": the quest set of QuestFileWriter.h as ".q"
// files in the folder.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// -1 when the command is not this file's (RunNamedCommand).
int RunQuestCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
