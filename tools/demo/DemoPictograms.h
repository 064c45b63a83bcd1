#pragma once
// The demo's pictograms: small marks for the buttons too small to carry two
// characters (the main bar's, the mini map's, close boxes, page arrows),
// and the check box and radio button pictures with their tick. Each mark is
// a few shapes in a unit square, sampled four by four per pixel, so it
// reads the same at 12 and at 24 pixels. Pure functions of their arguments.
#include <cstdint>

#include "tools/demo/DemoPictures.h"

namespace Demo {

enum class DemoPictogram : uint8_t {
  None,
  Close, // x
  Left,  // page arrows
  Right,
  Up,
  Down,
  Plus,
  Minus,
  Team,         // two people
  Trade,        // two arrows, to and fro
  Friends,      // a heart
  Settings,     // a gear
  Bag,          // a sack
  Role,         // a person
  Skills,       // a lightning bolt
  Family,       // a house
  Mail,         // an envelope
  Quit,         // the power sign
  Leave,        // a door and an arrow out of it
  Mall,         // a shopping cart
  Quests,       // a book
  Shown,        // an eye
  Hidden,       // an eye struck through
  Mount,        // a horseshoe
  Dismount,     // a horseshoe with a bar under it
  Map,          // a folded map
  Vip,          // a crown
  Rank,         // a podium
  Campaign,     // a calendar
  Help,         // "?"
  Aid,          // a cross
  Achievements, // a medal
  Keyboard,
  Lock,
  Unlock,
  Block,  // a circle struck through
  Replay, // an arrow round a circle
};

// The pictogram in (x, y, width, height) of the canvas, centred, with a
// one-pixel shadow below and right, in `colour`.
void DrawPictogram(DemoCanvas& canvas, DemoPictogram kind, int x, int y, int width, int height, uint32_t colour);

// A check box picture: a dark inset box in a light frame, and, checked, a
// bright tick that reaches past the box's inside; a radio button: a round
// box with a dot. width x height.
Picture DemoCheckBox(uint16_t width, uint16_t height, bool checked, bool radio);

} // namespace Demo
