#pragma once
// A role's battle settings ("GameBattleSettingData.xml" in the role
// folder): the ten switches of the battle page (check boxes "Check0" to
// "Check9"), the shortcut slot the game uses by itself while switch 6 is
// on, and the interval between two such uses in milliseconds while switch 7
// is on (below 1000 counts as 1000). The store pads m_BattleSettingData to
// at least kBattleSwitchCount entries on every get.
//
// A copy takes the members and keeps the copy's own description.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Shared/XmlGenCode/ClassInfo.h"

class GameBattleSettingData {
public:
  static constexpr size_t kBattleSwitchCount = 10;

  std::vector<bool> m_BattleSettingData;
  int32_t m_SelectIndex = 0;
  int32_t m_DelayTime = 1000;
  CClassInfo m_ClassInfo;

  GameBattleSettingData();
  GameBattleSettingData(const GameBattleSettingData& other);
  GameBattleSettingData& operator=(const GameBattleSettingData& other);

  void InitClassInfo();
};
