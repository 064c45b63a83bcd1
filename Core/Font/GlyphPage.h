#pragma once
// A texture for a glyph page: what the texture factory gives for image id 0
// (an empty device texture, or the game thread's proxy image), made without
// asking the resource loader, which id 0 never needs.
#include "Core/Canvas/ITexture.h"

class ICanvas;

RDSmartPtr<ITexture> MakeGlyphPage(ICanvas* canvas, bool proxy);
