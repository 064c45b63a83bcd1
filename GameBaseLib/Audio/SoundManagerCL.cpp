/*
 * Plays sound events through the Sound event system and tracks them by small integer handles. Play
 * requests end in DoPlaySound, which starts the event and stores a record in m_Slots at its
 * handle; delayed sounds wait in m_Waiting until StartDueSounds sends them the same way. Update,
 * meant to run every frame, sweeps the slots, restarts loops, drops finished records and then
 * starts what is due. Init has to create the event system first, and until then no sound starts.
 */
#include "GameBaseLib/Audio/SoundManagerCL.h"

#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Os/Tick.h"
#include "Platform/Sound/SoundLog.h"

namespace {

std::unique_ptr<CSoundManagerCL>& SoundManagerHolder() {
  static std::unique_ptr<CSoundManagerCL> manager;
  return manager;
}

// Scene pixels to the layer's units, truncated toward zero as integers.
Sound::Vector ScenePosition(int x, int y, float z) {
  // 1024 pixels across and 512 down both make 100 units, and y changes sign: pixel (1024, 512)
  // becomes (100, -100). The products are 64-bit because a large pixel value times 100 would
  // overflow an int.
  return {float(int64_t(x) * 100 / 1024), float(-int64_t(y) * 100 / 512), z};
}

// Slot 0 stays unused because handle 0 means no sound. A negative int cast to uint32_t becomes
// huge and fails the upper bound.
bool ValidHandle(uint32_t handle) { return handle >= 1 && handle < uint32_t(CSoundManagerCL::kSlotCount); }

} // namespace

CSoundManagerCL* CSoundManagerCL::Instance() {
  if (!SoundManagerHolder())
    SoundManagerHolder().reset(new CSoundManagerCL());
  return SoundManagerHolder().get();
}

void CSoundManagerCL::ResetForTest() { SoundManagerHolder().reset(); }

CSoundManagerCL::CSoundManagerCL() : m_strExePath(GetExePath()) {
  // The sound layer reports the manifest entries it leaves out and the
  // files it cannot decode; they belong in the client's log.
  Sound::SetLogSink([](std::string_view line) { RDLogCL::Instance()->LogF("%.*s", int(line.size()), line.data()); });
}

CSoundManagerCL::~CSoundManagerCL() { Release(); }

void CSoundManagerCL::InitDefault() { Init(m_strExePath + "\\sound\\", "Sound.fev", std::string(), false, false); }

void CSoundManagerCL::Init(const std::string& mediaFolder, const std::string& projectFile, const std::string& loadText,
                           bool preload, bool force) {
  // Once initialised, a plain second call changes nothing; force tears the system down and builds
  // it again.
  if ((m_bInitialised && !force) || mediaFolder.empty() || projectFile.empty())
    return;
  if (m_bInitialised)
    Release();
  // Starting values that overwrite earlier settings, so the game's own volumes must be applied
  // after Init.
  m_fBGMVol = 0.5f;
  m_fSEVol = 0.5f;
  m_fUIVol = 0.8f;
  // Forgets the old listener position, so a new event system is told where the listener is even if
  // the player has not moved.
  m_nListenerX = -1;
  m_nListenerY = -1;
  std::string folder = mediaFolder;
  if (folder.size() > 1 && folder.back() != '\\')
    folder += '\\';
  m_bNoOutputDevice = false;
  if (Sound::EventSystem::Create(output_, &m_pEventSystem) != Sound::kOk)
    return;
  // A missing output device is told apart from other failures by the flag. The early returns here
  // leave m_bInitialised false, so a later Init may try again without force.
  if (const int opened = m_pEventSystem->Init(kVoices); opened != Sound::kOk) {
    m_bNoOutputDevice = opened == Sound::kErrDevice;
    return;
  }
  if (m_pEventSystem->SetMediaPath(folder) != Sound::kOk ||
      m_pEventSystem->Load(projectFile, &m_Project) != Sound::kOk ||
      m_pEventSystem->GetCategory("master", &m_Master) != Sound::kOk)
    return;
  if (preload)
    PreloadGroups();
  m_bInitialised = true;
}

void CSoundManagerCL::PreloadGroups() {
  // Groups already cached by earlier plays also count, and then nothing is preloaded.
  if (!m_GroupCache.empty())
    return;
  std::string project;
  int count = 0;
  if (m_pEventSystem->GetProjectName(m_Project, &project) != Sound::kOk ||
      m_pEventSystem->GetNumGroups(m_Project, &count) != Sound::kOk)
    return;
  for (int i = 0; i < count; ++i) {
    Sound::GroupHandle group;
    int index = 0;
    std::string name;
    // The first failing group ends the loop; those cached before it stay.
    if (m_pEventSystem->GetGroupByIndex(m_Project, i, true, &group) != Sound::kOk ||
        m_pEventSystem->LoadGroupData(group, 0, Sound::kModeNonBlocking) != Sound::kOk ||
        m_pEventSystem->GetGroupInfo(group, &index, &name) != Sound::kOk)
      return;
    // The key has the form "project/group", the same text DoPlaySound gets by cutting the event
    // name off an event path, so its lookup finds the group.
    m_GroupCache[project + "/" + name] = group;
  }
}

// Stops freeing at the first failure but forgets every cached handle regardless, so later plays
// look their groups up again.
void CSoundManagerCL::FreeCachedGroups() {
  if (m_pEventSystem)
    for (const auto& [path, group] : m_GroupCache)
      if (m_pEventSystem->FreeGroupData(group, Sound::EventHandle(), true) != Sound::kOk)
        break;
  m_GroupCache.clear();
}

// Groups, records and handles are let go while the event system still exists; unloading and
// destroying it comes last. The mute switches and volumes are not touched.
void CSoundManagerCL::Release() {
  FreeCachedGroups();
  for (auto& slot : m_Slots)
    slot.reset();
  m_Waiting.clear();
  if (m_pEventSystem) {
    m_Master = Sound::CategoryHandle();
    m_Project = Sound::ProjectHandle();
    m_pEventSystem->Unload();
    m_pEventSystem.reset();
  }
  m_bInitialised = false;
}

// Hands out 1 to kSlotCount - 1 in turn and then starts at 1 again, so an old handle comes back
// after a full round. DoPlaySound stops whatever still holds the slot.
uint16_t CSoundManagerCL::NextHandle() {
  const uint16_t handle = m_nNextHandle++;
  if (m_nNextHandle >= kSlotCount)
    m_nNextHandle = 1;
  return handle;
}

// A handle of 0 asks for a fresh one; a valid one is kept for the new sound. Returns the handle in
// use, or 0 when nothing was started.
int CSoundManagerCL::PlaySound(const std::string& eventPath, int kind, int userValue, int handle) {
  if (!m_pEventSystem || eventPath.empty())
    return 0;
  SoundPlayParam request;
  request.flags = SoundPlayParam::kUserValue | SoundPlayParam::kHandle;
  request.eventPath = eventPath;
  request.userValue = userValue;
  request.handle = handle;
  return DoPlaySound(request, kind);
}

int CSoundManagerCL::Play3DSound(const std::string& eventPath, int x, int y, int kind, int userValue, int handle) {
  if (!m_pEventSystem || eventPath.empty())
    return 0;
  SoundPlayParam request;
  request.flags = SoundPlayParam::kUserValue | SoundPlayParam::kHandle;
  request.mode = 1;
  request.eventPath = eventPath;
  request.x = x;
  request.y = y;
  request.userValue = userValue;
  request.handle = handle;
  return DoPlaySound(request, kind);
}

// Kind 1 is music, 2 to 4 use the effect volume and 5 to 7 the interface volume, but both of those
// ranges obey the effect mute. Any other kind is silent.
float CSoundManagerCL::KindVolume(int kind) const {
  if (kind == 1)
    return m_bBGMMute ? 0.0f : m_fBGMVol;
  if (kind >= 2 && kind <= 4)
    return m_bSEMute ? 0.0f : m_fSEVol;
  if (kind >= 5 && kind <= 7)
    return m_bSEMute ? 0.0f : m_fUIVol;
  return 0.0f;
}

void CSoundManagerCL::ApplyEventVolume(Sound::EventHandle event, int kind) {
  bool mute = false;
  // GetMute serves to find out whether the event handle still works; the mute value itself is not
  // used.
  if (!m_pEventSystem || m_pEventSystem->GetMute(event, &mute) != Sound::kOk)
    return;
  m_pEventSystem->SetVolume(event, KindVolume(kind));
}

int CSoundManagerCL::DoPlaySound(const SoundPlayParam& request, int kind) {
  // The observer is told of requests before the checks, so it also hears of those that then fail.
  if (m_playObserver)
    m_playObserver(request, kind);
  if (!m_pEventSystem || request.eventPath.empty())
    return 0;
  Sound::EventSystem& system = *m_pEventSystem;
  std::string groupPath, eventName;
  // An event path "a/b/c" splits into group "a/b" and event "c".
  SplitAtLast(request.eventPath, '/', &groupPath, &eventName);

  Sound::GroupHandle group;
  if (auto found = m_GroupCache.find(groupPath); found != m_GroupCache.end()) {
    group = found->second;
  } else {
    if (system.GetGroup(groupPath, false, &group) != Sound::kOk)
      return 0;
    m_GroupCache.emplace(groupPath, group);
  }
  Sound::EventHandle description;
  // Volume, position and parameter are set on this info-only event. The instance fetched below
  // gets none of its own here, so these steps must come before that fetch.
  if (system.GetGroupEvent(group, eventName, Sound::kModeInfoOnly, &description) != Sound::kOk)
    return 0;
  ApplyEventVolume(description, kind);
  if (request.mode == 1) {
    const Sound::Vector at = ScenePosition(request.x, request.y, 0.0f), still;
    if (system.Set3DAttributes(description, &at, &still) != Sound::kOk)
      return 0;
  }
  if ((request.flags & SoundPlayParam::kParameter) && !request.parameterName.empty()) {
    Sound::ParameterHandle parameter;
    if (system.GetParameter(description, request.parameterName, &parameter) != Sound::kOk ||
        system.SetParameterValue(parameter, request.parameterValue) != Sound::kOk)
      return 0;
  }
  Sound::EventHandle event;
  uint32_t state = 0;
  // Failing at one of these steps returns 0 and stores no record, so the slot's previous sound is
  // left alone.
  if (system.GetGroupEvent(group, eventName, Sound::kModeDefault, &event) != Sound::kOk ||
      system.Start(event) != Sound::kOk || system.Update() != Sound::kOk ||
      system.GetState(event, &state) != Sound::kOk)
    return 0;

  // A handle outside the table would index past it: it counts as none.
  uint16_t handle;
  // Keeping a valid handle lets a delayed sound start under the number its caller was given
  // earlier.
  if ((request.flags & SoundPlayParam::kHandle) && ValidHandle(uint32_t(request.handle)))
    handle = uint16_t(request.handle);
  else
    handle = NextHandle();
  auto record = std::make_unique<PlayingSound>();
  record->handle = handle;
  record->eventPath = request.eventPath;
  record->event = event;
  record->positional = 1;
  record->kind = kind;
  record->x = request.x;
  record->y = request.y;
  record->userValue = (request.flags & SoundPlayParam::kUserValue) ? request.userValue : 0;
  record->loop = (request.flags & SoundPlayParam::kLoop) ? request.loop != 0 : false;
  record->parameterName = request.parameterName;
  record->parameterValue = request.parameterValue;
  // The old sound must be stopped before its record is replaced, because the record holds the
  // event handle needed to stop it.
  if (m_Slots[handle])
    StopSound(handle);
  m_Slots[handle] = std::move(record);
  return handle;
}

// Starts a looping sound again from its record and swaps in the new event, so the slot and the
// caller's handle stay the same. If a step fails, the old event remains, and the next Update finds
// it ended and tries again. The caller must have checked m_pEventSystem.
void CSoundManagerCL::ReplaySound(PlayingSound& record) {
  Sound::EventSystem& system = *m_pEventSystem;
  Sound::EventHandle description, event;
  if (system.GetEvent(record.eventPath, Sound::kModeInfoOnly, &description) != Sound::kOk)
    return;
  ApplyEventVolume(description, record.kind);
  if (record.positional == 1) {
    const Sound::Vector at = ScenePosition(record.x, record.y, 0.0f), still;
    if (system.Set3DAttributes(description, &at, &still) != Sound::kOk)
      return;
  }
  if (!record.parameterName.empty()) {
    Sound::ParameterHandle parameter;
    if (system.GetParameter(description, record.parameterName, &parameter) != Sound::kOk ||
        system.SetParameterValue(parameter, record.parameterValue) != Sound::kOk)
      return;
  }
  if (system.GetEvent(record.eventPath, Sound::kModeDefault, &event) != Sound::kOk ||
      system.Start(event) != Sound::kOk || system.Update() != Sound::kOk)
    return;
  record.event = event;
}

// Queues a copy under a new handle and returns that handle at once, so the caller can move or stop
// the sound before it starts. The start tick and delay come from the entry as passed in.
int CSoundManagerCL::PlayDelayedSound(const DelayedSound& entry) {
  if (!m_pEventSystem)
    return 0;
  const uint16_t handle = NextHandle();
  DelayedSound copy = entry;
  copy.record.handle = handle;
  m_Waiting.emplace(handle, std::move(copy));
  return handle;
}

void CSoundManagerCL::StartDueSounds() {
  if (m_Waiting.empty())
    return;
  const uint32_t now = Os::GetTickCount();
  std::vector<DelayedSound> due;
  for (auto it = m_Waiting.begin(); it != m_Waiting.end();) {
    // The wait must be exceeded, not just reached: start tick 1000 with delay 500 is due from
    // 1501. The unsigned difference also holds across a tick wrap.
    if (now - it->second.startTick > it->second.delay) {
      due.push_back(std::move(it->second));
      it = m_Waiting.erase(it);
    } else {
      ++it;
    }
  }
  // The due entries have left m_Waiting by now, so nothing DoPlaySound sets off can disturb the
  // walk over that map.
  for (const DelayedSound& entry : due) {
    const PlayingSound& r = entry.record;
    SoundPlayParam request;
    request.flags = SoundPlayParam::kUserValue | SoundPlayParam::kHandle | SoundPlayParam::kLoop;
    request.mode = r.positional;
    request.eventPath = r.eventPath;
    request.x = r.x;
    request.y = r.y;
    request.userValue = r.userValue;
    request.handle = r.handle;
    request.loop = r.loop ? 1 : 0;
    DoPlaySound(request, r.kind);
  }
}

// A sound in its slot takes precedence over one waiting under the same handle. A waiting sound has
// just its record changed and starts at the new place.
void CSoundManagerCL::SetSoundPosition(uint16_t handle, int x, int y) {
  if (!ValidHandle(handle))
    return;
  if (PlayingSound* record = m_Slots[handle].get()) {
    if (record->positional != 1 || (record->x == x && record->y == y) || !m_pEventSystem)
      return;
    const Sound::Vector at = ScenePosition(x, y, 0.0f), still;
    // The stored position follows after success alone, so repeating a failed call is not mistaken
    // for no movement. ReplaySound also starts from these values.
    if (m_pEventSystem->Set3DAttributes(record->event, &at, &still) == Sound::kOk) {
      record->x = x;
      record->y = y;
    }
    return;
  }
  if (m_Waiting.empty())
    return;
  if (auto found = m_Waiting.find(handle); found != m_Waiting.end() && found->second.record.positional == 1) {
    found->second.record.x = x;
    found->second.record.y = y;
  }
}

void CSoundManagerCL::Set3DListenerPosition(int x, int y) {
  RD_TRY
  if (!m_pEventSystem || (x == m_nListenerX && y == m_nListenerY))
    return;
  // The listener is placed 15 units along z from the plane z = 0 where sounds are put, facing +z
  // with +y up.
  const Sound::Vector at = ScenePosition(x, y, 15.0f), still, forward{0, 0, 1}, up{0, 1, 0};
  // The position is remembered on success only; after a failure the same position is sent again at
  // the next call.
  if (m_pEventSystem->Set3DListenerAttributes(0, &at, &still, &forward, &up) == Sound::kOk) {
    m_nListenerX = x;
    m_nListenerY = y;
    m_pEventSystem->Update();
  }
  RD_CATCH("CSoundManagerCL::Set3DListenerPosition")
}

bool CSoundManagerCL::IsPlaying(uint16_t handle) {
  // Delayed sounds have no slot yet, so they count as not playing.
  if (!ValidHandle(handle) || !m_Slots[handle] || !m_pEventSystem)
    return false;
  const Sound::EventHandle event = m_Slots[handle]->event;
  bool mute = false;
  uint32_t state = 0;
  return m_pEventSystem->GetMute(event, &mute) == Sound::kOk && m_pEventSystem->GetState(event, &state) == Sound::kOk &&
         (state & Sound::kStatePlaying);
}

void CSoundManagerCL::StopSound(uint16_t handle) {
  if (!ValidHandle(handle))
    return;
  // The slot is looked at first; waiting entries with this handle are removed when the slot is
  // empty.
  if (std::unique_ptr<PlayingSound>& slot = m_Slots[handle]) {
    slot->loop = false;
    if (m_pEventSystem)
      m_pEventSystem->Stop(slot->event, false);
    slot.reset();
    return;
  }
  for (auto it = m_Waiting.begin(); it != m_Waiting.end();)
    it = it->second.record.handle == handle ? m_Waiting.erase(it) : std::next(it);
}

void CSoundManagerCL::ClearDelayedLoop(uint16_t handle) {
  for (auto& [key, entry] : m_Waiting)
    if (entry.record.handle == handle)
      entry.record.loop = false;
}

// Lets the current pass play to its end: Update then drops the record instead of starting it
// again.
void CSoundManagerCL::ClearPlayingLoop(uint16_t handle) {
  if (ValidHandle(handle) && m_Slots[handle])
    m_Slots[handle]->loop = false;
}

const PlayingSound* CSoundManagerCL::GetPlayingSound(uint16_t handle) const {
  return ValidHandle(handle) ? m_Slots[handle].get() : nullptr;
}

// Keeps the event system, so new sounds can follow at once. The records go before the events are
// stopped, which works because the stop goes through the master category and not through single
// handles. Numbering restarts at 1, so handles held by callers no longer refer to their old
// sounds.
void CSoundManagerCL::StopAllSounds() {
  FreeCachedGroups();
  for (auto& slot : m_Slots)
    slot.reset();
  m_Waiting.clear();
  if (m_pEventSystem && m_Master)
    m_pEventSystem->StopAllEvents(m_Master);
  m_nNextHandle = 1;
}

void CSoundManagerCL::SetMute(bool mute, bool minimised, bool force) {
  if (!m_pEventSystem || !m_Master)
    return;
  // With all-mute on, requests to unmute are ignored. Otherwise, with mini-mute on, mute must
  // match minimised: (true, true) mutes and (false, false) unmutes, while (true, false) is
  // ignored.
  if (m_bAllMute) {
    if (!mute)
      return;
  } else if (m_bMiniMute && mute != minimised) {
    return;
  }
  // Force skips just this check for a repeated value, not the switches above.
  if (!force && mute == m_bLastMute)
    return;
  m_pEventSystem->SetCategoryMute(m_Master, mute);
  m_bLastMute = mute;
}

void CSoundManagerCL::ApplyVolumes() {
  if (!m_pEventSystem)
    return;
  // Sounds still waiting need no change here, since DoPlaySound reads the volumes when they start.
  for (const auto& slot : m_Slots)
    if (slot)
      ApplyEventVolume(slot->event, slot->kind);
  m_pEventSystem->Update();
}

void CSoundManagerCL::Update() {
  RD_TRY
  if (!m_pEventSystem)
    return;
  Sound::EventSystem& system = *m_pEventSystem;
  for (int i = 0; i < kSlotCount; ++i) {
    std::unique_ptr<PlayingSound>& slot = m_Slots[size_t(i)];
    if (!slot)
      continue;
    bool mute = false;
    // An event that GetMute rejects is treated like one that has ended, so its slot is replayed or
    // freed below.
    if (system.GetMute(slot->event, &mute) == Sound::kOk) {
      uint32_t state = 0;
      if (system.GetState(slot->event, &state) != Sound::kOk)
        return;
      if (state & Sound::kStatePlaying)
        continue;
    }
    if (slot->loop) {
      if (ValidHandle(uint32_t(slot->handle)) && m_Slots[size_t(slot->handle)])
        ReplaySound(*m_Slots[size_t(slot->handle)]);
    } else {
      slot.reset();
    }
  }
  // Comes after the sweep, so a sound started here is first examined on the next frame.
  StartDueSounds();
  system.Update();
  RD_CATCH("CSoundManagerCL::Update")
}

// The event is returned without a record or handle number, so Update and StopSound know nothing of
// it. An empty handle means failure.
Sound::EventHandle CSoundManagerCL::GetEvent(std::string eventPath, int mode) {
  Sound::EventHandle event;
  if (!m_pEventSystem || m_pEventSystem->GetEvent(eventPath, mode, &event) != Sound::kOk)
    return Sound::EventHandle();
  return event;
}

// Does not enter the group in m_GroupCache, so FreeCachedGroups does not reach it through this
// call; FreeGroup is the counterpart.
Sound::GroupHandle CSoundManagerCL::LoadGroup(std::string groupPath, bool cacheEvents, int mode) {
  Sound::GroupHandle group;
  if (!m_pEventSystem || m_pEventSystem->GetGroup(groupPath, cacheEvents, &group) != Sound::kOk ||
      m_pEventSystem->LoadGroupData(group, 0, mode) != Sound::kOk)
    return Sound::GroupHandle();
  return group;
}

void CSoundManagerCL::FreeGroup(std::string groupPath) {
  Sound::GroupHandle group;
  if (m_pEventSystem && m_pEventSystem->GetGroup(groupPath, false, &group) == Sound::kOk)
    m_pEventSystem->FreeGroupData(group, Sound::EventHandle(), true);
}

// Reaches the data through the event's group, found by cutting the path at its last '/'.
// FreeGroupData gets the event itself here, where FreeGroup passes an empty handle. If either
// lookup fails, nothing is freed.
void CSoundManagerCL::FreeEventData(std::string eventPath) {
  Sound::EventHandle event;
  if (!m_pEventSystem || m_pEventSystem->GetEvent(eventPath, Sound::kModeErrorOnDiskAccess, &event) != Sound::kOk)
    return;
  std::string groupPath;
  SplitAtLast(eventPath, '/', &groupPath, nullptr);
  Sound::GroupHandle group;
  if (m_pEventSystem->GetGroup(groupPath, false, &group) == Sound::kOk)
    m_pEventSystem->FreeGroupData(group, event, true);
}
