#include "Platform/Window/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "Platform/Os/TextCodec.h"

namespace Wnd {
namespace {

std::mutex g_sinkMutex;
MessageBoxSink g_sink; // guarded by g_sinkMutex

bool IsHeadlessDriver(const char* driver) {
  if (!driver)
    return false;
  // A list names the drivers to try in order; the first is the one meant.
  std::string first(driver);
  first = first.substr(0, first.find(','));
  return SDL_strcasecmp(first.c_str(), "offscreen") == 0 || SDL_strcasecmp(first.c_str(), "dummy") == 0;
}

bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

void WriteToStderr(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

} // namespace

// SDL falls back to any system box it can reach when no owner is given, so
// an offscreen game could still block on an X11 box: decide here instead.
bool MessageBoxesReachScreen() {
  const char* driver =
      SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (IsHeadlessDriver(driver))
    return false;
  return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

void ShowMessageBox(std::string_view text, std::string_view caption) {
  MessageBoxSink sink;
  {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    sink = g_sink;
  }
  if (sink) {
    sink(text, caption);
    return;
  }
  const std::string utf8Text = Os::Utf8FromGbk(text);
  const std::string utf8Caption = Os::Utf8FromGbk(caption);
  // Flags 0: a plain box with its one OK button and no icon.
  if (!MessageBoxesReachScreen() || SDL_ShowSimpleMessageBox(0, utf8Caption.c_str(), utf8Text.c_str(), nullptr) != 0)
    WriteToStderr(utf8Text, utf8Caption);
}

void SetMessageBoxSink(MessageBoxSink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_sink = std::move(sink);
}

void ClearMessageBoxSink() { SetMessageBoxSink(nullptr); }

} // namespace Wnd
