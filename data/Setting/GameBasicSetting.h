#pragma once
// The basic settings page ("Setting\GameBasicSetting.xml"): one switch per
// check box, and whether the campaign list opens on entering the game.
// The store makes sure m_BasicSettingData holds at least kBasicSettingCount
// switches, so switches 0 to 13 may be read without a length check.
//
// Readers by index: 0 and 8 role and monster drawing; 1 other players' name
// colour; 2 NPC drawing; 3 role set-up; 4 the local player's constructor;
// 5 a chat handler; 6 the equipment notice; 7 ground-item drawing; 9 item
// link tips and item slots; 10, 11 player drawing; 12 a hit on another
// player queues a flinch; 13 the local player.
//
// A copy takes the members and keeps the copy's own description.
#include <cstddef>
#include <vector>

#include "Shared/XmlGenCode/ClassInfo.h"

class GameBasicSetting {
public:
  static constexpr size_t kBasicSettingCount = 14;

  std::vector<bool> m_BasicSettingData;
  bool m_AutoPopCampaign = true;
  CClassInfo m_ClassInfo;

  GameBasicSetting();
  GameBasicSetting(const GameBasicSetting& other);
  GameBasicSetting& operator=(const GameBasicSetting& other);

  void InitClassInfo();
};
