#pragma once
// The texture of an image id on a canvas, for the controls' drawing.
// Header only, no state; the drawing thread.
#include <cstdint>

#include "Core/Canvas/ICanvas.h"

// Empty for image 0 or no canvas.
inline RDSmartPtr<ITexture> TextureOfImage(ICanvas* canvas, uint32_t id) {
  return canvas != nullptr && id != 0 ? canvas->GetTexture(id) : RDSmartPtr<ITexture>();
}
