#include "Game/GUI/TeamMemberWindow.h"

#include "Game/GUI/HudPanelLayout.h"

TeamMemberWindow::TeamMemberWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "TeamMemberWindow");
}

TeamMemberWindow::~TeamMemberWindow() = default;
