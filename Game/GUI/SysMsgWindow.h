#pragma once
// The system message list at the left. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "SysMsgWindow".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class SysMsgWindow : public RDWnd2DBaseCL {
public:
  SysMsgWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~SysMsgWindow() override;
};
