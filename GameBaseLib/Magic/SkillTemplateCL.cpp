/*
 * Loads a skill template through its class description, from text or a file.
 */
#include "GameBaseLib/Magic/SkillTemplateCL.h"

bool CSkillTemplateCL::LoadFromXmlText(const std::string& text) { return m_ClassInfo.LoadValue(&text, 1); }

bool CSkillTemplateCL::LoadFromXmlFile(const std::string& path) { return m_ClassInfo.LoadValue(path, 1); }
