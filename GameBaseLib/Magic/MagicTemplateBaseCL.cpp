/*
 * Ties the record's members to its class description, through which a template document is read
 * into them. The constructor first sizes the two offset lists, then InitClassInfo enters the class
 * header, the include and using lines and every member of the shared list.
 */
#include "GameBaseLib/Magic/MagicTemplateBaseCL.h"

#include "GameBaseLib/Magic/MagicGlobalDef.h"

CMagicTemplateBaseCL::CMagicTemplateBaseCL() {
  // Gives each direction an entry, even if only an empty string, before any document is loaded.
  m_DrawOffsets.assign(MagicDef::kOffsetDirections, std::string());
  m_CenterOffsets.assign(MagicDef::kOffsetDirections, std::string());
  InitClassInfo();
}

void CMagicTemplateBaseCL::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(kVersion, "特效模板", "MagicTemplateBaseCL.h", kClassName, kEnumFile, "特效:模版");
  c.AddGlobal("include", "MagicGlobalDef.h", "枚举定义文件");
  c.AddGlobal("include", "GlobalDefs.h", "公用函数");
  c.AddGlobal("include", "ClassInfo.h", "类自生成所需");
  c.AddGlobal("includestd", "string", "");
  c.AddGlobal("includestd", "vector", "");
  c.AddGlobal("using", "std::string", "使用std中的名字string");
  c.AddGlobal("using", "std::vector", "使用std中的名字vector");
// The list that declares the members in the header is expanded again here with other macro bodies,
// so declaration and description stay in step. #member turns the member's name into its text name,
// and the default `value` goes unused.
#define MAGIC_GROUP(name, desc) c.AddGroup(name, desc);
#define MAGIC_INT(member, value, text, desc) c.AddMember(member, #member, text, desc);
#define MAGIC_BOOL(member, value, text, desc) c.AddMember(member, #member, text, desc);
#define MAGIC_STRING(member, desc) c.AddMember(member, #member, "", desc);
#define MAGIC_ENUM(member, type, value, text, desc) c.AddEnumMember(member, type, #member, text, desc);
#define MAGIC_VECTOR(member, element, desc) c.AddMember(member, #member, "", desc);
#define MAGIC_ENUM_VECTOR(member, type, desc) c.AddEnumVector(member, type, #member, desc);
#include "GameBaseLib/Magic/MagicTemplateMembers.def"
#undef MAGIC_GROUP
#undef MAGIC_INT
#undef MAGIC_BOOL
#undef MAGIC_STRING
#undef MAGIC_ENUM
#undef MAGIC_VECTOR
#undef MAGIC_ENUM_VECTOR
}
