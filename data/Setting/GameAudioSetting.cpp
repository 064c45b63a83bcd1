/*
 * Holds the sound switches and volumes and describes them to the class description that loads and
 * saves them. Each constructor builds the description first, and assignment copies the values but
 * leaves m_ClassInfo alone. A new setting therefore needs a line both in operator= and in
 * InitClassInfo.
 */
#include "data/Setting/GameAudioSetting.h"

#include "data/Setting/SettingGlobals.h"

GameAudioSetting::GameAudioSetting() { InitClassInfo(); }

GameAudioSetting::GameAudioSetting(const GameAudioSetting& other) : GameAudioSetting() { *this = other; }

GameAudioSetting& GameAudioSetting::operator=(const GameAudioSetting& other) {
  m_bAllMute = other.m_bAllMute;
  m_bBGMMute = other.m_bBGMMute;
  m_bSEMute = other.m_bSEMute;
  m_bMiniMute = other.m_bMiniMute;
  m_nBGMVol = other.m_nBGMVol;
  m_nSEVol = other.m_nSEVol;
  return *this;
}

void GameAudioSetting::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(1, "游戏音效配置", "GameAudioSetting.h", "GameAudioSetting", "", "");
  AddSettingGlobals(c, false);
  c.AddGroup("AudioSetting", "");
  CLASS_MEMBER(c, m_bAllMute, "false", "全部静音");
  CLASS_MEMBER(c, m_bBGMMute, "false", "背景音乐静音");
  CLASS_MEMBER(c, m_bSEMute, "false", "音效静音");
  CLASS_MEMBER(c, m_bMiniMute, "true", "仅最小化时静音");
  CLASS_MEMBER(c, m_nBGMVol, "50", "背景音乐音量(0-100)");
  CLASS_MEMBER(c, m_nSEVol, "80", "音效音量(0-100)");
}
