/*
 * Describes the skill record's members to m_ClassInfo, which the template loaders read through.
 * Each constructed record registers its own description, from the same member list that declares
 * the members in the header.
 */
#include "GameBaseLib/Magic/SkillTemplateBaseCL.h"

CSkillTemplateBaseCL::CSkillTemplateBaseCL() { InitClassInfo(); }

void CSkillTemplateBaseCL::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(kVersion, "技能模板", "SkillTemplateBaseCL.h", kClassName, kEnumFile, "技能:模版");
  c.AddGlobal("include", "MagicGlobalDef.h", "枚举定义文件");
  c.AddGlobal("include", "GlobalDefs.h", "公用函数");
  c.AddGlobal("include", "ClassInfo.h", "类自生成所需");
  c.AddGlobal("includestd", "string", "");
  c.AddGlobal("using", "std::string", "使用std中的名字string");
// Each macro turns one list entry into one registration call. The default `value` is dropped here
// because the header's initializers apply it; only the enumeration form also passes its type.
#define SKILL_GROUP(name, desc) c.AddGroup(name, desc);
#define SKILL_INT(member, value, text, desc) c.AddMember(member, #member, text, desc);
#define SKILL_BOOL(member, value, text, desc) c.AddMember(member, #member, text, desc);
#define SKILL_STRING(member, text, desc) c.AddMember(member, #member, text, desc);
#define SKILL_ENUM(member, type, value, text, desc) c.AddEnumMember(member, type, #member, text, desc);
#include "GameBaseLib/Magic/SkillTemplateMembers.def"
#undef SKILL_GROUP
#undef SKILL_INT
#undef SKILL_BOOL
#undef SKILL_STRING
#undef SKILL_ENUM
}
