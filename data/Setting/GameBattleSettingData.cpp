/*
 * Copies a role's battle switches, slot and delay, and registers them for loading and saving. The
 * defaults given as text in InitClassInfo, 0 and 1000, repeat the member initialisers in the
 * header, so the two places must change together.
 */
#include "data/Setting/GameBattleSettingData.h"

#include "data/Setting/SettingGlobals.h"

GameBattleSettingData::GameBattleSettingData() { InitClassInfo(); }

GameBattleSettingData::GameBattleSettingData(const GameBattleSettingData& other) : GameBattleSettingData() {
  *this = other;
}

GameBattleSettingData& GameBattleSettingData::operator=(const GameBattleSettingData& other) {
  m_BattleSettingData = other.m_BattleSettingData;
  m_SelectIndex = other.m_SelectIndex;
  m_DelayTime = other.m_DelayTime;
  return *this;
}

void GameBattleSettingData::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(1, "游戏战斗设置", "GameBattleSettingData.h", "GameBattleSettingData", "", "");
  AddSettingGlobals(c, false);
  c.AddGroup("GameBattleSettingData", "");
  CLASS_MEMBER(c, m_BattleSettingData, "", "");
  CLASS_MEMBER(c, m_SelectIndex, "0", "快捷键的键值");
  CLASS_MEMBER(c, m_DelayTime, "1000", "延迟时间");
}
