/*
 * Fills the window from its named layout during construction, adding nothing else.
 */
#include "Game/GUI/LittleMap.h"

#include "Game/GUI/HudPanelLayout.h"

LittleMap::LittleMap(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "LittleMap");
}

LittleMap::~LittleMap() = default;
