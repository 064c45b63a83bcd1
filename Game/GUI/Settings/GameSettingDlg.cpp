/*
 * Builds the settings dialog, creates its six pages up front and shows one at a time. A tab's
 * parameter carries its page number from the constructor through OnTab to ShowPage, which also
 * decides whether the game's hot keys are paused. The pause is state shared by all dialogs, so a
 * file-wide handle records which dialog owns it, and both ShowPage and the destructor release it
 * through the same check.
 */
#include "Game/GUI/Settings/GameSettingDlg.h"

#include <cstdio>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Settings/GameBattleSetting.h"
#include "Game/GUI/Settings/GameItemSetting.h"
#include "Game/GUI/Settings/GameProtectSetting.h"
#include "Game/GUI/Settings/GameSettingBasic.h"
#include "Game/GUI/Settings/GameUserGuide.h"
#include "Game/GUI/Settings/HotKeySet.h"

namespace {

// The dialog whose hot-key page paused the game's keys (its handle; 0:
// none): only it resumes them, so an old dialog fading out never resumes
// the keys a newer one's page is taking.
uint32_t g_keysPausedBy = 0;

// Does nothing unless the given dialog owns the pause. If dialog 7 paused the keys and dialog 9
// then showed its hot-key page, the owner is 9, and the end of 7 changes nothing.
void ResumeKeysPausedBy(uint32_t dialog) {
  if (dialog == 0 || g_keysPausedBy != dialog)
    return;
  g_keysPausedBy = 0;
  ClientEnvCL::Instance().hotKeysOff = 0;
}

// Indexed by page number; the basic page sits one pixel further right than the others.
constexpr RDPoint kPagePlaces[GameSettingDlg::kPageCount] = {{11, 77}, {10, 77}, {10, 77},
                                                             {10, 77}, {10, 77}, {10, 77}};
RDWnd2DButtonCL* SettingTab(RDWndBaseCL* dialog, int32_t page) {
  char name[16];
  std::snprintf(name, sizeof name, "Page%d", page);
  return dynamic_cast<RDWnd2DButtonCL*>(dialog->TryFindChildM(name));
}

} // namespace

GameSettingDlg::GameSettingDlg(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout("GameSettingDlg");
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(kTopStyle);
  SetShowEffect(true);
  int32_t x = GetPosM().x;
  int32_t y = GetPosM().y;
  const RDSize size = GetSizeM();
  // A result of 0 means no place was obtained, and the fallback works it out from the logical
  // screen: 1024 by 768 gives 307 and 153, the fractions being cut off.
  if (WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, size.width, size.height, kDefaultXPercent, kDefaultYPercent,
                                          1) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = int32_t(screen.width * 0.3);
    y = int32_t(screen.height * 0.2);
  }
  SetPosM(x, y);
  for (int32_t i = 0; i < kPageCount; ++i)
    if (RDWnd2DButtonCL* tab = SettingTab(this, i)) {
      tab->AddLButtonUpCB(WndEventCB(this, &GameSettingDlg::OnTab));
      // OnTab takes the page number from here, so one handler serves all the tabs.
      tab->SetParam(uint32_t(i));
    }
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &GameSettingDlg::OnClose));

  basic_ = new GameSettingBasic("GameSettingBasic", this);
  protect_ = new GameProtectSetting("GameProtectSetting", this);
  battle_ = new GameBattleSetting("GameBattleSetting", this);
  guide_ = new GameUserGuide("GameUserGuide", this);
  items_ = new GameItemSetting("GameItemSetting", this);
  hotKeys_ = new HotKeySet("HotKeySet", this);
  // This order, not the order of creation above, defines the page numbers: the items page is
  // created after the guide but must stand at kItemPage (3), before kGuidePage (4).
  pages_ = {basic_, protect_, battle_, items_, guide_, hotKeys_};
  for (int32_t i = 0; i < kPageCount; ++i) {
    pages_[size_t(i)]->SetPosM(kPagePlaces[i].x, kPagePlaces[i].y);
    pages_[size_t(i)]->SetVisibleM(i == kBasicPage);
  }
  if (RDWnd2DButtonCL* first = SettingTab(this, kBasicPage))
    first->SetIsActivePageBtn(true);
}

GameSettingDlg::~GameSettingDlg() {
  RD_TRY
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  // The hot-key page goes with the dialog: the game's keys act again,
  // when this dialog paused them.
  ResumeKeysPausedBy(GetHandle());
  GUIFormManager::GetInstance()->ReleaseGameSettingDlg(this);
  RD_CATCH_IN_DESTRUCTOR("GameSettingDlg::~GameSettingDlg")
}

RDWnd2DBaseCL* GameSettingDlg::GetPage(int32_t page) const {
  return page >= 0 && page < kPageCount ? pages_[size_t(page)] : nullptr;
}

void GameSettingDlg::ShowPage(int32_t page) {
  for (RDWnd2DBaseCL* each : pages_)
    if (each != nullptr)
      each->SetVisibleM(false);
  // Resumes first for whatever page comes next. Going from the hot-key page to itself therefore
  // resumes and pauses again, and an index without a page leaves the keys running.
  ResumeKeysPausedBy(GetHandle());
  if (RDWnd2DBaseCL* shown = GetPage(page)) {
    shown->SetVisibleM(true);
    if (page == kHotKeyPage) {
      ClientEnvCL::Instance().hotKeysOff = 1;
      // Takes the ownership even if another dialog held it, so from now on this dialog alone can
      // resume the keys.
      g_keysPausedBy = GetHandle();
    }
  }
}

// A button released outside its tab changes nothing. All tab marks are cleared before one is set,
// so at most one tab looks active; an unknown page number finds no tab, and ShowPage then hides
// every page.
void GameSettingDlg::OnTab(EventDataD event) {
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const int32_t page = int32_t(event.sender->GetParam());
  for (int32_t i = 0; i < kPageCount; ++i)
    if (RDWnd2DButtonCL* tab = SettingTab(this, i))
      tab->SetIsActivePageBtn(false);
  if (RDWnd2DButtonCL* tab = SettingTab(this, page))
    tab->SetIsActivePageBtn(true);
  ShowPage(page);
}

void GameSettingDlg::OnClose(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  // Closing goes through the form manager, the same object whose slot the destructor releases.
  GUIFormManager::GetInstance()->CloseGameSettingDlg();
}
