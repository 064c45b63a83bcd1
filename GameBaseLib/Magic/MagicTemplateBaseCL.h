#pragma once
// The record of a magic template: what an effect shows and how (animation,
// blending, drawing pass), where it is made and how it ends, how it moves
// and collides, which sub-magics it starts and which sound goes with it.
// The 39 members and their defaults are listed once in
// MagicTemplateMembers.def; the class description registered by the
// constructor reads and writes them in the class-description XML form
// ("特效模板", version 13, enumerations from "MagicEnumHelp.xml").
//
// Copies take every member; each copy has its own description (which
// describes the copy). Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Shared/XmlGenCode/ClassInfo.h"

class CMagicTemplateBaseCL {
public:
  static constexpr int32_t kVersion = 13;
  static constexpr const char* kClassName = "CMagicTemplateBaseCL";
  static constexpr const char* kEnumFile = "MagicEnumHelp.xml";

  CMagicTemplateBaseCL();
  CMagicTemplateBaseCL(const CMagicTemplateBaseCL&) = default;
  CMagicTemplateBaseCL& operator=(const CMagicTemplateBaseCL&) = default;

#define MAGIC_GROUP(name, desc)
#define MAGIC_INT(member, value, text, desc) int32_t member = value;
#define MAGIC_BOOL(member, value, text, desc) bool member = value;
#define MAGIC_STRING(member, desc) std::string member;
#define MAGIC_ENUM(member, type, value, text, desc) int32_t member = value;
#define MAGIC_VECTOR(member, element, desc) std::vector<element> member;
#define MAGIC_ENUM_VECTOR(member, type, desc) std::vector<int32_t> member;
#include "GameBaseLib/Magic/MagicTemplateMembers.def"
#undef MAGIC_GROUP
#undef MAGIC_INT
#undef MAGIC_BOOL
#undef MAGIC_STRING
#undef MAGIC_ENUM
#undef MAGIC_VECTOR
#undef MAGIC_ENUM_VECTOR

  CClassInfo m_ClassInfo;

private:
  void InitClassInfo();
};
