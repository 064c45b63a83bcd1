/*
 * Picks the texture class for a glyph page, both kinds being built from an empty PackRecord.
 */
#include "Core/Font/GlyphPage.h"

#include "Core/Pack/PackRecord.h"
#include "Core/Texture/DXTextureCL.h"
#include "Core/Texture/InfoTexture.h"

RDSmartPtr<ITexture> MakeGlyphPage(ICanvas* canvas, bool proxy) {
  const PackRecord empty;
  if (proxy)
    return RDSmartPtr<ITexture>(new InfoTexture(empty, canvas));
  return RDSmartPtr<ITexture>(new DXTextureCL(canvas, empty));
}
