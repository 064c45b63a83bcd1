#pragma once
// Create style 7: one effect, as the one-point style, whose start the
// effect's motion set-up moves (AdjustPoints) by an offset turned to a
// facing direction. Parameters D|OX|OY: OX pixels forward and OY pixels to
// the right of direction D (0 up, clockwise to 7), measured with vertical
// distances doubled, so forward from direction 0 moves the start up by
// OX / 2. D = -1 faces from the source toward the target (up when they
// coincide); a direction outside 0 to 7 leaves the start where it is.
#include "GameBaseLib/Magic/IMagicStyle.h"

class CMagicStyleOffsetPoint : public IMagicStyle {
public:
  // One pair (source, target); -1 without two points.
  int32_t BuildPoints(MagicStyleContext& context) override;
  // The source becomes the moved start, from the context's points (the
  // source and destination truncated); the destination stays. 0.
  int32_t AdjustPoints(MagicStyleContext& context, MagicPointF& source, MagicPointF& destination) override;
};
