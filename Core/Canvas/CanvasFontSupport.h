#pragma once
// The seam through which the font library makes the canvas's fonts: the
// canvas's LoadFonts hands its game-side font list to the installed loader,
// which appends the fonts of the font settings there and gives the
// interpreter its own copy of each. Without a loader the canvas has no font.
#include <vector>

#include "Core/Canvas/IRDFont.h"
#include "Core/Thread/RDSmartPtr.h"

class DXCanvas;

using CanvasFontLoader = void (*)(DXCanvas& canvas, std::vector<RDSmartPtr<IRDFont>>& gameFonts);
// Installed once by the font library's start-up.
void SetCanvasFontLoader(CanvasFontLoader loader) noexcept;
CanvasFontLoader GetCanvasFontLoader() noexcept;
