/*
 * Builds the panel from its layout and publishes the replay button's laid-out size in the shared
 * AnnWindowSizes, so the layout must be loaded before the button is measured.
 */
#include "Game/GUI/AnnReplayWnd.h"

#include "Game/GUI/AnnWindowSizes.h"
#include "Game/GUI/HudPanelLayout.h"

AnnReplayWnd::AnnReplayWnd(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "AnnReplayWnd");
  if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("AnnReplayBtn"))) {
    const RDSize size = button->GetSizeM();
    AnnWindowSizes::Get().replayWidth = size.width;
    AnnWindowSizes::Get().replayHeight = size.height;
  }
}

AnnReplayWnd::~AnnReplayWnd() = default;
