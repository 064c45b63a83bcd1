#pragma once
// Create style 4: effects on the centres of S x S cell blocks that tile a
// W x H cell rectangle centred on the target, column by column from the
// left, each sent from the source. Parameters W|H|S, in cells.
#include "GameBaseLib/Magic/IMagicStyle.h"

class CMagicStyleRegion : public IMagicStyle {
public:
  // 0; -1 with nothing made when W, H or S is 0, W or H is smaller than S,
  // or the rectangle reaches left of or above the map's origin (or without
  // two points).
  int32_t BuildPoints(MagicStyleContext& context) override;
};
