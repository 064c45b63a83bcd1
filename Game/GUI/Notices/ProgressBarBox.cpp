/*
 * Puts a centred wait box on the pop-up stack when it is constructed and takes it off when it
 * closes. It runs no timer and closes only when told to.
 */
#include "Game/GUI/Notices/ProgressBarBox.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/GUI/LogicalScreen.h"

ProgressBarBox::ProgressBarBox(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout("ProgressBarBox");
  CalSize();
  duration_ = 0;
  startTime_ = 0;
  if (RDWndBaseCL* progress = TryFindChildM("ProgressEdit"))
    progress->SetEnableM(false);
  if (auto* edit = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("BoxEdit")))
    edit->SetEnable(false);
  const LogicalScreen screen = LogicalScreen::Get();
  // Each half is rounded down by itself: width 301 on a screen of 1023 gives 511 - 150 = 361.
  SetPosM(screen.width / 2 - width_ / 2, screen.height / 2 - height_ / 2);
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PushPopUpDialogM(this);
}

// Covers a box destroyed without CloseM, which would otherwise stay on the manager's stack as a
// dangling pointer.
ProgressBarBox::~ProgressBarBox() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
}

void ProgressBarBox::UpDatedataM() { RDWnd2DBaseCL::UpDatedataM(); }

void ProgressBarBox::CloseM() {
  // Input is free at once, not only when the box is released.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  RDWnd2DBaseCL::CloseM();
}

// Adds to what is already shown, so a second call does not replace the first text.
void ProgressBarBox::SetText(const std::string& text) {
  RD_TRY
  if (auto* edit = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("BoxEdit")))
    edit->AppendString(text.c_str());
  RD_CATCH("ProgressBarBox::SetText")
}
