#pragma once
// Text drawing shared by SkinFont and SkinSurface. Internal to the layer.
#include <string_view>

typedef struct _cairo cairo_t;

namespace Dialog {

class SkinFont;

// Lays program text out on one line in the font for the cairo context and,
// when `draw`, draws it with its top left at the context's current
// point. The width of the line in pixels.
int LayOutText(cairo_t* cr, const SkinFont& font, std::string_view text, bool draw);
// Draws program text on one line in the rectangle (x, y, width, height):
// centred vertically, ended with an ellipsis where it would pass the width,
// without anti-aliasing.
void DrawTextLine(cairo_t* cr, const SkinFont& font, std::string_view text, int x, int y, int width, int height);

} // namespace Dialog
