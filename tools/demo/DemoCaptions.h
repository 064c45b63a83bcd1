#pragma once
// The captions of the demo's interface art: a game's buttons and panels
// carry their texts in their pictures (the layouts carry none), so the
// demo draws each control's caption (or a pictogram, on a button too small
// for text) into every state picture of it, with the installed CJK face
// found through the font layer. The table is read from the window
// descriptions (tools/windows/*.def: WINDOW_CAPTION, WINDOW_PICTOGRAM,
// WINDOW_CODE_CAPTION, WINDOW_TEXT, WINDOW_TITLE beside each window's
// layout); it names the picture, the text or pictogram and where it goes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/demo/DemoPictograms.h"
#include "tools/demo/DemoPictures.h"

namespace Demo {

struct DemoCaption {
  enum class Kind : uint8_t {
    Button,     // centred in a button's four state pictures
    CodeButton, // a button whose window writes its own text: nothing drawn
    Panel,      // text in a box of a flat picture
    Shade,      // a flat picture drawn as a plain shade of `alpha`
  };
  uint32_t image = 0; // the picture (a button: the first of its four states)
  Kind kind = Kind::Button;
  std::u32string_view text;                      // lines separated by '\n'
  DemoPictogram pictogram = DemoPictogram::None; // a button's, in place of text
  // A panel's text: its box in the picture, left-aligned from the top.
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t size = 14;    // the cell height in pixels
  bool centred = false; // a panel's text centred in its box (a title)
  uint8_t alpha = 0;    // a shade's opacity
};

// Every caption of the demo's windows.
const std::vector<DemoCaption>& DemoCaptions();
// The caption of a button's pictures (any of its four state ids), code
// captions included; null when the button has none.
const DemoCaption* FindButtonCaption(uint32_t image);
// The shade the picture is drawn as; null when it is drawn as a panel.
const DemoCaption* FindShade(uint32_t image);

// The text drawn into the canvas: centred in (x, y, width, height) or
// from its top-left, with a one-pixel shadow below and right. Glyphs are
// clipped to the box. std::runtime_error when this system has no font
// that can draw it.
void DrawCaption(DemoCanvas& canvas, std::u32string_view text, int32_t x, int32_t y, int32_t width, int32_t height,
                 int32_t size, uint32_t colour, bool centred);

// Draws every caption of the picture `image` into it (a button's in the
// colour of its state, pressed one pixel down and right).
void DrawCaptionsOf(uint32_t image, Picture& picture);

// The colour of a button's caption in a state (0 normal, 1 over, 2
// pressed, 3 disabled).
uint32_t ButtonCaptionColour(int state);

} // namespace Demo
