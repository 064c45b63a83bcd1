#pragma once
// Messages of the main window, numbered as the game's window procedure
// expects them (the Win32 numbers). The window layer turns system events into
// these; any thread may post one into the game thread's queue.
#include <cstdint>

namespace Wnd {

// Message numbers the window layer produces or the engine posts.
constexpr uint32_t kMsgActivate = 0x0006; // wparam: kActive / kInactive
constexpr uint32_t kMsgSize = 0x0005;     // lparam: width | height << 16 (client)
constexpr uint32_t kMsgClose = 0x0010;
constexpr uint32_t kMsgQuit = 0x0012;
constexpr uint32_t kMsgUser = 0x0400;
// Posted by the device after a windowed reset (both parameters 0): the game
// lays its interface out again for the new logical size.
constexpr uint32_t kMsgLogicSizeChanged = kMsgUser + 5;

constexpr uintptr_t kInactive = 0;
constexpr uintptr_t kActive = 1;

struct Message {
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  bool operator==(const Message&) const = default;
};

} // namespace Wnd
