/*
 * Fills the panel from its layout on construction; nothing else happens here.
 */
#include "Game/GUI/SysMsgWindow.h"

#include "Game/GUI/HudPanelLayout.h"

SysMsgWindow::SysMsgWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "SysMsgWindow");
}

SysMsgWindow::~SysMsgWindow() = default;
