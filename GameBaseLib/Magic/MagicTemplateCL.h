#pragma once
// A magic template as the game uses it: the record (MagicTemplateBaseCL.h)
// plus its sub-magic list, built from the four parallel sub-magic vectors
// when the template is loaded.
//
// Ownership: the template owns its sub-magic entries and frees them with
// itself; a copy makes entries of its own with the same values. Live
// effects borrow entries, and hold the template they came from (a shared
// handle from the template manager), so the entries outlive every effect
// that points to them even when the manager reloads.
//
// Pooled (`new` may yield null). Game thread only.
#include <list>
#include <memory>
#include <string>

#include "Core/Memory/MemoryNewBase.h"
#include "GameBaseLib/Magic/MagicTemplateBaseCL.h"
#include "GameBaseLib/Magic/SubMagicInfo.h"

class CMagicTemplateCL : public MemoryNewBase, public CMagicTemplateBaseCL {
public:
  using SubMagicList = std::list<std::unique_ptr<SubMagicInfo>>;

  // The defaults of the record, 16 empty offsets each, no sub-magics.
  CMagicTemplateCL() = default;
  ~CMagicTemplateCL() override = default;
  CMagicTemplateCL(const CMagicTemplateCL& other);
  // Frees the entries held, then copies the members and the entries.
  CMagicTemplateCL& operator=(const CMagicTemplateCL& other);

  // Loads the first "CMagicTemplateBaseCL" class of a template document
  // (the whole text / a file) over the members: members the document does
  // not name keep their values, a vector it names is replaced. Then builds
  // the sub-magic list. False, with the members as far as they were read,
  // for a document that does not parse, has no such class, or whose reading
  // throws (nothing is thrown on and nothing is logged here).
  bool LoadFromXmlText(const std::string& text);
  bool LoadFromXmlFile(const std::string& path);

  // Only while the list is empty, and only when the four sub-magic vectors
  // are equally long: one entry per index. Unequal lengths give none; an
  // entry the pool cannot hold leaves the list empty.
  void BuildSubMagicList();

  const SubMagicList& GetSubMagics() const { return m_SubMagicList; }

private:
  void CopySubMagics(const SubMagicList& from);

  SubMagicList m_SubMagicList;
};
