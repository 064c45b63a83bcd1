#include "data/Setting/GameItemSettingData.h"

#include "Core/Util/SPrintf.h"
#include "Core/Util/StringHelpers.h"
#include "data/Setting/SettingGlobals.h"

GameItemSettingData::GameItemSettingData() { InitClassInfo(); }

GameItemSettingData::GameItemSettingData(const GameItemSettingData& other) : GameItemSettingData() { *this = other; }

GameItemSettingData& GameItemSettingData::operator=(const GameItemSettingData& other) {
  m_CheckInfo = other.m_CheckInfo;
  m_PickAllItem = other.m_PickAllItem;
  m_ShowAllItemName = other.m_ShowAllItemName;
  return *this;
}

void GameItemSettingData::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(1, "物品内挂配置", "GameItemSettingData.h", "GameItemSettingData", "", "");
  AddSettingGlobals(c, true);
  c.AddGroup("GameItemSettingData", "");
  CLASS_MEMBER(c, m_CheckInfo, "", "");
  CLASS_MEMBER(c, m_PickAllItem, "true", "全部拾取");
  CLASS_MEMBER(c, m_ShowAllItemName, "true", "全部显示");
}

std::string FormatItemCheckInfo(int tip, int pick, int show) {
  char text[64];
  SPrintf64(text, "%d|%d|%d", tip, pick, show);
  return text;
}

ItemCheckFlags ParseItemCheckInfo(const std::string& text) {
  std::vector<std::string> parts;
  SplitByChar(text, &parts, '|');
  auto set = [&parts](size_t i) { return i < parts.size() && parts[i] == "1"; };
  return ItemCheckFlags{set(0), set(1), set(2)};
}
