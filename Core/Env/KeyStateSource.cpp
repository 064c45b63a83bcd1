/*
 * Sends key queries through one borrowed pointer and answers them as "key up" while it is null.
 * The default whole-keyboard read is built on the per-key one, so a source has to supply only
 * GetKeyState.
 */
#include "Core/Env/KeyStateSource.h"

namespace {

constexpr uint32_t kVkShiftKey = 0x10;
IKeyStateSource* g_keyStateSource = nullptr;

} // namespace

void InstallKeyStateSource(IKeyStateSource* source) { g_keyStateSource = source; }

IKeyStateSource* GetKeyStateSource() { return g_keyStateSource; }

int16_t GetKeyStateOf(uint32_t vk) { return g_keyStateSource ? g_keyStateSource->GetKeyState(vk) : int16_t(0); }

bool IsShiftDown() { return (static_cast<uint16_t>(GetKeyStateOf(kVkShiftKey)) & 0x8000u) != 0; }

void IKeyStateSource::GetKeyboardState(uint8_t (&keys)[256]) {
  for (uint32_t vk = 0; vk < 256; ++vk) {
    const uint16_t state = static_cast<uint16_t>(GetKeyState(vk));
    // Bit 15 moves down to bit 7 and bit 0 stays: 0x8001 becomes 0x81.
    keys[vk] = uint8_t(((state & 0x8000u) != 0 ? 0x80u : 0u) | (state & 1u));
  }
}

void GetKeyboardStateOf(uint8_t (&keys)[256]) {
  if (g_keyStateSource) {
    g_keyStateSource->GetKeyboardState(keys);
    return;
  }
  for (uint8_t& key : keys)
    key = 0;
}

void SetKeyboardStateOf(const uint8_t (&keys)[256]) {
  if (g_keyStateSource)
    g_keyStateSource->SetKeyboardState(keys);
}
