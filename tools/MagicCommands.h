#pragma once
// The gametool sub-commands for magic content (paths are the system's):
//   magic-enum OUT.xml
//       the enumeration file "MagicEnumHelp.xml" of the magic and skill
//       templates, with the project's names of every value
//   magic-template OUT.xml NAME=VALUE...
//       a magic template file with those members set (the others at their
//       defaults), saved through the template's class description; enum
//       members by name or by a number the enumeration file names, vectors
//       comma-separated ("m_SubMagicIDs=7,8"), texts in UTF-8
//   magic-list PROGRAM-FOLDER [AREA]
//       loads the templates as the client does at start-up for that
//       program folder (and area id), prints "source db" or "source xml"
//       (or "source none"), then one line per template in id order:
//       <id> <m_AniID> <m_CreateStyle> <m_AniType> <sub-magic count> "<m_MagicName>"
//       with the name in UTF-8
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command; listings go to `out`. The exit status, or -1
// when args[0] is not one of these commands.
int RunMagicCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same, listing to standard output.
int RunMagicCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
