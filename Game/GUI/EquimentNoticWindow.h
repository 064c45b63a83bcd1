#pragma once
// The equipment notice at the left. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "EquimentNoticWindow".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class EquimentNoticWindow : public RDWnd2DBaseCL {
public:
  EquimentNoticWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~EquimentNoticWindow() override;
};
