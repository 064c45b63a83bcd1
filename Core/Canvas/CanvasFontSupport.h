#pragma once
// The seam through which the font library makes the canvas's fonts: the
// canvas's LoadFonts hands the loader a list of game-side fonts of the
// loading thread's own (the fonts made so far), to which the loader
// appends the fonts of the font settings whose names the list does not
// have yet, giving the interpreter its own copy of each; the canvas then
// hands the list to the game thread whole. Without a loader the canvas has
// no font.
#include <vector>

#include "Core/Canvas/IRDFont.h"
#include "Core/Thread/RDSmartPtr.h"

class DXCanvas;

using CanvasFontLoader = void (*)(DXCanvas& canvas, std::vector<RDSmartPtr<IRDFont>>& gameFonts);
// Installed once by the font library's start-up.
void SetCanvasFontLoader(CanvasFontLoader loader) noexcept;
CanvasFontLoader GetCanvasFontLoader() noexcept;
