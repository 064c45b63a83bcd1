/*
 * Creates the panel hidden, so it stays unseen until it is shown.
 */
#include "Game/GUI/TeamMemberWindow.h"

TeamMemberWindow::TeamMemberWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  SetVisibleM(false);
}

TeamMemberWindow::~TeamMemberWindow() = default;
