#include "GameBaseLib/WorldXmlFile.h"

#include <tinyxml.h>
#include <cstdio>
#include <cstdlib>

#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"

bool LoadWorldXmlFile(const std::string& programPath, TiXmlDocument& document) {
  FILE* file = Os::OpenFile(programPath, "rb");
  if (!file)
    return false;
  const bool parsed = Os::XmlFileNestingWithin(file) && document.LoadFile(file, TIXML_ENCODING_LEGACY);
  std::fclose(file);
  return parsed;
}

int32_t WorldXmlInt(const TiXmlElement* element, const char* name) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text)
    return 0;
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX)
    return INT32_MAX;
  if (value < INT32_MIN)
    return INT32_MIN;
  return int32_t(value);
}
