/*
 * Builds an otherwise plain panel whose child controls all come from its named layout.
 */
#include "Game/GUI/SpeakerWindow.h"

#include "Game/GUI/HudPanelLayout.h"

SpeakerWindow::SpeakerWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "SpeakerWindow");
}

SpeakerWindow::~SpeakerWindow() = default;
