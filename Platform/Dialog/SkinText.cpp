/*
 * Turns GBK program text into a one-line Pango layout and measures or paints it through a cairo
 * context. Both functions build a fresh layout for each call, set its font options, font and UTF-8
 * text before asking for its size, and release it at the end, so no state is kept between calls.
 */
#include "Platform/Dialog/SkinText.h"

#include "Platform/Dialog/SkinFont.h"
#include "Platform/Os/TextCodec.h"

#include <pango/pangocairo.h>

#include <string>

namespace Dialog {

int LayOutText(cairo_t* cr, const SkinFont& font, std::string_view text, bool draw) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  // Grey antialiasing: the same pixels on every screen the skin is shown on.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_set_font_description(layout, font.Description());
  const std::string utf8 = Os::Utf8FromGbk(text);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  // A line break in the text is shown as a glyph instead of starting a second line.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  if (draw)
    pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  return width;
}

void DrawTextLine(cairo_t* cr, const SkinFont& font, std::string_view text, int x, int y, int width, int height) {
  // Pango takes a negative width as no limit, so such a rectangle must not get as far as the
  // layout.
  if (width <= 0 || height <= 0)
    return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  // Whole pixels of the colour: a title reads the same on any screen.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_set_font_description(layout, font.Description());
  const std::string utf8 = Os::Utf8FromGbk(text);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  // Pango counts in 1/1024 pixel, so 200 pixels become 204800; ellipsizing works only with a width
  // set.
  pango_layout_set_width(layout, width * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  int textWidth = 0, textHeight = 0;
  pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
  // Keeps the clip and antialias mode below from leaking into the caller's later drawing.
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  // Height 20 with text 14 high starts 3 pixels down; text 24 high starts 2 above, and the clip
  // trims both edges.
  cairo_move_to(cr, x, y + (height - textHeight) / 2);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

} // namespace Dialog
