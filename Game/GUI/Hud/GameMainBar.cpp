/*
 * Runs the main bar of the heads-up display: gauges, buttons, request notices and the way out of
 * the game. Role values take two paths: DrawM reads HP and MP for the gauges on each draw, while
 * UpdataRoleProperty writes hints, level, weight and experience when called. A timer polls the
 * request list and makes buttons shine. The button handlers test where the mouse was released and
 * then mostly hand on to MainBarRules or a seam. Leaving has two stages: BeginQuitGame or
 * BeginQuitToLogin opens the confirm panel, whose destructor later calls QuitGame or QuitToLogin.
 */
#include "Game/GUI/Hud/GameMainBar.h"

#include <algorithm>
#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/CampaignLeft.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/Hud/MainBarRules.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Game/Shell/GameMain.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/WindowMessage.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

namespace {

using namespace RoleAttributeIds;

constexpr uint32_t kLevelEditStyle = 0x400000;
constexpr int32_t kLevelEditShift = 6;
constexpr int32_t kStripLeft = 269;
constexpr int32_t kStripTop = 63;
constexpr int32_t kStripStep = 16;
constexpr int32_t kStripUnused = 565;
constexpr int32_t kExpMargin = 531;
constexpr uint32_t kStateSrcBlend = 19;
constexpr uint32_t kStateDestBlend = 20;
constexpr uint32_t kBlendOne = 2;
constexpr int32_t kOverweightDx = 23;
constexpr int32_t kOverweightDy = 21;
constexpr int32_t kLeaveLuaEvent = 51;
constexpr uint8_t kExitQuit = 1;
constexpr uint8_t kExitToRoleList = 2;
constexpr int kExtExperience = 0;

// Null while there is no scene, no own player or no property. The pointer leads into the player's
// own property, so callers fetch it anew each time and do not keep it.
SRoleProp* LocalProp() {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  return property != nullptr ? &property->GetProp() : nullptr;
}

// The empty part of a gauge filled from the bottom: 1 - value / maximum in
// [0, 1]; a maximum of 0 leaves the gauge empty.
float GaugeTop(int32_t value, int32_t maximum) {
  if (maximum <= 0)
    return 1.0f;
  // 30 of 120 gives 0.75, so the top three quarters stay empty; a value above the maximum would go
  // below 0 and is clamped to a full gauge.
  return std::clamp(1.0f - float(value) / float(maximum), 0.0f, 1.0f);
}

// Relies on the four state pictures having consecutive ids, starting at first.
void SetStateImages(RDWnd2DButtonCL* button, uint32_t first) {
  for (int32_t state = 0; state < 4; ++state)
    button->SetStateImageM(state, first + uint32_t(state));
}

std::string FormatPair(const char* format, int32_t a, int32_t b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

} // namespace

// The index ties a name to its places in rightHand_ and layoutPos_; these children keep their
// distance from the screen's right edge. With fewer names than kRightHandCount the remaining
// entries would be null and reach Child.
const char* const GameMainBar::kRightHandNames[kRightHandCount] = {
    "GUI_3", "MakeTeam",     "Trade",        "Contact", "Setting", "Pakage", "Role",       "Skill",    "Family",
    "Mail",  "PlayerWeight", "QuiteToLogin", "Quite",   "Shop",    "Task",   "ShowPlayer", "RideHorse"};

GameMainBar::GameMainBar(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  designWidth_ = kDesignWidth;
  LoadHudPanelLayout(this, "GameMainBar");

  Bind("Contact", &GameMainBar::Contact_OnLButtonUp);
  Bind("Trade", &GameMainBar::Trade_OnLButtonUp);
  Bind("MakeTeam", &GameMainBar::MakeTeam_OnLButtonUp);
  Bind("Mail", &GameMainBar::Mail_OnLButtonUp);
  tradeButton_ = dynamic_cast<RDWnd2DButtonCL*>(Child("Trade"));
  teamButton_ = dynamic_cast<RDWnd2DButtonCL*>(Child("MakeTeam"));
  mailButton_ = dynamic_cast<RDWnd2DButtonCL*>(Child("Mail"));

  for (const char* magic : {"TeamMagic", "TradeMagic"}) {
    RDWnd2DBaseCL* animation = Child(magic);
    if (animation == nullptr)
      continue;
    // Hidden until FollowRequests finds a waiting request. The animations lie centred over their
    // buttons, so they take no messages themselves.
    animation->SetVisibleM(false);
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(animation))
      image->SetCheckPoint(0);
    animation->SetMsgEnableM(0);
  }
  teamMagic_ = Child("TeamMagic");
  tradeMagic_ = Child("TradeMagic");

  Bind("Role", &GameMainBar::Role_OnLButtonUp);
  Bind("Pakage", &GameMainBar::Pakage_OnLButtonUp);
  Bind("Family", &GameMainBar::Family_OnLButtonUp);
  Bind("Setting", &GameMainBar::Setting_OnLButtonUp);
  Bind("Skill", &GameMainBar::Skill_OnLButtonUp);
  Bind("Task", &GameMainBar::Task_OnLButtonUp);

  showPlayer_ = dynamic_cast<RDWnd2DButtonCL*>(Child("ShowPlayer"));
  if (showPlayer_ != nullptr) {
    // The param is the toggle's state, 1 while other players are shown; ToggleShowPlayer flips it.
    showPlayer_->SetParam(1);
    SetStateImages(showPlayer_, kShowPlayerShown);
    Bind("ShowPlayer", &GameMainBar::ShowPlayer_OnLButtonUp);
  }
  rideHorse_ = dynamic_cast<RDWnd2DButtonCL*>(Child("RideHorse"));
  if (rideHorse_ != nullptr) {
    SetStateImages(rideHorse_, kRideOnFoot);
    Bind("RideHorse", &GameMainBar::RideHorse_OnLButtonUp);
  }
  Bind("Quite", &GameMainBar::Quite_OnLButtonUp);
  Bind("QuiteToLogin", &GameMainBar::QuiteToLogin_OnLButtonUp);
  Bind("Shop", &GameMainBar::Shop_OnLButtonUp);

  level_ = Child("PlayerLevelEdit");
  if (level_ != nullptr) {
    level_->SetStyleM(kLevelEditStyle);
    level_->SetTextM("1");
    level_->SetEnableM(false);
    auto* edit = static_cast<RDWnd2DBaseCL*>(level_);
    edit->SetPosM(edit->GetPosM().x + kLevelEditShift, edit->GetPosM().y);
  }
  hp_ = dynamic_cast<RDWnd2DImageCL*>(Child("PlayerHP"));
  mp_ = dynamic_cast<RDWnd2DImageCL*>(Child("PlayerMP"));
  weight_ = dynamic_cast<RDWnd2DImageCL*>(Child("PlayerWeight"));
  exp_ = dynamic_cast<RDWnd2DImageCL*>(Child("PlayerEXP"));

  // The layout places are stored before UpdataScreenSize first moves anything, because it computes
  // from them each time.
  for (int32_t i = 0; i < kRightHandCount; ++i) {
    rightHand_[i] = Child(kRightHandNames[i]);
    if (rightHand_[i] != nullptr)
      layoutPos_[i] = rightHand_[i]->GetPosM();
  }
  UpdataScreenSize();

  AddTimer(GetHandle(), kNoticeInterval, [this](uint32_t) { OnNoticeTimer(); });
  // Filled at once, so that with a player already present the bar does not show level 1 until the
  // next property change.
  UpdataRoleProperty();
  RD_CATCH("GameMainBar::GameMainBar")
}

GameMainBar::~GameMainBar() {
  RD_TRY
  DelTimer(GetHandle());
  // Undoes the constructor's registration; otherwise the observer manager would be left with a
  // pointer to a destroyed bar.
  ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this);
  RD_CATCH_IN_DESTRUCTOR("GameMainBar::~GameMainBar")
}

// A missing child and one of another type both come back null.
RDWnd2DBaseCL* GameMainBar::Child(const char* name) { return dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(name)); }

void GameMainBar::Bind(const char* name, void (GameMainBar::*handler)(EventDataD)) {
  // Every button is optional: a layout without one still makes the bar.
  if (RDWnd2DBaseCL* button = Child(name))
    button->AddLButtonUpCB(WndEventCB(this, handler));
}

void GameMainBar::UpdataScreenSize() {
  RD_TRY
  const int32_t dx = LogicalScreen::Get().width - designWidth_;
  // Starting from layoutPos_ and not from the current place keeps repeated calls from adding up.
  // On a screen 256 wider than the design width a child at x 700 goes to 956.
  for (int32_t i = 0; i < kRightHandCount; ++i)
    if (rightHand_[i] != nullptr)
      rightHand_[i]->SetPosM(layoutPos_[i].x + dx, layoutPos_[i].y);
  RD_CATCH("GameMainBar::UpdataScreenSize")
}

bool GameMainBar::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return true;
  const int32_t width = LogicalScreen::Get().width;
  // A width of 1024 leaves 459: 28 whole steps plus one make 29 tiles, from x 269 to 717, and the
  // remainder of 11 adds one more at 733. On a screen so narrow that n is 0 or less the loop draws
  // none.
  const int32_t n = (width - kStripUnused) / kStripStep + 1;
  const int32_t rest = (width - kStripUnused) % kStripStep;
  // The canvas's origin stands at the bar's corner while it draws.
  for (int32_t i = 0; i < n; ++i)
    canvas->DrawImage(kStripLeft + kStripStep * i, kStripTop, kStripTile, 0);
  if (n >= 0 && rest != 0)
    canvas->DrawImage(kStripLeft + kStripStep * n, kStripTop, kStripTile, 0);
  // Sends the strip out before the base class draws, so that what the base class draws comes over
  // it.
  canvas->SpriteFlush();
  if (const SRoleProp* prop = LocalProp()) {
    if (hp_ != nullptr)
      hp_->SetShowRate(0.0f, 1.0f, GaugeTop(prop->attributes[kAttrHp], prop->attributes[kAttrMaxHp]), 1.0f);
    if (mp_ != nullptr)
      mp_->SetShowRate(0.0f, 1.0f, GaugeTop(prop->attributes[kAttrMp], prop->attributes[kAttrMaxMp]), 1.0f);
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("GameMainBar::DrawM")
}

void GameMainBar::DrawPostM(ICanvas* canvas) {
  RD_TRY
  const SRoleProp* prop = LocalProp();
  if (canvas == nullptr || prop == nullptr || weight_ == nullptr)
    return;
  if (prop->attributes[kAttrWeight] <= prop->attributes[kAttrMaxWeight])
    return;
  const RDPoint at = weight_->GetPosM();
  // Both factors at one add the picture to what lies beneath. Each pushed state has to be popped
  // again, or later drawing would blend this way too.
  canvas->PushRenderState(kStateSrcBlend, kBlendOne);
  canvas->PushRenderState(kStateDestBlend, kBlendOne);
  canvas->DrawImage(at.x - kOverweightDx, at.y - kOverweightDy, kOverweight, 0);
  canvas->PopRenderState(kStateSrcBlend);
  canvas->PopRenderState(kStateDestBlend);
  RD_CATCH("GameMainBar::DrawPostM")
}

void GameMainBar::CentreAnimation(RDWnd2DBaseCL* animation, RDWnd2DButtonCL* button) {
  if (animation == nullptr || button == nullptr || !animation->IsVisibleM())
    return;
  const RDSize m = animation->GetSizeM();
  const RDSize b = button->GetSizeM();
  const RDPoint at = button->GetPosM();
  // Centred on the button, then nudged by -3 and 2: a 60 by 60 animation on a 40 by 40 button at
  // 100, 50 goes to 87, 42.
  animation->SetPosM(at.x - (m.width - b.width) / 2 - 3, at.y - (m.height - b.height) / 2 + 2);
}

// The centring is repeated on every update because the buttons shift with the screen width, while
// the animations are not among kRightHandNames.
void GameMainBar::UpDatedataM() {
  RD_TRY
  CentreAnimation(teamMagic_, teamButton_);
  CentreAnimation(tradeMagic_, tradeButton_);
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("GameMainBar::UpDatedataM")
}

void GameMainBar::UpdataRoleProperty() {
  RD_TRY
  const SRoleProp* prop = LocalProp();
  if (prop == nullptr)
    return;
  const int32_t* a = prop->attributes;
  if (hp_ != nullptr)
    hp_->SetHint(FormatPair("%d/%d", a[kAttrHp], a[kAttrMaxHp]));
  if (mp_ != nullptr)
    mp_->SetHint(FormatPair("%d/%d", a[kAttrMp], a[kAttrMaxMp]));
  if (level_ != nullptr)
    level_->SetTextM(std::to_string(a[kAttrLevel]));
  if (weight_ != nullptr) {
    const int32_t weight = a[kAttrWeight], limit = a[kAttrMaxWeight];
    // 50 of 200 gives 0.25 and leaves the top 0.75 hidden; an overweight load stops at a full
    // gauge, and a limit of 0 also shows full instead of dividing by it.
    const float full = limit == 0 ? 1.0f : std::min(float(weight) / float(limit), 1.0f);
    weight_->SetAddBlend(0);
    weight_->SetImageID(kWeightGauge);
    weight_->SetShowRate(0.0f, 1.0f, 1.0f - full, 1.0f);
    weight_->SetHint(FormatPair("负重：%d/%d", weight, limit));
  }
  if (exp_ == nullptr)
    return;
  DBTable* roles = CDBManager::Instance() != nullptr ? CDBManager::Instance()->GetRoleTable() : nullptr;
  const RoleRecord* record = roles != nullptr ? roles->FindByKeys<RoleRecord>(a[kAttrLevel], a[kAttrJob]) : nullptr;
  if (record == nullptr)
    return;
  const int64_t need = record->UpgradeExp;
  const int64_t experience = prop->extAttributes[kExtExperience];
  // A level without a need (the last one) shows a full bar at 0 %.
  const float filled = need <= 0 ? 1.0f : std::min(float(double(experience) / double(need)), 1.0f);
  // 500 of 2000 fills a quarter and reads 25.00%. The bar stops at full, the percentage does not:
  // 2500 of 2000 reads 125.00%.
  const double percent = need <= 0 ? 0.0 : double(experience) * 100.0 / double(need);
  exp_->SetSizeM(LogicalScreen::Get().width - kExpMargin, exp_->GetSizeM().height);
  exp_->SetShowRate(0.0f, filled, 0.0f, 1.0f);
  char hint[96];
  std::snprintf(hint, sizeof hint, "经验：%0.2f%%", percent);
  exp_->SetHint(hint);
  RD_CATCH("GameMainBar::UpdataRoleProperty")
}

void GameMainBar::FollowRequests(const char* key, RDWnd2DButtonCL* button, const char* animation) {
  const bool waiting = RequestMsgList::GetInstance()->Count(key) != 0;
  if (button != nullptr)
    button->SetShine(waiting ? 1 : 0);
  RDWnd2DBaseCL* magic = Child(animation);
  // Started just when hidden, so an animation already running is not started again at each tick of
  // the timer.
  if (waiting) {
    if (magic != nullptr && !magic->IsVisibleM())
      Tools::EnableAnimate(this, animation, true);
  } else {
    Tools::EnableAnimate(this, animation, false);
  }
}

// Mail is handled apart from trade and team because it has no animation.
void GameMainBar::OnNoticeTimer() {
  RD_TRY
  if (mailButton_ != nullptr)
    mailButton_->SetShine(RequestMsgList::GetInstance()->Count(MainBarRules::kMailKey) != 0 ? 1 : 0);
  FollowRequests(MainBarRules::kTradeKey, tradeButton_, "TradeMagic");
  FollowRequests(MainBarRules::kTeamKey, teamButton_, "TeamMagic");
  RD_CATCH("GameMainBar::OnNoticeTimer")
}

// Button and scene change together, with opposite values: param 1 goes with hide 0. Without the
// button neither changes.
void GameMainBar::ToggleShowPlayer() {
  if (showPlayer_ == nullptr)
    return;
  const bool shown = showPlayer_->GetParam() != 0;
  showPlayer_->SetParam(shown ? 0 : 1);
  SetStateImages(showPlayer_, shown ? kShowPlayerHidden : kShowPlayerShown);
  if (GameSence* scene = GameSence::Instance())
    scene->SetHideOtherPlayers(shown ? 1 : 0);
}

// Also relies on consecutive ids, in the order normal, over, down, disabled.
void GameMainBar::SetRideHorseState(bool riding) {
  const uint32_t first = riding ? kRideRiding : kRideOnFoot;
  SetRideHorseImages(first, first + 1, first + 2, first + 3);
}

void GameMainBar::SetRideHorseImages(uint32_t normal, uint32_t over, uint32_t down, uint32_t disabled) {
  if (rideHorse_ == nullptr)
    return;
  rideHorse_->SetStateImageM(0, normal);
  rideHorse_->SetStateImageM(1, over);
  rideHorse_->SetStateImageM(2, down);
  rideHorse_->SetStateImageM(3, disabled);
}

// Needs the display and its skill bar still in place, so callers run it before the windows are
// closed; without them it does nothing.
void GameMainBar::UploadSkillBar() {
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface();
  if (hud == nullptr)
    return;
  if (SkillBar* bar = hud->GetSkillBar())
    windows.SkillBar_UploadSlots(bar);
}

// True when a living panel took the mode. The mode decides what the panel's destructor calls after
// a confirmation: 1 leads to QuitGame, 0 to QuitToLogin. The game is not left yet at this point,
// and the player may still turn back.
bool GameMainBar::ShowLeavePanel(int32_t mode) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowCampaignLeft();
  CampaignLeft* panel = forms->GetCampaignLeft();
  if (panel == nullptr || !panel->IsAliveM())
    return false;
  Seams::RoleWindows().CampaignLeft_SetExitMode(panel, mode);
  return true;
}

// The web boxes and the skill bar are dealt with here, before the question, since QuitGame does
// neither; QuitToLogin does both itself, so BeginQuitToLogin need not.
bool GameMainBar::BeginQuitGame() {
  Seams::WebView().GWebBoxMgr_ClearWebBox();
  UploadSkillBar();
  return ShowLeavePanel(1);
}

void GameMainBar::BeginQuitToLogin() { ShowLeavePanel(0); }

// Runs once the player has confirmed. The window is told by a posted message, which is handled
// after this call has returned and not from within the panel's destructor that made the call.
void GameMainBar::QuitGame(EventDataD) {
  GUIFormManager::GetInstance()->CloseAllSenceGUI();
  Seams::State().ItemGUIDataStore_ResetAll(false);
  CNetMgr::GetInstance()->Disconnect(nullptr);
  if (Wnd::MainWindow* window = Wnd::ActiveWindow())
    window->PostMessage(Wnd::kMsgDestroy, 0, 0);
}

// The order matters: the skill bar is uploaded before the leave request goes out, and both happen
// before the windows close. Unlike QuitGame it does not disconnect, as the server is asked for the
// way back to the role list. After CloseAllSenceGUI no member is touched, in case the bar goes
// with the windows.
void GameMainBar::QuitToLogin(EventDataD) {
  Seams::WebView().GWebBoxMgr_ClearWebBox();
  UploadSkillBar();
  Seams::State().ItemGUIDataStore_ResetAll(false);
  CClientGS::ExitGSReq leave{};
  leave.exitKind = kExitToRoleList;
  CNetMgr::GetInstance()->SendPkg(&leave);
  if (!CMagicTemplateManagerCL::Instance().IsLoaded())
    CMagicTemplateManagerCL::EnsureLoaded(false);
  CMagicManagerCL::GetManager().Clear();
  CSoundManagerCL::Instance()->StopAllSounds();
  if (GameSence* scene = GameSence::Instance())
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf())
      self->OnQuiteGame();
  GameMain::GetInstance()->FireLuaEvent(kLeaveLuaEvent);
  GUIFormManager::GetInstance()->CloseAllSenceGUI();
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.exitPending = 1;
  env.inGame = 0;
  env.gameServerEntered = 0;
}

// A button pressed here but released elsewhere does nothing; the handlers below keep the same rule
// through ReleasedInsideSender.
void GameMainBar::Contact_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    Seams::State().CFriendDataMgr_ToggleFriendWindow();
  RD_CATCH("GameMainBar::Contact_OnLButtonUp")
}

void GameMainBar::Trade_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    MainBarRules::RunTradeRequests(tradeButton_);
  RD_CATCH("GameMainBar::Trade_OnLButtonUp")
}

void GameMainBar::MakeTeam_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    MainBarRules::RunTeamRequests(teamButton_);
  RD_CATCH("GameMainBar::MakeTeam_OnLButtonUp")
}

void GameMainBar::Mail_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::RunMail(mailButton_);
}

void GameMainBar::Role_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::RoleEquiment);
}

void GameMainBar::Pakage_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::Package);
}

// The family check runs after the release test has passed, so a drag off the button does not
// trigger it.
void GameMainBar::Family_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event) && Seams::State().CFamilyDataMgr_CheckHasFamily(true))
    MainBarRules::ToggleForm(GUIFormWindow::FamilyWnd);
}

void GameMainBar::Setting_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::SystemSet);
}

void GameMainBar::Skill_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::RoleSkill);
}

void GameMainBar::Task_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::QuestDlg);
}

void GameMainBar::ShowPlayer_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    ToggleShowPlayer();
}

// The pictures are not changed here: SetRideHorseState sets them from the riding state it is
// given.
void GameMainBar::RideHorse_OnLButtonUp(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  if (GameSence* scene = GameSence::Instance())
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf())
      self->RideHorse();
}

// Leads to the confirm panel, not straight out of the game.
void GameMainBar::Quite_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    BeginQuitGame();
}

void GameMainBar::QuiteToLogin_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    BeginQuitToLogin();
}

void GameMainBar::Shop_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    MainBarRules::ToggleForm(GUIFormWindow::GameMall);
  RD_CATCH("GameMainBar::Shop_OnLButtonUp")
}
