/*
 * Builds the system menu from its layout, places it on the screen and ties its buttons to handlers
 * that open other windows or leave the game. The constructor asks WndPosMgr for a place under the
 * window's name and the destructor stores the last place under that name, so the name must stay
 * the same between openings. Each handler first checks that the button was released inside its
 * sender. Closing and the game settings go through GUIFormManager, while the video and audio pages
 * are made here as children of the menu.
 */
#include "Game/GUI/Settings/SystemSet.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Settings/AudioSet.h"
#include "Game/GUI/Settings/GameSettingDlg.h"
#include "Game/GUI/Settings/VedioSet.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"

namespace {

constexpr int kSystemSetSoundKind = 5;
constexpr int32_t kSystemSetPlaceKind = 1;

} // namespace

SystemSet::SystemSet(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  CSoundManagerCL::Instance()->PlaySound("Sound/UI/mianbantanchu", kSystemSetSoundKind, 0, 0);
  LoadLayout("SystemSet");
  CalSize();
  SetCloseByESCM(true);
  SetDragable();
  SetStyleM(kStyle);
  if (RDWndBaseCL* background = TryFindChildM("GUI_2"))
    background->SetMsgEnableM(false);
  int32_t x = 0, y = 0;
  // A result of 0 means x and y are worked out here instead, from the logical screen: 1920 x 1080
  // gives 672 and 216.
  if (WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, width_, height_, kDefaultXPercent, kDefaultYPercent,
                                          kSystemSetPlaceKind) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = int32_t(0.35 * screen.width);
    y = int32_t(0.2 * screen.height);
  }
  SetPosM(x, y);
  const struct {
    const char* name;
    void (SystemSet::*handler)(EventDataD);
  } buttons[] = {{"BackGame", &SystemSet::OnBackGame},   {"Close", &SystemSet::OnBackGame},
                 {"GameSet", &SystemSet::OnGameSet},     {"GraphicSet", &SystemSet::OnGraphicSet},
                 {"HotKeySet", &SystemSet::OnHotKeySet}, {"QiuteGame", &SystemSet::OnQuitGame},
                 {"SoundSet", &SystemSet::OnSoundSet}};
  // The cast of a missing child, or of one of another class, gives null, so that button is left
  // without a handler and the rest still work.
  for (const auto& button : buttons)
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(button.name)))
      wnd->AddLButtonUpCB(WndEventCB(this, button.handler));
  SetShowEffect(true);
  RD_CATCH("SystemSet::SystemSet")
}

SystemSet::~SystemSet() {
  RD_TRY
  const RDPoint at = GetPosM();
  WndPosMgr::GetInstance()->SetWndPos(GetNameM(), at.x, at.y, width_, height_);
  CSoundManagerCL::Instance()->PlaySound("Sound/UI/guanbi", kSystemSetSoundKind, 0, 0);
  GUIFormManager::GetInstance()->ReleaseSystemSet(this);
  // A destructor is noexcept by default, so an exception leaving it would end the process; it has
  // to be stopped here.
  RD_CATCH_IN_DESTRUCTOR("SystemSet::~SystemSet")
}

void SystemSet::OnBackGame(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseSystemSet();
  RD_CATCH("SystemSet::OnBackGame")
}

void SystemSet::OnGameSet(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && GUIFormManager::GetInstance()->GetGameSettingDlg() == nullptr)
    GUIFormManager::GetInstance()->ShowGameSettingDlg();
  RD_CATCH("SystemSet::OnGameSet")
}

// The page is made under the same name that is looked up, so a second click while it is open finds
// it and makes no other. The pointer is not kept, since the menu is passed as its parent.
void SystemSet::OnGraphicSet(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && FindChildM("VedioSet") == nullptr)
    new VedioSet("VedioSet", this);
  RD_CATCH("SystemSet::OnGraphicSet")
}

void SystemSet::OnSoundSet(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && FindChildM("AudioSet") == nullptr)
    new AudioSet("AudioSet", this);
  RD_CATCH("SystemSet::OnSoundSet")
}

void SystemSet::OnHotKeySet(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // An open settings dialog is reused and only switched to the hot-key page. The pointer is
  // fetched again afterwards because showing the dialog may have left none.
  if (forms->GetGameSettingDlg() == nullptr)
    forms->ShowGameSettingDlg();
  if (GameSettingDlg* settings = forms->GetGameSettingDlg())
    settings->ShowPage(GameSettingDlg::kHotKeyPage);
  RD_CATCH("SystemSet::OnHotKeySet")
}

void SystemSet::OnQuitGame(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Leaving needs both the HUD and its main bar; without either the click does nothing.
  GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface();
  if (hud != nullptr && hud->GetGameMainBar() != nullptr)
    hud->GetGameMainBar()->BeginQuitGame();
  RD_CATCH("SystemSet::OnQuitGame")
}
