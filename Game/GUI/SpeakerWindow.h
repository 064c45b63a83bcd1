#pragma once
// The loudspeaker line above the chat. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "SpeakerWindow".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class SpeakerWindow : public RDWnd2DBaseCL {
public:
  SpeakerWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~SpeakerWindow() override;
};
