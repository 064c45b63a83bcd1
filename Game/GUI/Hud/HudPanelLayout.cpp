#include "Game/GUI/Hud/HudPanelLayout.h"

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Tools.h"

void LoadHudPanelLayout(RDWnd2DBaseCL* panel, const std::string& layout) {
  panel->LoadLayout(layout);
  const RDSize size = panel->GetSizeM();
  if (size.width <= 0 || size.height <= 0)
    panel->CalSize();
  // No flags: the background picture lets clicks through to the panel.
  Tools::ModifyWndProperty(panel, 0, 0, 0, 0, 0);
}
