/*
 * Fills its panel from the layout "GameMainBar" through the common HUD loader.
 */
#include "Game/GUI/GameMainBar.h"

#include "Game/GUI/HudPanelLayout.h"

GameMainBar::GameMainBar(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "GameMainBar");
}

GameMainBar::~GameMainBar() = default;
