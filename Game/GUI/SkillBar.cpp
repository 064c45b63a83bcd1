/*
 * Loads the panel layout named like the window and shows or hides its two side decorations
 * together.
 */
#include "Game/GUI/SkillBar.h"

#include "Game/GUI/HudPanelLayout.h"

SkillBar::SkillBar(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, name);
}

SkillBar::~SkillBar() = default;

void SkillBar::ShowSideDecor(bool show) {
  for (const char* decor : {"BKLeft", "BKRight"})
    if (RDWndBaseCL* wnd = TryFindChildM(decor))
      wnd->SetVisibleM(show);
}
