/*
 * Turns clicks on the small button bar into game actions and lets its request buttons signal
 * waiting messages. The constructor loads the layout, ties named children to handlers, caches
 * three of the buttons and starts a timer. Each handler first checks that the mouse was released
 * inside the button that sent the event, then passes the work to shared rules, the main bar, the
 * scene or a seam. Apart from the cached buttons and the background image id, the bar keeps no
 * state: the message list is read anew on each timer tick.
 */
#include "Game/GUI/Hud/LittleGameMainBar.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/Hud/MainBarRules.h"
#include "Game/Seams/StateSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

// The HUD's main bar, whose handlers and toggles the button bar shares.
GameMainBar* HudMainBar() {
  // Looked up on each call instead of being stored, so no pointer to the other bar is held here.
  // Null when there is no HUD or it has no main bar, which callers must check.
  GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface();
  return hud != nullptr ? hud->GetGameMainBar() : nullptr;
}

} // namespace

LittleGameMainBar::LittleGameMainBar(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  // Must come before the binding and the lookups below, because they find the children by name and
  // the layout creates them.
  LoadHudPanelLayout(this, "LittleGameMainBar");
  Bind("Trade", &LittleGameMainBar::Trade_OnLButtonUp);
  Bind("MakeTeam", &LittleGameMainBar::MakeTeam_OnLButtonUp);
  Bind("Mail", &LittleGameMainBar::Mail_OnLButtonUp);
  Bind("Contact", &LittleGameMainBar::Contact_OnLButtonUp);
  Bind("Role", &LittleGameMainBar::Role_OnLButtonUp);
  Bind("Pakage", &LittleGameMainBar::Pakage_OnLButtonUp);
  Bind("Family", &LittleGameMainBar::Family_OnLButtonUp);
  Bind("Setting", &LittleGameMainBar::Setting_OnLButtonUp);
  Bind("Skill", &LittleGameMainBar::Skill_OnLButtonUp);
  Bind("Task", &LittleGameMainBar::Task_OnLButtonUp);
  Bind("RideHorse", &LittleGameMainBar::RideHorse_OnLButtonUp);
  Bind("ShowPlayer", &LittleGameMainBar::ShowPlayer_OnLButtonUp);
  Bind("Shop", &LittleGameMainBar::Shop_OnLButtonUp);
  // Bind accepts any RDWnd2DBaseCL, but these casts need a real RDWnd2DButtonCL. A child of
  // another window class keeps its click handler while its pointer here stays null.
  tradeButton_ = dynamic_cast<RDWnd2DButtonCL*>(Child("Trade"));
  teamButton_ = dynamic_cast<RDWnd2DButtonCL*>(Child("MakeTeam"));
  mailButton_ = dynamic_cast<RDWnd2DButtonCL*>(Child("Mail"));
  AddTimer(GetHandle(), kShineInterval, [this](uint32_t) { OnShineTimer(); });
}

LittleGameMainBar::~LittleGameMainBar() = default;

// Null both when no child has the name and when the child is of another window class, so callers
// need a single test.
RDWnd2DBaseCL* LittleGameMainBar::Child(const char* name) { return dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(name)); }

void LittleGameMainBar::Bind(const char* name, void (LittleGameMainBar::*handler)(EventDataD)) {
  // Every button is optional: a layout without one still makes the bar.
  if (RDWnd2DBaseCL* button = Child(name))
    button->AddLButtonUpCB(WndEventCB(this, handler));
}

// An id is kept only if the canvas gives a texture for it, so a nonzero imageId_ had a texture
// when it was set. On failure the id becomes 0 but the window keeps its former size; on success a
// 60 x 400 texture makes the window 60 x 400.
void LittleGameMainBar::SetImageID(uint32_t id) {
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr && id != 0 ? canvas->GetTexture(id) : RDSmartPtr<ITexture>();
  if (!texture) {
    imageId_ = 0;
    return;
  }
  imageId_ = id;
  SetSizeM(texture->GetWidth(), texture->GetHeight());
}

bool LittleGameMainBar::DrawM(ICanvas* canvas) {
  if (canvas != nullptr && imageId_ != 0) {
    // The canvas's origin stands at the bar's corner while it draws.
    canvas->DrawImage(0, 0, imageId_, 0);
    // Flushed before the base class draws, so that the queued background cannot end up over the
    // children.
    canvas->SpriteFlush();
  }
  return RDWnd2DBaseCL::DrawM(canvas);
}

// The shine follows the list's count and not the clicks: three waiting mails give 1, and the first
// tick after the last one is gone gives 0. Handlers therefore need not switch it off.
void LittleGameMainBar::OnShineTimer() {
  RequestMsgList* list = RequestMsgList::GetInstance();
  if (mailButton_ != nullptr)
    mailButton_->SetShine(list->Count(MainBarRules::kMailKey) != 0 ? 1 : 0);
  if (tradeButton_ != nullptr)
    tradeButton_->SetShine(list->Count(MainBarRules::kTradeKey) != 0 ? 1 : 0);
  if (teamButton_ != nullptr)
    teamButton_->SetShine(list->Count(MainBarRules::kTeamKey) != 0 ? 1 : 0);
}

void LittleGameMainBar::Trade_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::RunTradeRequests(tradeButton_);
}

void LittleGameMainBar::MakeTeam_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::RunTeamRequests(teamButton_);
}

void LittleGameMainBar::Mail_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::RunMail(mailButton_);
}

// Goes straight to the friend window's own toggle instead of ToggleForm, and is the only handler
// here with its own catch.
void LittleGameMainBar::Contact_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    Seams::State().CFriendDataMgr_ToggleFriendWindow();
  RD_CATCH("LittleGameMainBar::Contact_OnLButtonUp")
}

void LittleGameMainBar::ShowPlayer_OnLButtonUp(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  if (GameMainBar* bar = HudMainBar())
    bar->ToggleShowPlayer();
}

void LittleGameMainBar::Role_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::RoleEquiment);
}

void LittleGameMainBar::Pakage_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::Package);
}

void LittleGameMainBar::Family_OnLButtonUp(EventDataD event) {
  // The order matters: the family check runs only for a completed click, and the window toggles
  // only if that check passes.
  if (ReleasedInsideSender(event) && Seams::State().CFamilyDataMgr_CheckHasFamily(true))
    MainBarRules::ToggleForm(GUIFormWindow::FamilyWnd);
}

void LittleGameMainBar::Setting_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::SystemSet);
}

void LittleGameMainBar::Skill_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::RoleSkill);
}

void LittleGameMainBar::Task_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::QuestDlg);
}

void LittleGameMainBar::RideHorse_OnLButtonUp(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  // Without a scene or a player in it the click does nothing. The smart pointer holds the player
  // for the length of the call.
  if (GameSence* scene = GameSence::Instance())
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf())
      self->RideHorse();
}

void LittleGameMainBar::Shop_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::GameMall);
}
