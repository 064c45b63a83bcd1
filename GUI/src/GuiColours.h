#pragma once
// Colours the controls draw with. Constants only.
#include <cstdint>

// Opaque white: a texture drawn with it keeps its own colours.
inline constexpr uint32_t kGuiWhite = 0xFFFFFFFFu;
