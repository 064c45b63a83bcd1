#pragma once
// The record of a skill template: which magic templates play when a role
// uses the skill (at its start, on the way to each target, at its end, on
// each target hit), whether it strikes several targets, and which avatar
// action the caster plays. The 11 members and their defaults are listed once
// in SkillTemplateMembers.def; the class description registered by the
// constructor reads and writes them in the class-description XML form
// ("技能模板", version 5, enumerations from "MagicEnumHelp.xml").
//
// m_strName and m_bMultiSendMagic are kept in the files for the people who
// edit them; nothing in the game reads them.
//
// Copies take every member; each copy has its own description (which
// describes the copy). Game thread only.
#include <cstdint>
#include <string>

#include "Shared/XmlGenCode/ClassInfo.h"

class CSkillTemplateBaseCL {
public:
  static constexpr int32_t kVersion = 5;
  static constexpr const char* kClassName = "CSkillTemplateBaseCL";
  static constexpr const char* kEnumFile = "MagicEnumHelp.xml";

  CSkillTemplateBaseCL();
  CSkillTemplateBaseCL(const CSkillTemplateBaseCL&) = default;
  CSkillTemplateBaseCL& operator=(const CSkillTemplateBaseCL&) = default;

#define SKILL_GROUP(name, desc)
#define SKILL_INT(member, value, text, desc) int32_t member = value;
#define SKILL_BOOL(member, value, text, desc) bool member = value;
#define SKILL_STRING(member, text, desc) std::string member = text;
#define SKILL_ENUM(member, type, value, text, desc) int32_t member = value;
#include "GameBaseLib/Magic/SkillTemplateMembers.def"
#undef SKILL_GROUP
#undef SKILL_INT
#undef SKILL_BOOL
#undef SKILL_STRING
#undef SKILL_ENUM

  CClassInfo m_ClassInfo;

private:
  void InitClassInfo();
};
