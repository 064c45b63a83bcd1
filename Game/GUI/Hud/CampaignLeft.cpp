/*
 * Shows the campaign list in the leave panel and, once the player confirms, lets the main bar
 * carry out the leaving. The constructor empties the campaign store and asks for the schedule;
 * rows appear when RefreshCampaignList is called, and a chosen row asks for its detail. The join
 * buttons stay in place while the list scrolls, so whatever moves the top row must end in
 * UpdateJoinButtons. OnExitGame merely sets a flag and closes; the destructor reads the flag and
 * the mode and starts the bar's step.
 */
#include "Game/GUI/Hud/CampaignLeft.h"

#include <algorithm>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CampaignDataMgr.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/LogicalScreen.h"

namespace {
constexpr uint32_t kCampaignLeftFlags = 256;
constexpr const char* kCampaignLeftViews[] = {"CampaignDescRE", "CampaignAwardRE"};

std::string JoinButtonName(int32_t index) { return "BtnJoin" + std::to_string(index); }
} // namespace

CampaignLeft::CampaignLeft(const std::string& name) : RoleImagePage(name, RDGetDeskTop()) {
  WindowPattern::PlayOpenSound();
  LoadLayout("CampaignLeft");
  CalSize();
  SetStyleM(kCampaignLeftFlags);
  SetDragable();
  SetCloseByESCM(true);
  if (RDWndBaseCL* background = TryFindChildM("GUI_2"))
    background->SetMsgEnableM(0);
  // Centred across, a third down: in front of the player each time the
  // leaving starts.
  const LogicalScreen screen = LogicalScreen::Get();
  // A 400 by 468 panel on a 1024 by 768 screen lands at 312, 100.
  SetPosM((screen.width - width_) / 2, (screen.height - height_) / 3);
  if (auto* exit = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ExitGame")))
    exit->AddLButtonUpCB(WndEventCB(this, &CampaignLeft::OnExitGame));
  for (const char* stay : {"ReturnGame", "CloseBtn"})
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(stay)))
      button->AddLButtonUpCB(WndEventCB(this, &CampaignLeft::OnReturnGame));
  CampaignRows::PrepareDetailViews(this);
  if (RDWnd2DListBoxCL* list = List()) {
    list->SetScrollBarImage(0, 0, 0, 0);
    list->SetColumnCount(2);
    list->SetColumnPos(0, 0);
    list->SetColumnPos(1, 154);
    list->SetColumnFormat(0, 1);
    list->SetColumnFormat(1, 1);
    list->SetRowSpacingM(13);
    list->SetTextMarginM(0);
    list->SetOnItemClick(WndEventCB(this, &CampaignLeft::OnListSelect));
    list->SetOnWheel(WndEventCB(this, &CampaignLeft::OnListChange));
  }
  if (RDWnd2DScrollBarVCL* bar = ScrollBar()) {
    bar->SetRange(0, 100);
    bar->SetStep(5);
    bar->SetEventHandler2100(WndEventCB(this, &CampaignLeft::OnScrollChange));
    bar->SetPos(1);
  }
  for (int32_t i = 0; i < kJoinButtons; ++i)
    if (auto* join = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(JoinButtonName(i)))) {
      // Hidden until rows arrive. The param keeps the button's index, from which OnJoinClick works
      // out the row.
      join->SetVisibleM(false);
      join->SetParam(uint32_t(i));
      join->AddLButtonUpCB(WndEventCB(this, &CampaignLeft::OnJoinClick));
    }
  visibleRows_ = 0;
  exitMode_ = 0;
  exitConfirmed_ = false;
  CampaignDataMgr* store = CampaignDataMgr::GetInstance();
  store->ClearData();
  store->RequestCampaignData();
  AddTimer(kRedrawTimer, kRedrawMs, [this](uint32_t id) { OnTimer(id); });
  UpDatedataM();
}

CampaignLeft::~CampaignLeft() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // The release comes before the bar's step, since QuitGame and QuitToLogin both call
  // CloseAllSenceGUI on this same form manager while the panel is being destroyed.
  forms->ReleaseCampaignLeft(this);
  // Closed by another way than OnExitGame: the player stays.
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

// Looked up by name on each call; null when the layout has no such child or it is of another type.
// The const_cast lets const methods use the lookup.
RDWnd2DListBoxCL* CampaignLeft::List() const {
  return dynamic_cast<RDWnd2DListBoxCL*>(const_cast<CampaignLeft*>(this)->TryFindChildM("CampaignList"));
}

RDWnd2DScrollBarVCL* CampaignLeft::ScrollBar() const {
  return dynamic_cast<RDWnd2DScrollBarVCL*>(const_cast<CampaignLeft*>(this)->TryFindChildM("VScrollBar"));
}

void CampaignLeft::SetExitMode(int32_t mode) {
  exitMode_ = mode;
  if (auto* exit = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("ExitGame")))
    exit->SetImageID(mode != 0 ? kExitImageQuit : kExitImageToRoleList);
}

void CampaignLeft::RefreshCampaignList() {
  RDWnd2DListBoxCL* list = List();
  if (list == nullptr)
    return;
  // Rows and nameMap_ are emptied together, because JoinIdOfRow finds a row's id with the help of
  // both.
  list->ClearM();
  nameMap_.clear();
  CampaignDataMgr* store = CampaignDataMgr::GetInstance();
  const uint32_t level = CampaignRows::LocalLevel();
  // The rows are added in this order: category 2, starting soon, category 1, category 3.
  for (const std::list<CampaignItem>* entries :
       {&store->Category2List(), &store->StartingSoonList(), &store->Category1List(), &store->Category3List()})
    CampaignRows::AddFittingRows(list, nameMap_, *entries, level);
  // 20 rows give 14 visible ones, one for each join button; 5 rows give 5.
  visibleRows_ = std::min(list->GetRowCountM(), kJoinButtons);
  list->SetVisibleM(true);
  list->AttachScrollBar(ScrollBar());
  UpdateJoinButtons();
}

int32_t CampaignLeft::UpdateJoinButtons() {
  RDWnd2DListBoxCL* list = List();
  const int32_t top = list != nullptr ? list->GetTopRowM() : 0;
  const int32_t shown = std::min(visibleRows_, kJoinButtons);
  for (int32_t i = 0; i < kJoinButtons; ++i) {
    RDWndBaseCL* join = TryFindChildM(JoinButtonName(i));
    if (join == nullptr)
      continue;
    join->SetVisibleM(i < shown);
    // Button i stands for row top + i: with the list scrolled down by 3, button 2 asks about row
    // 5. An id of 0 means there is nothing to join, and the button stays visible but disabled.
    if (i < shown)
      join->SetEnableM(CampaignRows::JoinIdOfRow(list, nameMap_, top + i) != 0);
  }
  return shown;
}

void CampaignLeft::ShowCampaignDetail(const CClientGS::CampaignInfoNtf& record) {
  CampaignRows::ShowDetail(this, List(), record);
}

void CampaignLeft::OnJoinClick(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  RDWnd2DListBoxCL* list = List();
  if (list == nullptr)
    return;
  // The row is worked out at the click, as scrolling changes which row a button stands beside.
  const int32_t row = int32_t(event.sender->GetParam()) + list->GetTopRowM();
  if (const uint32_t id = CampaignRows::JoinIdOfRow(list, nameMap_, row); id != 0)
    CampaignDataMgr::GetInstance()->SendCampaignSelect(id);
  RD_CATCH("CampaignLeft::OnJoinClick")
}

void CampaignLeft::OnListSelect(EventDataD) {
  RD_TRY
  RDWnd2DListBoxCL* list = List();
  if (list == nullptr)
    return;
  const int32_t row = list->GetCurSelM().y;
  if (row < 0 || row >= list->GetRowCountM())
    return;
  // The old detail goes before the request, so the former campaign's text does not stand beside
  // the new choice while the answer is on its way.
  CampaignRows::ClearDetail(this);
  CampaignDataMgr::GetInstance()->RequestCampaignDetail(uint32_t(list->GetCellData(row, 0)));
  RD_CATCH("CampaignLeft::OnListSelect")
}

void CampaignLeft::OnListChange(EventDataD) {
  if (RDWnd2DListBoxCL* list = List())
    list->AttachScrollBar(ScrollBar());
  UpdateJoinButtons();
}

// The list moves first; then the buttons follow its new top row.
void CampaignLeft::OnScrollChange(EventDataD event) {
  if (RDWnd2DListBoxCL* list = List())
    list->OnScrollBarEvent(event);
  UpdateJoinButtons();
}

void CampaignLeft::OnTimer(uint32_t id) {
  if (id != kRedrawTimer)
    return;
  for (const char* name : kCampaignLeftViews)
    if (RDWndBaseCL* view = TryFindChildM(name))
      view->Invalidate();
}

void CampaignLeft::OnExitGame(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  // Set before the close, as the destructor reads it. The test for a closing panel above keeps a
  // late click from confirming a panel already on its way out.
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
