#pragma once
// The hot-key settings file "HotKeySetting.xml" as written: TinyXML, GB2312
// text; the declaration (version "1.0", encoding "GB2312", standalone
// "yes"), the root "root" with desc "快捷键列表", and one "data" element per
// record with the attributes "name", "defhotkey", "hotkey", "desc" in this
// order. Header only, so the folder writers of tools/ write the very bytes
// the game writes.
#include <string>
#include <string_view>
#include <vector>

#include <tinyxml.h>

// One row of the settings file and of the settings window.
struct HotKeyRecord {
  std::string name;
  std::string defaultKeyText;
  std::string keyText;
  std::string description;
  bool operator==(const HotKeyRecord&) const = default;
};

inline std::string FormatHotKeySettingFile(const std::vector<HotKeyRecord>& records) {
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", "yes"));
  auto* root = new TiXmlElement("root");
  root->SetAttribute("desc", "快捷键列表");
  document.LinkEndChild(root);
  for (const HotKeyRecord& record : records) {
    auto* data = new TiXmlElement("data");
    data->SetAttribute("name", record.name.c_str());
    data->SetAttribute("defhotkey", record.defaultKeyText.c_str());
    data->SetAttribute("hotkey", record.keyText.c_str());
    data->SetAttribute("desc", record.description.c_str());
    root->LinkEndChild(data);
  }
  TiXmlPrinter printer;
  document.Accept(&printer);
  return printer.Str();
}

// A row of the default table as the shipped file has it: the key inside the
// key text's brackets (default and in effect) and the words after them as
// the description; the developer rows ("(测试用)") ship without a key.
inline HotKeyRecord DefaultHotKeyRecord(std::string_view name, std::string_view keyText) {
  HotKeyRecord record;
  record.name = name;
  const size_t close = keyText.find(']');
  if (!keyText.empty() && keyText.front() == '[' && close != std::string_view::npos) {
    record.keyText = keyText.substr(1, close - 1);
    record.description = keyText.substr(close + 1);
  }
  record.defaultKeyText = record.keyText;
  return record;
}

// Every row of the default table (HotKeyDefaults.def), in table order.
inline std::vector<HotKeyRecord> DefaultHotKeyRecords() {
  std::vector<HotKeyRecord> records;
#define HOTKEY(name, action, mask, group, argument, keyText) records.push_back(DefaultHotKeyRecord(name, keyText));
#include "Game/Input/HotKeyDefaults.def"
#undef HOTKEY
  return records;
}
