#include "Platform/Sound/QuietLibraries.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace Sound {

namespace {

// snd_lib_error_handler_t: the place and the printf form of the complaint.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void QuietSoundLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Loaded for good: OpenAL's ALSA backend opens the same library later,
    // and the handler set here is that library's.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr)
      return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&SilentAlsaError);
  });
}

} // namespace Sound
