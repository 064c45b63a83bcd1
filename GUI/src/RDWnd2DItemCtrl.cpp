/*
 * Turns mouse events and hint drawing on a grid slot into calls on the bound record or on the
 * ShowTip hook, and leaves the slot's own picture to the image control. The record pointer may be
 * null, so it is tested before use. The slot also registers itself with the UI manager as the
 * active one and withdraws that pointer when it is deactivated or destroyed.
 */
#include "GUI/src/RDWnd2DItemCtrl.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/ItemGUIData.h"
#include "GUI/src/RDUIManagerCL.h"

RDWnd2DItemCtrl::RDWnd2DItemCtrl(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t ignored,
                                 int32_t x, int32_t y, uint32_t style)
    : RDWnd2DImageCL(name, parent, imageId, ignored, x, y, kDefaultWidth, kDefaultHeight, style) {
  DeclareToolkitUpdate(typeid(RDWnd2DItemCtrl));
}

RDWnd2DItemCtrl::~RDWnd2DItemCtrl() {
  // The manager would be left with a pointer to a dead slot if this one were still registered.
  // Another slot's registration is left alone.
  if (RDUIManagerCL* manager = RDGetUIManager(); manager != nullptr && manager->GetActiveItemCtrl() == this)
    manager->SetActiveItemCtrl(nullptr);
}

bool RDWnd2DItemCtrl::IsGUIDataLocked() const { return data_ != nullptr && data_->lock != 0; }

void RDWnd2DItemCtrl::UseGUIData() {
  RD_TRY
  if (data_ != nullptr && data_->IsValid())
    data_->Refresh();
  RD_CATCH("RDWnd2DItemCtrl::UseGUIData")
}

// ShowTip runs before the base renders, so a tip it adds to tooltips_ is already there for this
// pass.
void RDWnd2DItemCtrl::RenderHintM(ICanvas* canvas) {
  RD_TRY
  if (data_ != nullptr && tooltips_.empty())
    ShowTip();
  RDWnd2DBaseCL::RenderHintM(canvas);
  RD_CATCH("RDWnd2DItemCtrl::RenderHintM")
}

bool RDWnd2DItemCtrl::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  // With the overlay at x 110 and the slot at x 100, the image is drawn at 10, relative to the
  // slot.
  if (overlayMode_ != 0 && canvas->GetTexture(static_cast<uint32_t>(overlayImage_))) {
    // The overlay's place is given in the parent's coordinates.
    canvas->DrawImageEx(overlayX_ - x_, overlayY_ - y_, static_cast<uint32_t>(overlayImage_), 0xFFFFFFFFu, 0);
    // Drawn out before the slot's image is queued, so the overlay stays beneath it.
    canvas->SpriteFlush();
  }
  return RDWnd2DImageCL::DrawM(canvas);
  RD_CATCH("RDWnd2DItemCtrl::DrawM")
}

// Bypasses the image control's hit modes, so transparent pixels count too.
bool RDWnd2DItemCtrl::PtInWindowM(int32_t x, int32_t y) { return RDWnd2DBaseCL::PtInWindowM(x, y); }

bool RDWnd2DItemCtrl::LButtonDblClkM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  userFlag_ = 0;
  // With double-click use on, the game's mouse manager uses the entry itself.
  if (doubleClickUse_ == 0)
    RaiseEventM(GuiEvent::kItemDblClk, EventDataD(this, 0, 0, 0));
  return false;
  RD_CATCH("RDWnd2DItemCtrl::LButtonDblClkM")
}

bool RDWnd2DItemCtrl::RButtonUpM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  if (data_ != nullptr && rightClickUse_ != 0 && data_->IsValid())
    data_->Refresh();
  return false;
  RD_CATCH("RDWnd2DItemCtrl::RButtonUpM")
}

bool RDWnd2DItemCtrl::MouseInM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  slotMouseIn_ = 1;
  ShowTip();
  return false;
  RD_CATCH("RDWnd2DItemCtrl::MouseInM")
}

bool RDWnd2DItemCtrl::MouseOutM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  tooltips_.clear();
  slotMouseIn_ = 0;
  return false;
  RD_CATCH("RDWnd2DItemCtrl::MouseOutM")
}

bool RDWnd2DItemCtrl::OnActiveM(bool active) {
  RD_TRY
  RDUIManagerCL* manager = RDGetUIManager();
  if (manager == nullptr)
    return false;
  // A disabled slot that is told it is active takes the second branch: it gives up its
  // registration if it holds one.
  if (active && enabled_)
    manager->SetActiveItemCtrl(this);
  else if (manager->GetActiveItemCtrl() == this)
    manager->SetActiveItemCtrl(nullptr);
  return false;
  RD_CATCH("RDWnd2DItemCtrl::OnActiveM")
}
