// Attribute queries over table files for the scripts, and the cache of
// parsed documents behind them.
#include <tinyxml.h>

#include <cstdio>

#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"
#include "data/DBManager/DBManager.h"

namespace {

// The name comes from a script: it may only name a file in the table
// folders, never a path elsewhere.
bool IsBareName(const std::string& name) {
  return name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace

bool CDBManager::LoadTableDocument(const std::string& fileName) {
  if (!IsBareName(fileName))
    return false;
  auto doc = std::make_unique<TiXmlDocument>();
  const std::string packed = TablePath(m_strDBDir, fileName + ".dbe");
  if (IsArchiveFile(packed.c_str())) {
    // A ".dbe" that is there decides: no ".xml" is tried after it.
    std::string text;
    if (!ReadDbeText(packed, text) || text.empty() || !Os::XmlNestingWithin(text))
      return false;
    doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (doc->Error())
      return false;
  } else {
    const std::string path = TablePath(m_strDBDir, fileName + ".xml");
    if (!IsArchiveFile(path.c_str()))
      return false;
    FILE* file = Os::OpenFile(path, "rb");
    const bool loaded = file && Os::XmlFileNestingWithin(file) && doc->LoadFile(file, TIXML_ENCODING_LEGACY);
    if (file)
      std::fclose(file);
    if (!loaded)
      return false;
  }
  m_TableDocuments[fileName] = std::move(doc);
  return true;
}

TiXmlDocument* CDBManager::GetTableDocument(const std::string& fileName) const {
  const auto found = m_TableDocuments.find(fileName);
  return found == m_TableDocuments.end() ? nullptr : found->second.get();
}

bool CDBManager::HasTableDocument(const std::string& fileName) const { return m_TableDocuments.count(fileName) != 0; }

bool CDBManager::FindInTableFile(const std::string& fileName, const std::string& resultAttr,
                                 std::vector<std::string>& out, const std::string& keyAttr,
                                 const std::string& keyValue) {
  out.clear();
  if (!HasTableDocument(fileName))
    LoadTableDocument(fileName);
  const TiXmlDocument* doc = GetTableDocument(fileName);
  if (!doc)
    return false;
  const TiXmlElement* root = doc->FirstChildElement();
  if (!root || !root->FirstChildElement())
    return false;
  for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
    const char* key = element->Attribute(keyAttr.c_str());
    if (keyValue != (key ? key : ""))
      continue;
    const char* result = element->Attribute(resultAttr.c_str());
    out.push_back(result ? result : "");
  }
  return !out.empty();
}
