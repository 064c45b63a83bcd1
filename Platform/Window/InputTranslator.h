#pragma once
// Turns SDL's input events into the main window's input messages
// (InputMessage.h), in event order:
// - mouse motion, left and right buttons and the wheel (no double clicks:
//   the game shell makes those from two presses);
// - keys as key-down / key-up with virtual-key codes, the system variants
//   while Alt (and not Ctrl) is held and for F10; Backspace, Tab, Enter and
//   Esc also give their WM_CHAR, as Win32's translation does, and so does a
//   letter with Ctrl (and not Alt): the control characters 1 (A) to 26 (Z);
// - typed text (UTF-8) converted once to GB2312, one WM_CHAR per byte;
//   control characters in it are dropped, since the keys above give those,
//   and text typed while Alt or Ctrl (but not both) is held is dropped as
//   Win32 makes no WM_CHAR of it (Ctrl with a letter gives its control
//   character instead).
// It keeps the key-state table (KeyStateTable.h) and the last mouse point
// from the same events, so the MK flags of a mouse message and the state
// queries agree with what was posted. It also notes whether the right
// button's last press came from the system or from SyntheticInput.h (whose
// events carry kSyntheticMouseId): the system never sees a synthetic press,
// so only a system press can be checked against the system's own state.
//
// Game thread only, like every SDL call. Events of other windows and kinds
// it does not know are left alone.
#include <cstdint>

#include "Platform/Window/KeyStateTable.h"
#include "Platform/Window/VirtualKey.h"

union SDL_Event;

namespace Wnd {

class MessageQueue;

// The mouse id SyntheticInput.h gives its button events.
constexpr uint32_t kSyntheticMouseId = 0x53594E54u;

class InputTranslator {
public:
  // Posts the messages of one event into `out`. `windowId` is the main
  // window's (events of window 0, which SDL gives when no window has the
  // focus, count as the main window's); (clientLeft, clientTop) is the
  // client area's top-left in screen pixels, for the wheel's point. False
  // when the event is no input event of this window.
  bool Translate(const SDL_Event& event, uint32_t windowId, int32_t clientLeft, int32_t clientTop, MessageQueue& out);
  // Focus lost: every key and button counts as up (their releases go to
  // another window).
  void ReleaseAll() noexcept { keys_.ReleaseAll(); }

  const KeyStateTable& Keys() const noexcept { return keys_; }
  KeyStateTable& Keys() noexcept { return keys_; }
  // True while the right button reads down from a press the system made
  // (not a synthetic one).
  bool RightButtonFromSystem() const noexcept { return rightFromSystem_ && keys_.IsDown(kVkRButton); }
  // MK flags of the buttons and modifier keys held now.
  uintptr_t MouseFlags() const noexcept;

  // The virtual-key code of an SDL key code, 0 for keys the game has no
  // code for; `side` gets the per-side code of a modifier key, else 0.
  static uint32_t VirtualKeyOf(int32_t sdlKey, uint32_t* side) noexcept;

private:
  void Key(bool down, bool repeat, int32_t sdlKey, MessageQueue& out);
  void Text(const char* utf8, MessageQueue& out);

  KeyStateTable keys_;
  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
  bool rightFromSystem_ = false;
};

} // namespace Wnd
