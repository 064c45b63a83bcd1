#include "Game/GUI/Hud/CampaignLeft.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/LogicalScreen.h"

namespace {
constexpr uint32_t kCampaignLeftFlags = 256;
} // namespace

CampaignLeft::CampaignLeft(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout("CampaignLeft");
  CalSize();
  SetStyleM(kCampaignLeftFlags);
  const LogicalScreen screen = LogicalScreen::Get();
  SetPosM((screen.width - width_) / 2, (screen.height - height_) / 3);
  if (auto* exit = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ExitGame")))
    exit->AddLButtonUpCB(WndEventCB(this, &CampaignLeft::OnExitGame));
  for (const char* stay : {"ReturnGame", "CloseBtn"})
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(stay)))
      button->AddLButtonUpCB(WndEventCB(this, &CampaignLeft::OnReturnGame));
  if (RDWndBaseCL* background = TryFindChildM("GUI_2"))
    background->SetMsgEnableM(0);
}

CampaignLeft::~CampaignLeft() {
  RD_TRY
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->CloseCampaignLeft();
  WindowPattern::PlayCloseSound();
  if (!exitConfirmed_)
    return;
  GameMainInterface* hud = forms->GetGameMainInterface();
  GameMainBar* bar = hud != nullptr ? hud->GetGameMainBar() : nullptr;
  if (bar == nullptr)
    return;
  if (exitMode_ != 0)
    bar->QuitGame(EventDataD());
  else
    bar->QuitToLogin(EventDataD());
  RD_CATCH_IN_DESTRUCTOR("CampaignLeft::~CampaignLeft")
}

void CampaignLeft::SetExitMode(int32_t mode) {
  exitMode_ = mode;
  if (auto* exit = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("ExitGame")))
    exit->SetImageID(mode != 0 ? kExitImageQuit : kExitImageToRoleList);
}

void CampaignLeft::OnExitGame(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  exitConfirmed_ = true;
  GUIFormManager::GetInstance()->CloseCampaignLeft();
  RD_CATCH("CampaignLeft::OnExitGame")
}

void CampaignLeft::OnReturnGame(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  GUIFormManager::GetInstance()->CloseCampaignLeft();
  RD_CATCH("CampaignLeft::OnReturnGame")
}
