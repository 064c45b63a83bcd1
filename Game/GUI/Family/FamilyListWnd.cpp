/*
 * Pages through the families the server lists and sends the player's application to one of them.
 * The paging handlers move paging_ and call RequestPage, which empties the list and asks the
 * family store for a page. RefreshFamilyList then reads that page from the store, hands its total
 * to paging_ and fills the list and the row buttons. The row number alone ties a button to a list
 * line and to a stored entry, so a press looks its family up in the store at that moment.
 */
#include "Game/GUI/Family/FamilyListWnd.h"

#include <algorithm>
#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/BackImage.h"
#include "Game/GUI/Family/FamilyRowButtons.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {

constexpr uint32_t kCmdFamilyPage = 256;
constexpr uint32_t kListCentredText = 0x400000;
constexpr uint32_t kListColumnFormat = 1;
constexpr int32_t kListColumns = 2;

// Null when the child is missing or of another type; a layout may lack a child, so callers test
// the result.
template <class T>
T* ListChild(RDWndBaseCL* window, const std::string& name) {
  return dynamic_cast<T*>(window->TryFindChildM(name));
}

// A name that fills its whole field has no NUL, so the search for the end stops at the field's
// size.
template <size_t N>
std::string ListFieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

} // namespace

FamilyListWnd::FamilyListWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  LoadLayout(name);
  // Runs before the picture is set again below, so that the picture's size is the last one
  // applied.
  CalSize();
  // The background picture the layout gave keeps the window its size.
  if (imageId_ != 0)
    SetImageID(imageId_);
  Tools::ModifyWndProperty(this, Tools::kWndMove | Tools::kWndCloseByESC | Tools::kWndDrag, kX, kY, 0, 0);
  if (auto* close = ListChild<RDWnd2DBaseCL>(this, "CloseBtn"))
    close->AddLButtonUpCB(WndEventCB(this, &FamilyListWnd::CloseBtn_OnLButtonUp));
  list_ = ListChild<RDWnd2DListBoxCL>(this, "FamilyLB");
  if (list_ != nullptr) {
    list_->SetColumnCount(kListColumns);
    for (int32_t c = 0; c < kListColumns; ++c) {
      int32_t x = 0;
      if (auto* split = ListChild<RDWnd2DBaseCL>(this, "LBSplit" + std::to_string(c))) {
        split->SetVisibleM(false);
        // Turns the marker's place in the window into one inside the list: a marker at x 120 and a
        // list at x 20 start the column at 100. Without a marker the column starts at 0.
        x = split->GetPosM().x - list_->GetPosM().x;
      }
      list_->SetColumnPos(c, x);
      list_->SetColumnFormat(c, kListColumnFormat);
    }
    list_->SetRowSpacingM(kRowSpacing);
  }
  prevBtn_ = ListChild<RDWnd2DBaseCL>(this, "PrevBtn");
  if (prevBtn_ != nullptr)
    prevBtn_->AddLButtonUpCB(WndEventCB(this, &FamilyListWnd::PrevBtn_OnLButtonUp));
  nextBtn_ = ListChild<RDWnd2DBaseCL>(this, "NextBtn");
  if (nextBtn_ != nullptr)
    nextBtn_->AddLButtonUpCB(WndEventCB(this, &FamilyListWnd::NextBtn_OnLButtonUp));
  numEdit_ = ListChild<RDWnd2DBaseCL>(this, "NumEdit");
  if (numEdit_ != nullptr)
    numEdit_->SetEnableM(false);
  pageEdit_ = ListChild<RDWnd2DBaseCL>(this, "PageEdit");
  if (pageEdit_ != nullptr) {
    pageEdit_->SetEnableM(false);
    pageEdit_->SetStyleM(kListCentredText);
    pageEdit_->SetTextM(paging_.GetPageText());
  }
  // Read before the row buttons are made, since each of them is built from this place. With the
  // defaults and the pitch of 25, row 13 comes to y 85 + 13 * 25 = 410.
  const FamilyRowButtons::Place apply =
      FamilyRowButtons::TakeTemplate(this, "ApplyBtn", {kApplyX, kFirstRowY, kApplyImage});
  for (int32_t row = 0; row < kRows; ++row) {
    applyBtns_[row] = FamilyRowButtons::Make(this, "ApplyBtn", row, apply, kRowPitch);
    // One handler serves all fourteen buttons and finds the row from the sender.
    applyBtns_[row]->AddLButtonUpCB(WndEventCB(this, &FamilyListWnd::ApplyBtn_OnLButtonUp));
  }
  SetShowEffect(true);
  RD_CATCH("FamilyListWnd::FamilyListWnd")
}

FamilyListWnd::~FamilyListWnd() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseFamilyListWnd(this);
  RD_CATCH_IN_DESTRUCTOR("FamilyListWnd::~FamilyListWnd")
}

void FamilyListWnd::RequestPage() {
  RD_TRY
  if (list_ != nullptr)
    list_->ClearM();
  CFamilyDataMgr::FamilyCmdArgs args;
  args.start = paging_.GetRequestStart();
  args.count = kRows;
  CFamilyDataMgr::GetInstance()->SendFamilyCmd(kCmdFamilyPage, args);
  RD_CATCH("FamilyListWnd::RequestPage")
}

void FamilyListWnd::RefreshFamilyList() {
  RD_TRY
  const CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  const FamilyListPage& page = store->GetFamilyListPage();
  if (numEdit_ != nullptr)
    numEdit_->SetTextM(std::to_string(page.total));
  // The total has to reach paging_ before Show, which puts the page text and the two buttons on
  // screen.
  paging_.OnAnswer(page.total);
  paging_.Show(pageEdit_, prevBtn_, nextBtn_);
  if (list_ != nullptr)
    list_->ClearM();
  // Keeps a count outside the array from being used as an index: -1 becomes 0 and hides every
  // button.
  const int32_t stored = std::clamp<int32_t>(page.count, 0, int32_t(std::size(page.entries)));
  const bool free = store->GetFamilyId() == 0;
  for (int32_t row = 0; row < kRows; ++row) {
    if (row >= stored) {
      applyBtns_[row]->SetVisibleM(false);
      continue;
    }
    const FamilySearchEntry& entry = page.entries[row];
    if (list_ != nullptr) {
      // Cells fill from left to right, so each entry must add exactly kListColumns strings or the
      // later rows shift against their buttons.
      list_->AddStringM(ListFieldText(entry.familyName));
      list_->AddStringM(ListFieldText(entry.f3));
    }
    applyBtns_[row]->SetVisibleM(true);
    applyBtns_[row]->SetEnableM(free && entry.f6 == 0);
  }
  RD_CATCH("FamilyListWnd::RefreshFamilyList")
}

// The result points into the store's page, so use it at once and do not keep it.
const FamilySearchEntry* FamilyListWnd::GetFamilyByButton(RDWndBaseCL* button) {
  const int32_t row = FamilyRowButtons::RowOf(button, kRows);
  const FamilyListPage& page = CFamilyDataMgr::GetInstance()->GetFamilyListPage();
  if (row < 0 || row >= std::clamp<int32_t>(page.count, 0, int32_t(std::size(page.entries))))
    return nullptr;
  return &page.entries[row];
}

void FamilyListWnd::SetImageID(uint32_t id) {
  RD_TRY
  imageId_ = ApplyBackImage(*this, id);
  RD_CATCH("FamilyListWnd::SetImageID")
}

bool FamilyListWnd::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas != nullptr && imageId_ != 0) {
    // Drawn and flushed before the base class draws, so that the children come out on top of the
    // picture.
    canvas->DrawImage(0, 0, imageId_, 0);
    canvas->SpriteFlush();
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("FamilyListWnd::DrawM")
}

void FamilyListWnd::ApplyBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Disabled before anything is sent, so that a second press cannot send the same application
  // twice.
  if (event.sender != nullptr)
    event.sender->SetEnableM(false);
  const FamilySearchEntry* entry = GetFamilyByButton(event.sender);
  if (entry == nullptr || entry->familyName[0] == '\0')
    return;
  CClientCS::FamilyApplyReq request{};
  request.familyId = entry->familyId;
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("FamilyListWnd::ApplyBtn_OnLButtonUp")
}

void FamilyListWnd::PrevBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // RequestPage takes its start from paging_, so the page has to change first.
  paging_.SetPage(paging_.GetPreviousPage());
  RequestPage();
  RD_CATCH("FamilyListWnd::PrevBtn_OnLButtonUp")
}

void FamilyListWnd::NextBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  paging_.SetPage(paging_.GetNextPage());
  RequestPage();
  RD_CATCH("FamilyListWnd::NextBtn_OnLButtonUp")
}

// The form manager closes the window; nothing of it is touched after that call.
void FamilyListWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseFamilyListWnd();
  RD_CATCH("FamilyListWnd::CloseBtn_OnLButtonUp")
}
