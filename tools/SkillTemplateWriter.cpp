/*
 * Edits and saves a skill template through its m_ClassInfo description; both functions first load
 * the enumeration help and give up before touching the template when that load fails.
 */
#include "tools/SkillTemplateWriter.h"

#include "GameBaseLib/Magic/SkillTemplateCL.h"
#include "tools/MagicTemplateWriter.h"

namespace GameTools {

bool SetSkillMember(CSkillTemplateCL& tpl, const std::string& name, const std::string& value, std::string* error) {
  if (!LoadMagicEnumHelp()) {
    *error = "cannot load the enumeration file";
    return false;
  }
  return SetDescribedMember(tpl.m_ClassInfo, name, value, error);
}

bool WriteSkillTemplate(CSkillTemplateCL& tpl, const std::string& programPath) {
  return LoadMagicEnumHelp() && CClassInfo::SaveXML(programPath, &tpl.m_ClassInfo, false, true);
}

} // namespace GameTools
