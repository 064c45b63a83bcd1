/*
 * Describes the pick-up settings for storage and converts the per-item flags to and from their
 * text form. What the formatter writes for flags of 0 and 1, the parser reads back unchanged.
 */
#include "data/Setting/GameItemSettingData.h"

#include <charconv>
#include <cstring>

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

size_t FormatItemCheckInfo(char (&text)[kItemCheckInfoMax], int tip, int pick, int show) {
  // The page formats thousands of these per click: no formatted print,
  // and flags of 0 and 1 (the rule) by hand.
  if (((tip | pick | show) & ~1) == 0) {
    const char flags[5] = {char('0' + tip), '|', char('0' + pick), '|', char('0' + show)};
    std::memcpy(text, flags, sizeof flags);
    return sizeof flags;
  }
  // The longest int32_t, -2147483648, takes 11 characters, so three numbers and two bars need at
  // most 35 of the 36 bytes.
  char* end = std::to_chars(text, text + 11, tip).ptr;
  *end++ = '|';
  end = std::to_chars(end, end + 11, pick).ptr;
  *end++ = '|';
  end = std::to_chars(end, end + 11, show).ptr;
  return size_t(end - text);
}

std::string FormatItemCheckInfo(int tip, int pick, int show) {
  char text[kItemCheckInfoMax];
  return std::string(text, FormatItemCheckInfo(text, tip, pick, show));
}

ItemCheckFlags ParseItemCheckInfo(const std::string& text) {
  std::vector<std::string> parts;
  SplitByChar(text, &parts, '|');
  // The length test comes first, so "1|0" leaves the third flag unset instead of reading past the
  // parts.
  auto set = [&parts](size_t i) { return i < parts.size() && parts[i] == "1"; };
  return ItemCheckFlags{set(0), set(1), set(2)};
}
