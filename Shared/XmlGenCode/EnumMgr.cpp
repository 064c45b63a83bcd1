/*
 * Reads enum descriptions from XML into one shared manager and translates between an item's value
 * and its name or description. LoadXML has to run first, since the lookups search just what it has
 * stored in m_mapFiles. ReadItems numbers the items as they are read: an "enum" type holds single
 * values, a "cmob" type one bit per item, and the lookups split or join such flags at '|'.
 */
#include "Shared/XmlGenCode/EnumMgr.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

#include "Core/Base/FileHelpers.h"
#include "Core/Log/DebugCatchAll.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"

namespace {

std::string AttributeText(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value ? std::string(value) : std::string();
}

// Gives items without a "value" the number after the previous item: none, 5, none become 0, 5, 6.
// In a cmob type the value attribute is ignored and the position sets the bit, so the third item
// is 4. Items with equal values share one map slot, and the later one replaces the earlier.
void ReadItems(const TiXmlElement& element, EnumTypeInfo& type) {
  const bool flags = type.strType == "cmob";
  uint32_t counter = 0; // the next value of an item without one
  uint32_t flag = 0;    // the position of the next flag
  for (const TiXmlElement* data = element.FirstChildElement("data"); data; data = data->NextSiblingElement("data")) {
    EnumItem item;
    item.strName = AttributeText(*data, "name");
    item.strDesc = AttributeText(*data, "desc");
    if (flags) {
      item.nValue = int32_t(uint32_t(1) << (flag++ % 32));
    } else {
      const std::string value = AttributeText(*data, "value");
      item.nValue = value.empty() ? int32_t(counter) : AtoiSaturated(value);
      counter = uint32_t(item.nValue) + 1u;
    }
    type.mapItems[item.nValue] = std::move(item);
  }
}

} // namespace

CEnumMgr& CEnumMgr::Instance() {
  static CEnumMgr manager;
  return manager;
}

// Entries are keyed by lower-cased base name, so the same file name in another folder returns the
// entry already loaded unless reload is set. The pointer leads into m_mapFiles and dangles once a
// reload erases that entry.
EnumFileInfo* CEnumMgr::LoadXML(std::string path, bool reload) {
  RD_DEBUG_TRY
  if (path.empty())
    return nullptr;
  std::string key = GetFileBaseName(path, true);
  ToLowerInPlace(key);
  if (const auto found = m_mapFiles.find(key); found != m_mapFiles.end()) {
    if (!reload)
      return &found->second;
    m_mapFiles.erase(found);
  }
  TiXmlDocument doc;
  FILE* file = Os::OpenFile(path, "rb");
  const bool parsed = file && Os::XmlFileNestingWithin(file) && doc.LoadFile(file, TIXML_ENCODING_LEGACY);
  if (file)
    std::fclose(file);
  const TiXmlElement* root = parsed ? doc.FirstChildElement() : nullptr;
  if (!root)
    return nullptr;
  EnumFileInfo& info = m_mapFiles[key];
  info.strKey = key;
  info.strEnumFile = AttributeText(*root, "enumfile");
  info.strDesc = AttributeText(*root, "desc");
  for (const TiXmlElement* element = root->FirstChildElement("enum"); element;
       element = element->NextSiblingElement("enum")) {
    EnumTypeInfo type;
    type.strType = AttributeText(*element, "type");
    type.strName = AttributeText(*element, "name");
    type.strDesc = AttributeText(*element, "desc");
    if (type.strType == "enum" || type.strType == "cmob")
      ReadItems(*element, type);
    info.vecTypes.push_back(std::move(type));
  }
  return &info;
  RD_DEBUG_CATCH("CEnumMgr::LoadXML")
}

int32_t CEnumMgr::GetSingleEnumValueFromNameOrDesc(const std::map<int32_t, EnumItem>& items, const std::string& text,
                                                   bool byDesc) {
  RD_DEBUG_TRY
  for (const auto& [value, item] : items)
    if ((byDesc ? item.strDesc : item.strName) == text)
      return value;
  return -1;
  RD_DEBUG_CATCH("CEnumMgr::GetSingleEnumValueFromNameOrDesc")
}

int32_t CEnumMgr::GetEnumValueFromNameOrDesc(std::string typeName, std::string text, bool byDesc) {
  RD_DEBUG_TRY
  for (const auto& [key, file] : m_mapFiles) {
    for (const EnumTypeInfo& type : file.vecTypes) {
      if (type.strName != typeName)
        continue;
      if (type.strType == "enum")
        return GetSingleEnumValueFromNameOrDesc(type.mapItems, text, byDesc);
      if (type.strType != "cmob")
        return -1;
      RemoveChar(text, ' ');
      // The added bar ends the last piece like the others: "A | B" becomes "A|B|", and items 1 and
      // 4 give 5.
      text += '|';
      int32_t result = 0;
      for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|')) {
        // An unknown name yields -1, whose bits are all set, so the whole result becomes -1
        // whatever the other names give.
        result |= GetSingleEnumValueFromNameOrDesc(type.mapItems, text.substr(0, bar), byDesc);
        text.erase(0, bar + 1);
      }
      return result;
    }
  }
  return -1;
  RD_DEBUG_CATCH("CEnumMgr::GetEnumValueFromNameOrDesc")
}

std::string CEnumMgr::GetEnumNameOrDescFromValue(std::string typeName, int32_t value, bool byDesc) {
  RD_DEBUG_TRY
  for (const auto& [key, file] : m_mapFiles) {
    for (const EnumTypeInfo& type : file.vecTypes) {
      if (type.strName != typeName)
        continue;
      if (type.strType == "enum") {
        if (value < 0)
          continue;
        const auto item = type.mapItems.find(value);
        if (item == type.mapItems.end())
          return kEnumNotFound;
        return byDesc ? item->second.strDesc : item->second.strName;
      }
      if (type.strType != "cmob")
        continue;
      const size_t count = type.mapItems.size();
      // With three flags the values 1 to 7 can be spelled out; others go on to the next type of
      // that name. From 32 flags on any positive int32_t fits, and the shift is skipped.
      if (value < 1 || (count < 32 && int64_t(value) >= (int64_t(1) << count)))
        continue;
      std::string text;
      int64_t remaining = value;
      // Takes bits from the highest down and puts each name in front, so the lowest comes first:
      // for flags A, B, C, value 5 takes 4, then 1, and gives "A|C|", whose last bar is cut below.
      for (size_t position = count; position-- > 0 && remaining > 0;) {
        const int64_t bit = int64_t(1) << position;
        const auto item = type.mapItems.find(int32_t(uint32_t(bit)));
        if (item != type.mapItems.end() && remaining >= bit) {
          remaining -= bit;
          text = (byDesc ? item->second.strDesc : item->second.strName) + "|" + text;
        }
      }
      if (!text.empty())
        text.pop_back();
      return text;
    }
  }
  return kEnumNotFound;
  RD_DEBUG_CATCH("CEnumMgr::GetEnumNameOrDescFromValue")
}
