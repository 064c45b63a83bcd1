#pragma once
// The main bar along the bottom of the traditional layout. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "GameMainBar".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class GameMainBar : public RDWnd2DBaseCL {
public:
  GameMainBar(const std::string& name, RDWnd2DBaseCL* parent);
  ~GameMainBar() override;
};
