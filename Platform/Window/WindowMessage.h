#pragma once
// Messages of the main window, numbered as the game's window procedure
// expects them (the Win32 numbers). The window layer turns system events into
// these; any thread may post one into the game thread's queue.
#include <cstdint>

namespace Wnd {

// Message numbers the window layer produces or the engine posts.
constexpr uint32_t kMsgDestroy = 0x0002;  // sent by MainWindow::Destroy, the window's last message
constexpr uint32_t kMsgActivate = 0x0006; // wparam: kActive / kInactive
constexpr uint32_t kMsgSize = 0x0005;     // lparam: width | height << 16 (client)
constexpr uint32_t kMsgClose = 0x0010;
// wParam of a close posted for the system's quit request (a signal or the
// session ending), not for the window's own close button: nothing asks.
constexpr uintptr_t kCloseBySystem = 1;
constexpr uint32_t kMsgQuit = 0x0012;
constexpr uint32_t kMsgEraseBkgnd = 0x0014; // the window was exposed (posted once a procedure is set)
// Posted before each mouse message once a window procedure is set: wparam 0,
// lparam kHitClient in the low and the mouse message in the high word.
constexpr uint32_t kMsgSetCursor = 0x0020;
// wparam: kScMinimize or kScRestore, posted after the user minimised or
// restored the window; DefWindowProc carries a posted one out.
constexpr uint32_t kMsgSysCommand = 0x0112;
// The game loop's frame timer: wparam is the timer id (the layer makes no
// timers; the loop posts these itself).
constexpr uint32_t kMsgTimer = 0x0113;
constexpr uint32_t kMsgUser = 0x0400;
// Posted by the device after a windowed reset (both parameters 0): the game
// lays its interface out again for the new logical size.
constexpr uint32_t kMsgLogicSizeChanged = kMsgUser + 5;
// Posted from the web thread: a key a web box did not use, for the game's hot
// keys only (wparam: the virtual key; lparam: 1 pressed, 0 released).
constexpr uint32_t kMsgWebBoxKey = kMsgUser + 300;
// Posted from the web thread: web box events wait for the game thread (both
// parameters 0).
constexpr uint32_t kMsgWebBoxEvents = kMsgUser + 301;

constexpr uintptr_t kScMinimize = 0xF020;
constexpr uintptr_t kScRestore = 0xF120;
constexpr intptr_t kHitClient = 1;

constexpr uintptr_t kInactive = 0;
constexpr uintptr_t kActive = 1;

struct Message {
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  bool operator==(const Message&) const = default;
};

} // namespace Wnd
