/*
 * Builds the announcement panel from its layout; it adds no behaviour of its own.
 */
#include "Game/GUI/ActAnnRollWindow.h"

#include "Game/GUI/HudPanelLayout.h"

ActAnnRollWindow::ActAnnRollWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "ActAnnRollWindow");
}

ActAnnRollWindow::~ActAnnRollWindow() = default;
