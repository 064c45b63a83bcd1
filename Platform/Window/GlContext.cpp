/*
 * Forwards to SDL's OpenGL calls for one window and context, held as untyped pointers. The context
 * is deleted with the object; the window is not.
 */
#include "Platform/Window/GlContext.h"

#include <SDL.h>

namespace Wnd {

GlContext::GlContext(void* window, void* context, std::string description)
    : window_(window), context_(context), description_(std::move(description)) {}

GlContext::~GlContext() {
  if (context_)
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool GlContext::MakeCurrent() {
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

// Another context current on the calling thread is left attached.
void GlContext::Release() {
  if (IsCurrent())
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
}

bool GlContext::IsCurrent() const { return SDL_GL_GetCurrentContext() == context_; }

void GlContext::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

// SDL applies the interval to the calling thread's current context, so MakeCurrent comes first.
bool GlContext::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void GlContext::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

} // namespace Wnd
