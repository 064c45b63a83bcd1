#pragma once
// Writers of the magic content the client reads: the enumeration file
// "MagicEnumHelp.xml" (the project's names of every magic enumeration and
// of eUseSkillAction) and template files, saved through the template's own
// class description, so they read back exactly as the client reads them.
#include <string>
#include <vector>

class CClassInfo;
class CMagicTemplateCL;

namespace GameTools {

// The enumeration file's text (GB2312).
std::string MagicEnumHelpText();
// Writes it at the program path; false when it cannot be written.
bool WriteMagicEnumHelp(const std::string& programPath);
// Makes the process's enumeration tables hold the project's enumeration
// file (written once to a scratch folder when no file of its name is held),
// so enum members convert by name. False when it cannot be written or read.
bool LoadMagicEnumHelp();

// Sets one member of a described object (a magic or skill template) by name
// from text: numbers (hexadecimal with an x), "true"/"false", texts as they
// are (GB2312), enumerations by name or by a number the enumeration file
// names; vectors take their elements separated by commas (an empty text
// gives an empty vector). False with `error` set for an unknown member or a
// value the member cannot hold. Needs LoadMagicEnumHelp for enumeration
// members.
bool SetDescribedMember(CClassInfo& info, const std::string& name, const std::string& value, std::string* error);
// The same on a magic template.
bool SetMagicMember(CMagicTemplateCL& tpl, const std::string& name, const std::string& value, std::string* error);

// Saves the template's members in the class-description XML form at the
// program path (loads the enumeration file first). False when it cannot be
// written.
bool WriteMagicTemplate(CMagicTemplateCL& tpl, const std::string& programPath);

} // namespace GameTools
