/*
 * Turns the user-guide XML into a list of named guides with ordered steps. Load empties the list,
 * opens the file and walks the root's children; FindOrAddGuide supplies the guide for each, and
 * AddStep fills it. The first bad entry stops the walk, and the entries gathered by then remain.
 */
#include "Game/Data/UserGuideMgr.h"

#include <tinyxml.h>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/WorldXmlFile.h"

UserGuideMgr::UserGuideMgr() = default;
UserGuideMgr::~UserGuideMgr() = default;

UserGuideMgr* UserGuideMgr::GetInstance() {
  // Created on the first call and held by pointer, so no destructor runs for it at exit.
  static UserGuideMgr* const instance = new UserGuideMgr();
  return instance;
}

bool UserGuideMgr::Load(const std::string& path) {
  m_Guides.clear();
  std::string file = path;
  if (file.empty()) {
    file = ClientEnvCL::Instance().GetDBDir() + "\\UserGuideMgr.xml";
    if (!IsArchiveFile(file.c_str()))
      file = GetExePath() + "\\DB\\UserGuideMgr.xml";
  }
  TiXmlDocument doc;
  if (!LoadWorldXmlFile(file, doc))
    return false;
  const TiXmlElement* root = doc.RootElement();
  if (root == nullptr || root->FirstChildElement() == nullptr)
    return false;
  for (const TiXmlElement* g = root->FirstChildElement(); g != nullptr; g = g->NextSiblingElement()) {
    const char* name = g->Attribute("name");
    if (name == nullptr)
      return false;
    UserGuide* guide = nullptr;
    // Runs before the steps are checked, so a guide element without steps leaves its guide in the
    // list although Load fails.
    FindOrAddGuide(name, &guide);
    const TiXmlElement* step = g->FirstChildElement();
    if (step == nullptr)
      return false;
    for (; step != nullptr; step = step->NextSiblingElement()) {
      const char* stepName = step->Attribute("name");
      const char* desc = step->Attribute("desc");
      if (stepName == nullptr || desc == nullptr || !AddStep(guide, stepName, desc))
        return false;
    }
  }
  return true;
}

bool UserGuideMgr::FindOrAddGuide(const std::string& name, UserGuide** guide) {
  UserGuide* found = nullptr;
  for (UserGuide& g : m_Guides)
    if (g.name == name) {
      found = &g;
      break;
    }
  if (found == nullptr) {
    // Appending to a std::list moves no element, so guide pointers handed out earlier stay valid;
    // a vector would break them.
    m_Guides.push_back(UserGuide{name, {}});
    found = &m_Guides.back();
  }
  if (guide != nullptr)
    *guide = found;
  return true;
}

bool UserGuideMgr::AddStep(UserGuide* guide, const std::string& name, const std::string& description) {
  if (guide == nullptr)
    return false;
  for (const auto& step : guide->steps)
    if (step.first == name)
      return false;
  guide->steps.emplace_back(name, description);
  return true;
}
