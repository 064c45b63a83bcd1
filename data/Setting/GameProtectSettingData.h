#pragma once
// A role's protection settings ("GameProtectSetting.xml" in the role
// folder): ten automatic-use entries. Entry i (0 to 9) is item list i,
// m_HPData[i], m_DelayTime[i] and m_CheckData[i]; entries 0-3, 4-7 and 8-9
// form the three groups (kinds 1, 2 and 3).
//
// Item list i holds the ids offered in combo box i, followed by one more
// entry: the position of the chosen id among them. The ids come from the
// default file and are refreshed from it when they change; the last entry
// is the player's choice. Read the choice with ChosenItemId, never by
// indexing. m_DelayTime[i] may be missing (check the length; below 1100
// counts as 1100). The store pads m_HPData and m_CheckData to at least
// kProtectEntryCount entries on every get.
//
// The file desc "服务器列表" and the group "ServerList" are what the files
// hold, though they name another class. A copy takes the members and keeps
// the copy's own description.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Shared/XmlGenCode/ClassInfo.h"

class GameProtectSettingData {
public:
  static constexpr size_t kProtectEntryCount = 10;

  std::vector<int32_t> m_Combox0ItemID;
  std::vector<int32_t> m_Combox1ItemID;
  std::vector<int32_t> m_Combox2ItemID;
  std::vector<int32_t> m_Combox3ItemID;
  std::vector<int32_t> m_Combox4ItemID;
  std::vector<int32_t> m_Combox5ItemID;
  std::vector<int32_t> m_Combox6ItemID;
  std::vector<int32_t> m_Combox7ItemID;
  std::vector<int32_t> m_Combox8ItemID;
  std::vector<int32_t> m_Combox9ItemID;
  std::vector<int32_t> m_HPData;
  std::vector<int32_t> m_DelayTime;
  std::vector<bool> m_CheckData;
  CClassInfo m_ClassInfo;

  GameProtectSettingData();
  GameProtectSettingData(const GameProtectSettingData& other);
  GameProtectSettingData& operator=(const GameProtectSettingData& other);

  void InitClassInfo();

  // Item list i (0 to 9).
  std::vector<int32_t>& ItemList(size_t i) { return *ItemLists()[i]; }
  const std::vector<int32_t>& ItemList(size_t i) const { return *ItemLists()[i]; }

private:
  std::array<std::vector<int32_t>*, kProtectEntryCount> ItemLists() const;
};

// The chosen item of one item list: list[list[last]], when the list holds
// more than one entry and its last entry names one of the ids before it.
// Nothing otherwise (a stale or damaged choice means no item).
std::optional<int32_t> ChosenItemId(const std::vector<int32_t>& list);
