#include "Game/GUI/Family/FamilyDialogFrame.h"

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/GUI/LogicalScreen.h"

namespace {

constexpr uint32_t kFamilyDialogStyle = 256;
constexpr int32_t kFamilyDialogX = 50;
constexpr int32_t kFamilyDialogY = 30;
constexpr int32_t kFreeSpacePercent = 2;

} // namespace

namespace FamilyDialogFrame {

void Open(RDWnd2DBaseCL* wnd) {
  WindowPattern::PlayOpenSound();
  wnd->LoadLayout(wnd->GetNameM());
  wnd->CalSize();
  wnd->SetStyleM(kFamilyDialogStyle);
  // Opened by a button of the family window, which the press marked to be
  // raised on the next update: marked too, the dialog is raised after it
  // and lies on top instead of behind it.
  wnd->OnBringTopM();
  Tools::ModifyWndProperty(wnd, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  if (RDWndBaseCL* frame = wnd->TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  Place(wnd);
}

void Place(RDWnd2DBaseCL* wnd) {
  const RDSize size = wnd->GetSizeM();
  int32_t x = wnd->GetPosM().x;
  int32_t y = wnd->GetPosM().y;
  if (WndPosMgr::GetInstance()->GetWndPos(wnd->GetNameM(), x, y, size.width, size.height, kFamilyDialogX,
                                          kFamilyDialogY, kFreeSpacePercent) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = (screen.width - size.width) / 2;
    y = (screen.height - size.height) / 3;
  }
  wnd->SetPosM(x, y);
}

void Close(RDWnd2DBaseCL* wnd) {
  WindowPattern::StorePlace(wnd);
  WindowPattern::PlayCloseSound();
}

} // namespace FamilyDialogFrame
