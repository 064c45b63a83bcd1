#pragma once
// The game shell's sound calls, one place each: copying the audio settings
// into the sound manager (start-up and the audio settings page), the
// start-up's sound step, and the per-frame order. Game thread.
class GameAudioSetting;

// Volumes and switches from the settings: music = m_nBGMVol / 100, effects
// and interface = m_nSEVol / 100, the four switches as they are; then
// SetMute(m_bAllMute, false, false) and ApplyVolumes.
void ApplyAudioSetting(const GameAudioSetting& setting);

// The start-up's sound step: the default initialisation, one frame of
// UpdateGameSound at the player's position, then the settings.
void InitGameSound(float x, float y, const GameAudioSetting& setting);

// Each frame, after the interface and the scene are drawn, at the local
// player's scene position (truncated to integers): the listener, the map's
// music, the map's environment sounds, then the sound manager's Update.
// What is thrown inside passes on; the shell's catch-all names its caller.
void UpdateGameSound(float x, float y);
