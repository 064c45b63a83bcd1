#include "data/Setting/AvatarSetting.h"

#include <tinyxml.h>

#include <cstdio>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"
#include "data/Table/FieldConversion.h"

namespace {

int32_t IntAttribute(const TiXmlElement& element, const char* name) { return TextToInt32(element.Attribute(name)); }

bool LoadDocument(const std::string& path, TiXmlDocument& doc) {
  std::FILE* file = Os::OpenFile(path, "rb");
  if (!file)
    return false;
  // Bytes as they stand: read as UTF-8, GB2312 text was misread and a text
  // ending inside a multi-byte character let the parser read past its end.
  const bool parsed = Os::XmlFileNestingWithin(file) && doc.LoadFile(file, TIXML_ENCODING_LEGACY);
  std::fclose(file);
  return parsed;
}

} // namespace

void AvatarActionSpeed::ReadActions(const TiXmlElement* action) {
  if (!action)
    return;
  size_t count = 0;
  for (const TiXmlElement* child = action->FirstChildElement(); child; child = child->NextSiblingElement())
    ++count;
  vecActionSpeed.assign(count, 0);
  for (const TiXmlElement* child = action->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const int32_t index = IntAttribute(*child, "ActionIndex");
    // An index the entry does not list would write past its speeds.
    if (index < 0 || size_t(index) >= count)
      continue;
    vecActionSpeed[size_t(index)] = IntAttribute(*child, "ActionSpeed");
  }
}

std::string AvatarSetting::SettingFilePath(const char* fileName) {
  const std::string settingDir = ClientEnvCL::Instance().GetSettingDir();
  // Before the folders are set up the setting folder is empty, and the
  // candidate would be a file at the root of the file system.
  if (!settingDir.empty()) {
    std::string path = settingDir + "\\" + fileName;
    if (IsArchiveFile(path.c_str()))
      return path;
  }
  return GetExePath() + "\\Setting\\" + "\\" + fileName;
}

void AvatarSetting::Load() {
  LoadAvatarSetting();
  LoadActionSpeed();
}

bool AvatarSetting::LoadAvatarSetting() {
  TiXmlDocument doc;
  return LoadDocument(SettingFilePath("AvatarSetting.xml"), doc) && ReadAvatarSetting(doc);
}

bool AvatarSetting::LoadActionSpeed() {
  TiXmlDocument doc;
  return LoadDocument(SettingFilePath("ActionSpeed.xml"), doc) && ReadActionSpeed(doc);
}

bool AvatarSetting::ParseAvatarSetting(const std::string& text) {
  TiXmlDocument doc;
  if (!Os::XmlNestingWithin(text))
    return false;
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  return !doc.Error() && ReadAvatarSetting(doc);
}

bool AvatarSetting::ParseActionSpeed(const std::string& text) {
  TiXmlDocument doc;
  if (!Os::XmlNestingWithin(text))
    return false;
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  return !doc.Error() && ReadActionSpeed(doc);
}

bool AvatarSetting::ReadAvatarSetting(const TiXmlDocument& doc) {
  // The Version element carries nothing the client uses; a file without it
  // still gives its actions.
  const TiXmlElement* list = doc.FirstChildElement("ActionDes");
  if (!list)
    return false;
  for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* name = child->Attribute("Name");
    if (!name)
      continue;
    m_ActionDescs.push_back(AvatarActionDesc{name, IntAttribute(*child, "Index")});
  }
  return true;
}

bool AvatarSetting::ReadActionSpeed(const TiXmlDocument& doc) {
  const TiXmlElement* root = doc.FirstChildElement("Root");
  const TiXmlElement* first = root ? root->FirstChildElement("ActionSpeed") : nullptr;
  for (const TiXmlElement* entry = first; entry; entry = entry->NextSiblingElement()) {
    auto speed = std::make_unique<AvatarActionSpeed>();
    speed->nID = IntAttribute(*entry, "ID");
    speed->ReadActions(entry->FirstChildElement("Action"));
    if (const TiXmlElement* step = entry->FirstChildElement("Speed")) {
      speed->nWalk = IntAttribute(*step, "Walk");
      speed->nRun = IntAttribute(*step, "Run");
    }
    m_ActionSpeeds.push_back(std::move(speed));
  }
  return true;
}

const AvatarActionSpeed* AvatarSetting::FindAction(int id) const {
  for (const auto& entry : m_ActionSpeeds)
    if (entry->nID == id)
      return entry.get();
  return nullptr;
}

const AvatarActionSpeed* AvatarSetting::FindLastAction(int id) const {
  for (auto it = m_ActionSpeeds.rbegin(); it != m_ActionSpeeds.rend(); ++it)
    if ((*it)->nID == id)
      return it->get();
  return nullptr;
}
