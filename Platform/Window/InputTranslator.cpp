/*
 * Turns SDL events into Win32-style messages on a MessageQueue. Translate drops other windows'
 * events, posts mouse messages itself and hands keys to Key and typed text to Text. What one event
 * leaves behind shapes later messages: held keys give the mouse flags and decide whether text
 * counts, and the last mouse point places the wheel. Events must therefore be passed in the order
 * they happened.
 */
#include "Platform/Window/InputTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Os/TextCodec.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MessageQueue.h"
#include "Platform/Window/VirtualKey.h"

namespace Wnd {

// Gives 0 for a key without a mapping, which Key then ignores. For Shift, Ctrl and Alt the plain
// code is returned and the left or right code goes to `side`; for other keys `side` is set to 0.
uint32_t InputTranslator::VirtualKeyOf(int32_t sdlKey, uint32_t* side) noexcept {
  if (side)
    *side = 0;
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
    return uint32_t('A' + (sdlKey - SDLK_a));
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
    return uint32_t('0' + (sdlKey - SDLK_0));
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
    return kVkF1 + uint32_t(sdlKey - SDLK_F1);
  // SDL numbers keypad 1 to 9 in a row and puts 0 after 9, so keypad 0 has its own case below.
  if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
    return kVkNumpad0 + 1 + uint32_t(sdlKey - SDLK_KP_1);
  auto sided = [side](uint32_t plain, uint32_t which) {
    if (side)
      *side = which;
    return plain;
  };
  switch (sdlKey) {
  case SDLK_BACKSPACE: return kVkBack;
  case SDLK_TAB: return kVkTab;
  case SDLK_RETURN:
  case SDLK_KP_ENTER: return kVkReturn;
  case SDLK_LSHIFT: return sided(kVkShift, kVkLShift);
  case SDLK_RSHIFT: return sided(kVkShift, kVkRShift);
  case SDLK_LCTRL: return sided(kVkControl, kVkLControl);
  case SDLK_RCTRL: return sided(kVkControl, kVkRControl);
  case SDLK_LALT: return sided(kVkMenu, kVkLMenu);
  case SDLK_RALT: return sided(kVkMenu, kVkRMenu);
  case SDLK_PAUSE: return kVkPause;
  case SDLK_CAPSLOCK: return kVkCapital;
  case SDLK_ESCAPE: return kVkEscape;
  case SDLK_SPACE: return kVkSpace;
  case SDLK_PAGEUP: return kVkPrior;
  case SDLK_PAGEDOWN: return kVkNext;
  case SDLK_END: return kVkEnd;
  case SDLK_HOME: return kVkHome;
  case SDLK_LEFT: return kVkLeft;
  case SDLK_UP: return kVkUp;
  case SDLK_RIGHT: return kVkRight;
  case SDLK_DOWN: return kVkDown;
  case SDLK_INSERT: return kVkInsert;
  case SDLK_DELETE: return kVkDelete;
  case SDLK_KP_0: return kVkNumpad0;
  case SDLK_KP_MULTIPLY: return kVkMultiply;
  case SDLK_KP_PLUS: return kVkAdd;
  case SDLK_KP_MINUS: return kVkSubtract;
  case SDLK_KP_PERIOD: return kVkDecimal;
  case SDLK_KP_DIVIDE: return kVkDivide;
  case SDLK_NUMLOCKCLEAR: return kVkNumLock;
  case SDLK_SCROLLLOCK: return kVkScroll;
  case SDLK_SEMICOLON: return kVkOem1;
  case SDLK_EQUALS: return kVkOemPlus;
  case SDLK_COMMA: return kVkOemComma;
  case SDLK_MINUS: return kVkOemMinus;
  case SDLK_PERIOD: return kVkOemPeriod;
  case SDLK_SLASH: return kVkOem2;
  case SDLK_BACKQUOTE: return kVkOem3;
  case SDLK_LEFTBRACKET: return kVkOem4;
  case SDLK_BACKSLASH: return kVkOem5;
  case SDLK_RIGHTBRACKET: return kVkOem6;
  case SDLK_QUOTE: return kVkOem7;
  default: return 0;
  }
}

// Asks for the plain Shift and Ctrl codes although Key records the sided ones, so keys_ has to
// answer for either side.
uintptr_t InputTranslator::MouseFlags() const noexcept {
  uintptr_t flags = 0;
  if (keys_.IsDown(kVkLButton))
    flags |= kMkLButton;
  if (keys_.IsDown(kVkRButton))
    flags |= kMkRButton;
  if (keys_.IsDown(kVkShift))
    flags |= kMkShift;
  if (keys_.IsDown(kVkControl))
    flags |= kMkControl;
  return flags;
}

// True means the event was dealt with, even if nothing was posted, as for a middle button or an
// unmapped key. False means another window's event or a type not handled here.
bool InputTranslator::Translate(const SDL_Event& event, uint32_t windowId, int32_t clientLeft, int32_t clientTop,
                                MessageQueue& out) {
  // An event with window id 0 names no window and is taken as ours.
  auto ours = [windowId](uint32_t id) { return id == 0 || id == windowId; };
  switch (event.type) {
  case SDL_MOUSEMOTION:
    if (!ours(event.motion.windowID))
      return false;
    mouseX_ = event.motion.x;
    mouseY_ = event.motion.y;
    out.Post(kMsgMouseMove, MouseFlags(), MakePointParam(mouseX_, mouseY_));
    return true;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    if (!ours(event.button.windowID))
      return false;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    uint32_t vk = 0, message = 0;
    if (event.button.button == SDL_BUTTON_LEFT) {
      vk = kVkLButton;
      message = down ? kMsgLButtonDown : kMsgLButtonUp;
    } else if (event.button.button == SDL_BUTTON_RIGHT) {
      vk = kVkRButton;
      message = down ? kMsgRButtonDown : kMsgRButtonUp;
    } else {
      return true; // the game has no use for the other buttons
    }
    mouseX_ = event.button.x;
    mouseY_ = event.button.y;
    // The flags tell the state after the event, as a Win32 button message's.
    if (down)
      keys_.Press(vk);
    else
      keys_.Release(vk);
    // Only a right press updates this; the release leaves the answer of its press standing.
    if (vk == kVkRButton && down)
      rightFromSystem_ = event.button.which != kSyntheticMouseId;
    out.Post(message, MouseFlags(), MakePointParam(mouseX_, mouseY_));
    return true;
  }
  case SDL_MOUSEWHEEL: {
    if (!ours(event.wheel.windowID))
      return false;
    int32_t notches = event.wheel.y;
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
      notches = -notches;
    if (notches == 0)
      return true; // sideways only
    // The delta must fit a signed 16-bit word: 2 notches give 240, while 300 would give 36000 and
    // read back as -29536, so it is held at 32767.
    const int32_t delta = std::clamp(notches * kWheelDelta, -32768, 32767);
    // The point is the last one a mouse event left, moved to screen pixels: 100,50 in a client
    // area at 300,200 becomes 400,250.
    out.Post(kMsgMouseWheel, MakeWheelParam(delta, MouseFlags()),
             MakePointParam(mouseX_ + clientLeft, mouseY_ + clientTop));
    return true;
  }
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    if (!ours(event.key.windowID))
      return false;
    Key(event.type == SDL_KEYDOWN, event.key.repeat != 0, event.key.keysym.sym, out);
    return true;
  case SDL_TEXTINPUT:
    if (!ours(event.text.windowID))
      return false;
    Text(event.text.text, out);
    return true;
  default: return false;
  }
}

// Posts the key message first, then the character for keys that bring no text event. A press is
// recorded before the Alt and Ctrl state is read and a release after, so a modifier counts as held
// in both of its own messages.
void InputTranslator::Key(bool down, bool repeat, int32_t sdlKey, MessageQueue& out) {
  uint32_t side = 0;
  const uint32_t vk = VirtualKeyOf(sdlKey, &side);
  if (vk == 0)
    return;
  // Left and right modifiers are recorded apart, so that releasing one need not clear the other.
  const uint32_t tracked = side != 0 ? side : vk;
  if (down)
    keys_.Press(tracked);
  // Alt's own release is still a system key: the state before it counts.
  const bool alt = keys_.IsDown(kVkMenu);
  // Alt+F4 is a system key with the Alt bit, F10 alone is one without it, and Ctrl+Alt+A is an
  // ordinary key.
  const bool system = (alt && !keys_.IsDown(kVkControl)) || vk == kVkF10;
  if (!down)
    keys_.Release(tracked);
  intptr_t lparam = kKeyRepeatCountOne;
  if (system && alt)
    lparam |= kKeyAltContext;
  if (!down) {
    // With the repeat count, an ordinary release carries 0xC0000001.
    lparam |= kKeyWasDown | kKeyReleased;
    out.Post(system ? kMsgSysKeyUp : kMsgKeyUp, vk, lparam);
    return;
  }
  if (repeat)
    lparam |= kKeyWasDown;
  out.Post(system ? kMsgSysKeyDown : kMsgKeyDown, vk, lparam);
  if (system)
    return; // Win32 makes a system character of these, which the game ignores
  // These keys type no text, so no text event follows them.
  uintptr_t character = 0;
  switch (vk) {
  case kVkBack: character = 0x08; break;
  case kVkTab: character = 0x09; break;
  case kVkReturn: character = 0x0D; break;
  case kVkEscape: character = 0x1B; break;
  default:
    // Ctrl with a letter types its control character (Ctrl+Z is 26); with
    // Alt too (AltGr) the text event types.
    if (vk >= 'A' && vk <= 'Z' && keys_.IsDown(kVkControl) && !alt)
      character = vk - 'A' + 1;
    break;
  }
  if (character != 0)
    out.Post(kMsgChar, character, lparam);
}

// Posts one message per GB2312 byte, so a two-byte character arrives as two messages in byte
// order, and the receiver has to join them.
void InputTranslator::Text(const char* utf8, MessageQueue& out) {
  // Alt alone types nothing; Ctrl alone types the control characters of
  // the keys above; both together (AltGr) type text.
  if (keys_.IsDown(kVkMenu) != keys_.IsDown(kVkControl))
    return;
  // The length is bounded by SDL's fixed text buffer, so reading stops there even without a
  // terminator.
  const std::string gbk = Os::GbkFromUtf8(std::string_view(utf8, ::strnlen(utf8, SDL_TEXTINPUTEVENT_TEXT_SIZE)));
  for (const char c : gbk) {
    const auto byte = static_cast<unsigned char>(c);
    // Key has already posted Backspace, Tab, Return and Escape; letting control bytes through
    // could deliver them twice.
    if (byte < 0x20 || byte == 0x7F)
      continue; // the keys themselves give these
    out.Post(kMsgChar, byte, kKeyRepeatCountOne);
  }
}

} // namespace Wnd
