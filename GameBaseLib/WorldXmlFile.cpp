/*
 * Loads an XML file through TinyXML and reads its integer attributes, with a missing element
 * treated like a missing attribute.
 */
#include "GameBaseLib/WorldXmlFile.h"

#include <tinyxml.h>
#include <cstdio>

#include "Core/Util/StrToNum.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"

bool LoadWorldXmlFile(const std::string& programPath, TiXmlDocument& document) {
  FILE* file = Os::OpenFile(programPath, "rb");
  if (!file)
    return false;
  // The nesting check comes first because TinyXML parses nested elements recursively.
  const bool parsed = Os::XmlFileNestingWithin(file) && document.LoadFile(file, TIXML_ENCODING_LEGACY);
  std::fclose(file);
  return parsed;
}

int32_t WorldXmlInt(const TiXmlElement* element, const char* name) {
  return AtoiSaturated(element ? element->Attribute(name) : nullptr);
}
