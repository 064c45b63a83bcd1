/*
 * Turns a face name into a Pango font description whose family list holds the whole fallback
 * chain, best first. Measuring goes through LayOutText, as SkinSurface's drawing does.
 */
#include "Platform/Dialog/SkinFont.h"

#include "Platform/Dialog/SkinText.h"
#include "Platform/Fonts/FontFaces.h"

#include <pango/pangocairo.h>

namespace Dialog {

SkinFont::SkinFont(std::string_view faceName, int pixelSize, bool bold)
    : pixelSize_(pixelSize > 0 ? pixelSize : 1), bold_(bold), description_(pango_font_description_new()) {
  for (const Gfx::FontFaceFile& face : Gfx::FindFaceChain(faceName)) {
    if (face.family.empty())
      continue;
    if (!families_.empty())
      families_ += ',';
    families_ += face.family;
  }
  if (!families_.empty())
    pango_font_description_set_family(description_, families_.c_str());
  // An absolute size is in device units and ignores the screen's dpi: 16 pixels become 16 * 1024 =
  // 16384 Pango units.
  pango_font_description_set_absolute_size(description_, double(pixelSize_) * PANGO_SCALE);
  pango_font_description_set_weight(description_, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
}

SkinFont::~SkinFont() { pango_font_description_free(description_); }

int SkinFont::MeasureText(std::string_view text) const {
  // Cairo needs a target to make a context; one pixel is enough for measuring.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  const int width = LayOutText(cr, *this, text, false);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return width;
}

} // namespace Dialog
