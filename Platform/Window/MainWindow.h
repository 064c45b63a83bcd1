#pragma once
// The game's main window on SDL2.
//
// Threads: the game thread creates the window and runs PumpEvents, which
// turns system events into messages of the window's queue (input through
// InputTranslator.h) and carries out placement requests. Any thread may post
// messages, request a placement or read the geometry snapshot; only the game
// thread calls SDL (the draw thread uses the GL context alone) and asks the
// key state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/Window/GlContext.h"
#include "Platform/Window/InputTranslator.h"
#include "Platform/Window/MessageQueue.h"
#include "Platform/Window/WindowGeometry.h"

namespace Wnd {

// Under the offscreen driver the display is 1024 x 768 unless the
// environment's GAME_OFFSCREEN_SCREEN ("WIDTHxHEIGHT") gives another size:
// Geometry's screen and work area then have that size.
struct WindowOptions {
  std::string title; // GB2312
  int32_t clientWidth = 1024;
  int32_t clientHeight = 768;
  bool fullScreen = false; // borderless pop-up of the screen's size
  bool hidden = false;     // tests keep the window unmapped
};

// Starts SDL's video subsystem once per process (game thread). False with
// the reason in `error` when there is no display or driver.
bool InitVideo(std::string* error = nullptr);
// Closes SDL's video subsystem (game thread, after every window is gone).
void ShutdownVideo();

class MainWindow;

// The game's window as the system's active window: the main window made
// last and not yet destroyed; null when there is none. Game thread.
MainWindow* ActiveWindow();

// A window procedure: what the window does with one message; its answer is
// the message's result.
using WindowProc = std::function<intptr_t(MainWindow& window, uint32_t msg, uintptr_t wparam, intptr_t lparam)>;

// What a window does with a message its procedure passes on (game thread):
// WM_CLOSE destroys the window (MainWindow::Destroy, which sends
// WM_DESTROY), WM_SYSCOMMAND minimises or restores it; every other message
// is ignored. Always 0.
intptr_t DefWindowProc(MainWindow& window, uint32_t msg, uintptr_t wparam, intptr_t lparam);

class MainWindow {
public:
  // Game thread. Null with the reason in `error` on failure. Where the
  // video driver has no GL the window is made without it (CreateGlContext
  // then fails).
  static std::unique_ptr<MainWindow> Create(const WindowOptions& options, std::string* error = nullptr);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window's GL context (OpenGL 3.3 or later) for `request` on
  // the calling thread and detaches it again so that another thread can
  // make it current. Kept by the window: a call with the request the kept
  // context was made for returns it without calling SDL; another request
  // replaces it (the old one must not be current on another thread). The
  // game thread makes the first; the canvas's fallbacks, taken only when a
  // device cannot be made on it, remake it from the draw thread, which
  // SDL's X11 and EGL back ends allow. Null with `error` on failure (the
  // kept context is then gone too when it was to be replaced).
  GlContext* CreateGlContext(const GlContextRequest& request, std::string* error = nullptr);
  GlContext* CreateGlContext(std::string* error = nullptr) { return CreateGlContext(GlContextRequest{}, error); }
  GlContext* Context() const noexcept { return context_.get(); }

  // Any thread.
  MessageQueue& Messages() noexcept { return messages_; }
  void PostMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) { messages_.Post(message, wparam, lparam); }
  WindowGeometry Geometry() const;
  // Asks the game thread to give the window `style` and the outer rectangle
  // `outer`; carried out at the next PumpEvents. A later request replaces an
  // earlier one that has not been carried out yet. Showing at an unchanged
  // size posts WM_SIZE with the client size (SDL reports only changes).
  void RequestPlacement(WindowStyle style, const Rect& outer, bool show = true);
  bool HasPendingPlacement() const;
  bool IsForeground() const noexcept;

  // Game thread: the shown cursor's animation (Cursor.h), system events to
  // messages, pending placement, geometry.
  // Focus: gained posts WM_ACTIVATEAPP (1), WM_ACTIVATE (active) and
  // WM_SETFOCUS; lost posts WM_ACTIVATE (inactive), WM_ACTIVATEAPP (0) and
  // WM_KILLFOCUS and lets go of every key held.
  void PumpEvents();

  // Game thread. The key state after the events pumped so far, as
  // GetKeyState answers it (KeyStateTable.h). The right button pressed by
  // the user reads down only while the system still holds it down: its
  // release outside the window may never reach the window's events.
  int16_t GetKeyState(uint32_t vk) const noexcept;
  // Game thread. All 256 key bytes at once, and their replacement
  // (KeyStateTable.h); zeros put every key up until its next press.
  void GetKeyboardState(uint8_t (&keys)[256]) const noexcept { input_.Keys().GetKeyboardState(keys); }
  void SetKeyboardState(const uint8_t (&keys)[256]) noexcept { input_.Keys().SetKeyboardState(keys); }
  // Any thread. Screen pixels to client pixels and back, from the geometry
  // snapshot; exact inverses of each other.
  void ScreenToClient(int32_t& x, int32_t& y) const;
  void ClientToScreen(int32_t& x, int32_t& y) const;
  // {0, 0, width, height} of the client area.
  Rect ClientRect() const;
  // Game thread. Where a system input method places its windows: the text
  // caret's rectangle in client pixels. Kept, and handed to SDL when it
  // changes.
  void SetTextInputRect(const Rect& caret);
  Rect TextInputRect() const noexcept { return textInputRect_; }
  void SetTitle(std::string_view gbkTitle);
  // The title as last set (GB2312).
  const std::string& Title() const noexcept { return title_; }
  void Show();

  // Game thread. The procedure that SendMessage and DispatchMessage call;
  // without one they call DefWindowProc. Once a procedure is set the window
  // also posts WM_SETCURSOR before each mouse message, WM_ERASEBKGND when it
  // is exposed and WM_SYSCOMMAND when the user minimises or restores it.
  void SetWindowProc(WindowProc proc);
  // Game thread: the procedure's answer to the message, at once.
  intptr_t SendMessage(uint32_t msg, uintptr_t wparam, intptr_t lparam);
  intptr_t DispatchMessage(const Message& message) {
    return SendMessage(message.message, message.wparam, message.lparam);
  }
  // Game thread: sends WM_DESTROY, then the system window goes (the object
  // stays, answering IsDestroyed). A second call does nothing.
  void Destroy();
  bool IsDestroyed() const noexcept { return destroyed_; }
  // Game thread. Minimise, restore (which also brings the window to the
  // front) and whether it is minimised. Neither posts WM_SYSCOMMAND: only
  // the user's own minimising and restoring does.
  void ShowMinimized();
  void ShowRestored();
  bool IsIconic() const;
  // Game thread: the mouse stays the window's while a button is held
  // outside it (where the system allows it).
  void SetCapture();
  void ReleaseCapture();

  // The SDL window, for the other Platform layers (clipboard, input).
  void* NativeHandle() const noexcept { return window_; }
  uint32_t WindowId() const noexcept { return windowId_; }
  // The X11 window of the main window (windows of other toolkits are kept
  // over it); 0 on every other video driver. Any thread.
  unsigned long X11Id() const noexcept { return x11Id_; }

private:
  MainWindow() = default;
  void RefreshGeometry();
  void ApplyPlacement(WindowStyle style, const Rect& outer, bool show);

  void* window_ = nullptr; // SDL_Window*
  uint32_t windowId_ = 0;
  unsigned long x11Id_ = 0;
  std::unique_ptr<GlContext> context_;
  GlContextRequest contextRequest_;
  MessageQueue messages_;
  mutable std::mutex mutex_;
  WindowGeometry geometry_;
  bool placementPending_ = false;
  WindowStyle pendingStyle_ = WindowStyle::Captioned;
  Rect pendingRect_;
  bool pendingShow_ = true;
  std::atomic<bool> foreground_{true};
  InputTranslator input_;
  Rect textInputRect_;
  std::string title_;
  WindowProc proc_;
  bool destroyed_ = false;
  // State changes the program asked for itself, whose events post nothing.
  int ownMinimise_ = 0;
  int ownRestore_ = 0;
};

} // namespace Wnd
