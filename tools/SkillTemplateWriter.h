#pragma once
// Writer of skill template files, saved through the template's own class
// description, so they read back exactly as the client reads them.
#include <string>

class CSkillTemplateCL;

namespace GameTools {

// Sets one member of the skill template by name from text, as
// SetDescribedMember does (MagicTemplateWriter.h); loads the project's
// enumeration file first for the skill action.
bool SetSkillMember(CSkillTemplateCL& tpl, const std::string& name, const std::string& value, std::string* error);
// Saves the template's members in the class-description XML form at the
// program path. False when it cannot be written.
bool WriteSkillTemplate(CSkillTemplateCL& tpl, const std::string& programPath);

} // namespace GameTools
