/*
 * Builds the path and the text of a map's sound file. MapSoundXml grows one TinyXML document from
 * the root down, filling the three groups through the helpers, and prints it to a string; writing
 * it to disk is left to the caller.
 */
#include "GameBaseLib/Audio/MapSoundFile.h"

#include <tinyxml.h>

#include "Core/Util/StringHelpers.h"

std::string MapSoundPath(const std::string& mapPath) {
  // Without a dot rfind gives npos, and substr then takes the whole path.
  const size_t dot = mapPath.rfind('.');
  return mapPath.substr(0, dot) + ".xml";
}

namespace {

TiXmlElement* AddGroup(TiXmlElement& root, const char* name, const char* desc) {
  TiXmlElement group("group");
  group.SetAttribute("name", name);
  group.SetAttribute("desc", desc);
  // InsertEndChild stores a copy, so the returned pointer is the element to add entries to; the
  // local one is gone after the return.
  return root.InsertEndChild(group)->ToElement();
}

// An entry's id and kind are not written; the reader assigns both again from file order and group
// name.
void AddAreas(TiXmlElement* group, const std::vector<MapSoundArea>& entries) {
  for (const MapSoundArea& a : entries) {
    TiXmlElement data("data");
    data.SetAttribute("left", IntToString(a.left));
    data.SetAttribute("top", IntToString(a.top));
    data.SetAttribute("right", IntToString(a.right));
    data.SetAttribute("bottom", IntToString(a.bottom));
    data.SetAttribute("name", a.name);
    data.SetAttribute("desc", a.desc);
    group->InsertEndChild(data);
  }
}

} // namespace

std::string MapSoundXml(const std::string& mapName, const std::vector<MapSoundPreload>& preload,
                        const std::vector<MapSoundArea>& bgm, const std::vector<MapSoundArea>& ese) {
  TiXmlDocument doc;
  doc.InsertEndChild(TiXmlDeclaration("1.0", "GB2312", "yes"));
  TiXmlElement rootElement("root");
  rootElement.SetAttribute("name", mapName);
  rootElement.SetAttribute("desc", "地图相关声音");
  TiXmlElement* root = doc.InsertEndChild(rootElement)->ToElement();
  TiXmlElement* preloadGroup = AddGroup(*root, "preload", "预加载列表");
  for (const MapSoundPreload& p : preload) {
    TiXmlElement data("data");
    data.SetAttribute("type", p.type);
    data.SetAttribute("value", p.value);
    data.SetAttribute("name", p.name);
    data.SetAttribute("desc", p.desc);
    preloadGroup->InsertEndChild(data);
  }
  AddAreas(AddGroup(*root, "bgm", "2D背景音乐"), bgm);
  AddAreas(AddGroup(*root, "ese", "3D环境音效"), ese);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  return printer.Str();
}
