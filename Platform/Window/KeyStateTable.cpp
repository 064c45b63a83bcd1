/*
 * Keeps one byte per virtual-key code, bit 7 for down and bit 0 for toggled, and works out a plain
 * modifier's down state from its two sides whenever it is read.
 */
#include "Platform/Window/KeyStateTable.h"

#include "Platform/Window/VirtualKey.h"

namespace Wnd {
namespace {

// The plain code of a side of a modifier key, else 0.
uint32_t PlainOf(uint32_t vk) noexcept {
  switch (vk) {
  case kVkLShift:
  case kVkRShift: return kVkShift;
  case kVkLControl:
  case kVkRControl: return kVkControl;
  case kVkLMenu:
  case kVkRMenu: return kVkMenu;
  default: return 0;
  }
}

} // namespace

void KeyStateTable::Press(uint32_t vk) noexcept {
  if (vk >= state_.size() || (state_[vk] & kDown) != 0)
    return;
  state_[vk] = uint8_t((state_[vk] ^ kToggled) | kDown);
  // Only the toggle bit is copied to the plain code. Its down bit stays untouched, so releasing
  // one Shift cannot hide the other still held.
  if (const uint32_t plain = PlainOf(vk); plain != 0)
    state_[plain] ^= kToggled;
}

void KeyStateTable::Release(uint32_t vk) noexcept {
  if (vk < state_.size())
    state_[vk] &= uint8_t(~kDown);
}

void KeyStateTable::ReleaseAll() noexcept {
  for (uint8_t& s : state_)
    s &= uint8_t(~kDown);
}

void KeyStateTable::GetKeyboardState(uint8_t (&keys)[256]) const noexcept {
  for (uint32_t vk = 0; vk < state_.size(); ++vk)
    keys[vk] = uint8_t((state_[vk] & kToggled) | (IsDown(vk) ? kDown : 0));
}

void KeyStateTable::SetKeyboardState(const uint8_t (&keys)[256]) noexcept {
  for (uint32_t vk = 0; vk < state_.size(); ++vk)
    state_[vk] = uint8_t(keys[vk] & (kDown | kToggled));
}

bool KeyStateTable::IsDown(uint32_t vk) const noexcept {
  if (vk >= state_.size())
    return false;
  if ((state_[vk] & kDown) != 0)
    return true;
  // The side codes end in the default case, so the recursion goes one level deep.
  switch (vk) {
  case kVkShift: return IsDown(kVkLShift) || IsDown(kVkRShift);
  case kVkControl: return IsDown(kVkLControl) || IsDown(kVkRControl);
  case kVkMenu: return IsDown(kVkLMenu) || IsDown(kVkRMenu);
  default: return false;
  }
}

int16_t KeyStateTable::GetKeyState(uint32_t vk) const noexcept {
  // Down and toggled gives 0xFF81, which is -127 as int16_t, so a test for a negative value means
  // down; toggled alone gives 1.
  uint16_t value = IsDown(vk) ? 0xFF80 : 0;
  if (vk < state_.size() && (state_[vk] & kToggled) != 0)
    value |= 1;
  return int16_t(value);
}

} // namespace Wnd
