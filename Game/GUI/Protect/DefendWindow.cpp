/*
 * Holds the construction, placing and closing that the second-password windows have in common. The
 * base constructor runs before any derived one, so the layout, the position and the closing
 * buttons are ready when a derived constructor looks up its own controls. The static helpers use
 * only the desktop and the scene and need no window.
 */
#include "Game/GUI/Protect/DefendWindow.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/GUI/LogicalScreen.h"
#include "GameBaseLib/Scene/GameSence.h"

DefendWindow::DefendWindow(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(kTopStyle);
  int32_t x = GetPosM().x;
  int32_t y = GetPosM().y;
  const RDSize size = GetSizeM();
  // x and y go in as the layout's own position and are replaced on either path when the store
  // answers 0. A 1000 x 500 screen then gives 230, 100.
  if (WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, size.width, size.height, kDefaultXPercent, kDefaultYPercent,
                                          1) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = int32_t(screen.width * 0.23);
    y = int32_t(screen.height * 0.2);
  }
  SetPosM(x, y);
  for (const char* button : {"Close", "Cancel"})
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(button)))
      wnd->AddLButtonUpCB(WndEventCB(this, &DefendWindow::OnClose));
  for (const char* still : {"GUI_2", "GUI_3", "ImgPassword", "ImgPasswordC", "ImgPasswordO"})
    if (RDWndBaseCL* wnd = TryFindChildM(still))
      wnd->SetMsgEnableM(0);
}

DefendWindow::~DefendWindow() {
  RD_TRY
  WindowPattern::StorePlace(this);
  RD_CATCH_IN_DESTRUCTOR("DefendWindow::~DefendWindow")
}

void DefendWindow::FinishConstruction() { SetShowEffect(true); }

void DefendWindow::OnClose(EventDataD event) {
  if (ReleasedInsideSender(event))
    CloseM();
}

bool DefendWindow::HasLocalPlayer() { return bool(GameSence::Instance()->GetPlayerSelf()); }

RDWndBaseCL* DefendWindow::FindOpen(const std::string& name) {
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  RDWndBaseCL* child = desktop != nullptr ? desktop->TryFindChildM(name) : nullptr;
  // A child still listed but no longer alive counts as not open, so Toggle makes a new window
  // instead of closing the old one twice.
  return child != nullptr && child->IsAliveM() ? child : nullptr;
}
