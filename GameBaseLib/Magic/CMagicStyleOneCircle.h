#pragma once
// Create style 1: effects on an ellipse around the target, 64 x R pixels
// wide and 32 x R pixels high on each side (a circle of R cells), one or two
// per cell column from left to right, each sent from the source.
// Parameters R|P1|P2: a negative R keeps the upper half only; a negative P1
// keeps each point only when the C run time's rand (Os::Rand) draws an odd
// number; P2 = 1 adds the rings of radius R - 1, R - 2, ... down to the
// centre pair (source, target), rewriting the context's parameter text as
// it goes. R = 0 gives the one pair (source, target).
#include "GameBaseLib/Magic/IMagicStyle.h"

class CMagicStyleOneCircle : public IMagicStyle {
public:
  // 0; -1 without two points.
  int32_t BuildPoints(MagicStyleContext& context) override;
};
