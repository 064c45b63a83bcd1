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
  const std::string prefix = fileName + '\0';
  for (auto it = m_TableDocumentIndexes.lower_bound(prefix);
       it != m_TableDocumentIndexes.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
    it = m_TableDocumentIndexes.erase(it);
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
  // Scripts search the same columns again and again (every tooltip, every
  // frame of a window): the first search of a column pair indexes the whole
  // document by key, the later ones are one look-up. Attribute names end at
  // their first NUL, as the document's own look-up reads them.
  const std::string indexName = fileName + '\0' + keyAttr.c_str() + '\0' + resultAttr.c_str();
  auto index = m_TableDocumentIndexes.find(indexName);
  if (index == m_TableDocumentIndexes.end()) {
    index =
        m_TableDocumentIndexes.emplace(indexName, std::unordered_map<std::string, std::vector<std::string>>()).first;
    const TiXmlElement* root = doc->FirstChildElement();
    for (const TiXmlElement* element = root ? root->FirstChildElement() : nullptr; element;
         element = element->NextSiblingElement()) {
      const char* key = element->Attribute(keyAttr.c_str());
      const char* result = element->Attribute(resultAttr.c_str());
      index->second[key ? key : ""].emplace_back(result ? result : "");
    }
  }
  const auto found = index->second.find(keyValue);
  if (found != index->second.end())
    out = found->second;
  return !out.empty();
}
