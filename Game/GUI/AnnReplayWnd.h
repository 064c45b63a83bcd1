#pragma once
// The announcement replay button of the heads-up display (layout
// "AnnReplayWnd"). So far its button "AnnReplayBtn" gives the shared replay
// size (AnnWindowSizes) its size; a layout without the button leaves the
// shared size as it was. A missing layout throws from the constructor
// (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class AnnReplayWnd : public RDWnd2DBaseCL {
public:
  AnnReplayWnd(const std::string& name, RDWnd2DBaseCL* parent);
  ~AnnReplayWnd() override;
};
