#pragma once
// The client's one gateway to sound. It drives the sound layer's event
// system (Platform/Sound/EventSystem.h) on the project "Sound.fev" of the
// "\sound\" folder beside the program (read from its manifest
// "Sound.events.xml") and plays events named "project/group/event".
//
// What it keeps: the event system with its project and "master" category;
// a cache of the groups it has looked up, by group path; a slot table of
// kSlotCount entries where entry i holds the sound of handle i (entry 0 is
// never used); a table of sounds waiting for a delayed start, by handle;
// the volumes and mute switches; the listener's last position.
//
// Handles. Each started sound gets a handle from a counter that runs 1, 2,
// ..., 1023, 1, ...; 0 means no sound. A new sound whose handle is still
// held stops the old one first. StopAllSounds sets the counter back to 1.
// A handle outside 1 to 1023 given to a play counts as 0 (a new handle is
// taken), and StopSound, IsPlaying and SetSoundPosition ignore it.
//
// Kinds select the volume: 1 music (muted by the music switch), 2 to 4
// effects and 5 to 7 interface (both muted by the effects switch); any
// other kind plays at volume 0.
//
// Positions are scene pixels: x x 100 / 1024 and -y x 100 / 512 (integer
// arithmetic) in the layer's units, sounds at z = 0, the listener at
// z = 15.
//
// Failures: every failing layer call makes the operation return 0 or do
// nothing; nothing is shown. A failure thrown inside Update or
// Set3DListenerPosition is logged (catch-all convention) and passed on.
//
// Threads: the game thread only; the layer's mixing threads are its own.
// Made on first use and never destroyed.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "GameBaseLib/Audio/SoundPlayParam.h"
#include "Platform/Sound/EventSystem.h"

class GameAudioSetting;

class CSoundManagerCL {
public:
  static constexpr int kSlotCount = 1024;
  static constexpr int kVoices = 64;

  static CSoundManagerCL* Instance();
  // Releases the manager and makes the next Instance a fresh one, for tests
  // that start over. The game never calls it.
  static void ResetForTest();

  // Init(program folder + "\sound\", "Sound.fev", "", false, false).
  void InitDefault();
  // Creates and initialises the event system (64 voices), sets the media
  // folder, loads the project and finds the "master" category; with
  // preload, loads every group of the project. Does nothing when already
  // initialised (unless force, which releases first) or when the folder or
  // the project file is empty. A failing step leaves the manager
  // uninitialised; then every play returns 0. `loadText` is the project
  // load's text argument, which a manifest does not need.
  void Init(const std::string& mediaFolder, const std::string& projectFile, const std::string& loadText, bool preload,
            bool force);
  // Frees every group and sound and closes the event system.
  void Release();

  // Plays an event in two dimensions / at scene pixel (x, y); the handle or
  // 0. Returns 0 at once without an event system or with an empty path.
  int PlaySound(const std::string& eventPath, int kind, int userValue, int handle);
  int Play3DSound(const std::string& eventPath, int x, int y, int kind, int userValue, int handle);
  int DoPlaySound(const SoundPlayParam& request, int kind);
  // Files the entry under a fresh handle (written into its record), to
  // start once its delay has passed; that handle, or 0 without an event
  // system. An entry already waiting under the handle is kept.
  int PlayDelayedSound(const DelayedSound& entry);

  void SetSoundPosition(uint16_t handle, int x, int y);
  void Set3DListenerPosition(int x, int y);
  bool IsPlaying(uint16_t handle);
  // Stops the sound of the handle, or cancels its waiting start.
  void StopSound(uint16_t handle);
  // Ends the loop of a waiting sound / of a playing one.
  void ClearDelayedLoop(uint16_t handle);
  void ClearPlayingLoop(uint16_t handle);
  void StopAllSounds();
  // See the switches below: a request is dropped while mute-all is on and
  // it unmutes, or while only minimising mutes and mute differs from
  // minimised; otherwise it is applied when it changes the state or force.
  void SetMute(bool mute, bool minimised, bool force);
  // Whether the last mute request that was applied muted.
  bool IsMuteApplied() const { return m_bLastMute; }
  // The kind volume again on every playing sound.
  void ApplyVolumes();
  // Once per frame: ended sounds are freed (a loop is started again at its
  // last position), due waiting sounds start, the layer updates.
  void Update();

  // For the map sound manager, each failing quietly (none / nothing).
  Sound::EventHandle GetEvent(std::string eventPath, int mode);
  Sound::GroupHandle LoadGroup(std::string groupPath, bool cacheEvents, int mode);
  void FreeGroup(std::string groupPath);
  void FreeEventData(std::string eventPath);

  // Switches and volumes (0 to 1), set directly; see GameSound.h for the
  // copy from the audio settings.
  bool m_bAllMute = false; // mute everything
  bool m_bBGMMute = false; // mute the music
  bool m_bSEMute = false;  // mute effects and interface sounds
  bool m_bMiniMute = true; // mute only when minimised
  float m_fBGMVol = 0.5f;  // music
  float m_fSEVol = 0.5f;   // effects
  float m_fUIVol = 0.8f;   // interface

  // Where the next Init sends its sound (the default output device unless
  // a test or benchmark asks for a loopback device).
  void SetOutput(const Sound::OutputConfig& output) { output_ = output; }
  // The event system (null before Init); tests and benchmarks render a
  // loopback output through it.
  Sound::EventSystem* GetEventSystem() const { return m_pEventSystem.get(); }
  bool IsInitialised() const { return m_bInitialised; }
  // The last Init found no output device: the game plays silent.
  bool HasNoOutputDevice() const { return m_bNoOutputDevice; }
  // The record of a playing sound, or null.
  const PlayingSound* GetPlayingSound(uint16_t handle) const;
  // Called with every play request and its kind as DoPlaySound receives
  // it, before anything is checked (so also without an event system); for
  // tests and tools that follow what the game asks to hear. Empty removes
  // it.
  using PlayObserver = std::function<void(const SoundPlayParam& request, int kind)>;
  void SetPlayObserver(PlayObserver observer) { m_playObserver = std::move(observer); }
  size_t GetWaitingCount() const { return m_Waiting.size(); }
  size_t GetGroupCacheSize() const { return m_GroupCache.size(); }

  ~CSoundManagerCL();

private:
  CSoundManagerCL();
  CSoundManagerCL(const CSoundManagerCL&) = delete;
  CSoundManagerCL& operator=(const CSoundManagerCL&) = delete;

  uint16_t NextHandle();
  float KindVolume(int kind) const;
  void ApplyEventVolume(Sound::EventHandle event, int kind);
  void ReplaySound(PlayingSound& record);
  void StartDueSounds();
  void PreloadGroups();
  void FreeCachedGroups();

  bool m_bInitialised = false;
  bool m_bNoOutputDevice = false;
  std::unique_ptr<Sound::EventSystem> m_pEventSystem;
  Sound::ProjectHandle m_Project;
  Sound::CategoryHandle m_Master;
  std::map<std::string, Sound::GroupHandle> m_GroupCache;
  std::array<std::unique_ptr<PlayingSound>, kSlotCount> m_Slots;
  std::map<uint16_t, DelayedSound> m_Waiting;
  bool m_bLastMute = false;
  int m_nListenerX = -1;
  int m_nListenerY = -1;
  std::string m_strExePath;
  uint16_t m_nNextHandle = 1;
  Sound::OutputConfig output_;
  PlayObserver m_playObserver;
};
