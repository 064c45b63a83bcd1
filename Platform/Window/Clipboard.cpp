#include "Platform/Window/Clipboard.h"

#include "Platform/Os/TextCodec.h"

#include <SDL.h>

namespace Wnd {
namespace {

// The clipboard belongs to SDL's video subsystem; a caller that comes before
// the main window starts it (SDL counts the starts).
bool VideoReady() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

bool SetClipboardText(std::string_view gbk) {
  if (!VideoReady())
    return false;
  const std::string utf8 = Os::Utf8FromGbk(gbk);
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool HasClipboardText() { return VideoReady() && SDL_HasClipboardText() == SDL_TRUE; }

bool GetClipboardText(std::string* gbk) {
  if (!gbk || !HasClipboardText())
    return false;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8)
    return false;
  const bool any = utf8[0] != '\0';
  if (any)
    *gbk = Os::GbkFromUtf8(utf8);
  SDL_free(utf8);
  return any;
}

} // namespace Wnd
