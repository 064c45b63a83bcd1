#pragma once
// Input and focus messages of the main window, numbered as the game's window
// procedure and the interface toolkit expect them (the Win32 numbers), with
// the key-state flags of mouse messages and the packing of their parameters.
//
// Mouse messages: wparam holds the MK flags of the buttons and modifier keys
// held after the event; lparam holds the point in client pixels, x in the
// low and y in the high 16 bits, each signed (a captured mouse outside the
// window gives negative values). The wheel is the exception: its point is in
// screen pixels (MainWindow::ScreenToClient turns it back) and wparam's high
// word holds the signed delta, kWheelDelta per notch, positive away from the
// user. Key messages: wparam holds the virtual-key code (VirtualKey.h),
// lparam the repeat count 1 with the flag bits below. WM_CHAR: wparam holds
// one byte of GB2312 text.
#include <cstdint>

namespace Wnd {

// Focus.
constexpr uint32_t kMsgSetFocus = 0x0007;
constexpr uint32_t kMsgKillFocus = 0x0008;
constexpr uint32_t kMsgActivateApp = 0x001C; // wparam: 1 gained, 0 lost

// Keyboard.
constexpr uint32_t kMsgKeyDown = 0x0100;
constexpr uint32_t kMsgKeyUp = 0x0101;
constexpr uint32_t kMsgChar = 0x0102;
constexpr uint32_t kMsgSysKeyDown = 0x0104; // a key pressed while Alt (and not Ctrl) is held, Alt itself, F10
constexpr uint32_t kMsgSysKeyUp = 0x0105;

// Mouse. The layer makes no double-click messages; the numbers are named for
// the game shell, which makes them itself.
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLButtonDown = 0x0201;
constexpr uint32_t kMsgLButtonUp = 0x0202;
constexpr uint32_t kMsgLButtonDblClk = 0x0203;
constexpr uint32_t kMsgRButtonDown = 0x0204;
constexpr uint32_t kMsgRButtonUp = 0x0205;
constexpr uint32_t kMsgRButtonDblClk = 0x0206;
constexpr uint32_t kMsgMouseWheel = 0x020A;

// MK flags in the low word of a mouse message's wparam.
constexpr uintptr_t kMkLButton = 0x0001;
constexpr uintptr_t kMkRButton = 0x0002;
constexpr uintptr_t kMkShift = 0x0004;
constexpr uintptr_t kMkControl = 0x0008;

constexpr int32_t kWheelDelta = 120;

// Flag bits of a key message's lparam.
constexpr intptr_t kKeyRepeatCountOne = 0x00000001;
constexpr intptr_t kKeyAltContext = 0x20000000; // Alt held (system keys)
constexpr intptr_t kKeyWasDown = 0x40000000;    // auto-repeat, and every release
constexpr intptr_t kKeyReleased = intptr_t(0x80000000u);

// lparam of a point: x in the low, y in the high 16 bits, as the Win32 words.
constexpr intptr_t MakePointParam(int32_t x, int32_t y) noexcept {
  return intptr_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}
// The low and high words, signed (mouse points) or unsigned.
constexpr int32_t SignedLowWord(intptr_t value) noexcept { return int16_t(uint16_t(uintptr_t(value) & 0xFFFF)); }
constexpr int32_t SignedHighWord(intptr_t value) noexcept {
  return int16_t(uint16_t((uintptr_t(value) >> 16) & 0xFFFF));
}
constexpr uint32_t LowWord(uintptr_t value) noexcept { return uint32_t(value & 0xFFFF); }
constexpr uint32_t HighWord(uintptr_t value) noexcept { return uint32_t((value >> 16) & 0xFFFF); }
// wparam of a wheel message: the delta in the high word, the MK flags low.
constexpr uintptr_t MakeWheelParam(int32_t delta, uintptr_t flags) noexcept {
  return uintptr_t((uint32_t(uint16_t(delta)) << 16) | uint32_t(flags & 0xFFFF));
}
constexpr int32_t WheelDelta(uintptr_t wparam) noexcept { return int16_t(uint16_t(HighWord(wparam))); }

} // namespace Wnd
