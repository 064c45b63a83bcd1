/*
 * Fills the panel from its layout on construction; drawing and updating stay with the base.
 */
#include "Game/GUI/EquimentNoticWindow.h"

#include "Game/GUI/HudPanelLayout.h"

EquimentNoticWindow::EquimentNoticWindow(const std::string& name, RDWnd2DBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "EquimentNoticWindow");
}

EquimentNoticWindow::~EquimentNoticWindow() = default;
