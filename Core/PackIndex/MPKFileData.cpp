#include "Core/PackIndex/MPKFileData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "Core/Base/FileCloser.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"

namespace {

// Bytes as they stand, whatever the declaration says: read as UTF-8, a text
// that ends inside a multi-byte character made the parser step over the
// terminating NUL and read past the buffer.
constexpr TiXmlEncoding kMPKFileDataEncoding = TIXML_ENCODING_LEGACY;

// Copies the entries of a parsed document into `table`; false when it has
// no top-level "MPKFiles" element (other elements before it are passed by).
bool TakeEntries(const TiXmlDocument& doc, MPKInfoTable& table) {
  const TiXmlElement* root = doc.FirstChildElement("MPKFiles");
  if (!root)
    return false;
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* id = e->Attribute("ID");
    const char* md5 = e->Attribute("MD5");
    int size = 0;
    e->QueryIntAttribute("Size", &size); // missing: 0

    MPKInfo info;
    info.id = id ? id : "";
    info.size = size;
    if (md5) {
      // Only the first 16 digits are ever compared.
      const size_t n = strnlen(md5, 16);
      std::memcpy(info.md5, md5, n);
    }
    table[static_cast<uint32_t>(std::atoi(info.id.c_str()))] = std::move(info);
  }
  return true;
}

} // namespace

bool ParseMPKFileData(const char* text, size_t length, MPKInfoTable& table) {
  const std::string copy(text, length); // TinyXML wants a terminated text
  if (!Os::XmlNestingWithin(copy))
    return false;
  TiXmlDocument doc;
  doc.Parse(copy.c_str(), nullptr, kMPKFileDataEncoding);
  if (doc.Error())
    return false;
  return TakeEntries(doc, table);
}

bool ReadMPKFileData(const char* folder) {
  const std::string path = std::string(folder ? folder : "") + "\\MPKFileData.xml";
  UniqueFile file(Os::OpenFile(path, "rb"));
  if (!file)
    return false;
  TiXmlDocument doc;
  if (!Os::XmlFileNestingWithin(file.get()) || !doc.LoadFile(file.get(), kMPKFileDataEncoding))
    return false;
  MPKInfoTable read;
  if (!TakeEntries(doc, read))
    return false;
  for (auto& [pack, info] : read)
    (*g_MPKInfoTable)[pack] = std::move(info);
  return true;
}

const MPKInfo* FindMPKInfo(uint32_t pack) {
  auto it = g_MPKInfoTable->find(pack);
  return it == g_MPKInfoTable->end() ? nullptr : &it->second;
}
