/*
 * Plays the events of one sound project through a fixed set of OpenAL sources, the voices. Init
 * opens the output and makes the voices, Load turns a manifest into groups and events, and the
 * getters give out handles that are checked again at each use. An event is either a description,
 * whose settings are the defaults for later instances, or an instance, which Start couples to a
 * free voice. Update must run regularly: it refills streams, notices sounds that have ended and
 * frees the instances that are not playing. Methods that touch OpenAL make this system's context
 * current first or rely on their caller having done so.
 */
#include "Platform/Sound/EventSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Sound/SoundLog.h"

namespace Sound {
namespace {

// Handle layout. Instances: generation (15 bits) << 16 | slot + 1.
// Descriptions: bit 31 | project serial (11 bits) << 20 | event + 1.
// Groups: project serial << 20 | group + 1. Projects: the serial.
constexpr uint32_t kDescriptionBit = 0x80000000u;
// 11 bits give serials 1 to 2047; 0 is kept for "no project loaded".
constexpr uint32_t kSerialMask = 0x7FF;
constexpr uint32_t kIndexMask = 0xFFFFF;
// Handles carry event + 1, so the highest event still fits the 20 index bits, and an index field
// of 0 is never valid.
constexpr uint32_t kMaxEvents = kIndexMask - 1;
constexpr uint32_t kMasterCategory = 1;
constexpr int kMaxVoices = 256;
constexpr int kStreamFrames = 8192; // per buffer: four of them hold about 0.7 s at 48 kHz
constexpr int kStreamBuffers = 4;

bool Finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

ALenum Format(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

} // namespace

// Opens no device yet, that is left to Init. Any system that out already holds is destroyed.
int EventSystem::Create(const OutputConfig& output, std::unique_ptr<EventSystem>* out) {
  if (!out)
    return kErrBadArgument;
  out->reset(new EventSystem(output));
  return kOk;
}

EventSystem::EventSystem(const OutputConfig& output) : config_(output), random_(std::random_device{}()) {}

// Unload stops the instances and deletes the events' buffers while the context still exists. The
// sources go before their stream buffers, because OpenAL does not delete a buffer that is attached
// to a source.
EventSystem::~EventSystem() {
  Unload();
  if (output_.IsOpen()) {
    output_.MakeCurrent();
    for (Voice& v : voices_) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
      alDeleteBuffers(kStreamBuffers, v.streamBuffers);
    }
  }
  output_.Close();
}

int EventSystem::Init(int voices) {
  if (initialised_)
    return kErrAlreadyInitialised;
  if (voices < 1 || voices > kMaxVoices)
    return kErrBadArgument;
  std::string error;
  if (int r = output_.Open(config_, voices, &error); r != kOk) {
    Log("Sound output cannot be opened: " + error);
    return r;
  }
  // OpenAL keeps an error until it is read; clearing it here stops an old one from being blamed on
  // the first voice.
  alGetError();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  voices_.resize(size_t(voices));
  for (int i = 0; i < voices; ++i) {
    Voice& v = voices_[size_t(i)];
    alGenSources(1, &v.source);
    alGenBuffers(kStreamBuffers, v.streamBuffers);
    if (alGetError() != AL_NO_ERROR) {
      Log("Sound output gives fewer than " + std::to_string(voices) + " voices");
      // Voice i is incomplete and is dropped from the list; whatever it did get goes with the
      // context and device closed below. Init can then be called again with fewer voices.
      voices_.resize(size_t(i));
      for (Voice& made : voices_) {
        alDeleteSources(1, &made.source);
        alDeleteBuffers(kStreamBuffers, made.streamBuffers);
      }
      voices_.clear();
      output_.Close();
      return kErrDevice;
    }
  }
  freeVoices_.clear();
  // Filled backwards because voices are taken from the end: voice 0 is handed out first.
  for (int i = voices - 1; i >= 0; --i)
    freeVoices_.push_back(i);
  const Vector origin, forward{0, 0, 1}, up{0, 1, 0};
  // Set before the listener call, which refuses to work on a system that is not initialised. The
  // counter is reset after it so that it counts only the callers' own calls.
  initialised_ = true;
  Set3DListenerAttributes(0, &origin, nullptr, &forward, &up);
  counters_.listenerSets = 0;
  return kOk;
}

// Needs no Init, but must come before Load, which joins this folder and the file names directly.
// The separator is added for that: "Media" becomes "Media\".
int EventSystem::SetMediaPath(std::string_view folder) {
  if (folder.empty())
    return kErrBadArgument;
  mediaFolder_ = folder;
  if (mediaFolder_.back() != '\\' && mediaFolder_.back() != '/')
    mediaFolder_ += '\\';
  return kOk;
}

// Turns a manifest's relative file name into a path below the media folder, or gives false when it
// would leave it. "a/./b/../c.wav" ends as the folder plus "a\c.wav", while "a/../../b" fails at
// the second "..", where no part is left to drop. The parts are views into relative, so out must
// be a different string.
bool EventSystem::ResolveMediaFile(const std::string& relative, std::string* out) const {
  if (relative.empty() || relative[0] == '\\' || relative[0] == '/' || (relative.size() > 1 && relative[1] == ':') ||
      relative.find('\0') != std::string::npos)
    return false;
  std::vector<std::string_view> parts;
  const std::string_view text(relative);
  size_t start = 0;
  // Runs one step past the last character so that the final part is taken like the others.
  for (size_t i = 0; i <= text.size();) {
    if (i == text.size() || text[i] == '\\' || text[i] == '/') {
      const std::string_view part = text.substr(start, i - start);
      if (part == "..") {
        if (parts.empty())
          return false;
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = ++i;
    } else {
      // Steps over whole GBK characters: the second byte of one can have the value of a backslash
      // and must not split the name.
      i += Os::GbkCharLength(text, i);
    }
  }
  if (parts.empty())
    return false;
  *out = mediaFolder_;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i)
      *out += '\\';
    *out += parts[i];
  }
  return true;
}

// Only one project can be loaded at a time, so Unload comes before the next Load. The manifest is
// read and parsed before any member changes, and projectSerial_ is set last. Events that cannot be
// used are logged and left out, and the result is still kOk.
int EventSystem::Load(std::string_view projectFile, ProjectHandle* project) {
  if (!initialised_)
    return kErrNotInitialised;
  if (projectSerial_ != 0)
    return kErrAlreadyInitialised;
  if (projectFile.empty() || !project)
    return kErrBadArgument;
  const std::string manifestPath = mediaFolder_ + ManifestFileName(projectFile);
  const auto bytes = Os::ReadWholeFile(manifestPath);
  if (!bytes) {
    Log("Sound manifest " + manifestPath + " cannot be read");
    return kErrProject;
  }
  Manifest manifest;
  std::vector<std::string> problems;
  const bool parsed = ParseManifest(std::string(bytes->begin(), bytes->end()), &manifest, &problems);
  for (const std::string& line : problems)
    Log(line);
  if (!parsed) {
    Log("Sound manifest " + manifestPath + " holds no project");
    return kErrProject;
  }

  projectName_ = manifest.name;
  groups_.clear();
  events_.clear();
  groupByPath_.clear();
  eventByPath_.clear();
  topGroups_.assign(manifest.topGroups.begin(), manifest.topGroups.end());
  for (ManifestGroup& g : manifest.groups) {
    Group group;
    group.desc = std::move(g);
    group.desc.events.clear(); // refilled with the events that are kept
    // emplace keeps the first entry, so of two groups with the same path the later one cannot be
    // found by path. The same holds for events below.
    groupByPath_.emplace(group.desc.path, uint32_t(groups_.size()));
    groups_.push_back(std::move(group));
  }
  for (ManifestEvent& me : manifest.events) {
    if (events_.size() >= kMaxEvents) {
      Log("Sound event " + me.path + " left out: the project holds too many events");
      continue;
    }
    Event ev;
    // One bad file drops the whole event, not just that variation.
    bool usable = true;
    for (const ManifestSound& s : me.sounds) {
      Variation v;
      v.pmin = s.pmin;
      v.pmax = s.pmax;
      if (!ResolveMediaFile(s.file, &v.path)) {
        Log("Sound event " + me.path + " left out: file " + s.file + " lies outside the media folder");
        usable = false;
        break;
      }
      PcmInfo info;
      std::string error;
      if (!ProbePcmFile(v.path, &info, &error)) {
        Log("Sound event " + me.path + " left out: file " + s.file + " " + error);
        usable = false;
        break;
      }
      ev.sounds.push_back(std::move(v));
    }
    if (!usable)
      continue;
    // Moves the manifest entry away, so the lines below read ev.desc and no longer me.
    ev.desc = std::move(me);
    ev.parameters.assign(ev.desc.parameters.size(), 0.0f);
    // The index counts kept events only. If the second of three manifest events is left out, the
    // third gets index 1, which is why the groups' event lists are rebuilt here.
    const uint32_t index = uint32_t(events_.size());
    Group& group = groups_[size_t(ev.desc.group)];
    group.desc.events.push_back(int(index));
    group.eventByName.emplace(ev.desc.name, index);
    eventByPath_.emplace(ev.desc.path, index);
    events_.push_back(std::move(ev));
  }
  projectSerial_ = nextSerial_;
  // Runs 1 to 2047 and back to 1: 2047 % 2047 + 1 = 1, so the 0 of "no project" is never reached.
  // Group and description handles of an earlier project stop resolving because their serial
  // differs.
  nextSerial_ = nextSerial_ % kSerialMask + 1;
  project->id = projectSerial_;
  return kOk;
}

int EventSystem::Unload() {
  if (!initialised_)
    return kErrNotInitialised;
  // Each Reclaim shortens liveSlots_ by one, so this ends. Instances go before the event data
  // because their voices may still hold the events' buffers.
  while (!liveSlots_.empty())
    Reclaim(liveSlots_.back());
  for (uint32_t e = 0; e < events_.size(); ++e)
    FreeEventData(e);
  groups_.clear();
  events_.clear();
  topGroups_.clear();
  groupByPath_.clear();
  eventByPath_.clear();
  projectName_.clear();
  projectSerial_ = 0;
  return kOk;
}

int EventSystem::GetCategory(std::string_view name, CategoryHandle* category) {
  if (!initialised_)
    return kErrNotInitialised;
  if (!category)
    return kErrBadArgument;
  // There is a single category, and it stands for all events.
  if (name != "master")
    return kErrNotFound;
  category->id = kMasterCategory;
  return kOk;
}

int EventSystem::StopAllEvents(CategoryHandle category) {
  if (!initialised_ || category.id != kMasterCategory)
    return kErrInvalidHandle;
  // Instances are marked Ended but stay live, since Reclaim would reorder liveSlots_ under this
  // loop. Their handles resolve until the next Update frees them.
  for (int slot : liveSlots_) {
    Instance& inst = instances_[size_t(slot)];
    ReleaseVoice(inst);
    inst.state = InstanceState::Ended;
  }
  return kOk;
}

int EventSystem::SetCategoryMute(CategoryHandle category, bool mute) {
  if (!initialised_ || category.id != kMasterCategory)
    return kErrInvalidHandle;
  output_.MakeCurrent();
  // Mutes at the listener, so voices play on silently and are heard at their current point when
  // the mute is lifted.
  alListenerf(AL_GAIN, mute ? 0.0f : 1.0f);
  muted_ = mute;
  return kOk;
}

int EventSystem::GetCategoryMute(CategoryHandle category, bool* mute) {
  if (!initialised_ || category.id != kMasterCategory)
    return kErrInvalidHandle;
  if (!mute)
    return kErrBadArgument;
  *mute = muted_;
  return kOk;
}

int EventSystem::GetGroup(std::string_view path, bool cacheEvents, GroupHandle* group) {
  ++counters_.groupLookups;
  if (!initialised_)
    return kErrNotInitialised;
  if (!group)
    return kErrBadArgument;
  const auto found = groupByPath_.find(path);
  if (projectSerial_ == 0 || found == groupByPath_.end())
    return kErrNotFound;
  // With serial 1 the first group gives 0x00100001. The largest serial reaches only bit 30, so bit
  // 31 stays clear for descriptions.
  group->id = (projectSerial_ << 20) | (found->second + 1);
  return kOk;
}

int EventSystem::GetEvent(std::string_view path, int mode, EventHandle* event) {
  if (!initialised_)
    return kErrNotInitialised;
  if (!event)
    return kErrBadArgument;
  const auto found = eventByPath_.find(path);
  if (projectSerial_ == 0 || found == eventByPath_.end())
    return kErrNotFound;
  return MakeEvent(found->second, mode, event);
}

int EventSystem::GetProjectName(ProjectHandle project, std::string* name) {
  if (projectSerial_ == 0 || project.id != projectSerial_)
    return kErrInvalidHandle;
  if (!name)
    return kErrBadArgument;
  *name = projectName_;
  return kOk;
}

int EventSystem::GetNumGroups(ProjectHandle project, int* count) {
  if (projectSerial_ == 0 || project.id != projectSerial_)
    return kErrInvalidHandle;
  if (!count)
    return kErrBadArgument;
  *count = int(topGroups_.size());
  return kOk;
}

int EventSystem::GetGroupByIndex(ProjectHandle project, int index, bool cacheEvents, GroupHandle* group) {
  if (projectSerial_ == 0 || project.id != projectSerial_)
    return kErrInvalidHandle;
  if (!group)
    return kErrBadArgument;
  // The index counts top-level groups only; topGroups_ translates it into a position among all
  // groups.
  if (index < 0 || size_t(index) >= topGroups_.size())
    return kErrNotFound;
  group->id = (projectSerial_ << 20) | (topGroups_[size_t(index)] + 1);
  return kOk;
}

// Checks a group handle and gives the position in groups_. Index + 1 is stored, so a handle of 0
// fails, and a handle with the description bit is refused.
int EventSystem::ResolveGroup(GroupHandle group, uint32_t* index) const {
  const uint32_t serial = (group.id >> 20) & kSerialMask;
  const uint32_t slot = group.id & kIndexMask;
  if (projectSerial_ == 0 || (group.id & kDescriptionBit) || serial != projectSerial_ || slot == 0 ||
      slot > groups_.size())
    return kErrInvalidHandle;
  *index = slot - 1;
  return kOk;
}

int EventSystem::GetGroupEvent(GroupHandle group, std::string_view name, int mode, EventHandle* event) {
  uint32_t g = 0;
  if (int r = ResolveGroup(group, &g); r != kOk)
    return r;
  if (!event)
    return kErrBadArgument;
  const NameMap& names = groups_[g].eventByName;
  const auto found = names.find(name);
  if (found == names.end())
    return kErrNotFound;
  return MakeEvent(found->second, mode, event);
}

// Appends the group's own events first, then those of each child with everything below it.
void EventSystem::CollectGroupEvents(uint32_t group, std::vector<uint32_t>* events) const {
  // Groups nest at most kMaxGroupDepth deep, so the walk's depth is bounded.
  const ManifestGroup& g = groups_[group].desc;
  for (int e : g.events)
    events->push_back(uint32_t(e));
  for (int child : g.children)
    CollectGroupEvents(uint32_t(child), events);
}

int EventSystem::LoadGroupData(GroupHandle group, int resource, int mode) {
  uint32_t g = 0;
  if (int r = ResolveGroup(group, &g); r != kOk)
    return r;
  std::vector<uint32_t> events;
  CollectGroupEvents(g, &events);
  int result = kOk;
  // A failure does not stop the loop: the other events are still loaded, and kErrFile tells that
  // at least one was not.
  for (uint32_t e : events)
    if (LoadEventData(e) != kOk)
      result = kErrFile;
  return result;
}

int EventSystem::FreeGroupData(GroupHandle group, EventHandle event, bool waitUntilReady) {
  uint32_t g = 0;
  if (int r = ResolveGroup(group, &g); r != kOk)
    return r;
  std::vector<uint32_t> events;
  CollectGroupEvents(g, &events);
  // With an event given, only that one is freed, and it must lie in this group or below it. An
  // instance handle serves as well as a description, and the event is then freed for all its
  // instances.
  if (event) {
    Instance* inst = nullptr;
    uint32_t e = 0;
    if (int r = ResolveEvent(event, &inst, &e); r != kOk)
      return r;
    if (std::find(events.begin(), events.end(), e) == events.end())
      return kErrBadArgument;
    FreeEventData(e);
    return kOk;
  }
  for (uint32_t e : events)
    FreeEventData(e);
  return kOk;
}

int EventSystem::GetGroupInfo(GroupHandle group, int* index, std::string* name) {
  uint32_t g = 0;
  if (int r = ResolveGroup(group, &g); r != kOk)
    return r;
  if (index)
    *index = groups_[g].desc.index;
  if (name)
    *name = groups_[g].desc.name;
  return kOk;
}

// Every event handle passes through here. A description gives a null *instance, an instance gives
// a pointer to its slot, and both give the event's index. 0x80100005 is event 4 of project serial
// 1; 0x00030002 is slot 1 in generation 3. The pointer is for immediate use, since MakeEvent may
// grow instances_ and move its elements.
int EventSystem::ResolveEvent(EventHandle event, Instance** instance, uint32_t* eventIndex) {
  if (event.id & kDescriptionBit) {
    const uint32_t serial = (event.id >> 20) & kSerialMask;
    const uint32_t slot = event.id & kIndexMask;
    if (projectSerial_ == 0 || serial != projectSerial_ || slot == 0 || slot > events_.size())
      return kErrInvalidHandle;
    *instance = nullptr;
    *eventIndex = slot - 1;
    return kOk;
  }
  const uint32_t slot = event.id & 0xFFFF;
  const uint32_t generation = event.id >> 16;
  if (slot == 0 || slot > instances_.size())
    return kErrInvalidHandle;
  Instance& inst = instances_[slot - 1];
  // The generation tells a reused slot from the one the handle was made for, so an old handle
  // fails instead of steering another sound.
  if (inst.state == InstanceState::Free || inst.generation != generation)
    return kErrInvalidHandle;
  *instance = &inst;
  *eventIndex = inst.event;
  return kOk;
}

int EventSystem::MakeEvent(uint32_t eventIndex, int mode, EventHandle* out) {
  Event& ev = events_[eventIndex];
  // A description takes no slot and loads nothing. What is set through it becomes the starting
  // value of instances made later.
  if (mode == kModeInfoOnly) {
    out->id = kDescriptionBit | (projectSerial_ << 20) | (eventIndex + 1);
    return kOk;
  }
  if (mode != kModeDefault && mode != kModeNonBlocking && mode != kModeErrorOnDiskAccess)
    return kErrBadArgument;
  // Loading comes before a slot is taken, so a failure here uses none up. The non-blocking mode
  // loads in this call just like the default one.
  if (!ev.loaded) {
    if (mode == kModeErrorOnDiskAccess)
      return kErrNotLoaded;
    if (int r = LoadEventData(eventIndex); r != kOk)
      return r;
  }
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else if (instances_.size() < size_t(kMaxInstances)) {
    slot = int(instances_.size());
    instances_.emplace_back();
  } else {
    return kErrTooManyInstances;
  }
  // A reused slot still holds its last user's values, so they are set anew from the event's
  // current defaults. Only the generation is carried over, as Reclaim left it.
  Instance& inst = instances_[size_t(slot)];
  inst.state = InstanceState::Idle;
  inst.event = eventIndex;
  inst.volume = ev.volume;
  inst.position = ev.position;
  inst.parameters.assign(ev.parameters.begin(), ev.parameters.end());
  inst.voice = -1;
  inst.streamEnded = false;
  inst.liveIndex = int(liveSlots_.size());
  liveSlots_.push_back(slot);
  out->id = (uint32_t(inst.generation) << 16) | uint32_t(slot + 1);
  return kOk;
}

// Brings the event's files into OpenAL buffers. One usable file is enough for success; the others
// are logged, and Start passes over variations without a buffer.
int EventSystem::LoadEventData(uint32_t eventIndex) {
  Event& ev = events_[eventIndex];
  if (ev.loaded)
    return kOk;
  if (ev.desc.stream) {
    // Streams decode while they play; their files were checked at Load.
    ev.loaded = true;
    return kOk;
  }
  output_.MakeCurrent();
  bool any = false;
  for (Variation& v : ev.sounds) {
    if (v.buffer) {
      any = true;
      continue;
    }
    PcmData pcm;
    std::string error;
    if (!ReadPcmFile(v.path, ev.desc.is3d, &pcm, &error)) {
      Log("Sound file " + v.path + " of event " + ev.desc.path + " " + error);
      continue;
    }
    if (pcm.shortened)
      Log("Sound file " + v.path + " of event " + ev.desc.path + " ends early or is too long; what was read plays");
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so pcm can go at the end of this round.
    alBufferData(buffer, Format(pcm.channels), pcm.samples.data(), ALsizei(pcm.samples.size() * sizeof(int16_t)),
                 pcm.frequency);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      Log("Sound file " + v.path + " of event " + ev.desc.path + " cannot be given to the output");
      continue;
    }
    v.buffer = buffer;
    any = true;
  }
  if (!any)
    return kErrFile;
  ev.loaded = true;
  return kOk;
}

// Playing instances lose their voice first, because OpenAL does not delete a buffer that a source
// still uses. They are marked Ended, not reclaimed, as this loop walks liveSlots_. A later Start
// loads the event again.
void EventSystem::FreeEventData(uint32_t eventIndex) {
  Event& ev = events_[eventIndex];
  for (int slot : liveSlots_) {
    Instance& inst = instances_[size_t(slot)];
    if (inst.event == eventIndex && inst.voice >= 0) {
      ReleaseVoice(inst);
      inst.state = InstanceState::Ended;
    }
  }
  output_.MakeCurrent();
  for (Variation& v : ev.sounds)
    if (v.buffer) {
      alDeleteBuffers(1, &v.buffer);
      v.buffer = 0;
    }
  ev.loaded = false;
}

// Gives the voice back and closes the stream, keeping the PcmStream object for the next Start. It
// does nothing without a voice, so callers need not check. The state is left to the caller.
void EventSystem::ReleaseVoice(Instance& inst) {
  if (inst.voice < 0)
    return;
  Voice& v = voices_[size_t(inst.voice)];
  output_.MakeCurrent();
  alSourceStop(v.source);
  // Detaching is allowed only on a stopped source. For a stream it also takes all queued buffers
  // off, which frees them for the voice's next user.
  alSourcei(v.source, AL_BUFFER, 0);
  v.instance = -1;
  freeVoices_.push_back(inst.voice);
  inst.voice = -1;
  if (inst.stream)
    inst.stream->Close();
}

// Frees a slot and makes its handles stale. The last live slot fills the gap, so the cost does not
// grow with the number of instances: with live slots 4, 7, 9, reclaiming 4 leaves 9, 7. Callers
// looping over liveSlots_ must allow for that move.
void EventSystem::Reclaim(int slot) {
  Instance& inst = instances_[size_t(slot)];
  ReleaseVoice(inst);
  inst.state = InstanceState::Free;
  // Runs 1 to 32767 and back to 1. Staying within 15 bits keeps bit 31 of the handle clear, which
  // would otherwise mark a description.
  inst.generation = uint16_t(inst.generation % 0x7FFF + 1);
  const int at = inst.liveIndex;
  const int moved = liveSlots_.back();
  liveSlots_[size_t(at)] = moved;
  instances_[size_t(moved)].liveIndex = at;
  liveSlots_.pop_back();
  // Must follow the swap: when the slot is itself the last one, the swap writes its liveIndex once
  // more.
  inst.liveIndex = -1;
  freeSlots_.push_back(slot);
}

// Multiplies the instance's volume by the manifest's: 0.5 and 0.8 give 0.4. The default set on a
// description is not a third factor, since MakeEvent already copied it into the instance.
void EventSystem::ApplyGain(const Instance& inst) {
  if (inst.voice < 0)
    return;
  const Event& ev = events_[inst.event];
  output_.MakeCurrent();
  alSourcef(voices_[size_t(inst.voice)].source, AL_GAIN, inst.volume * ev.desc.volume);
}

// Events that are not 3D are skipped, because Start pins them to the listener and a position would
// pull them away from it.
void EventSystem::ApplyPosition(const Instance& inst) {
  if (inst.voice < 0 || !events_[inst.event].desc.is3d)
    return;
  output_.MakeCurrent();
  // OpenAL's space is right-handed: mirror z.
  alSource3f(voices_[size_t(inst.voice)].source, AL_POSITION, inst.position.x, inst.position.y, -inst.position.z);
}

int EventSystem::SetVolume(EventHandle event, float volume) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  // Tested before the clamp, since std::max with NaN as its first argument returns the NaN.
  if (std::isnan(volume))
    return kErrBadArgument;
  volume = std::max(volume, 0.0f);
  if (!inst) {
    // Instances that already exist keep the volume they copied when they were made.
    events_[e].volume = volume;
    return kOk;
  }
  inst->volume = volume;
  ApplyGain(*inst);
  return kOk;
}

int EventSystem::GetVolume(EventHandle event, float* volume) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  if (!volume)
    return kErrBadArgument;
  *volume = inst ? inst->volume : events_[e].volume;
  return kOk;
}

int EventSystem::Set3DAttributes(EventHandle event, const Vector* position, const Vector* velocity) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  // A null position changes nothing and is no error. Without a voice the position is only stored,
  // and Start applies it.
  if (!position)
    return kOk;
  if (!Finite(*position))
    return kErrBadArgument;
  if (!inst) {
    events_[e].position = *position;
    return kOk;
  }
  inst->position = *position;
  ApplyPosition(*inst);
  return kOk;
}

// Gives the position in the game's axes as it was set; the mirrored z exists only on the OpenAL
// side.
int EventSystem::Get3DAttributes(EventHandle event, Vector* position) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  if (!position)
    return kErrBadArgument;
  *position = inst ? inst->position : events_[e].position;
  return kOk;
}

int EventSystem::GetParameter(EventHandle event, std::string_view name, ParameterHandle* parameter) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  if (!parameter)
    return kErrBadArgument;
  const std::vector<std::string>& names = events_[e].desc.parameters;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      // The parameter handle carries the event handle along, so it goes stale together with that
      // event or instance.
      parameter->event = event;
      parameter->index = uint32_t(i);
      return kOk;
    }
  return kErrNotFound;
}

int EventSystem::SetParameterValue(ParameterHandle parameter, float value) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(parameter.event, &inst, &e); r != kOk)
    return r;
  std::vector<float>& values = inst ? inst->parameters : events_[e].parameters;
  if (parameter.index >= values.size())
    return kErrInvalidHandle;
  if (std::isnan(value))
    return kErrBadArgument;
  // Only stored here. Start reads the first parameter to choose a sound, so a change during
  // playback counts from the next Start.
  values[parameter.index] = value;
  return kOk;
}

int EventSystem::GetParameterValue(ParameterHandle parameter, float* value) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(parameter.event, &inst, &e); r != kOk)
    return r;
  const std::vector<float>& values = inst ? inst->parameters : events_[e].parameters;
  if (parameter.index >= values.size())
    return kErrInvalidHandle;
  if (!value)
    return kErrBadArgument;
  *value = values[parameter.index];
  return kOk;
}

// Decodes up to 8192 frames into one buffer. A looping file of 5000 frames gives 5000, is rewound
// and gives 3192 more, so the join falls inside the buffer. A short last piece still returns true,
// with streamEnded set; false means nothing was read and the buffer is unchanged. The scratch
// vector is shared by all streams, and the caller must have made the context current.
bool EventSystem::FillStreamBuffer(Instance& inst, uint32_t buffer) {
  PcmStream& stream = *inst.stream;
  const int channels = stream.Channels();
  streamScratch_.resize(size_t(kStreamFrames) * channels);
  int frames = 0;
  bool readSinceRewind = true;
  while (frames < kStreamFrames) {
    const int got = stream.Read(streamScratch_.data() + size_t(frames) * channels, kStreamFrames - frames);
    frames += got;
    if (got > 0) {
      readSinceRewind = true;
      continue;
    }
    // The end of the file: a loop goes on from its start, anything else
    // ends. A file that gives nothing after a rewind ends too, so it cannot
    // spin.
    if (!events_[inst.event].desc.loop || !readSinceRewind || !stream.Rewind()) {
      inst.streamEnded = true;
      break;
    }
    readSinceRewind = false;
  }
  if (frames == 0)
    return false;
  alBufferData(buffer, Format(channels), streamScratch_.data(), ALsizei(size_t(frames) * channels * sizeof(int16_t)),
               stream.Frequency());
  return true;
}

// Needs an instance with a voice and an open stream, and the context current, all of which Update
// sees to. Played buffers are taken off the queue, refilled and put back at its end; after the end
// of the file they stay off, so the queue runs out.
void EventSystem::RefillStream(Instance& inst) {
  const ALuint source = voices_[size_t(inst.voice)].source;
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    if (!inst.streamEnded && FillStreamBuffer(inst, buffer))
      alSourceQueueBuffers(source, 1, &buffer);
  }
  ALint state = 0, queued = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  // Refills that came too late let the source run dry: it goes on.
  if (state == AL_STOPPED && queued > 0)
    alSourcePlay(source);
}

// Tells whether a sound is still going, which is more than the source's state: a stream can stop
// for lack of data with much of its file unread.
bool EventSystem::SourcePlaying(const Instance& inst) {
  if (inst.voice < 0)
    return false;
  // A looping buffer plays until it is stopped: only a lost device ends it,
  // which Update checks once for all.
  if (!inst.stream && events_[inst.event].desc.loop)
    return connected_;
  output_.MakeCurrent();
  const ALuint source = voices_[size_t(inst.voice)].source;
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING || state == AL_PAUSED)
    return true;
  if (inst.stream && inst.stream->IsOpen() && !inst.streamEnded)
    return true; // ran dry; the next Update refills it
  // The file has been read to its end, so the sound lasts as long as a queued buffer is unplayed.
  if (inst.stream) {
    ALint queued = 0, processed = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    return queued > processed;
  }
  return false;
}

// Starts an instance, or restarts it from the beginning. The steps that can fail come before the
// voice is taken off the free list, so an error leaves the instance Idle and the voice free.
int EventSystem::Start(EventHandle event) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  if (!inst)
    return kErrBadArgument; // a description does not play
  // Released first so that a restart finds its own voice free even when all others are busy.
  ReleaseVoice(*inst);
  inst->state = InstanceState::Idle;
  Event& ev = events_[e];
  if (!ev.loaded)
    if (int r = LoadEventData(e); r != kOk)
      return r;
  // An event without parameters is matched with the value 0.
  const float value = ev.desc.parameters.empty() ? 0.0f : inst->parameters[0];
  // One sound at random among those that answer the value, without a list.
  int chosen = -1, seen = 0;
  for (size_t i = 0; i < ev.sounds.size(); ++i) {
    const Variation& v = ev.sounds[i];
    // The range includes pmin but not pmax, so adjoining ranges never both match: with 0 to 1 and
    // 1 to 2, the value 1 picks the second.
    if (!(v.pmin <= value && value < v.pmax) || (!ev.desc.stream && !v.buffer))
      continue;
    ++seen;
    // The n-th match replaces the choice with probability 1/n, which makes all equally likely. Of
    // three, the first survives with 1/2 x 2/3 = 1/3.
    if (std::uniform_int_distribution<int>(0, seen - 1)(random_) == 0)
      chosen = int(i);
  }
  if (chosen < 0)
    return kErrNoSound;
  // No playing sound is cut off to make room; the caller gets the error instead.
  if (freeVoices_.empty())
    return kErrNoVoice;
  const int voice = freeVoices_.back();
  Voice& v = voices_[size_t(voice)];
  output_.MakeCurrent();
  alSourcei(v.source, AL_BUFFER, 0);
  if (ev.desc.stream) {
    if (!inst->stream)
      inst->stream = std::make_unique<PcmStream>();
    std::string error;
    if (!inst->stream->Open(ev.sounds[size_t(chosen)].path, ev.desc.is3d, &error)) {
      Log("Sound file " + ev.sounds[size_t(chosen)].path + " of event " + ev.desc.path + " " + error);
      return kErrFile;
    }
    inst->streamEnded = false;
    int filled = 0;
    // Stops early for short files: 10000 frames fill one buffer with 8192 and a second with 1808,
    // and filled is 2.
    for (ALuint buffer : v.streamBuffers) {
      if (inst->streamEnded || !FillStreamBuffer(*inst, buffer))
        break;
      ++filled;
    }
    if (filled == 0) {
      inst->stream->Close();
      return kErrFile;
    }
    alSourceQueueBuffers(v.source, filled, v.streamBuffers);
    // Looping on the source would repeat the queued buffers; a looping stream is rewound in
    // FillStreamBuffer instead.
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
  } else {
    alSourcei(v.source, AL_BUFFER, ALint(ev.sounds[size_t(chosen)].buffer));
    alSourcei(v.source, AL_LOOPING, ev.desc.loop ? AL_TRUE : AL_FALSE);
  }
  // Both branches set these values anew, because the voice may still carry those of the event that
  // used it before.
  if (ev.desc.is3d) {
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
    // With the clamped inverse model and a rolloff of 1, gain is minimum / distance. For 2 and 50
    // a distance of 4 gives 0.5, and beyond 50 it stays at 0.04.
    alSourcef(v.source, AL_REFERENCE_DISTANCE, ev.desc.minDistance);
    alSourcef(v.source, AL_MAX_DISTANCE, ev.desc.maxDistance);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    // At the listener, whatever it does.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
  }
  freeVoices_.pop_back();
  v.instance = int(inst - instances_.data());
  // Set before the two Apply calls, which do nothing without a voice; those come before play so
  // that the first mix already has the right gain and place.
  inst->voice = voice;
  ApplyGain(*inst);
  ApplyPosition(*inst);
  alSourcePlay(v.source);
  inst->state = InstanceState::Playing;
  return kOk;
}

int EventSystem::Stop(EventHandle event, bool immediate) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  if (!inst)
    return kErrBadArgument;
  // The instance stays live as Ended, so its handle can be started again until the next Update
  // reclaims it.
  ReleaseVoice(*inst);
  inst->state = InstanceState::Ended;
  return kOk;
}

int EventSystem::GetState(EventHandle event, uint32_t* state) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  if (!state)
    return kErrBadArgument;
  if (!inst) {
    *state = kStateInfoOnly;
    return kOk;
  }
  // Notices an end between two Updates and gives the voice back at once. The slot is kept, so the
  // handle still resolves here. Idle and Ended both read as ready but not playing.
  if (inst->state == InstanceState::Playing && !SourcePlaying(*inst)) {
    ReleaseVoice(*inst);
    inst->state = InstanceState::Ended;
  }
  *state = inst->state == InstanceState::Playing ? kStateReady | kStatePlaying : kStateReady;
  return kOk;
}

int EventSystem::GetMute(EventHandle event, bool* mute) {
  Instance* inst = nullptr;
  uint32_t e = 0;
  if (int r = ResolveEvent(event, &inst, &e); r != kOk)
    return r;
  if (mute)
    *mute = false;
  return kOk;
}

int EventSystem::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                         const Vector* forward, const Vector* up) {
  if (!initialised_)
    return kErrNotInitialised;
  if (listener != 0)
    return kErrNotFound;
  // Forward and up must be given together or not at all. All checks come before the first change,
  // so a refused call leaves the listener as it was.
  if ((position && !Finite(*position)) || (forward && !Finite(*forward)) || (up && !Finite(*up)) || (!forward != !up))
    return kErrBadArgument;
  output_.MakeCurrent();
  if (position)
    alListener3f(AL_POSITION, position->x, position->y, -position->z);
  // The game turns the listener the same way every frame: set it only when
  // it changes, each listener change makes the mixer place every voice anew.
  if (forward && (!listenerTurned_ || forward->x != listenerForward_.x || forward->y != listenerForward_.y ||
                  forward->z != listenerForward_.z || up->x != listenerUp_.x || up->y != listenerUp_.y ||
                  up->z != listenerUp_.z)) {
    // Mirrored in z like the sources' positions; doing only one of them would swap left and right.
    const ALfloat orientation[6] = {forward->x, forward->y, -forward->z, up->x, up->y, -up->z};
    alListenerfv(AL_ORIENTATION, orientation);
    listenerForward_ = *forward;
    listenerUp_ = *up;
    listenerTurned_ = true;
  }
  // Counts every accepted call, also those that left the orientation as it was.
  ++counters_.listenerSets;
  return kOk;
}

// Refills come before the playing test, so a stream that ran dry is judged after it has been fed.
// connected_ is read once ahead of the loop, because looping buffers are judged by it alone.
int EventSystem::Update() {
  if (!initialised_)
    return kErrNotInitialised;
  ++counters_.updates;
  output_.MakeCurrent();
  connected_ = output_.IsConnected();
  for (size_t i = 0; i < liveSlots_.size();) {
    const int slot = liveSlots_[i];
    Instance& inst = instances_[size_t(slot)];
    if (inst.state == InstanceState::Playing) {
      if (inst.stream && inst.stream->IsOpen() && inst.voice >= 0)
        RefillStream(inst);
      if (!SourcePlaying(inst)) {
        ReleaseVoice(inst);
        inst.state = InstanceState::Ended;
      }
    }
    // This takes Idle instances as well as Ended ones, so a new handle must be started before the
    // next Update or it goes stale. i stays put after a Reclaim: with live slots 3, 5, 8 and 5
    // ended, 8 moves to its place and is looked at next.
    if (inst.state != InstanceState::Playing)
      Reclaim(slot); // moves the last live slot here
    else
      ++i;
  }
  return kOk;
}

// Mixing does not refill streams, only Update does. Up to four buffers of 8192 frames are queued
// at the file's own rate, so an owner rendering a longer stretch must call Update in between.
int EventSystem::Render(float* out, int frames) {
  if (!initialised_)
    return kErrNotInitialised;
  return output_.Render(out, frames);
}

} // namespace Sound
