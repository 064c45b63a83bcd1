#pragma once
// The button bar at the right edge of the simple layout. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "LittleGameMainBar".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class LittleGameMainBar : public RDWnd2DBaseCL {
public:
  LittleGameMainBar(const std::string& name, RDWnd2DBaseCL* parent);
  ~LittleGameMainBar() override;
};
