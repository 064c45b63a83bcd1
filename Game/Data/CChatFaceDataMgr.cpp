/*
 * Reads face records from an XML file into a map keyed by name and passes them on to two
 * consumers. Load fills the map and then the role table by itself; rich edits are served from the
 * same map on request. A rich edit served before a successful Load gets no faces.
 */
#include "Game/Data/CChatFaceDataMgr.h"

#include <tinyxml.h>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GameBaseLib/Scene/RoleTalkFaceTable.h"
#include "GameBaseLib/WorldXmlFile.h"

CChatFaceDataMgr::CChatFaceDataMgr() = default;
CChatFaceDataMgr::~CChatFaceDataMgr() = default;

CChatFaceDataMgr* CChatFaceDataMgr::GetInstance() {
  static CChatFaceDataMgr* const instance = new CChatFaceDataMgr();
  return instance;
}

bool CChatFaceDataMgr::Load() {
  std::string path = ClientEnvCL::Instance().GetDBDir() + "\\ChatFace.xml";
  // The fallback path is not tested here; if it is missing too, the load below fails and ends the
  // call.
  if (!IsArchiveFile(path.c_str()))
    path = GetExePath() + "\\DB\\ChatFace.xml";
  TiXmlDocument doc;
  if (!LoadWorldXmlFile(path, doc))
    return false;
  const TiXmlElement* root = doc.RootElement();
  if (root == nullptr || root->FirstChildElement() == nullptr)
    return false;
  for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    const char* name = e->Attribute("name");
    const char* desc = e->Attribute("desc");
    // Presence is checked first because building a std::string from a null pointer is undefined.
    bool complete = name != nullptr && desc != nullptr;
    for (const char* number : {"image", "x", "y", "w", "h"})
      complete = complete && e->Attribute(number) != nullptr;
    if (!complete)
      continue;
    // The strings are copied, as the attribute pointers die with doc. Two elements named "a" with
    // images 3 and 5 leave image 5.
    m_Faces[name] = ChatFaceData{name,
                                 desc,
                                 WorldXmlInt(e, "image"),
                                 WorldXmlInt(e, "x"),
                                 WorldXmlInt(e, "y"),
                                 WorldXmlInt(e, "w"),
                                 WorldXmlInt(e, "h")};
  }
  FillRoleFaceTable();
  return true;
}

void CChatFaceDataMgr::AddFacesToRichEdit(RDWnd2DRichEditCL* edit) const {
  if (edit == nullptr)
    return;
  for (const auto& [name, face] : m_Faces)
    edit->AddFace(face.name, face.description, uint32_t(face.image), face.x, face.y, face.w, face.h);
}

void CChatFaceDataMgr::FillRoleFaceTable() const {
  RoleTalkFaceTable& table = RoleTalkFaceTable::Instance();
  // A second Load can therefore change m_Faces while the bubbles keep the first set.
  if (table.Size() != 0)
    return;
  for (const auto& [name, face] : m_Faces)
    table.Add(face.name, uint32_t(face.image));
}
