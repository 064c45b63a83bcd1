/*
 * Builds the description through which the start-up settings are loaded and saved, and copies
 * setting values between objects without touching that description.
 */
#include "data/Setting/GameStartSetting.h"

#include "data/Setting/SettingGlobals.h"

GameStartSetting::GameStartSetting() { InitClassInfo(); }

GameStartSetting::GameStartSetting(const GameStartSetting& other) : GameStartSetting() { *this = other; }

// Each object's description serves its own members, so m_ClassInfo stays out. A setting missing
// here would be lost when SaveCopy takes over a caller's object.
GameStartSetting& GameStartSetting::operator=(const GameStartSetting& other) {
  m_ReadResourceType = other.m_ReadResourceType;
  m_SaveLoginName = other.m_SaveLoginName;
  m_LoginName = other.m_LoginName;
  m_ScreenSizeIndex = other.m_ScreenSizeIndex;
  m_IsFullScreen = other.m_IsFullScreen;
  return *this;
}

void GameStartSetting::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(1, "游戏初始化", "GameStartSetting.h", "GameStartSetting", "", "");
  AddSettingGlobals(c, true);
  c.AddGroup("StartSetting", "");
  CLASS_MEMBER(c, m_ReadResourceType, "0", "读取方式");
  CLASS_MEMBER(c, m_SaveLoginName, "true", "保存登录名");
  CLASS_MEMBER(c, m_LoginName, "2001", "保存登录名");
  CLASS_MEMBER(c, m_ScreenSizeIndex, "0", "分辨率");
  CLASS_MEMBER(c, m_IsFullScreen, "false", "是否全屏");
}
