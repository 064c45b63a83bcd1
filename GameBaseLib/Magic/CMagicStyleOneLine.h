#pragma once
// Create style 2: a row of effects that start at points spread evenly from
// the source toward the target, over L cells, and all fly to the far point
// of that line (CMagicCL::ExtendLine, as far as the map is wide or high).
// Parameters L|N: at most N effects, and at most one per cell column
// (mostly horizontal lines) or row (mostly vertical ones) spanned. A target
// within one cell of the source gives the one pair (source, target).
#include "GameBaseLib/Magic/IMagicStyle.h"

class CMagicStyleOneLine : public IMagicStyle {
public:
  // 0; -1 without two points. The map's size comes from the scene's
  // terrain (none: the far point is the target itself).
  int32_t BuildPoints(MagicStyleContext& context) override;
};
