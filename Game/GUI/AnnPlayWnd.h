#pragma once
// The announcement display of the heads-up display (layout "AnnPlayWnd").
// So far it gives the shared play size (AnnWindowSizes) the size of its
// background picture "GUI_2", when the canvas has that picture; otherwise
// the shared size stays as it was. A missing layout throws from the
// constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class AnnPlayWnd : public RDWnd2DBaseCL {
public:
  AnnPlayWnd(const std::string& name, RDWnd2DBaseCL* parent);
  ~AnnPlayWnd() override;
};
