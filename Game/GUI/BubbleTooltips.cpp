/*
 * Builds the tooltip panel from its layout; it adds no behaviour of its own.
 */
#include "Game/GUI/BubbleTooltips.h"

#include "Game/GUI/HudPanelLayout.h"

BubbleTooltips::BubbleTooltips(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "BubbleTooltips");
}

BubbleTooltips::~BubbleTooltips() = default;
