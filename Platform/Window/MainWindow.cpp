#include "Platform/Window/MainWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "Platform/Os/TextCodec.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/InputMessage.h"

namespace Wnd {
namespace {

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

Rect FromSdl(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

// The offscreen driver's one display is always 1024 x 768; a run under it
// may give the display another size ("WIDTHxHEIGHT" in
// GAME_OFFSCREEN_SCREEN), so that sizes beyond it can be tried headless.
bool OffscreenDisplay(SDL_Rect& bounds) {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_getenv("GAME_OFFSCREEN_SCREEN");
  if (driver == nullptr || wanted == nullptr || SDL_strcasecmp(driver, "offscreen") != 0)
    return false;
  int width = 0, height = 0;
  char tail = 0;
  if (SDL_sscanf(wanted, "%dx%d%c", &width, &height, &tail) != 2 || width < 1 || height < 1 || width > 16384 ||
      height > 16384)
    return false;
  bounds = {0, 0, width, height};
  return true;
}

int DisplayBounds(int display, SDL_Rect* bounds) {
  return OffscreenDisplay(*bounds) ? 0 : SDL_GetDisplayBounds(display, bounds);
}
int UsableBounds(int display, SDL_Rect* bounds) {
  return OffscreenDisplay(*bounds) ? 0 : SDL_GetDisplayUsableBounds(display, bounds);
}

} // namespace

bool InitVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO))
    return true;
  // The web thread's toolkit talks to the same display from its own thread:
  // Xlib must be made thread-safe before anything opens a display.
  static const bool xlibThreads = XInitThreads() != 0;
  (void)xlibThreads;
  // Keep the desktop usable when the game loses focus in full screen.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's close button is the window's own close; only the system's
  // quit request (a signal) arrives as a quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error)
      *error = SDL_GetError();
    return false;
  }
  return true;
}

void ShutdownVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO))
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

namespace {
// The window made last and not yet destroyed (game thread).
MainWindow* g_activeWindow = nullptr;
} // namespace

MainWindow* ActiveWindow() { return g_activeWindow; }

std::unique_ptr<MainWindow> MainWindow::Create(const WindowOptions& options, std::string* error) {
  if (!InitVideo(error))
    return nullptr;
  std::unique_ptr<MainWindow> self(new MainWindow());
  uint32_t flags = SDL_WINDOW_OPENGL | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int w = options.clientWidth, h = options.clientHeight;
  if (options.fullScreen) {
    SDL_Rect bounds{0, 0, w, h};
    DisplayBounds(0, &bounds);
    flags |= SDL_WINDOW_BORDERLESS;
    x = bounds.x;
    y = bounds.y;
    w = bounds.w;
    h = bounds.h;
  }
  // The GL attributes belong to the window (SDL needs them before creation).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth lives in the device's own back buffer, not in the window.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  const std::string title = Os::Utf8FromGbk(options.title);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w < 1 ? 1 : w, h < 1 ? 1 : h, flags);
  if (!window) {
    // A driver without GL still gives a window; the device then fails on
    // its own, and says so.
    window = SDL_CreateWindow(title.c_str(), x, y, w < 1 ? 1 : w, h < 1 ? 1 : h, flags & ~uint32_t(SDL_WINDOW_OPENGL));
  }
  if (!window) {
    if (error)
      *error = SDL_GetError();
    return nullptr;
  }
  self->window_ = window;
  self->windowId_ = SDL_GetWindowID(window);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    self->x11Id_ = static_cast<unsigned long>(info.info.x11.window);
  self->title_ = options.title;
  self->geometry_.style = options.fullScreen ? WindowStyle::Popup : WindowStyle::Captioned;
  self->RefreshGeometry();
  g_activeWindow = self.get();
  return self;
}

MainWindow::~MainWindow() {
  if (g_activeWindow == this)
    g_activeWindow = nullptr;
  context_.reset();
  if (window_)
    SDL_DestroyWindow(Sdl(window_));
}

intptr_t DefWindowProc(MainWindow& window, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
  case kMsgClose: window.Destroy(); break;
  case kMsgSysCommand:
    if ((wparam & 0xFFF0) == kScMinimize)
      window.ShowMinimized();
    else if ((wparam & 0xFFF0) == kScRestore)
      window.ShowRestored();
    break;
  default: break;
  }
  return 0;
}

void MainWindow::SetWindowProc(WindowProc proc) { proc_ = std::move(proc); }

intptr_t MainWindow::SendMessage(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (proc_)
    return proc_(*this, msg, wparam, lparam);
  return DefWindowProc(*this, msg, wparam, lparam);
}

void MainWindow::Destroy() {
  if (destroyed_)
    return;
  destroyed_ = true;
  SendMessage(kMsgDestroy, 0, 0);
  // The procedure may have ended the process; when it did not, the system
  // window goes now. A GL context still held by a draw thread keeps working
  // on its own surface until it is released.
  if (window_ && !context_) {
    SDL_DestroyWindow(Sdl(window_));
    window_ = nullptr;
  } else if (window_) {
    SDL_HideWindow(Sdl(window_));
  }
}

void MainWindow::ShowMinimized() {
  if (!window_ || IsIconic())
    return;
  ++ownMinimise_;
  SDL_MinimizeWindow(Sdl(window_));
}

void MainWindow::ShowRestored() {
  if (!window_)
    return;
  if (IsIconic()) {
    ++ownRestore_;
    SDL_RestoreWindow(Sdl(window_));
  }
  SDL_ShowWindow(Sdl(window_));
  SDL_RaiseWindow(Sdl(window_));
}

bool MainWindow::IsIconic() const { return window_ && (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_MINIMIZED) != 0; }

void MainWindow::SetCapture() {
  // Drivers without capture (offscreen, some Wayland compositors) refuse;
  // the mouse then simply follows the system's rules.
  if (window_)
    SDL_CaptureMouse(SDL_TRUE);
}

void MainWindow::ReleaseCapture() {
  if (window_)
    SDL_CaptureMouse(SDL_FALSE);
}

GlContext* MainWindow::CreateGlContext(const GlContextRequest& request, std::string* error) {
  if (context_ && contextRequest_ == request)
    return context_.get();
  if (context_) {
    context_->Release();
    context_.reset();
  }
  if (request.defaultVisual) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.coreProfile ? 3 : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.coreProfile ? 3 : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, request.coreProfile ? SDL_GL_CONTEXT_PROFILE_CORE : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, request.depthBits);
  }
  SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, request.software ? 0 : -1);
  SDL_GLContext context = SDL_GL_CreateContext(Sdl(window_));
  if (!context) {
    if (error)
      *error = SDL_GetError();
    return nullptr;
  }
  // The context is current here now; read what it is, then let go of it so
  // that the draw thread can take it.
  std::string description;
  using GetString = const unsigned char* (*)(unsigned);
  if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
    const unsigned char* version = getString(0x1F02);  // GL_VERSION
    const unsigned char* renderer = getString(0x1F01); // GL_RENDERER
    if (version)
      description += reinterpret_cast<const char*>(version);
    if (renderer)
      description += std::string(" | ") + reinterpret_cast<const char*>(renderer);
  }
  // The version the context has (not the one asked for: a request without
  // a version gets the driver's highest).
  int major = 0, minor = 0;
  using GetIntegerv = void (*)(unsigned, int*);
  if (auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"))) {
    getIntegerv(0x821B, &major); // GL_MAJOR_VERSION
    getIntegerv(0x821C, &minor); // GL_MINOR_VERSION
  }
  SDL_GL_MakeCurrent(Sdl(window_), nullptr);
  if (major * 10 + minor < 33) {
    SDL_GL_DeleteContext(context);
    if (error)
      *error = "OpenGL 3.3 is not available: " + description;
    return nullptr;
  }
  context_.reset(new GlContext(window_, context, description));
  contextRequest_ = request;
  return context_.get();
}

WindowGeometry MainWindow::Geometry() const {
  std::lock_guard lock(mutex_);
  return geometry_;
}

void MainWindow::RequestPlacement(WindowStyle style, const Rect& outer, bool show) {
  std::lock_guard lock(mutex_);
  placementPending_ = true;
  pendingStyle_ = style;
  pendingRect_ = outer;
  pendingShow_ = show;
}

bool MainWindow::HasPendingPlacement() const {
  std::lock_guard lock(mutex_);
  return placementPending_;
}

bool MainWindow::IsForeground() const noexcept { return foreground_.load(); }

int16_t MainWindow::GetKeyState(uint32_t vk) const noexcept {
  const int16_t state = input_.Keys().GetKeyState(vk);
  if (vk == kVkRButton && input_.RightButtonFromSystem() &&
      (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) == 0)
    return int16_t(state & 1); // up, the toggle bit kept
  return state;
}

void MainWindow::PumpEvents() {
  if (!window_) {
    // Destroyed: the system's events of the process are dropped.
    SDL_Event dropped;
    while (SDL_PollEvent(&dropped)) {}
    return;
  }
  // The shown cursor's animation moves on with each pass of the loop.
  StepCursor();
  Rect client;
  {
    std::lock_guard lock(mutex_);
    client = geometry_.client;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      messages_.Post(kMsgClose, kCloseBySystem, 0);
      continue;
    }
    if (proc_) {
      // Win32 asks for the cursor before each mouse message of the client area.
      uint32_t mouseMessage = 0;
      if (event.type == SDL_MOUSEMOTION && (event.motion.windowID == 0 || event.motion.windowID == windowId_))
        mouseMessage = kMsgMouseMove;
      else if (event.type == SDL_MOUSEBUTTONDOWN && (event.button.windowID == 0 || event.button.windowID == windowId_))
        mouseMessage = event.button.button == SDL_BUTTON_RIGHT ? kMsgRButtonDown : kMsgLButtonDown;
      if (mouseMessage != 0)
        messages_.Post(kMsgSetCursor, 0, intptr_t(uint32_t(kHitClient) | (mouseMessage << 16)));
    }
    if (input_.Translate(event, windowId_, client.left, client.top, messages_))
      continue;
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != windowId_)
      continue;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      foreground_ = true;
      messages_.Post(kMsgActivateApp, 1, 0);
      messages_.Post(kMsgActivate, kActive, 0);
      messages_.Post(kMsgSetFocus, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      foreground_ = false;
      // The keys held go up elsewhere; none may stay down here.
      input_.ReleaseAll();
      messages_.Post(kMsgActivate, kInactive, 0);
      messages_.Post(kMsgActivateApp, 0, 0);
      messages_.Post(kMsgKillFocus, 0, 0);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      messages_.Post(kMsgSize, 0,
                     intptr_t(uint32_t(event.window.data1 & 0xFFFF) | (uint32_t(event.window.data2 & 0xFFFF) << 16)));
      break;
    case SDL_WINDOWEVENT_CLOSE: messages_.Post(kMsgClose, 0, 0); break;
    case SDL_WINDOWEVENT_EXPOSED:
      if (proc_)
        messages_.Post(kMsgEraseBkgnd, 0, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (ownMinimise_ > 0)
        --ownMinimise_;
      else if (proc_)
        messages_.Post(kMsgSysCommand, kScMinimize, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (ownRestore_ > 0)
        --ownRestore_;
      else if (proc_)
        messages_.Post(kMsgSysCommand, kScRestore, 0);
      break;
    default: break;
    }
  }
  bool pending;
  WindowStyle style;
  Rect rect;
  bool show;
  {
    std::lock_guard lock(mutex_);
    pending = placementPending_;
    style = pendingStyle_;
    rect = pendingRect_;
    show = pendingShow_;
    placementPending_ = false;
  }
  if (pending)
    ApplyPlacement(style, rect, show);
  RefreshGeometry();
}

void MainWindow::ApplyPlacement(WindowStyle style, const Rect& outer, bool show) {
  if (!window_)
    return;
  FrameExtents frame;
  {
    std::lock_guard lock(mutex_);
    frame = geometry_.frame;
  }
  SDL_Window* w = Sdl(window_);
  SDL_SetWindowBordered(w, style == WindowStyle::Captioned ? SDL_TRUE : SDL_FALSE);
  // SDL places and sizes the client area; the frame is the system's.
  Rect client = outer;
  if (style == WindowStyle::Captioned) {
    client = {outer.left + frame.left, outer.top + frame.top, outer.right - frame.right, outer.bottom - frame.bottom};
  }
  const int32_t width = client.Width() < 1 ? 1 : client.Width();
  const int32_t height = client.Height() < 1 ? 1 : client.Height();
  int oldWidth = 0, oldHeight = 0;
  SDL_GetWindowSize(w, &oldWidth, &oldHeight);
  SDL_SetWindowSize(w, width, height);
  SDL_SetWindowPosition(w, client.left, client.top);
  if (show) {
    SDL_ShowWindow(w);
    // A window shown hears its client size, as Win32 sends WM_SIZE then.
    // SDL reports a size only when it changed (at the next pump); a window
    // placed at the size it was made with would never tell it.
    if (oldWidth == width && oldHeight == height)
      messages_.Post(kMsgSize, 0, intptr_t(uint32_t(width & 0xFFFF) | (uint32_t(height & 0xFFFF) << 16)));
  }
  std::lock_guard lock(mutex_);
  geometry_.style = style;
}

void MainWindow::RefreshGeometry() {
  SDL_Window* w = Sdl(window_);
  if (!w)
    return;
  WindowGeometry g;
  int display = SDL_GetWindowDisplayIndex(w);
  if (display < 0)
    display = 0;
  SDL_Rect bounds{0, 0, 0, 0};
  if (DisplayBounds(display, &bounds) == 0)
    g.screen = FromSdl(bounds);
  SDL_Rect usable{0, 0, 0, 0};
  g.workArea = UsableBounds(display, &usable) == 0 ? FromSdl(usable) : g.screen;
  int x = 0, y = 0, cw = 0, ch = 0;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &cw, &ch);
  g.client = {x, y, x + cw, y + ch};
  g.minimized = (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
  int top = 0, left = 0, bottom = 0, right = 0;
  std::lock_guard lock(mutex_);
  g.style = geometry_.style;
  g.frame = geometry_.frame;
  // Borders are known only while the window is framed and the system tells.
  if (g.style == WindowStyle::Captioned && SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0)
    g.frame = {left, top, right, bottom};
  g.window = g.style == WindowStyle::Captioned ? AdjustRectForStyle(g.client, g.style, g.frame) : g.client;
  geometry_ = g;
}

void MainWindow::ScreenToClient(int32_t& x, int32_t& y) const {
  std::lock_guard lock(mutex_);
  x -= geometry_.client.left;
  y -= geometry_.client.top;
}

void MainWindow::ClientToScreen(int32_t& x, int32_t& y) const {
  std::lock_guard lock(mutex_);
  x += geometry_.client.left;
  y += geometry_.client.top;
}

Rect MainWindow::ClientRect() const {
  std::lock_guard lock(mutex_);
  return {0, 0, geometry_.client.Width(), geometry_.client.Height()};
}

void MainWindow::SetTextInputRect(const Rect& caret) {
  if (!window_)
    return;
  if (caret == textInputRect_)
    return;
  textInputRect_ = caret;
  SDL_Rect rect{caret.left, caret.top, caret.Width(), caret.Height()};
  SDL_SetTextInputRect(&rect);
}

void MainWindow::SetTitle(std::string_view gbkTitle) {
  title_ = std::string(gbkTitle);
  if (window_)
    SDL_SetWindowTitle(Sdl(window_), Os::Utf8FromGbk(gbkTitle).c_str());
}

void MainWindow::Show() {
  if (window_)
    SDL_ShowWindow(Sdl(window_));
}

} // namespace Wnd
