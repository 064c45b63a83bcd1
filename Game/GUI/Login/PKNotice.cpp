/*
 * Puts a modal notice in the middle of the logical screen and turns its check box into a choice
 * between playing and quitting. OnAgreeChange copies the box's state into agreed_ and swaps the
 * button's image to match; OnConfirm acts on agreed_ and closes the notice. The constructor pushes
 * the notice as a pop-up dialog, and both CloseM and the destructor pop it.
 */
#include "Game/GUI/Login/PKNotice.h"

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/LogicalScreen.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/WindowMessage.h"

PKNotice::PKNotice(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("PKNotic");
  CalSize();
  if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Btn")))
    button->AddLButtonUpCB(WndEventCB(this, &PKNotice::OnConfirm));
  if (auto* check = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("CheckBox"))) {
    check->SetCheckM(1);
    // Set by hand, because the change handler is attached further down, after SetCheckM has run.
    agreed_ = true;
    check->SetTitleM("同意自由对战");
    check->SetTextColorM(0xFFFFFFFF);
    check->SetOnCheckChange(WndEventCB(this, &PKNotice::OnAgreeChange));
  }
  if (auto* edit = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("Edit"))) {
    edit->AppendString("本游戏区为自由对战模式，遵守游戏规则可以获得更多的游戏体验");
    edit->SetEnable(false);
  }
  const LogicalScreen screen = LogicalScreen::Get();
  SetPosM(screen.width / 2 - width_ / 2, screen.height / 2 - height_ / 2);
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PushPopUpDialogM(this);
}

PKNotice::~PKNotice() {
  // Covers a notice destroyed without CloseM; after a normal close the pop has been done once
  // already.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
}

void PKNotice::CloseM() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  RDWnd2DBaseCL::CloseM();
}

void PKNotice::OnAgreeChange(EventDataD) {
  RD_TRY
  auto* check = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("CheckBox"));
  if (check == nullptr)
    return;
  agreed_ = check->GetCheckM();
  if (RDWndBaseCL* button = TryFindChildM("Btn"))
    button->SetImageID(agreed_ ? kAgreeImage : kQuitImage);
  RD_CATCH("PKNotice::OnAgreeChange")
}

// A release that arrives while the notice is closing is ignored, so the choice is acted on once.
void PKNotice::OnConfirm(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  if (agreed_)
    ClientEnvCL::Instance().pkNoticeAccepted = 1;
  else if (Wnd::MainWindow* window = Wnd::ActiveWindow())
    window->PostMessage(Wnd::kMsgDestroy, 0, 0);
  CloseM();
  RD_CATCH("PKNotice::OnConfirm")
}
