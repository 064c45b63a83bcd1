/*
 * Builds the family window over four page windows and keeps its controls in step with the family
 * store. The constructor loads the layout, makes the pages, looks up controls by name, asks the
 * store for the family's data and then shows what the store already holds. After that, the tab
 * handlers go through OpenPage, and the Refresh methods copy store data into the controls found at
 * construction. Buttons act through the store, the form manager or a request to the server. The
 * log counters kept between calls let RefreshInfo append new text instead of laying out the whole
 * log again.
 */
#include "Game/GUI/Family/FamilyWnd.h"

#include <cstring>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Family/FamilyDialogFrame.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyPages.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaHelp.h"

namespace {

// The index is the page number: the constructor binds tab i to handler i, and SelectPage compares
// i with the page. The order must follow the Page enum.
constexpr const char* kFamilyTabNames[4] = {"FamilyMainPage", "FamilyRelationPage", "FamilyMemberPage",
                                            "FamilyChatPage"};
// Same order as relationHandlers in the constructor, which pairs the two by index.
constexpr const char* kRelationButtonNames[4] = {"AllyAddBtn", "AllyDelBtn", "EnemyAddBtn", "EnemyDelBtn"};
constexpr uint8_t kLeaderTitle = 1;
constexpr uint8_t kViceLeaderTitle = 2;

// Gives null for a null window, an absent child and a child of another type alike, so callers have
// one test to make before they use the control.
template <class T>
T* FamilyChild(RDWndBaseCL* window, const char* name) {
  return window != nullptr ? dynamic_cast<T*>(window->TryFindChildM(name)) : nullptr;
}

// The family's name field up to its first NUL; a name filling the field
// without one keeps at most its first 31 bytes, cut at a whole character.
std::string FamilyNameText(const char (&field)[32]) {
  // The limit is 31, so a field without a NUL is never read past its end.
  size_t length = strnlen(field, sizeof field - 1);
  size_t whole = 0;
  while (whole < length) {
    // A byte from 0x80 up begins a two-byte character. With 15 such characters in 30 bytes and
    // another lead byte at index 30, length is 31 and whole reaches 30; 30 + 2 is over 31, so the
    // half character is left out.
    const size_t step = static_cast<unsigned char>(field[whole]) >= 0x80 ? 2 : 1;
    if (whole + step > length)
      break;
    whole += step;
  }
  return std::string(field, whole);
}

} // namespace

FamilyWnd::FamilyWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetStyleM(kTopStyle);
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  Place();

  // The pages come before the lookups below, since the notice, date and relation controls are
  // searched for inside their page and not in this window.
  main_ = new FamilyMain("FamilyMain", this);
  relation_ = new FamilyRelation("FamilyRelation", this);
  member_ = new FamilyMemberWnd("FamilyMember", this);
  chat_ = new FamilyChatWnd("FamilyChat", this);
  for (int32_t page = kMainPage; page <= kChatPage; ++page)
    PageWindow(page)->SetPosM(kPageX, kPageY);

  if (auto* close = FamilyChild<RDWnd2DBaseCL>(this, "CloseBtn"))
    close->AddLButtonUpCB(WndEventCB(this, &FamilyWnd::CloseBtn_OnLButtonUp));
  // Must stay parallel to kFamilyTabNames; a different order would make a tab open another tab's
  // page.
  void (FamilyWnd::*const tabHandlers[4])(EventDataD) = {
      &FamilyWnd::FamilyMainPage_OnLButtonUp, &FamilyWnd::FamilyRelationPage_OnLButtonUp,
      &FamilyWnd::FamilyMemberPage_OnLButtonUp, &FamilyWnd::FamilyChatPage_OnLButtonUp};
  for (int32_t i = 0; i < 4; ++i) {
    tabs_[i] = FamilyChild<RDWnd2DButtonCL>(this, kFamilyTabNames[i]);
    if (tabs_[i] != nullptr)
      tabs_[i]->AddLButtonUpCB(WndEventCB(this, tabHandlers[i]));
  }

  nameEdit_ = FamilyChild<RDWnd2DEditCL>(this, "NameEdit");
  if (nameEdit_ != nullptr) {
    nameEdit_->AddStyleM(kNameStyle);
    nameEdit_->SetTextColor(kNameColour);
    nameEdit_->SetFontIDM(kNameFont);
    nameEdit_->SetEnableM(false);
  }
  // The id field is hidden and disabled, yet RefreshBaseInfo still fills it.
  idEdit_ = FamilyChild<RDWnd2DEditCL>(this, "FamilyID");
  if (idEdit_ != nullptr) {
    idEdit_->SetEnableM(false);
    idEdit_->SetVisibleM(false);
  }
  showOnline_ = FamilyChild<RDWnd2DCheckCL>(this, "ShowOnlineCB");
  if (showOnline_ != nullptr) {
    showOnline_->SetTextColor(kNameColour);
    showOnline_->SetAutoCheck(1);
    showOnline_->SetTitleM("只显示在线成员");
    showOnline_->AddLButtonUpCB(WndEventCB(this, &FamilyWnd::ShowOnlineCB_OnLButtonUp));
  }

  createTime_ = FamilyChild<RDWnd2DEditCL>(main_, "CreateTimeEdit");
  if (createTime_ != nullptr)
    createTime_->SetEnableM(false);
  noticeEditBtn_ = FamilyChild<RDWnd2DBaseCL>(main_, "NoticeEditBtn");
  if (noticeEditBtn_ != nullptr)
    noticeEditBtn_->AddLButtonUpCB(WndEventCB(this, &FamilyWnd::NoticeEditBtn_OnLButtonUp));
  dismissBtn_ = FamilyChild<RDWnd2DBaseCL>(main_, "FamilyDismissBtn");
  if (dismissBtn_ != nullptr)
    dismissBtn_->AddLButtonUpCB(WndEventCB(this, &FamilyWnd::FamilyDismissBtn_OnLButtonUp));
  notice_ = FamilyChild<RDWnd2DEditCL>(main_, "NoticeRE");
  // Each of these three pages lends its own rich edit view; RefreshInfo writes the same log to all
  // of them.
  infoViews_[0] = main_->GetView();
  infoViews_[1] = relation_->GetView();
  infoViews_[2] = member_->GetView();
  // A view keeps one row past its maximum: as many rows as the store keeps
  // lines, so that the log's new lines can be laid out after the old ones
  // (RefreshInfo).
  for (RDWnd2DRichEditCL* view : infoViews_)
    if (view != nullptr)
      view->SetMaxLines(int32_t(CFamilyDataMgr::kMaxEventLogLines) - 1);
  void (FamilyWnd::*const relationHandlers[4])(EventDataD) = {
      &FamilyWnd::AllyAddBtn_OnLButtonUp, &FamilyWnd::AllyDelBtn_OnLButtonUp, &FamilyWnd::EnemyAddBtn_OnLButtonUp,
      &FamilyWnd::EnemyDelBtn_OnLButtonUp};
  for (int32_t i = 0; i < 4; ++i) {
    relationBtns_[i] = FamilyChild<RDWnd2DBaseCL>(relation_, kRelationButtonNames[i]);
    if (relationBtns_[i] != nullptr)
      relationBtns_[i]->AddLButtonUpCB(WndEventCB(this, relationHandlers[i]));
  }
  allyList_ = FamilyChild<RDWnd2DListBoxCL>(relation_, "AllyLB");
  enemyList_ = FamilyChild<RDWnd2DListBoxCL>(relation_, "EnemyLB");

  // The refreshes further down do not wait for this request. They show the store's present
  // contents, and later calls from the store bring the window up to date.
  CFamilyDataMgr::GetInstance()->RequestFamilyInfo();

  // The same steps as OpenPage for the main page: mark the tab, hide everything, show one page.
  SelectPage(kMainPage);
  HideAllPages();
  main_->SetVisibleM(true);
  // The refreshes skip controls whose pointer is null, so they have to run after all the lookups
  // above; run earlier they would leave fields blank.
  RefreshBaseInfo();
  RefreshInfo();
  RefreshNotice();
  RefreshAllyList();
  RefreshEnemyList();
  SetShowEffect(true);
  RD_CATCH("FamilyWnd::FamilyWnd")
}

FamilyWnd::~FamilyWnd() {
  RD_TRY
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // These three dialogs are separate windows held by the form manager, so they are closed by name
  // here.
  forms->CloseFamilyNoticeEditWnd();
  forms->CloseFamilyApplierWnd();
  forms->CloseFamilyTitleWnd();
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  forms->CloseFamilyWnd();
  RD_CATCH_IN_DESTRUCTOR("FamilyWnd::~FamilyWnd")
}

void FamilyWnd::Place() { FamilyDialogFrame::Place(this); }

// Maps a page number to its window, and gives null outside 0 to 3. HideAllPages also tests for
// null because a page may not have been made.
RDWnd2DBaseCL* FamilyWnd::PageWindow(int32_t page) const {
  switch (page) {
  case kMainPage: return main_;
  case kRelationPage: return relation_;
  case kMemberPage: return member_;
  case kChatPage: return chat_;
  default: return nullptr;
  }
}

// Changes only the page number and the tab marks. Visibility is left to HideAllPages and OpenPage,
// so a caller that wants the page on screen needs those too.
void FamilyWnd::SelectPage(int32_t page) {
  RD_TRY
  if (page < kMainPage || page > kChatPage)
    return;
  // Kept because ShowOnlineCB_OnLButtonUp reads it to ignore clicks outside the member page.
  page_ = page;
  for (int32_t i = 0; i < 4; ++i)
    if (tabs_[i] != nullptr)
      tabs_[i]->SetIsActivePageBtn(i == page);
  RD_CATCH("FamilyWnd::SelectPage")
}

// Hides the page being opened as well, so whoever calls it must show the wanted page afterwards.
// The dialogs are closed rather than hidden, which means a tab click ends a notice edit in
// progress.
void FamilyWnd::HideAllPages() {
  RD_TRY
  for (int32_t page = kMainPage; page <= kChatPage; ++page)
    if (RDWnd2DBaseCL* window = PageWindow(page))
      window->SetVisibleM(false);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->CloseFamilyNoticeEditWnd();
  forms->CloseFamilyApplierWnd();
  forms->CloseFamilyTitleWnd();
  if (showOnline_ != nullptr)
    showOnline_->SetVisibleM(false);
  // Looked up on each call, since no field keeps the details window and it may not exist.
  if (RDWndBaseCL* info = GetMemberInfoWnd())
    info->SetVisibleM(false);
  if (RDWndBaseCL* apply = TryFindChildM("ApplyListBtn"))
    apply->SetVisibleM(false);
  RD_CATCH("FamilyWnd::HideAllPages")
}

void FamilyWnd::OpenPage(int32_t page) {
  SelectPage(page);
  HideAllPages();
  if (RDWnd2DBaseCL* window = PageWindow(page))
    window->SetVisibleM(true);
  // The other pages need nothing more; the checkbox hidden just above comes back for the member
  // page alone.
  if (page != kMemberPage)
    return;
  if (showOnline_ != nullptr)
    showOnline_->SetVisibleM(true);
  // Called last, when the page and the checkbox are already visible.
  member_->OnShowPage();
}

// Fills the header fields and sets the rights from one reading of the store's family record. The
// dismiss button is not touched here, whatever the title.
void FamilyWnd::RefreshBaseInfo() {
  RD_TRY
  const CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  const FamilyInfo& info = store->GetFamilyInfo();
  if (nameEdit_ != nullptr)
    nameEdit_->SetTextM(FamilyNameText(info.familyName));
  if (idEdit_ != nullptr)
    idEdit_->SetTextM("ID: " + Int64ToString(info.familyId));
  // A creation time of 0 clears the field instead of showing a date at the epoch.
  if (createTime_ != nullptr)
    createTime_->SetTextM(info.creationTime != 0
                              ? "行会创建时间: " + Tools::TimeToStringFmt(info.creationTime, "%Y-%m-%d")
                              : std::string());
  const bool inFamily = info.familyId != 0;
  const uint8_t title = info.myTitleId;
  if (noticeEditBtn_ != nullptr)
    noticeEditBtn_->SetEnableM(inFamily && title == kLeaderTitle);
  // Title 2 enables the four relation buttons but not the notice editor, which needs title 1. With
  // family id 0 both tests fail, even if a title is still set.
  const bool relations = inFamily && (title == kLeaderTitle || title == kViceLeaderTitle);
  for (RDWnd2DBaseCL* button : relationBtns_)
    if (button != nullptr)
      button->SetEnableM(relations);
  RD_CATCH("FamilyWnd::RefreshBaseInfo")
}

void FamilyWnd::RefreshNotice() {
  RD_TRY
  if (notice_ != nullptr)
    notice_->SetTextM(CFamilyDataMgr::GetInstance()->GetNotice());
  RD_CATCH("FamilyWnd::RefreshNotice")
}

// Brings the three views to the store's log, by appending where that gives the same result and by
// a full rewrite otherwise. The counters are compared with those saved at the end of the previous
// call, so they must be saved after the loop and for all views together.
void FamilyWnd::RefreshInfo() {
  RD_TRY
  const CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  const std::string& text = store->EventLogText();
  // Only appends since the views were last given the log: its new end laid
  // out after what they hold gives what laying it all out again gives,
  // without redoing the lines already there. The store drops whole lines
  // from the head as it grows; a view that keeps no more rows than the
  // store keeps lines (each line at least one row) drops the same rows
  // itself. Its rows: its maximum and the one it keeps past it.
  const bool sameLog = store->EventLogReplacements() == infoReplacements_ &&
                       store->EventLogAppended() >= infoAppended_ && store->EventLogDropped() >= infoDropped_;
  // The sameLog test keeps this unsigned subtraction from wrapping. If 500 was saved and the store
  // now counts 540, added is 40.
  const uint64_t added = sameLog ? store->EventLogAppended() - infoAppended_ : 0;
  const bool dropped = sameLog && store->EventLogDropped() != infoDropped_;
  for (RDWnd2DRichEditCL* view : infoViews_) {
    if (view == nullptr)
      continue;
    // Matters only once lines have been dropped. The sign is tested first because a negative
    // maximum would become a huge unsigned number; the maximum set in the constructor, one below
    // kMaxEventLogLines, passes.
    const bool viewFollows =
        !dropped || (view->GetMaxLines() >= 0 && uint64_t(view->GetMaxLines()) < CFamilyDataMgr::kMaxEventLogLines);
    // If more was added than the text now holds, part of the addition is already gone from the
    // store, and only a full rewrite is right.
    if (sameLog && added <= text.size() && viewFollows) {
      if (added != 0)
        view->AppendString(text.c_str() + (text.size() - size_t(added)));
    } else {
      view->Clear();
      view->AppendString(text.c_str());
    }
    // Runs for each view even when nothing was added, so a refresh also returns a view the player
    // had scrolled up to the end.
    Tools::SetRichEditScrollBarPos(view, nullptr, true);
  }
  infoReplacements_ = store->EventLogReplacements();
  infoAppended_ = store->EventLogAppended();
  infoDropped_ = store->EventLogDropped();
  RD_CATCH("FamilyWnd::RefreshInfo")
}

// Clears before filling, so that repeated refreshes do not double the rows. A row holds just the
// family's name, which RemoveRelation reads back to find the id.
void FamilyWnd::RefreshAllyList() {
  RD_TRY
  if (allyList_ == nullptr)
    return;
  allyList_->ClearM();
  for (const auto& [name, family] : CFamilyDataMgr::GetInstance()->GetAllies())
    allyList_->AddStringM(name);
  RD_CATCH("FamilyWnd::RefreshAllyList")
}

void FamilyWnd::RefreshEnemyList() {
  RD_TRY
  if (enemyList_ == nullptr)
    return;
  enemyList_->ClearM();
  for (const auto& [name, family] : CFamilyDataMgr::GetInstance()->GetEnemies())
    enemyList_->AddStringM(name);
  RD_CATCH("FamilyWnd::RefreshEnemyList")
}

RDWndBaseCL* FamilyWnd::GetMemberInfoWnd() { return TryFindChildM(kMemberInfoName); }

// A release outside the pressed button does nothing, as in the other button handlers here. The
// pages are closed before the window that holds them.
void FamilyWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  for (int32_t page = kMainPage; page <= kChatPage; ++page)
    if (RDWnd2DBaseCL* window = PageWindow(page))
      window->CloseM();
  GUIFormManager::GetInstance()->CloseFamilyWnd();
  RD_CATCH("FamilyWnd::CloseBtn_OnLButtonUp")
}

void FamilyWnd::FamilyMainPage_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OpenPage(kMainPage);
  RD_CATCH("FamilyWnd::FamilyMainPage_OnLButtonUp")
}

void FamilyWnd::FamilyRelationPage_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OpenPage(kRelationPage);
  RD_CATCH("FamilyWnd::FamilyRelationPage_OnLButtonUp")
}

void FamilyWnd::FamilyMemberPage_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OpenPage(kMemberPage);
  RD_CATCH("FamilyWnd::FamilyMemberPage_OnLButtonUp")
}

void FamilyWnd::FamilyChatPage_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OpenPage(kChatPage);
  RD_CATCH("FamilyWnd::FamilyChatPage_OnLButtonUp")
}

void FamilyWnd::NoticeEditBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowFamilyNoticeEditWnd();
  RD_CATCH("FamilyWnd::NoticeEditBtn_OnLButtonUp")
}

void FamilyWnd::FamilyDismissBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CFamilyDataMgr::GetInstance()->DisbandFamily();
  RD_CATCH("FamilyWnd::FamilyDismissBtn_OnLButtonUp")
}

// Opens an input box on the desktop for a family name. No pointer is kept and the answer is not
// handled here: the purpose passed to the box tells the two uses apart.
void FamilyWnd::AskRelation(int32_t purpose, const char* title) {
  InputBoxCL* box = nullptr;
  try {
    // Only the construction is guarded; on failure the click has no effect.
    box = new InputBoxCL(InputBoxCL::kLayout, RDGetDeskTop(), purpose, 1);
  } catch (...) {
    // Its layout is missing: the toolkit has said so already.
    return;
  }
  box->SetMaxTextLength(kRelationChars);
  box->SetTextM(title);
}

void FamilyWnd::AllyAddBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    AskRelation(InputBoxCL::kFamilyAlly, "待结盟的行会名:");
  RD_CATCH("FamilyWnd::AllyAddBtn_OnLButtonUp")
}

void FamilyWnd::EnemyAddBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    AskRelation(InputBoxCL::kFamilyEnemy, "待敌对的行会名:");
  RD_CATCH("FamilyWnd::EnemyAddBtn_OnLButtonUp")
}

// Serves both lists. It sends the request and leaves the rows as they are; they change when the
// list is next refreshed from the store.
void FamilyWnd::RemoveRelation(RDWnd2DListBoxCL* list) {
  if (list == nullptr)
    return;
  // The selection is a point, and its y is the row.
  const int32_t row = list->GetCurSelM().y;
  // With three rows only 0 to 2 pass, so no text is read for a missing selection.
  if (row < 0 || row >= list->GetRowCountM())
    return;
  const std::string name = list->GetRowTextM(row);
  if (name.empty())
    return;
  // A name in neither list goes as family 0: the server decides.
  CClientCS::FamilyRelationDelReq request{};
  // The list keeps no ids, so the name shown is turned back into one through the store.
  request.familyId = CFamilyDataMgr::GetInstance()->GetRelationFamilyId(name);
  CNetMgr::GetInstance()->SendPkg(&request);
}

void FamilyWnd::AllyDelBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    RemoveRelation(allyList_);
  RD_CATCH("FamilyWnd::AllyDelBtn_OnLButtonUp")
}

void FamilyWnd::EnemyDelBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    RemoveRelation(enemyList_);
  RD_CATCH("FamilyWnd::EnemyDelBtn_OnLButtonUp")
}

void FamilyWnd::ShowOnlineCB_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || page_ != kMemberPage)
    return;
  // Calls the member page's selection handler directly with an empty event, so that handler has to
  // work without a sender.
  member_->TitlesLB_OnSelect(EventDataD());
  RD_CATCH("FamilyWnd::ShowOnlineCB_OnLButtonUp")
}
