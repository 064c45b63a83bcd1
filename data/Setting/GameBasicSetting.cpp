/*
 * Ties the basic switches and the campaign flag to their stored form. The copy constructor first
 * builds its own description through the default constructor, then takes the values by assignment,
 * which does not touch m_ClassInfo.
 */
#include "data/Setting/GameBasicSetting.h"

#include "data/Setting/SettingGlobals.h"

GameBasicSetting::GameBasicSetting() { InitClassInfo(); }

GameBasicSetting::GameBasicSetting(const GameBasicSetting& other) : GameBasicSetting() { *this = other; }

GameBasicSetting& GameBasicSetting::operator=(const GameBasicSetting& other) {
  m_BasicSettingData = other.m_BasicSettingData;
  m_AutoPopCampaign = other.m_AutoPopCampaign;
  return *this;
}

void GameBasicSetting::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(1, "游戏基础设置", "GameBasicSetting.h", "GameBasicSetting", "", "");
  AddSettingGlobals(c, false);
  c.AddGroup("GameBasicSettingData", "");
  CLASS_MEMBER(c, m_BasicSettingData, "", "");
  c.AddGroup("Campaign", "活动");
  CLASS_MEMBER(c, m_AutoPopCampaign, "true", "进入游戏时弹出活动列表");
}
