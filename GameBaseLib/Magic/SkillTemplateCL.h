#pragma once
// A skill template as the game uses it: the record (SkillTemplateBaseCL.h)
// and nothing more. Copies take the 11 members; each keeps its own class
// description. Pooled (`new` may yield null). Game thread only.
#include <string>

#include "Core/Memory/MemoryNewBase.h"
#include "GameBaseLib/Magic/SkillTemplateBaseCL.h"

class CSkillTemplateCL : public MemoryNewBase, public CSkillTemplateBaseCL {
public:
  // The defaults of the record.
  CSkillTemplateCL() = default;
  ~CSkillTemplateCL() override = default;
  CSkillTemplateCL(const CSkillTemplateCL& other) : MemoryNewBase(), CSkillTemplateBaseCL(other) {}
  CSkillTemplateCL& operator=(const CSkillTemplateCL& other) = default;

  // Loads the first "CSkillTemplateBaseCL" class of a template document
  // (the whole text / a file) over the members: members it does not name
  // keep their values. False for a document that does not parse or has no
  // such class. Whatever the reading throws is thrown on (the caller decides
  // what one bad file costs).
  bool LoadFromXmlText(const std::string& text);
  bool LoadFromXmlFile(const std::string& path);
};
