#pragma once
// The event system the game's sound manager drives: a project of events
// read from a manifest (SoundManifest.h), played through OpenAL.
//
// What it keeps: one project at a time, its groups and events (each event
// with its sound files, how it plays, its declared parameters and the
// defaults that its description handle sets), the decoded sound data of the
// events whose data is loaded, a table of live event instances (at most
// kMaxInstances), and `voices` OpenAL sources, one per playing instance.
//
// Events. Asking for an event by mode: kModeInfoOnly gives the event's
// description, whose volume, 3D position and parameter values become the
// defaults of the instances made after; kModeDefault and kModeNonBlocking
// give a new instance and load the event's data when it is not loaded;
// kModeErrorOnDiskAccess gives a new instance only when the data is loaded
// (kErrNotLoaded otherwise). Starting an instance picks one of its event's
// sounds at random among those whose parameter range holds the first
// parameter's value (kErrNoSound when none does) and takes a free voice
// (kErrNoVoice when every voice plays). A 2D event plays at the listener; a
// 3D one at its position with inverse distance attenuation, clamped at the
// event's min and max distance; a 3D position given to a 2D event is kept
// and has no effect. A "loop" event plays until stopped; a "stream" event
// is decoded while it plays, refilled at each Update.
//
// Instances. An instance that has ended (its sound ran out, it was stopped,
// or it was never started) is reclaimed by the next Update; from then on
// every call with its handle fails with kErrInvalidHandle. Freeing an
// event's data stops its instances. Descriptions stay valid until the
// project is unloaded.
//
// Space. Positions are left-handed as the game gives them (x right, y up,
// z away from the viewer); the system mirrors z for OpenAL, so a sound to
// the right of the listener is heard on the right.
//
// Files. The manifest and every sound file are read below the media
// folder; a file named outside it (absolute, a drive, or ".." above it) is
// refused. At Load every event's files are checked: an event whose file is
// missing, outside the folder or not decodable is left out. Every entry
// left out is reported through the layer's log (SoundLog.h).
//
// Threads: one thread (the game thread) uses a system; OpenAL mixes on its
// own threads behind it. Failures return a nonzero Result (SoundTypes.h)
// and change nothing, except where an operation says otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Sound/AudioOutput.h"
#include "Platform/Sound/PcmFile.h"
#include "Platform/Sound/SoundManifest.h"
#include "Platform/Sound/SoundTypes.h"

namespace Sound {

constexpr int kMaxInstances = 4096;

class EventSystem {
public:
  // A system that will play to `output` once initialised.
  static int Create(const OutputConfig& output, std::unique_ptr<EventSystem>* out);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // Opens the output with `voices` voices (1 to 256). kErrDevice when it
  // cannot be opened; kErrAlreadyInitialised the second time.
  int Init(int voices);
  // The folder the project and its sound files are read from (program
  // form). kErrBadArgument when empty.
  int SetMediaPath(std::string_view folder);
  // Reads the manifest of `projectFile` from the media folder. kErrProject
  // when it cannot be read or parsed; kErrAlreadyInitialised while a
  // project is loaded.
  int Load(std::string_view projectFile, ProjectHandle* project);
  // Stops every instance, frees every sound and forgets the project.
  int Unload();

  // The category "master" (the only one): it stops and mutes everything.
  int GetCategory(std::string_view name, CategoryHandle* category);
  int StopAllEvents(CategoryHandle category);
  int SetCategoryMute(CategoryHandle category, bool mute);
  int GetCategoryMute(CategoryHandle category, bool* mute);

  // A group by its path ("Sound/UI"). The cache flag is accepted: instances
  // here are made on request and cost nothing to keep ready.
  int GetGroup(std::string_view path, bool cacheEvents, GroupHandle* group);
  // An event by its full path ("Sound/UI/guanbi") and mode (see above).
  int GetEvent(std::string_view path, int mode, EventHandle* event);

  int GetProjectName(ProjectHandle project, std::string* name);
  int GetNumGroups(ProjectHandle project, int* count);
  int GetGroupByIndex(ProjectHandle project, int index, bool cacheEvents, GroupHandle* group);

  // An event of the group by its name, as GetEvent.
  int GetGroupEvent(GroupHandle group, std::string_view name, int mode, EventHandle* event);
  // Loads the data of every event of the group and of its groups. The
  // resource and mode are accepted; loading always completes before the
  // call returns. kErrFile when some event's sound could not be decoded
  // (that event stays unloaded; the others are loaded).
  int LoadGroupData(GroupHandle group, int resource, int mode);
  // Frees the data of `event`'s event (an instance or description of an
  // event of the group), or with no event of every event of the group and
  // of its groups. Their playing instances stop.
  int FreeGroupData(GroupHandle group, EventHandle event, bool waitUntilReady);
  // The group's place among its parent's groups and its name.
  int GetGroupInfo(GroupHandle group, int* index, std::string* name);

  // Event instances and descriptions.
  int SetVolume(EventHandle event, float volume); // below 0 counts as 0
  int GetVolume(EventHandle event, float* volume);
  // Position (and velocity, which is accepted and not used: no Doppler).
  int Set3DAttributes(EventHandle event, const Vector* position, const Vector* velocity);
  int Get3DAttributes(EventHandle event, Vector* position);
  // A parameter the event declares; kErrNotFound for another name.
  int GetParameter(EventHandle event, std::string_view name, ParameterHandle* parameter);
  int SetParameterValue(ParameterHandle parameter, float value);
  int GetParameterValue(ParameterHandle parameter, float* value);
  // Starts an instance (again from the start when it plays).
  int Start(EventHandle event);
  // Stops an instance at once (immediate or not: there is no fade).
  int Stop(EventHandle event, bool immediate);
  // kStateReady | kStatePlaying while it plays, kStateReady when not;
  // kStateInfoOnly for a description.
  int GetState(EventHandle event, uint32_t* state);
  // Instances are never muted one by one: false. Answers kOk exactly while
  // the handle is valid.
  int GetMute(EventHandle event, bool* mute);

  // Listener 0 (the only one): position, velocity (not used), forward and
  // up directions.
  int Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward,
                              const Vector* up);
  // Refills streams and reclaims ended instances. Once per frame.
  int Update();

  // Mixes the next frames of a loopback output (2 floats per frame);
  // kErrBadArgument for the default output.
  int Render(float* out, int frames);
  int OutputFrequency() const noexcept { return output_.Frequency(); }

  // How often the system was asked, for callers that must show they spare
  // it work.
  struct Counters {
    uint32_t listenerSets = 0; // successful Set3DListenerAttributes
    uint32_t groupLookups = 0; // GetGroup calls
    uint32_t updates = 0;
  };
  const Counters& GetCounters() const noexcept { return counters_; }
  int LiveInstances() const noexcept { return int(liveSlots_.size()); }

private:
  struct Variation {
    std::string path; // program path below the media folder
    float pmin = 0, pmax = 0;
    uint32_t buffer = 0; // OpenAL buffer while loaded
  };
  struct Event {
    ManifestEvent desc;
    std::vector<Variation> sounds;
    bool loaded = false;
    // Defaults set through the description handle.
    float volume = 1.0f;
    Vector position;
    std::vector<float> parameters;
  };
  // Look-ups by a string_view key without making a string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
  };
  using NameMap = std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>>;
  struct Group {
    ManifestGroup desc;
    NameMap eventByName;
  };
  enum class InstanceState : uint8_t { Free, Idle, Playing, Ended };
  struct Instance {
    uint16_t generation = 1;
    InstanceState state = InstanceState::Free;
    uint32_t event = 0;
    float volume = 1.0f;
    Vector position;
    std::vector<float> parameters;
    int voice = -1;
    int liveIndex = -1;
    std::unique_ptr<PcmStream> stream;
    bool streamEnded = false;
  };
  struct Voice {
    uint32_t source = 0;
    uint32_t streamBuffers[4] = {};
    int instance = -1;
  };

  explicit EventSystem(const OutputConfig& output);

  int ResolveGroup(GroupHandle group, uint32_t* index) const;
  // The instance of a handle (null for a description) and its event.
  int ResolveEvent(EventHandle event, Instance** instance, uint32_t* eventIndex);
  bool SourcePlaying(const Instance& instance);
  int MakeEvent(uint32_t eventIndex, int mode, EventHandle* out);
  int LoadEventData(uint32_t eventIndex);
  void FreeEventData(uint32_t eventIndex);
  void CollectGroupEvents(uint32_t group, std::vector<uint32_t>* events) const;
  void ReleaseVoice(Instance& instance);
  void Reclaim(int slot);
  void ApplyGain(const Instance& instance);
  void ApplyPosition(const Instance& instance);
  bool FillStreamBuffer(Instance& instance, uint32_t buffer);
  void RefillStream(Instance& instance);
  bool ResolveMediaFile(const std::string& relative, std::string* out) const;

  OutputConfig config_;
  AudioOutput output_;
  bool initialised_ = false;
  std::string mediaFolder_;
  uint32_t projectSerial_ = 0; // 0 while no project is loaded
  uint32_t nextSerial_ = 1;
  std::string projectName_;
  std::vector<Group> groups_;
  std::vector<uint32_t> topGroups_;
  std::vector<Event> events_;
  NameMap groupByPath_;
  NameMap eventByPath_;
  std::vector<Instance> instances_;
  std::vector<int> freeSlots_;
  std::vector<int> liveSlots_;
  std::vector<Voice> voices_;
  std::vector<int> freeVoices_;
  bool muted_ = false;
  bool connected_ = true; // the device, as the last Update found it
  bool listenerTurned_ = false;
  Vector listenerForward_, listenerUp_;
  std::minstd_rand random_;
  std::vector<int16_t> streamScratch_;
  Counters counters_;
};

} // namespace Sound
