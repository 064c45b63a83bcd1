/*
 * Shows the family's applicants page by page and sends the player's answers to them. The
 * constructor binds the layout's controls, makes the row buttons and sends the first page request;
 * RefreshApplierList later fills the rows from the page the store holds. The window keeps no copy
 * of the applicants: a click finds its row from the button and reads that entry in the store
 * again. Paging state lives in paging_, which must be moved before a new request is sent.
 */
#include "Game/GUI/Family/FamilyApplierWnd.h"

#include <algorithm>
#include <cstring>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Family/FamilyDialogFrame.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyRowButtons.h"
#include "Game/GUI/Family/FamilyWnd.h"

namespace {

constexpr uint32_t kCmdApplicantPage = 64;
constexpr uint32_t kCmdMembersChanged = 132;
constexpr uint32_t kCentredText = 0x400000;
constexpr uint32_t kColumnFormat = 1;

template <class T>
T* ApplierChild(RDWndBaseCL* window, const char* name) {
  return dynamic_cast<T*>(window->TryFindChildM(name));
}

} // namespace

FamilyApplierWnd::FamilyApplierWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  FamilyDialogFrame::Open(this);
  for (const char* closer : {"CloseBtn", "CloseList"})
    if (auto* button = ApplierChild<RDWnd2DBaseCL>(this, closer))
      button->AddLButtonUpCB(WndEventCB(this, &FamilyApplierWnd::CloseBtn_OnLButtonUp));
  if (auto* clear = ApplierChild<RDWnd2DBaseCL>(this, "ClearList"))
    clear->AddLButtonUpCB(WndEventCB(this, &FamilyApplierWnd::ClearList_OnLButtonUp));
  prevBtn_ = ApplierChild<RDWnd2DBaseCL>(this, "PrevBtn");
  if (prevBtn_ != nullptr) {
    prevBtn_->AddLButtonUpCB(WndEventCB(this, &FamilyApplierWnd::PrevBtn_OnLButtonUp));
    // Both page buttons start disabled, as the total is unknown until an answer arrives;
    // RefreshApplierList then hands them to paging_.Show.
    prevBtn_->SetEnableM(false);
  }
  nextBtn_ = ApplierChild<RDWnd2DBaseCL>(this, "NextBtn");
  if (nextBtn_ != nullptr) {
    nextBtn_->AddLButtonUpCB(WndEventCB(this, &FamilyApplierWnd::NextBtn_OnLButtonUp));
    nextBtn_->SetEnableM(false);
  }
  numEdit_ = ApplierChild<RDWnd2DBaseCL>(this, "NumEdit");
  if (numEdit_ != nullptr)
    numEdit_->SetEnableM(false);
  pageEdit_ = ApplierChild<RDWnd2DBaseCL>(this, "PageEdit");
  if (pageEdit_ != nullptr) {
    pageEdit_->SetEnableM(false);
    pageEdit_->SetStyleM(kCentredText);
    pageEdit_->SetTextM(paging_.GetPageText());
  }
  list_ = ApplierChild<RDWnd2DListBoxCL>(this, "ApplierLB");
  if (list_ != nullptr) {
    list_->SetColumnCount(3);
    // Columns are counted from 0: the number and the job get this format, while the name column
    // keeps the list's own.
    list_->SetColumnFormat(1, kColumnFormat);
    list_->SetColumnFormat(2, kColumnFormat);
    for (int32_t c = 0; c < 3; ++c)
      list_->SetColumnPos(c, kColumnX[c]);
    list_->SetRowSpacingM(kRowSpacing);
  }
  // Both templates are taken before the loop because each row's buttons are made from the places
  // they give. The values in braces are the defaults for a layout without the template.
  const FamilyRowButtons::Place accept =
      FamilyRowButtons::TakeTemplate(this, "AcceptBtn", {kAcceptX, kFirstRowY, kAcceptImage});
  const FamilyRowButtons::Place refuse =
      FamilyRowButtons::TakeTemplate(this, "RefuseBtn", {kRefuseX, kFirstRowY, kRefuseImage});
  for (int32_t row = 0; row < kRows; ++row) {
    acceptBtns_[row] = FamilyRowButtons::Make(this, "AcceptBtn", row, accept, kRowPitch);
    acceptBtns_[row]->AddLButtonUpCB(WndEventCB(this, &FamilyApplierWnd::AcceptBtn_OnLButtonUp));
    refuseBtns_[row] = FamilyRowButtons::Make(this, "RefuseBtn", row, refuse, kRowPitch);
    refuseBtns_[row]->AddLButtonUpCB(WndEventCB(this, &FamilyApplierWnd::RefuseBtn_OnLButtonUp));
  }
  // Sent last, because RefreshApplierList uses the row buttons without a null check, so all of
  // them must exist before an answer is shown.
  RequestPage();
  RD_CATCH("FamilyApplierWnd::FamilyApplierWnd")
}

FamilyApplierWnd::~FamilyApplierWnd() {
  RD_TRY
  FamilyDialogFrame::Close(this);
  GUIFormManager::GetInstance()->ReleaseFamilyApplierWnd(this);
  RD_CATCH_IN_DESTRUCTOR("FamilyApplierWnd::~FamilyApplierWnd")
}

void FamilyApplierWnd::RequestPage() {
  RD_TRY
  if (list_ != nullptr)
    list_->ClearM();
  CFamilyDataMgr::FamilyCmdArgs args;
  // The start follows from the current page of paging_, so a handler that changes the page has to
  // call SetPage before coming here.
  args.start = paging_.GetRequestStart();
  args.count = kRows;
  CFamilyDataMgr::GetInstance()->SendFamilyCmd(kCmdApplicantPage, args);
  RD_CATCH("FamilyApplierWnd::RequestPage")
}

void FamilyApplierWnd::RefreshApplierList() {
  RD_TRY
  const FamilyApplicantPage& page = CFamilyDataMgr::GetInstance()->GetApplicantPage();
  if (numEdit_ != nullptr)
    numEdit_->SetTextM(std::to_string(page.total));
  // The total goes in before Show, so that the page text and the two buttons are set from the new
  // count rather than the previous one.
  paging_.OnAnswer(int64_t(page.total));
  paging_.Show(pageEdit_, prevBtn_, nextBtn_);
  if (list_ != nullptr)
    list_->ClearM();
  // The count is capped at the size of the applicant array, so a larger one cannot lead to a read
  // past its end. With 3 entries stored, rows 0 to 2 are filled and show their buttons, and rows 3
  // to 13 hide theirs.
  const int32_t stored = int32_t(std::min<size_t>(page.count, std::size(page.applicants)));
  for (int32_t row = 0; row < kRows; ++row) {
    const bool shown = row < stored;
    if (shown && list_ != nullptr) {
      const FamilyApplicant& entry = page.applicants[row];
      // The name field may be filled to its last byte without a terminator, so its length is
      // bounded by the field's size. The three strings are added in column order: name, number,
      // job.
      list_->AddStringM(std::string(entry.name, strnlen(entry.name, sizeof entry.name)));
      list_->AddStringM(std::to_string(entry.value));
      list_->AddStringM(Tools::GetJobName(entry.job));
    }
    acceptBtns_[row]->SetVisibleM(shown);
    refuseBtns_[row]->SetVisibleM(shown);
  }
  RD_CATCH("FamilyApplierWnd::RefreshApplierList")
}

// The result points into the store's page instead of a copy, so use it at once and do not keep it
// across a page change.
const FamilyApplicant* FamilyApplierWnd::GetApplicantByButton(RDWndBaseCL* button) {
  const int32_t row = FamilyRowButtons::RowOf(button, kRows);
  const FamilyApplicantPage& page = CFamilyDataMgr::GetInstance()->GetApplicantPage();
  if (row < 0 || size_t(row) >= std::min<size_t>(page.count, std::size(page.applicants)))
    return nullptr;
  return &page.applicants[row];
}

const FamilyApplicant* FamilyApplierWnd::PressedApplicant(const EventDataD& event) {
  if (!ReleasedInsideSender(event))
    return nullptr;
  const FamilyApplicant* entry = GetApplicantByButton(event.sender);
  // An entry with an empty name counts as no applicant, so neither an accept nor a refusal is sent
  // for it.
  return entry != nullptr && entry->name[0] != '\0' ? entry : nullptr;
}

void FamilyApplierWnd::AcceptBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  const FamilyApplicant* entry = PressedApplicant(event);
  if (entry == nullptr)
    return;
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  // The second argument is the answer: 1 accepts here, 0 refuses in RefuseBtn_OnLButtonUp. The
  // answer goes out before the command that reports the member change.
  store->AnswerApplicant(entry->playerId, 1);
  store->SendFamilyCmd(kCmdMembersChanged);
  FamilyWnd* family = GUIFormManager::GetInstance()->GetFamilyWnd();
  // Without an open family window there is no member page to reload, but the answer and the
  // command have already been sent.
  if (family == nullptr)
    return;
  if (FamilyMemberWnd* members = family->GetFamilyMemberWnd())
    members->RequestMemberPage(1, std::string());
  RD_CATCH("FamilyApplierWnd::AcceptBtn_OnLButtonUp")
}

void FamilyApplierWnd::RefuseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (const FamilyApplicant* entry = PressedApplicant(event))
    CFamilyDataMgr::GetInstance()->AnswerApplicant(entry->playerId, 0);
  RD_CATCH("FamilyApplierWnd::RefuseBtn_OnLButtonUp")
}

void FamilyApplierWnd::ClearList_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CFamilyDataMgr::GetInstance()->ClearApplicants();
  RD_CATCH("FamilyApplierWnd::ClearList_OnLButtonUp")
}

void FamilyApplierWnd::PrevBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The page moves first, since RequestPage reads its start from paging_; NextBtn_OnLButtonUp
  // keeps the same order.
  paging_.SetPage(paging_.GetPreviousPage());
  RequestPage();
  RD_CATCH("FamilyApplierWnd::PrevBtn_OnLButtonUp")
}

void FamilyApplierWnd::NextBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  paging_.SetPage(paging_.GetNextPage());
  RequestPage();
  RD_CATCH("FamilyApplierWnd::NextBtn_OnLButtonUp")
}

// Shared by "CloseBtn" and "CloseList", which the constructor binds in one loop.
void FamilyApplierWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("FamilyApplierWnd::CloseBtn_OnLButtonUp")
}
