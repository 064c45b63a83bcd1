#pragma once
// Scene tests hear their roles through the sound manager's loopback output:
// nothing reaches a device, and what plays can be read back.
#include <string>

#include "GameBaseLib/Audio/SoundManagerCL.h"

// Starts the sound manager on the loopback output with the project
// "Sound.fev" of `folder`; false when it did not start.
inline bool StartLoopbackSound(const std::string& folder) {
  Sound::OutputConfig loopback;
  loopback.kind = Sound::OutputConfig::Kind::Loopback;
  CSoundManagerCL::Instance()->SetOutput(loopback);
  CSoundManagerCL::Instance()->Init(folder, "Sound.fev", std::string(), false, false);
  return CSoundManagerCL::Instance()->IsInitialised();
}
