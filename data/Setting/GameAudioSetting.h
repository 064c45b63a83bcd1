#pragma once
// The sound settings ("Setting\GameAudioSetting.xml"), read by the sound
// system at start-up and by the audio settings page. Get the held object
// from CGameSettingMgr::GetAudioSetting (never null) and save changes with
// CGameSettingMgr::SaveAudioSetting.
//
// Volumes are 0 to 100 as stored; the sound system takes them divided by
// 100. The store does not clamp them: a file may hold any number. The
// members are read and written directly; a described class (ClassInfo.h),
// so the description that loads and saves the file is the last member.
//
// A copy takes the members and keeps the copy's own description.
#include <cstdint>

#include "Shared/XmlGenCode/ClassInfo.h"

class GameAudioSetting {
public:
  bool m_bAllMute = false; // mute everything
  bool m_bBGMMute = false; // mute the background music
  bool m_bSEMute = false;  // mute the sound effects
  bool m_bMiniMute = true; // mute only while the window is minimised
  int32_t m_nBGMVol = 50;  // background-music volume, 0 to 100
  int32_t m_nSEVol = 80;   // effect volume, 0 to 100
  CClassInfo m_ClassInfo;

  GameAudioSetting();
  GameAudioSetting(const GameAudioSetting& other);
  GameAudioSetting& operator=(const GameAudioSetting& other);

  void InitClassInfo();
};
