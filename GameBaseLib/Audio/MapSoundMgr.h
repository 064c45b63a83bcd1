#pragma once
// The sound of the current map: its music tracks, its environment sounds
// (each on a map cell) and the sound data to load in advance, read from the
// map's sound file (MapSoundFile.h); everything plays through the sound
// manager (SoundManagerCL.h).
//
// What it keeps: the path read last; the preload table by name (a later
// entry of a name replaces the earlier); the music and environment tables
// by entry id (ids count from 1 in file order across all groups, preload
// entries included, and start again at every Clear); one play state per
// music and environment entry; the music rotation (current track, last
// switch tick, play and silence times, the playing track's handle).
//
// Map load, in this order: Clear, LoadMapSound (writes the default file
// when the map has none; a write failure, as in a read-only install, leaves
// the map silent), ReadMapSound(path, true), PreloadMapSound. Music that
// plays is not stopped by a map load: the rotation ends it when its play
// time is over, whatever the new map holds.
//
// Each frame, with the local player's scene position: UpdateMapSndBGM (a
// random track plays 10000 + 200 r ms, then 10000 + 100 r ms of silence,
// r = rand() % 100 after srand(time)) and UpdateMapSndESE (an environment
// sound plays while the player's cell is within 16 columns and 16 rows of
// its cell). Failures thrown inside are logged (catch-all convention) and
// passed on.
//
// A file that cannot be read or parsed leaves the tables as they were
// (empty after the map load's Clear) and is logged. Game thread only. Made
// on first use and never destroyed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameBaseLib/Audio/MapSoundFile.h"

// The play state of one music or environment entry.
struct MapSoundState {
  int32_t id = 0;
  const MapSoundArea* entry = nullptr; // into the manager's table
  bool playing = false;
  int32_t handle = 0; // the sound manager's, 0 when none
};

class CMapSoundMgr {
public:
  static constexpr int kRange = 16; // cells around the player

  static CMapSoundMgr* Instance();
  // A fresh manager for tests that start over. The game never calls it.
  static void ResetForTest();

  // Writes the default file when none exists at the map's sound path.
  void LoadMapSound(const std::string& mapPath);
  // Reads the map's sound file into the tables; false when force is false
  // and the path is the one read last, or the file cannot be read or
  // parsed, or holds no element (tables untouched).
  bool ReadMapSound(const std::string& mapPath, bool force);
  // The same for a file's content already in memory.
  bool ReadMapSoundText(const std::string& mapPath, const std::string& xml);
  // Loads the "perload" entries' data and makes the play states.
  void PreloadMapSound();
  // Frees the "perload" entries' data.
  void UnloadMapSound();
  // UnloadMapSound, then empties the states and tables and starts the ids
  // at 1 again. The rotation and the path read last stay; no sound stops.
  void Clear();
  void UpdateMapSndBGM(int x, int y);
  void UpdateMapSndESE(int x, int y);

  const std::map<std::string, MapSoundPreload>& GetPreloads() const { return m_Preloads; }
  const std::map<int32_t, MapSoundArea>& GetMusic() const { return m_Music; }
  const std::map<int32_t, MapSoundArea>& GetAmbient() const { return m_Ambient; }
  const std::vector<MapSoundState>& GetMusicStates() const { return m_MusicStates; }
  const std::vector<MapSoundState>& GetAmbientStates() const { return m_AmbientStates; }
  int32_t GetCurrentTrack() const { return m_nCurrentId; }
  int32_t GetPlayTime() const { return m_nPlayTime; }
  int32_t GetSilenceTime() const { return m_nSilenceTime; }

private:
  CMapSoundMgr() = default;

  MapSoundState* FindMusicState(int32_t id);

  std::string m_strLastPath;
  std::map<std::string, MapSoundPreload> m_Preloads;
  std::map<int32_t, MapSoundArea> m_Music;
  std::map<int32_t, MapSoundArea> m_Ambient;
  std::vector<MapSoundState> m_MusicStates;
  std::vector<MapSoundState> m_AmbientStates;
  int32_t m_nNextId = 1;
  // The music rotation.
  uint32_t m_nLastSwitch = 0;
  int32_t m_nPlayTime = 0;
  int32_t m_nSilenceTime = 0;
  int32_t m_nCurrentId = 0;
  int32_t m_nCurrentHandle = 0; // the playing track's, kept across map loads
  int32_t m_nFirstMusicId = 0;
  int32_t m_nLastMusicId = 0;
};
