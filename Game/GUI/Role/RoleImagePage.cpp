/*
 * Checks the picture once in SetImageID and stores its id; DrawM then relies on that id at each
 * frame.
 */
#include "Game/GUI/Role/RoleImagePage.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"

void RoleImagePage::SetImageID(uint32_t id) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr && id != 0 ? canvas->GetTexture(id) : RDSmartPtr<ITexture>();
  if (!texture) {
    // An id of 0 ends here too: it removes the picture but not the size.
    pageImage_ = 0;
    return;
  }
  pageImage_ = id;
  SetSizeM(texture->GetWidth(), texture->GetHeight());
  RD_CATCH("RoleImagePage::SetImageID")
}

bool RoleImagePage::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas != nullptr && pageImage_ != 0) {
    canvas->DrawImage(0, 0, pageImage_, 0);
    // Flushed before the base class draws, so that the picture stays beneath the children.
    canvas->SpriteFlush();
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RoleImagePage::DrawM")
}
