#pragma once
// The game's main window on SDL2.
//
// Threads: the game thread creates the window and runs PumpEvents, which
// turns system events into messages of the window's queue and carries out
// placement requests. Any thread may post messages, request a placement or
// read the geometry snapshot; only the game thread calls SDL (the draw thread
// uses the GL context alone).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/Window/GlContext.h"
#include "Platform/Window/MessageQueue.h"
#include "Platform/Window/WindowGeometry.h"

namespace Wnd {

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

class MainWindow {
public:
  // Game thread. Null with the reason in `error` on failure.
  static std::unique_ptr<MainWindow> Create(const WindowOptions& options, std::string* error = nullptr);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window's GL 3.3 core context on the game thread and detaches
  // it again so that another thread can make it current. Kept by the window;
  // a second call returns the same context. Null with `error` on failure.
  GlContext* CreateGlContext(std::string* error = nullptr);
  GlContext* Context() const noexcept { return context_.get(); }

  // Any thread.
  MessageQueue& Messages() noexcept { return messages_; }
  void PostMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) { messages_.Post(message, wparam, lparam); }
  WindowGeometry Geometry() const;
  // Asks the game thread to give the window `style` and the outer rectangle
  // `outer`; carried out at the next PumpEvents. A later request replaces an
  // earlier one that has not been carried out yet.
  void RequestPlacement(WindowStyle style, const Rect& outer, bool show = true);
  bool HasPendingPlacement() const;
  bool IsForeground() const noexcept;

  // Game thread: system events to messages, pending placement, geometry.
  void PumpEvents();
  void SetTitle(std::string_view gbkTitle);
  void Show();

  // The SDL window, for the other Platform layers (clipboard, input).
  void* NativeHandle() const noexcept { return window_; }

private:
  MainWindow() = default;
  void RefreshGeometry();
  void ApplyPlacement(WindowStyle style, const Rect& outer, bool show);

  void* window_ = nullptr; // SDL_Window*
  uint32_t windowId_ = 0;
  std::unique_ptr<GlContext> context_;
  MessageQueue messages_;
  mutable std::mutex mutex_;
  WindowGeometry geometry_;
  bool placementPending_ = false;
  WindowStyle pendingStyle_ = WindowStyle::Captioned;
  Rect pendingRect_;
  bool pendingShow_ = true;
  std::atomic<bool> foreground_{true};
};

} // namespace Wnd
