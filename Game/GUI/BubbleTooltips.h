#pragma once
// The bubble tooltips above the bottom right corner. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "BubbleTooltips".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class BubbleTooltips : public RDWnd2DBaseCL {
public:
  BubbleTooltips(const std::string& name, RDWnd2DBaseCL* parent);
  ~BubbleTooltips() override;
};
