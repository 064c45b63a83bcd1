/*
 * Builds the panel from its layout, then measures the background picture's texture and stores the
 * size in the shared AnnWindowSizes.
 */
#include "Game/GUI/AnnPlayWnd.h"

#include "Core/Canvas/ICanvas.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/AnnWindowSizes.h"
#include "Game/GUI/HudPanelLayout.h"

AnnPlayWnd::AnnPlayWnd(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "AnnPlayWnd");
  auto* picture = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("GUI_2"));
  ICanvas* canvas = RDGetUICanvas();
  if (picture == nullptr || canvas == nullptr)
    return;
  // The size is that of the texture, not of the control, which the layout may have sized
  // differently.
  if (RDSmartPtr<ITexture> texture = canvas->GetTexture(picture->GetImageID())) {
    AnnWindowSizes& sizes = AnnWindowSizes::Get();
    sizes.playWidth = texture->GetWidth();
    sizes.playHeight = texture->GetHeight();
  }
}

AnnPlayWnd::~AnnPlayWnd() = default;
