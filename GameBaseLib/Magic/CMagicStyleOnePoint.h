#pragma once
// Create style 3: one effect from the source to the target. Its parameter,
// a direction from 0 to 15, is read by the effect itself.
#include "GameBaseLib/Magic/IMagicStyle.h"

class CMagicStyleOnePoint : public IMagicStyle {
public:
  // One pair (source, target); nothing without two points.
  int32_t BuildPoints(MagicStyleContext& context) override;
};
