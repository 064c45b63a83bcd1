/*
 * Leads a click on the icon to the password panel that fits the current login state. The state is
 * read from ClientEnvCL at each click rather than kept, so the target follows changes made while
 * the icon is shown.
 */
#include "Game/GUI/Protect/DefendIcon.h"

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/Protect/DefendPanel.h"
#include "Game/GUI/Protect/DefendPsdPanels.h"

DefendIcon::DefendIcon(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "DefendIcon");
  CalSize();
  if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("BtnDefend"))) {
    button->SetShine(1);
    button->AddLButtonUpCB(WndEventCB(this, &DefendIcon::OnClick));
  }
}

DefendIcon::~DefendIcon() = default;

std::string DefendIcon::GetTarget() {
  const ClientEnvCL& env = ClientEnvCL::Instance();
  // Tested first: without a password the lock flag has no say.
  if (env.propertyLock == 0)
    return DefendSetpsd::kName;
  if (DefendWindow::HasLocalPlayer() && env.lockPasswordUnset != 0)
    return DefendUnlock::kName;
  return {};
}

void DefendIcon::OnClick(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const std::string target = GetTarget();
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  // With nothing to lead to, the click removes the icon instead.
  if (target.empty() || desktop == nullptr) {
    CloseM();
    return;
  }
  if (target == DefendSetpsd::kName)
    DefendWindow::Toggle<DefendSetpsd>(DefendSetpsd::kName);
  else
    DefendWindow::Toggle<DefendUnlock>(DefendUnlock::kName);
  RD_CATCH("DefendIcon::OnClick")
}

void DefendIcon::CloseM() {
  // A second close stops here, so the display is told once.
  if (!IsAliveM())
    return;
  // The display drops its pointer before the base close, so it never holds a closed icon.
  if (GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface())
    hud->ForgetDefendIcon(this);
  RDWnd2DBaseCL::CloseM();
}
