/*
 * Shows one page of the mail store's headers and turns clicks into server requests and store
 * changes. RefreshMailList asks the store, which answers through UpdateMailList; that refills the
 * rows and, in step with them, pageIds_. SelectedId turns the selected row back into a mail id
 * through pageIds_, and the open and delete actions work from that id. The paging buttons change
 * page_ and ask for a refresh, leaving the range check to UpdateMailList.
 */
#include "Game/GUI/Social/MailListWnd.h"

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CMailDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Social/MailText.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {

constexpr int32_t kMailColumns[4] = {0, 50, 160, 260};
constexpr int32_t kMailRowSpacing = 13;
constexpr uint32_t kMailPageLabelStyle = 0x400000u;

void SendMailDelete(uint64_t id) {
  CClientCS::MailDeleteReq request{};
  request.mailId = id;
  CNetMgr::GetInstance()->SendPkg(&request);
}

void SendMailRead(uint64_t id) {
  CClientCS::MailReadReq request{};
  request.mailId = id;
  CNetMgr::GetInstance()->SendPkg(&request);
}

// A question box whose OK reaches the list open at that time (the list may
// have closed while the box stood).
void AskAboutMail(const char* text, void (MailListWnd::*onOk)()) {
  MessageBoxCL* box = nullptr;
  // If the box cannot be made the question is dropped, and since the action hangs on its OK,
  // nothing is deleted.
  try {
    box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
  } catch (...) {
    return;
  }
  box->SetMessageText(text);
  box->AddMsgBoxOKCB([onOk](const EventDataD&) {
    if (MailListWnd* list = GUIFormManager::GetInstance()->GetMailListWnd())
      (list->*onOk)();
  });
}

} // namespace

MailListWnd::MailListWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC | Tools::kWndMove, kPlaceX, kPlaceY, 0, 0);
  // A cast of a null child gives null, so a button the layout lacks is passed over here without a
  // separate check.
  const auto bind = [this](const char* child, void (MailListWnd::*handler)(EventDataD)) {
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      button->AddLButtonUpCB(WndEventCB(this, handler));
  };
  bind("GUI_OPEN", &MailListWnd::Open_OnLButtonUp);
  bind("GUI_DELETE", &MailListWnd::Delete_OnLButtonUp);
  bind("GUI_DELALL", &MailListWnd::DeleteAll_OnLButtonUp);
  bind("GUI_PREV", &MailListWnd::Prev_OnLButtonUp);
  bind("GUI_NEXT", &MailListWnd::Next_OnLButtonUp);
  bind("CLOSE", &MailListWnd::Close_OnLButtonUp);
  bind("GUI_CLOSE", &MailListWnd::Close_OnLButtonUp);
  // The system box button has no action of its own.
  TryFindChildM("GUI_BTN_SYS");
  list_ = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("GUI_LIST_MAIL"));
  if (list_ != nullptr) {
    list_->SetColumnCount(4);
    for (int32_t c = 0; c < 4; ++c)
      list_->SetColumnPos(c, kMailColumns[c]);
    list_->SetRowSpacingM(kMailRowSpacing);
    list_->AddLButtonDblClkCB(WndEventCB(this, &MailListWnd::List_OnDblClk));
  }
  prev_ = TryFindChildM("GUI_PREV");
  next_ = TryFindChildM("GUI_NEXT");
  pageLabel_ = TryFindChildM("GUI_PAGE");
  // The paging buttons stay disabled until UpdateMailList knows how many pages there are. The
  // label is only ever given text there and stays disabled.
  for (RDWndBaseCL* control : {prev_, next_, pageLabel_})
    if (control != nullptr)
      control->SetEnableM(false);
  // The bit is added to the style the layout gave the label, keeping its other bits.
  if (auto* label = dynamic_cast<RDWnd2DBaseCL*>(pageLabel_))
    label->SetStyleM(label->GetStyleM() | kMailPageLabelStyle);
  SetShowEffect(true);
  RD_CATCH("MailListWnd::MailListWnd")
}

// Gives up the form manager's slot, the same one a message box's OK looks in to find the open
// list.
MailListWnd::~MailListWnd() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseMailListWnd(this);
  RD_CATCH_IN_DESTRUCTOR("MailListWnd::~MailListWnd")
}

void MailListWnd::RefreshMailList() {
  RD_TRY
  CMailDataMgr::GetInstance()->RequestMailList(false);
  RD_CATCH("MailListWnd::RefreshMailList")
}

// Returns before changing anything when either paging button is missing. A missing list box or
// label is skipped, and pageIds_ is still filled.
void MailListWnd::UpdateMailList(const std::map<uint64_t, MailHeader>& box) {
  RD_TRY
  if (prev_ == nullptr || next_ == nullptr)
    return;
  if (list_ != nullptr)
    list_->ClearM();
  // Cleared together with the rows: row n of the list and pageIds_[n] must be the same mail, or
  // the open and delete actions would hit another one.
  pageIds_.clear();
  const int32_t count = int32_t(box.size());
  int32_t pages = 1;
  if (count > 0) {
    // A page past the end falls back to the last one, as after deletions or a press of the next
    // button. With 19 mails and page_ 5, 45 >= 19 gives page (19 - 1) / 9 = 2, and pages becomes
    // 3. The 64-bit product keeps a large page_ from overflowing.
    if (int64_t(page_) * kPageRows >= count)
      page_ = (count - 1) / kPageRows;
    pages = (count - 1) / kPageRows + 1;
  } else {
    // An empty box still counts as one page, so the label reads "1/1" and both buttons are
    // disabled.
    page_ = 0;
  }
  prev_->SetEnableM(page_ > 0);
  next_->SetEnableM(page_ < pages - 1);
  if (pageLabel_ != nullptr) {
    char text[32];
    FormatBounded(text, sizeof text, "%d/%d", page_ + 1, pages);
    pageLabel_->SetTextM(text);
  }
  // Rows belonging to the earlier pages: page_ 2 passes over 18 mails before the first is shown.
  int32_t skip = page_ * kPageRows;
  // The map is sorted by its key, so walking it backwards puts the highest key on top. The walk
  // ends after kPageRows ids or at the end of the box.
  for (auto it = box.rbegin(); it != box.rend() && int32_t(pageIds_.size()) < kPageRows; ++it) {
    if (skip > 0) {
      --skip;
      continue;
    }
    const MailHeader& mail = it->second;
    // Recorded before the list box check, so deleting the page works from the ids even without a
    // list box.
    pageIds_.push_back(mail.mailId);
    if (list_ == nullptr)
      continue;
    // Bit 0 of the flags marks an unread mail.
    const uint32_t colour = (mail.flags & 1u) != 0 ? kUnreadColour : kReadColour;
    // Four strings per mail, one for each column set up in the constructor; adding or dropping one
    // means changing the column count and kMailColumns too.
    list_->AddColorStringM(mail.senderKind != 0 ? "玩家" : "系统", colour);
    list_->AddColorStringM(MailFieldText(mail.title), colour);
    list_->AddColorStringM(Tools::TimeToStringFmt(int64_t(mail.time), "%Y-%m-%d"), colour);
    list_->AddColorStringM(Tools::GetTimeLengthString(mail.f3), colour);
  }
  RD_CATCH("MailListWnd::UpdateMailList")
}

// Returns 0 for no list box, no selected row or a row beyond pageIds_; callers take 0 as "do
// nothing", so it cannot stand for a real mail here.
uint64_t MailListWnd::SelectedId() {
  if (list_ == nullptr)
    return 0;
  const int32_t row = list_->GetCurSelM().y;
  return row >= 0 && size_t(row) < pageIds_.size() ? pageIds_[size_t(row)] : 0;
}

void MailListWnd::Open_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const uint64_t id = SelectedId();
  if (id == 0)
    return;
  // The store may redraw the list after a read mark, which can change the selection. The id was
  // copied beforehand, so the request still names the mail that was chosen.
  CMailDataMgr::GetInstance()->MarkRead(id);
  SendMailRead(id);
  RD_CATCH("MailListWnd::Open_OnLButtonUp")
}

void MailListWnd::List_OnDblClk(EventDataD) {
  RD_TRY
  const uint64_t id = SelectedId();
  if (id == 0)
    return;
  SendMailRead(id);
  CMailDataMgr::GetInstance()->MarkRead(id);
  RD_CATCH("MailListWnd::List_OnDblClk")
}

// Nothing is deleted yet. The selection is read when OK runs DeleteSelected, not when the question
// is put.
void MailListWnd::Delete_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    AskAboutMail(kDeleteQuestion, &MailListWnd::DeleteSelected);
  RD_CATCH("MailListWnd::Delete_OnLButtonUp")
}

void MailListWnd::DeleteAll_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    AskAboutMail(kDeletePageQuestion, &MailListWnd::DeletePage);
  RD_CATCH("MailListWnd::DeleteAll_OnLButtonUp")
}

void MailListWnd::DeleteSelected() {
  RD_TRY
  const uint64_t id = SelectedId();
  if (id == 0)
    return;
  // The id is sent to the server and removed from the store before the refresh, so that the
  // refresh follows both changes.
  SendMailDelete(id);
  CMailDataMgr::GetInstance()->DeleteMail(id);
  RefreshMailList();
  RD_CATCH("MailListWnd::DeleteSelected")
}

void MailListWnd::DeletePage() {
  RD_TRY
  // The ids are taken first: the store's answers may refill the page.
  const std::vector<uint64_t> ids = pageIds_;
  for (uint64_t id : ids) {
    SendMailDelete(id);
    CMailDataMgr::GetInstance()->DeleteMail(id);
  }
  // One refresh after the loop serves the whole page instead of one per mail.
  RefreshMailList();
  RD_CATCH("MailListWnd::DeletePage")
}

void MailListWnd::Prev_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (page_ > 0)
    --page_;
  RefreshMailList();
  RD_CATCH("MailListWnd::Prev_OnLButtonUp")
}

// The limit on page_ keeps page_ * kPageRows within 32 bits in UpdateMailList: the largest value
// it can reach is 238609294, and nine times that is 2147483646.
void MailListWnd::Next_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Brought back into range when the answer is shown.
  if (page_ < INT32_MAX / kPageRows)
    ++page_;
  RefreshMailList();
  RD_CATCH("MailListWnd::Next_OnLButtonUp")
}

void MailListWnd::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->Close(GUIFormWindow::MailListWnd);
  RD_CATCH("MailListWnd::Close_OnLButtonUp")
}
