/*
 * Looks up one named entry in an XML file and returns its text. Both look-ups parse the file into
 * a local document, let FindNamedEntry walk the root's direct children, and copy the strings out
 * before the document, which owns the entry, is destroyed.
 */
#include "Game/Data/CXmlSettingDataMgr.h"

#include <tinyxml.h>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/WorldXmlFile.h"

namespace {

// The first entry of the file's root named `name`; null when the file is
// missing or broken or no entry matches. The document keeps the entry.
const TiXmlElement* FindNamedEntry(const std::string& path, const std::string& name, TiXmlDocument& doc) {
  if (!IsArchiveFile(path.c_str()) || !LoadWorldXmlFile(path, doc))
    return nullptr;
  const TiXmlElement* root = doc.RootElement();
  if (root == nullptr)
    return nullptr;
  for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    const char* entryName = e->Attribute("name");
    // A missing attribute comes back as null, which must not reach the string comparison.
    if (name == (entryName != nullptr ? entryName : ""))
      return e;
  }
  return nullptr;
}

} // namespace

CXmlSettingDataMgr* CXmlSettingDataMgr::GetInstance() {
  static CXmlSettingDataMgr manager;
  return &manager;
}

std::string CXmlSettingDataMgr::GetLink(const std::string& name, std::string defaultValue, std::string* userdata) {
  TiXmlDocument doc;
  const TiXmlElement* entry = FindNamedEntry(ClientEnvCL::Instance().GetSettingDir() + "\\Links.xml", name, doc);
  if (entry == nullptr)
    return defaultValue;
  const char* value = entry->Attribute("value");
  // Done before the value is judged, so an entry with an empty "value" still hands out its
  // "userdata" while the default is returned.
  if (userdata != nullptr) {
    const char* data = entry->Attribute("userdata");
    *userdata = data != nullptr ? data : "";
  }
  return value != nullptr && *value != '\0' ? std::string(value) : defaultValue;
}

std::string CXmlSettingDataMgr::GetJobDesc(const std::string& jobName) {
  std::string path = ClientEnvCL::Instance().GetDBDir() + "\\JobsDesc.xml";
  // The fallback depends on IsArchiveFile alone: a first file that passes it but fails to load
  // gives the empty text.
  if (!IsArchiveFile(path.c_str()))
    path = GetExePath() + "\\DB\\JobsDesc.xml";
  TiXmlDocument doc;
  const TiXmlElement* entry = FindNamedEntry(path, jobName, doc);
  const char* text = entry != nullptr ? entry->GetText() : nullptr;
  return text != nullptr ? text : "";
}
