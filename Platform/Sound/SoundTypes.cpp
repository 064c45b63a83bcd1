/*
 * Maps the layer's result codes to fixed English texts.
 */
#include "Platform/Sound/SoundTypes.h"

namespace Sound {

// The texts are string literals: they stay valid for the whole run and the caller frees nothing.
const char* ResultText(int result) noexcept {
  switch (result) {
  case kOk: return "success";
  case kErrNotInitialised: return "not initialised";
  case kErrAlreadyInitialised: return "already initialised";
  case kErrBadArgument: return "bad argument";
  case kErrInvalidHandle: return "invalid handle";
  case kErrNotFound: return "not found";
  case kErrNotLoaded: return "data not loaded";
  case kErrFile: return "file cannot be read";
  case kErrProject: return "project cannot be read";
  case kErrNoVoice: return "no voice free";
  case kErrNoSound: return "no sound for the parameter";
  case kErrTooManyInstances: return "too many instances";
  case kErrDevice: return "output device failed";
  // The parameter is a plain int, so numbers outside the enumeration can arrive and end here.
  default: return "unknown result";
  }
}

} // namespace Sound
