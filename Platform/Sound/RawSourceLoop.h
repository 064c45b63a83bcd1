#pragma once
// The plainest use of OpenAL that the event system's mixing can be measured
// against: looping sources over decoded sounds on a loopback device, moved
// and rendered by the caller, with no events, handles, tables or checks
// beyond OpenAL's own. Positions are given as to the event system and
// mirrored the same way; attenuation is the same inverse clamped distance.
// Benchmarks use it as the baseline; one thread.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Sound/AudioOutput.h"
#include "Platform/Sound/PcmFile.h"
#include "Platform/Sound/SoundTypes.h"

namespace Sound {

class RawSourceLoop {
public:
  RawSourceLoop() = default;
  ~RawSourceLoop();
  RawSourceLoop(const RawSourceLoop&) = delete;
  RawSourceLoop& operator=(const RawSourceLoop&) = delete;

  // A loopback output at `frequency` with one buffer per sound and
  // `sources` sources; source i plays sound i % sounds.size(), looping,
  // attenuated between minDistance and maxDistance. kErrDevice or
  // kErrBadArgument (no sounds) when it cannot be made.
  int Open(int frequency, const std::vector<PcmData>& sounds, int sources, float minDistance, float maxDistance);
  void Play();
  void SetListener(const Vector& position);
  void SetSourcePosition(int source, const Vector& position);
  int Render(float* out, int frames);

private:
  void Close();

  AudioOutput output_;
  std::vector<uint32_t> buffers_;
  std::vector<uint32_t> sources_;
};

} // namespace Sound
