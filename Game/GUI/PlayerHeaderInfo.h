#pragma once
// The own portrait in the top left corner. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "PlayerHeaderInfo".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class PlayerHeaderInfo : public RDWnd2DBaseCL {
public:
  PlayerHeaderInfo(const std::string& name, RDWnd2DBaseCL* parent);
  ~PlayerHeaderInfo() override;
};
