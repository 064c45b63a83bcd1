#include "Game/Data/Tools.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"

namespace Tools {

void ModifyWndProperty(RDWnd2DBaseCL* wnd, int32_t flags, int32_t x, int32_t y, int32_t width, int32_t height) {
  RD_TRY
  if (wnd == nullptr)
    return;
  if ((flags & kWndDrag) != 0)
    wnd->SetDragable();
  if ((flags & kWndCloseByESC) != 0)
    wnd->SetCloseByESCM(true);
  if ((flags & kWndMove) != 0)
    wnd->SetPosM(x, y);
  if (RDWndBaseCL* background = wnd->TryFindChildM("GUI_2"))
    background->SetMsgEnableM(0);
  if ((flags & kWndModal) != 0)
    if (RDUIManagerCL* manager = RDGetUIManager())
      manager->PushPopUpDialogM(wnd);
  if ((flags & kWndSize) != 0)
    wnd->SetSizeM(width, height);
  wnd->UpDatedataM();
  RD_CATCH("Tools::ModifyWndProperty")
}

} // namespace Tools
