#pragma once
// The records of the sound manager (SoundManagerCL.h): a play request as a
// caller builds it, a playing sound as the manager keeps it, and a sound
// waiting for its start.
#include <cstdint>
#include <string>

#include "Platform/Sound/SoundTypes.h"

// A play request, built and owned by the caller.
struct SoundPlayParam {
  enum Flag : uint32_t {
    kUserValue = 1, // userValue is given
    kHandle = 2,    // use handle when it is not 0
    kLoop = 4,      // loop is given
    kParameter = 8, // set the event parameter parameterName to parameterValue
  };
  uint32_t flags = 0;
  int32_t mode = 0; // 0 two-dimensional, 1 at (x, y) in the scene
  std::string eventPath;
  int32_t x = 0;
  int32_t y = 0;
  int32_t userValue = 0; // kept with the sound, never read by the manager
  int32_t handle = 0;    // 0 or 1 to 1023; anything else counts as 0
  uint8_t loop = 0;      // nonzero: replay the event whenever it has ended
  std::string parameterName;
  float parameterValue = 0.0f;
};

// One entry of the manager's slot table.
struct PlayingSound {
  int32_t handle = 0; // its slot
  std::string eventPath;
  Sound::EventHandle event;
  int32_t positional = 0; // 1: replays and moves place it in 3D (plays always store 1)
  int32_t kind = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t userValue = 0;
  bool loop = false;
  std::string parameterName;
  float parameterValue = 0.0f;
};

// A sound that starts once `delay` milliseconds of the system tick have
// passed since `startTick`. The record's event is not used; its positional
// marker is the mode it plays with.
struct DelayedSound {
  uint32_t startTick = 0;
  uint32_t delay = 0;
  PlayingSound record;
};
