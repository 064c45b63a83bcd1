#pragma once
// The mini map in the top right corner. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "LittleMap".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class LittleMap : public RDWnd2DBaseCL {
public:
  LittleMap(const std::string& name, RDWnd2DBaseCL* parent);
  ~LittleMap() override;
};
