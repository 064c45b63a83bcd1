/*
 * Loads the panel's layout, then records the resulting size as the full size, so loading must come
 * first.
 */
#include "Game/GUI/TaskWindow.h"

#include "Game/GUI/HudPanelLayout.h"

TaskWindow::TaskWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "TaskWindow");
  const RDSize size = GetSizeM();
  fullWidth_ = size.width;
  fullHeight_ = size.height;
}

TaskWindow::~TaskWindow() = default;
