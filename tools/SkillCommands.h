#pragma once
// The gametool sub-commands for skill templates (paths are the system's):
//   skill-template OUT.xml NAME=VALUE...
//       a skill template file with those members set (the others at their
//       defaults), saved through the template's class description; the
//       skill action by name or by number, texts in UTF-8
//   skill-list PROGRAM-FOLDER [AREA]
//       loads the skill templates as the client does for that program
//       folder (and area id), prints "source db" or "source xml", then one
//       line per template in id order:
//       <m_nID> <start> <send> <recv> <beatk> <m_bMultiTarAttack> <m_bMultiSendMagic> "<m_strName>"
//       with the flags as 0 or 1 and the name in UTF-8
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command; listings go to `out`. The exit status, or -1
// when args[0] is not one of these commands.
int RunSkillCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same, listing to standard output.
int RunSkillCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
