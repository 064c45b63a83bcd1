/*
 * Builds the portrait panel from its layout and adds no behaviour of its own.
 */
#include "Game/GUI/PlayerHeaderInfo.h"

#include "Game/GUI/HudPanelLayout.h"

PlayerHeaderInfo::PlayerHeaderInfo(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "PlayerHeaderInfo");
}

PlayerHeaderInfo::~PlayerHeaderInfo() = default;
