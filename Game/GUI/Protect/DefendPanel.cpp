/*
 * Shows which second-password actions apply and opens the panel for each. RefreshState derives the
 * three buttons from the flags in ClientEnvCL, and a click goes through a Toggle handler to the
 * matching panel. Those panels call RefreshDefendPanel after a success, which brings the buttons
 * up to date again.
 */
#include "Game/GUI/Protect/DefendPanel.h"

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Protect/DefendPsdPanels.h"

namespace {

// Text, colour, enabling and (when enabled) the release's handler; a button
// missing from the layout is skipped.
void SetDefendButton(DefendPanel* panel, const char* name, const char* text, bool active,
                     void (DefendPanel::*handler)(EventDataD)) {
  auto* button = dynamic_cast<RDWnd2DBaseCL*>(panel->TryFindChildM(name));
  if (button == nullptr)
    return;
  button->SetTextM(text);
  button->SetTextColorM(active ? DefendWindow::kTextColour : DefendWindow::kGreyColour);
  button->SetEnableM(active);
  if (active)
    button->AddLButtonUpCB(WndEventCB(panel, handler));
}

} // namespace

DefendPanel::DefendPanel(const std::string& name) : DefendWindow(name) {
  RefreshState();
  FinishConstruction();
}

DefendPanel::~DefendPanel() = default;

void DefendPanel::RefreshState() {
  RD_TRY
  const ClientEnvCL& env = ClientEnvCL::Instance();
  const bool hasPassword = env.propertyLock != 0;
  // Nonzero lockPasswordUnset is read as still locked. With a password set but no local player,
  // BtnUnlock stays grey while BtnRemove is active.
  const bool locked = hasPassword && HasLocalPlayer() && env.lockPasswordUnset != 0;
  // This button is active in both states; only its text and handler change with the password.
  SetDefendButton(this, "BtnSet", hasPassword ? "修改二级密码" : "设置密码保护", true,
                  hasPassword ? &DefendPanel::ToggleModifypsd : &DefendPanel::ToggleSetpsd);
  SetDefendButton(this, "BtnUnlock", "解锁二级密码", locked, &DefendPanel::ToggleUnlock);
  SetDefendButton(this, "BtnRemove", "取消密码保护", hasPassword, &DefendPanel::ToggleRemovepsd);
  RD_CATCH("DefendPanel::RefreshState")
}

void DefendPanel::RefreshDefendPanel() {
  // The cast also covers a hub that is not open: null comes through as null and nothing is
  // refreshed.
  if (auto* hub = dynamic_cast<DefendPanel*>(FindOpen(kName)))
    hub->RefreshState();
}

// Like the other handlers, it acts only when the mouse is released over the button, so dragging
// off it cancels the click.
void DefendPanel::ToggleSetpsd(EventDataD event) {
  if (ReleasedInsideSender(event))
    Toggle<DefendSetpsd>(DefendSetpsd::kName);
}

void DefendPanel::ToggleModifypsd(EventDataD event) {
  if (ReleasedInsideSender(event))
    Toggle<DefendModifypsd>(DefendModifypsd::kName);
}

void DefendPanel::ToggleUnlock(EventDataD event) {
  if (ReleasedInsideSender(event))
    Toggle<DefendUnlock>(DefendUnlock::kName);
}

void DefendPanel::ToggleRemovepsd(EventDataD event) {
  if (ReleasedInsideSender(event))
    Toggle<DefendRemovepsd>(DefendRemovepsd::kName);
}
