#pragma once
// A window's back picture, drawn under its children: the id a window keeps
// is the one the UI canvas has a picture for (0 for an id of 0, a missing
// picture or no canvas yet), and the window takes the picture's size.
// Game thread only.
#include <cstdint>

class ICanvas;
class RDWnd2DBaseCL;

// Sizes `window` to picture `id` when the UI canvas has it and returns
// `id`; otherwise leaves the window's size alone and returns 0.
uint32_t ApplyBackImage(RDWnd2DBaseCL& window, uint32_t id);
// Draws picture `id` at the window's origin; nothing for 0 or no canvas.
void DrawBackImage(ICanvas* canvas, uint32_t id);
