#pragma once
// One OpenAL output: a device (the default output, or a loopback device the
// owner renders) with its one context. OpenAL has one current context per
// process; every owner calls MakeCurrent before its OpenAL calls, which
// switches only when another output was current, so several outputs can live
// in one process (used from one thread).
//
// Internal to the sound layer: the event system and the plain source loop
// the benchmark compares it with are its only users.
#include <cstdint>
#include <string>

#include "Platform/Sound/SoundTypes.h"

namespace Sound {

class AudioOutput {
public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the device and makes its context current. kErrDevice, with the
  // reason in *error, when the device or the context cannot be made (also
  // when a loopback device cannot render stereo float at the frequency).
  int Open(const OutputConfig& config, int voices, std::string* error);
  void Close();
  bool IsOpen() const noexcept { return context_ != nullptr; }
  bool IsLoopback() const noexcept { return loopback_; }
  int Frequency() const noexcept { return frequency_; }

  void MakeCurrent();
  // False once the device is gone (unplugged, its server ended); OpenAL
  // then stops every source.
  bool IsConnected();
  // Mixes the next `frames` stereo frames of a loopback device into out
  // (2 x frames floats). kErrBadArgument for another device.
  int Render(float* out, int frames);

private:
  void* device_ = nullptr;  // ALCdevice*
  void* context_ = nullptr; // ALCcontext*
  bool loopback_ = false;
  int frequency_ = 0;
  void* render_ = nullptr; // alcRenderSamplesSOFT
};

} // namespace Sound
