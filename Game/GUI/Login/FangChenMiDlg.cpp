/*
 * Loads the notice from its layout and hands the button's release to the form manager, which does
 * the closing. A layout without that button still gives a window, with no handler bound.
 */
#include "Game/GUI/Login/FangChenMiDlg.h"

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"

FangChenMiDlg::FangChenMiDlg(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("FangChenMiDlg");
  CalSize();
  SetStyleM(256);
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &FangChenMiDlg::OnClose));
}

FangChenMiDlg::~FangChenMiDlg() = default;

// Every release on the button closes the notice, wherever it ends.
void FangChenMiDlg::OnClose(EventDataD) { GUIFormManager::GetInstance()->CloseFangChenMiDlg(); }
