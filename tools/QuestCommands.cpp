/*
 * Connects the quest set writer to the command line: a one-entry table goes to RunNamedCommand,
 * and its handler requires exactly one folder and returns 0 once WriteQuestSet finishes without
 * throwing.
 */
#include "tools/QuestCommands.h"

#include "tools/CommandLine.h"
#include "tools/QuestFileWriter.h"

namespace GameTools {

int RunQuestCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"quests", [](const std::vector<std::string>& a) {
                                        if (a.size() != 2)
                                          throw UsageError("usage: quests OUTDIR");
                                        WriteQuestSet(a[1]);
                                        return 0;
                                      }}});
}

} // namespace GameTools
