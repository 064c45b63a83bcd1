/*
 * Fills the window from its named layout while it is being built; no other behaviour is added.
 */
#include "Game/GUI/LittleGameMainBar.h"

#include "Game/GUI/HudPanelLayout.h"

LittleGameMainBar::LittleGameMainBar(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "LittleGameMainBar");
}

LittleGameMainBar::~LittleGameMainBar() = default;
