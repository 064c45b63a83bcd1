#pragma once
// Create style 5: effects on an arc of R cells (R x 64 pixels, in screen
// pixels) around the source, spread evenly over A degrees of the direction
// toward the target (the angle taken with the vertical distance doubled),
// each sent from the source. Parameters R|A|N: N effects; N = 1 one straight
// toward the target, N < 1 none.
#include "GameBaseLib/Magic/IMagicStyle.h"

class CMagicStyleFanShape : public IMagicStyle {
public:
  // 0; -1 with nothing made when R is not above 0 (or without two points).
  int32_t BuildPoints(MagicStyleContext& context) override;
};
