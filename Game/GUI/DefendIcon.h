#pragma once
// The protection icon beside the own portrait. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "DefendIcon".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class DefendIcon : public RDWnd2DBaseCL {
public:
  DefendIcon(const std::string& name, RDWnd2DBaseCL* parent);
  ~DefendIcon() override;
};
