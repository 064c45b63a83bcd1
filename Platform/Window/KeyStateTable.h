#pragma once
// The state of every key and mouse button as the window layer's message
// stream tells it: a key goes down when its key-down message is posted and
// up with its key-up message, synthetic events included, so a query agrees
// with the messages posted so far (the events of one pump may run ahead of
// the message the game is handling, as with GetAsyncKeyState). The modifier keys are kept per
// side (kVkLShift ... kVkRMenu); the plain kVkShift, kVkControl and kVkMenu
// are down while either side is. Each press flips the key's toggle bit.
//
// Game thread only (the translation of events writes it, the game reads it);
// nothing is locked. Codes from 256 up are never down.
#include <array>
#include <cstdint>

namespace Wnd {

class KeyStateTable {
public:
  // Down with the toggle bit flipped; a key already down stays as it is
  // (auto-repeat toggles nothing).
  void Press(uint32_t vk) noexcept;
  void Release(uint32_t vk) noexcept;
  // Every key and button up; the toggle bits stay (focus lost).
  void ReleaseAll() noexcept;
  // The 256 key bytes at once, as GetKeyboardState fills them: bit 7 while
  // the key is down (the plain modifiers while either side is), bit 0 while
  // it is toggled.
  void GetKeyboardState(uint8_t (&keys)[256]) const noexcept;
  // Every byte replaced, as SetKeyboardState does; all zero puts every key
  // up and clears the toggles.
  void SetKeyboardState(const uint8_t (&keys)[256]) noexcept;

  bool IsDown(uint32_t vk) const noexcept;
  // As GetKeyState answers: 0xFF80 (the top bit and the low byte's high
  // bit) while the key is down, bit 0 while it is toggled.
  int16_t GetKeyState(uint32_t vk) const noexcept;

private:
  static constexpr uint8_t kDown = 0x80;
  static constexpr uint8_t kToggled = 0x01;
  std::array<uint8_t, 256> state_{};
};

} // namespace Wnd
