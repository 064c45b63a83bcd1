/*
 * Builds the panel from its layout and leaves all behaviour to the base.
 */
#include "Game/GUI/DefendIcon.h"

#include "Game/GUI/HudPanelLayout.h"

DefendIcon::DefendIcon(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "DefendIcon");
}

DefendIcon::~DefendIcon() = default;
