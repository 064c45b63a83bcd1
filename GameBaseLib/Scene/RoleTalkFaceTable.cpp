/*
 * Holds one picture id per face code, and beside the map the longest code length, which Add raises
 * and Clear resets.
 */
#include "GameBaseLib/Scene/RoleTalkFaceTable.h"

#include <algorithm>

RoleTalkFaceTable& RoleTalkFaceTable::Instance() {
  static RoleTalkFaceTable table;
  return table;
}

void RoleTalkFaceTable::Add(std::string_view code, uint32_t imageId) {
  if (code.empty() || code.size() > kMaxCodeLength)
    return;
  RoleTalkFace& face = m_faces[std::string(code)];
  face.code = std::string(code);
  face.imageId = imageId;
  // Replacing a face keeps its code's length, so the maximum stays exact.
  m_longest = std::max(m_longest, code.size());
}

void RoleTalkFaceTable::Clear() {
  m_faces.clear();
  m_longest = 0;
}

const RoleTalkFace* RoleTalkFaceTable::Find(std::string_view code) const {
  if (code.empty())
    return nullptr;
  const auto it = m_faces.find(code);
  return it == m_faces.end() ? nullptr : &it->second;
}
