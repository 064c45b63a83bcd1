#pragma once
// The game's virtual key (Platform/Window/VirtualKey.h) of a key symbol of
// the dialog toolkit, for keys a web box hands on to the game's hot keys.
#include <cstdint>

namespace Browser {

// 0 for a symbol the game has no key for.
uint32_t VirtualKeyOfSymbol(uint32_t keySymbol) noexcept;

} // namespace Browser
