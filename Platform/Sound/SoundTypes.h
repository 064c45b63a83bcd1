#pragma once
// The plain values of the sound layer: result codes (0 is success, as every
// operation of the event system answers), the handles it gives out, event
// lookup modes, state bits and where the output goes.
//
// Handles are numbers, never addresses: a handle whose object is gone (an
// ended event that was reclaimed, a project that was unloaded) is refused
// with kErrInvalidHandle instead of reaching freed memory.
#include <cstdint>

namespace Sound {

enum Result : int {
  kOk = 0,
  kErrNotInitialised = 1, // no device yet (Init not run or failed)
  kErrAlreadyInitialised, // Init twice, or a second project
  kErrBadArgument,        // a value the operation cannot take
  kErrInvalidHandle,      // a handle this system did not give, or one that is gone
  kErrNotFound,           // no such group, event, category, parameter or listener
  kErrNotLoaded,          // an event asked for without disk access whose data is not loaded
  kErrFile,               // a sound file could not be read or decoded
  kErrProject,            // the manifest could not be read or holds no project
  kErrNoVoice,            // every voice is playing
  kErrNoSound,            // no sound of the event answers the parameter's value
  kErrTooManyInstances,   // the table of live event instances is full
  kErrDevice,             // the output device refused
};

// A short English text for a result, for logs and tools.
const char* ResultText(int result) noexcept;

struct EventHandle {
  uint32_t id = 0;
  explicit operator bool() const noexcept { return id != 0; }
  friend bool operator==(EventHandle, EventHandle) = default;
};
struct GroupHandle {
  uint32_t id = 0;
  explicit operator bool() const noexcept { return id != 0; }
  friend bool operator==(GroupHandle, GroupHandle) = default;
};
struct ProjectHandle {
  uint32_t id = 0;
  explicit operator bool() const noexcept { return id != 0; }
  friend bool operator==(ProjectHandle, ProjectHandle) = default;
};
struct CategoryHandle {
  uint32_t id = 0;
  explicit operator bool() const noexcept { return id != 0; }
  friend bool operator==(CategoryHandle, CategoryHandle) = default;
};
struct ParameterHandle {
  EventHandle event;
  uint32_t index = 0;
};

// Positions and directions in listener units, left-handed as the game gives
// them: x to the right, y up, z away from the viewer.
struct Vector {
  float x = 0, y = 0, z = 0;
};

// How an event is asked for.
enum EventMode : int {
  kModeDefault = 0,           // a new instance; its data is loaded when it is not
  kModeNonBlocking = 1,       // the same here: loading never runs in the background
  kModeErrorOnDiskAccess = 2, // a new instance only when its data is loaded already
  kModeInfoOnly = 4,          // the event's description: what is set on it becomes
                              // the defaults of the instances made after
};

// Bits of an event's state.
constexpr uint32_t kStateReady = 1;
constexpr uint32_t kStatePlaying = 8;
constexpr uint32_t kStateInfoOnly = 32;

// Where a system's sound goes: the default output device, or a loopback
// device that produces nothing until the caller renders it (exact tests,
// benchmarks). Loopback output is stereo 32-bit float at `frequency`.
struct OutputConfig {
  enum class Kind { Device, Loopback };
  Kind kind = Kind::Device;
  int frequency = 48000;
};

} // namespace Sound
