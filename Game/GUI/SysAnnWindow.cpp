/*
 * Gives the strip its fixed size in code, as no layout supplies one.
 */
#include "Game/GUI/SysAnnWindow.h"

SysAnnWindow::SysAnnWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  SetSizeM(kStripWidth, kStripHeight);
}

SysAnnWindow::~SysAnnWindow() = default;
