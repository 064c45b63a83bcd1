/*
 * Feeds the audio settings and the player's position to the sound manager and the map sound
 * manager. Start-up initialises, runs one position update and then applies the settings; later
 * frames need the position update alone.
 */
#include "GameBaseLib/Audio/GameSound.h"

#include <cmath>
#include <limits>

#include "GameBaseLib/Audio/MapSoundMgr.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "data/Setting/GameAudioSetting.h"

namespace {

// A float position as an integer, truncated; values an int cannot hold
// stop at its ends (and NaN is 0) instead of being undefined.
int ToInt(float v) {
  if (std::isnan(v))
    return 0;
  // The largest int rounds up to 2147483648 as a float, so the test needs >= to keep that value
  // from the cast.
  if (v >= float(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= float(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return int(v);
}

} // namespace

void ApplyAudioSetting(const GameAudioSetting& setting) {
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->m_fBGMVol = float(setting.m_nBGMVol) / 100.0f;
  sound->m_fSEVol = float(setting.m_nSEVol) / 100.0f;
  sound->m_fUIVol = float(setting.m_nSEVol) / 100.0f;
  sound->m_bAllMute = setting.m_bAllMute;
  sound->m_bBGMMute = setting.m_bBGMMute;
  sound->m_bSEMute = setting.m_bSEMute;
  sound->m_bMiniMute = setting.m_bMiniMute;
  // SetMute reads the all-mute and mini-mute switches, so they are copied before it.
  sound->SetMute(setting.m_bAllMute, false, false);
  sound->ApplyVolumes();
}

void InitGameSound(float x, float y, const GameAudioSetting& setting) {
  CSoundManagerCL::Instance()->InitDefault();
  UpdateGameSound(x, y);
  // Must follow InitDefault, because Init puts the volumes back to its own defaults.
  ApplyAudioSetting(setting);
}

void UpdateGameSound(float x, float y) {
  const int px = ToInt(x), py = ToInt(y);
  CSoundManagerCL::Instance()->Set3DListenerPosition(px, py);
  CMapSoundMgr::Instance()->UpdateMapSndBGM(px, py);
  CMapSoundMgr::Instance()->UpdateMapSndESE(px, py);
  CSoundManagerCL::Instance()->Update();
}
