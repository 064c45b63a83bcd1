#pragma once
// The libraries under the sound layer write their own complaints to the
// terminal while they look for an output device: the system's ALSA library
// ("ALSA lib ... Unknown PCM default") and OpenAL Soft's log ("AL lib:
// (EE) ..."). None of it is something a player can act on, and a device
// that cannot be opened is reported by the layer (kErrDevice with its
// reason) and by the program in one line of its own. QuietSoundLibraries
// keeps both off the terminal: OpenAL Soft's log level becomes 0 unless
// ALSOFT_LOGLEVEL is set already, and ALSA's error handler, when the
// library is on the system, becomes one that says nothing.
//
// It changes the environment: call it once at the program's start, before
// any other thread runs and before the first OpenAL call. Calls after the
// first do nothing.
namespace Sound {

void QuietSoundLibraries();

} // namespace Sound
