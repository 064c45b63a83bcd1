/*
 * Reads the font list from an XML file into entries_ and remembers where the system keeps its
 * fonts. Load puts the program folder before the settings path and leaves the rest to LoadFile,
 * which appends, so loading twice without Clear doubles the entries. The fonts folder is
 * independent of both and is looked up on request.
 */
#include "Core/Font/FontSettings.h"

#include <tinyxml.h>
#include <cstdio>
#include <cstdlib>

#include "Core/Base/FileHelpers.h"
#include "Platform/Fonts/FontFaces.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"

namespace {

int32_t IntAttribute(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  // atoi stops at the first character that is no digit, so "12px" reads as 12.
  return v ? int32_t(std::atoi(v)) : 0;
}

std::string TextAttribute(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? std::string(v) : std::string();
}

} // namespace

FontSettings& FontSettings::Instance() {
  static FontSettings settings;
  return settings;
}

bool FontSettings::Load() { return LoadFile(GetExePath() + kSettingPath); }

bool FontSettings::LoadFile(const std::string& programPath) {
  FILE* file = Os::OpenFile(programPath, "rb");
  if (!file)
    return false;
  // The nesting check comes first: when it fails, the parser never runs on the file.
  TiXmlDocument doc;
  // GB2312 bytes pass through unchanged.
  const bool parsed = Os::XmlFileNestingWithin(file) && doc.LoadFile(file, TIXML_ENCODING_LEGACY);
  std::fclose(file);
  if (!parsed)
    return false;
  const TiXmlElement* root = doc.FirstChildElement("Root");
  if (!root)
    return false;
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    FontSetting s;
    s.FontUseName = TextAttribute(e, "FontUseName");
    s.FontName = TextAttribute(e, "FontName");
    s.FontType = IntAttribute(e, "FontType");
    s.FontWidth = IntAttribute(e, "FontWidth");
    s.FontHeight = IntAttribute(e, "FontHeight");
    s.FontWeight = IntAttribute(e, "FontWeight");
    s.FontGrow = IntAttribute(e, "FontGrow");
    s.UseMono = IntAttribute(e, "UseMono");
    // Nothing could select a font without a name, nor make one without a
    // face or file.
    if (s.FontUseName.empty() || s.FontName.empty())
      continue;
    entries_.push_back(std::move(s));
  }
  return true;
}

const std::string& FontSettings::FontsFolder() {
  // The flag, not an empty string, records that the search was done, so a system without a fonts
  // folder is searched only once.
  if (!fontsFolderKnown_) {
    fontsFolder_ = Gfx::SystemFontsFolder();
    fontsFolderKnown_ = true;
  }
  return fontsFolder_;
}

void FontSettings::SetFontsFolder(std::string folder) {
  fontsFolder_ = std::move(folder);
  fontsFolderKnown_ = true;
}
