#pragma once
// An OpenGL 3.3 core context of the main window. The game thread creates it
// (SDL is called from the game thread only) and lets go of it; the draw
// thread then makes it current and keeps it for drawing and presenting.
#include <memory>
#include <string>

namespace Wnd {

class MainWindow;

// What a context asks of the driver. The default is what the game wants
// first; the others are the canvas's fallbacks, each demanding less.
struct GlContextRequest {
  int depthBits = 16;         // 0: no depth demand
  bool coreProfile = true;    // a 3.3 core profile; false: any profile
  bool defaultVisual = false; // every attribute at the driver's default
  bool software = false;      // the driver's software rasteriser
  bool operator==(const GlContextRequest&) const = default;
};

class GlContext {
public:
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes the context current on the calling thread.
  bool MakeCurrent();
  // Detaches the context from the calling thread.
  void Release();
  bool IsCurrent() const;
  // Shows the default framebuffer (draw thread).
  void Swap();
  // 1: wait for one vertical retrace; 0: present at once.
  bool SetSwapInterval(int interval);
  // Size in pixels of the default framebuffer of the window.
  void DrawableSize(int& width, int& height) const;
  // Version and renderer text, read at creation.
  const std::string& Description() const noexcept { return description_; }

private:
  friend class MainWindow;
  GlContext(void* window, void* context, std::string description);
  void* window_;  // SDL_Window*
  void* context_; // SDL_GLContext
  std::string description_;
};

} // namespace Wnd
