/*
 * Adds the sub-magic list to the template record, on loading and on copying. A load fills the
 * members through m_ClassInfo and, only if that succeeds, pairs up the four parallel vectors into
 * entries. Copies duplicate the entries, so no two templates share one.
 */
#include "GameBaseLib/Magic/MagicTemplateCL.h"

CMagicTemplateCL::CMagicTemplateCL(const CMagicTemplateCL& other) : MemoryNewBase(), CMagicTemplateBaseCL(other) {
  CopySubMagics(other.m_SubMagicList);
}

CMagicTemplateCL& CMagicTemplateCL::operator=(const CMagicTemplateCL& other) {
  // Without this test, self-assignment would clear the very list it is about to copy.
  if (this == &other)
    return *this;
  m_SubMagicList.clear();
  CMagicTemplateBaseCL::operator=(other);
  CopySubMagics(other.m_SubMagicList);
  return *this;
}

void CMagicTemplateCL::CopySubMagics(const SubMagicList& from) {
  for (const auto& entry : from) {
    std::unique_ptr<SubMagicInfo> copy(new SubMagicInfo(*entry));
    // One failed allocation drops the whole list, so a template never holds just some of its
    // sub-magics.
    if (!copy) {
      m_SubMagicList.clear();
      return;
    }
    m_SubMagicList.push_back(std::move(copy));
  }
}

bool CMagicTemplateCL::LoadFromXmlText(const std::string& text) {
  try {
    // The pointer marks the string as document text; the file loader passes a plain string, which
    // is taken as a path.
    const bool loaded = m_ClassInfo.LoadValue(&text, 1);
    if (loaded)
      BuildSubMagicList();
    return loaded;
  } catch (...) {
    return false;
  }
}

bool CMagicTemplateCL::LoadFromXmlFile(const std::string& path) {
  try {
    const bool loaded = m_ClassInfo.LoadValue(path, 1);
    if (loaded)
      BuildSubMagicList();
    return loaded;
  } catch (...) {
    return false;
  }
}

void CMagicTemplateCL::BuildSubMagicList() {
  if (!m_SubMagicList.empty())
    return;
  const size_t n = m_SubMagicIDs.size();
  // With 3 ids but 2 occasions, for example, no entry is made, since index 2 would have no
  // occasion.
  if (m_CreateOccasions.size() != n || m_TimeOfCreateOccasions.size() != n || m_CreateInPlaces.size() != n)
    return;
  for (size_t i = 0; i < n; ++i) {
    std::unique_ptr<SubMagicInfo> entry(
        new SubMagicInfo(m_SubMagicIDs[i], m_CreateOccasions[i], m_TimeOfCreateOccasions[i], m_CreateInPlaces[i]));
    if (!entry) {
      m_SubMagicList.clear();
      return;
    }
    m_SubMagicList.push_back(std::move(entry));
  }
}
