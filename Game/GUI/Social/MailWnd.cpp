/*
 * Shows a single mail with its text, sender, money and attached items, and sends requests to take
 * the attachments or delete the mail. SetMail stores the id and a copy of the body, then
 * UpdateMail draws them together with the header looked up in the mail store, whose flags tell
 * what is still attached. Carried items are registered as temporary items while the mail is shown
 * and dropped before the next mail or in the destructor. Cell n, record slots_[n] and body item n
 * belong together. Taking something changes nothing on screen until UpdateMail runs again.
 */
#include "Game/GUI/Social/MailWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Stores/CMailDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Social/MailListWnd.h"
#include "Game/GUI/Social/MailText.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {

constexpr const char* kMailDisplayEdits[] = {"GUI_EDT_TEXT", "GUI_EDT_SENDER", "GUI_EDT_GOLD", "GUI_EDT_YUANBAO"};
// The codes a take request carries; item n is kTakeFirstItem + n. Each code equals the number of
// its flag bit in the header: gold is code 1 and bit 1, yuanbao code 2 and bit 2, item 0 code 3
// and bit 3.
constexpr uint8_t kTakeGold = 1, kTakeYuanbao = 2, kTakeFirstItem = 3;
constexpr uint32_t kGoldFlag = 1u << 1, kYuanbaoFlag = 1u << 2;

// The amount a display edit shows (0 for none or no number).
uint32_t MailShownAmount(RDWndBaseCL* edit) {
  if (edit == nullptr)
    return 0;
  const std::string text = edit->GetTextM();
  return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

} // namespace

MailWnd::MailWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0), slots_(new ItemGUIDataCL[kCells]) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  int32_t x = GetPosM().x;
  int32_t y = GetPosM().y;
  const RDSize size = GetSizeM();
  // A result of 0 selects the default place, 35 % across and 20 % down the logical screen: at 1024
  // x 768 that is (358, 153). The destructor hands the last position back under the same window
  // name.
  if (WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, size.width, size.height, 35, 20, 1) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = int32_t(screen.width * 0.35);
    y = int32_t(screen.height * 0.2);
  }
  SetPosM(x, y);
  for (const char* child : kMailDisplayEdits)
    if (RDWndBaseCL* edit = TryFindChildM(child))
      edit->SetEnableM(false);
  text_ = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("GUI_EDT_TEXT"));
  const auto bind = [this](const char* child, void (MailWnd::*handler)(EventDataD)) {
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      button->AddLButtonUpCB(WndEventCB(this, handler));
  };
  bind("GETGOLD", &MailWnd::GetGold_OnLButtonUp);
  bind("GETYUANBAO", &MailWnd::GetYuanbao_OnLButtonUp);
  bind("DELETE", &MailWnd::Delete_OnLButtonUp);
  bind("CLOSE", &MailWnd::Close_OnLButtonUp);
  bind("CLOSE2", &MailWnd::Close_OnLButtonUp);
  char cellName[16];
  for (int32_t n = 0; n < kCells; ++n) {
    // Item_OnLButtonUp reads the cell number back from this name and expects exactly one digit.
    std::snprintf(cellName, sizeof cellName, "ITEM%d", n);
    auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(cellName));
    cells_[n] = cell;
    if (cell == nullptr)
      continue;
    // The cell is given a pointer into slots_, so changing a record later changes what the cell
    // refers to; the records must stay in place while the cell points at them.
    cell->SetItem(&slots_[n]);
    cell->SetDblClkUse(0);
    cell->SetRBtnUse(0);
    cell->AddLButtonUpCB(WndEventCB(this, &MailWnd::Item_OnLButtonUp));
  }
  SetStyleM(MailListWnd::kTopStyle);
  RD_CATCH("MailWnd::MailWnd")
}

// The cells are detached first because slots_ is destroyed before the base class destructor runs.
// The temporary items go while mailId_ and body_ can still name them.
MailWnd::~MailWnd() {
  RD_TRY
  // The cells go with the window; their records with it.
  for (RDItemCtrlCL* cell : cells_)
    if (cell != nullptr)
      cell->SetItem(nullptr);
  DropTempItems();
  const RDPoint at = GetPosM();
  const RDSize size = GetSizeM();
  WndPosMgr::GetInstance()->SetWndPos(GetNameM(), at.x, at.y, size.width, size.height);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseMailWnd(this);
  RD_CATCH_IN_DESTRUCTOR("MailWnd::~MailWnd")
}

// An index out of range gives the nearest record: -1 gives the first, kCells the last.
const ItemGUIDataCL& MailWnd::GetSlot(int32_t n) const { return slots_[size_t(std::clamp(n, 0, kCells - 1))]; }

int32_t MailWnd::ItemCount() const {
  // A count above what was carried (or above five) is what was carried.
  return std::clamp(body_.itemsCarried(), 0, kCells);
}

// An id of 0 means no mail has been set, so there is nothing to drop. The item ids come from
// body_, so this has to run before body_ is overwritten.
void MailWnd::DropTempItems() {
  if (mailId_ == 0)
    return;
  GameItemData* items = GameItemData::GetInstance();
  for (int32_t n = 0; n < ItemCount(); ++n)
    items->DelTempItem(body_.items[n].ItemGUID);
}

void MailWnd::SetMail(uint64_t id, const MailBody& body) {
  RD_TRY
  DropTempItems();
  // Only now may the old id and body be replaced, as DropTempItems has finished with them.
  mailId_ = id;
  body_ = body;
  UpdateMail();
  RD_CATCH("MailWnd::SetMail")
}

// Can be run repeatedly for the same mail. When the store no longer has the header, the window
// keeps what it last showed.
void MailWnd::UpdateMail() {
  RD_TRY
  const MailHeader* header = CMailDataMgr::GetInstance()->FindMail(mailId_);
  if (header == nullptr)
    return;
  if (text_ != nullptr) {
    text_->Clear();
    text_->AppendString(MailFieldText(body_.text).c_str());
  }
  if (RDWndBaseCL* sender = TryFindChildM("GUI_EDT_SENDER")) {
    const std::string name = MailFieldText(header->title);
    sender->SetTextM(name.empty() ? kSystemSender : name);
  }
  // The header's flag, not the amount in the body, decides what is shown. With 500 gold in the
  // body but bit 1 clear, the edit reads "0" and the button is disabled.
  const auto amount = [this](const char* edit, const char* button, bool attached, uint32_t value) {
    if (RDWndBaseCL* shown = TryFindChildM(edit))
      shown->SetTextM(attached ? std::to_string(value) : "0");
    if (RDWndBaseCL* take = TryFindChildM(button))
      take->SetEnableM(attached);
  };
  amount("GUI_EDT_GOLD", "GETGOLD", (header->flags & kGoldFlag) != 0, body_.gold);
  amount("GUI_EDT_YUANBAO", "GETYUANBAO", (header->flags & kYuanbaoFlag) != 0, body_.yuanbao);
  const int32_t count = ItemCount();
  GameItemData* items = GameItemData::GetInstance();
  for (int32_t n = 0; n < kCells; ++n) {
    ItemGUIDataCL& slot = slots_[n];
    RDItemCtrlCL* cell = cells_[n];
    // Cells beyond the item count are emptied and hidden, since a mail shown before may have
    // filled them.
    if (n >= count) {
      slot.Clear();
      if (cell != nullptr)
        cell->SetVisibleM(false);
      continue;
    }
    const ItemEntity& item = body_.items[n];
    // Shown again after a take answer: the item is registered once.
    if (items->GetTempItemInfoByID(item.ItemGUID) == nullptr)
      items->AddTempItem(item);
    slot.ItemGUID = item.ItemGUID;
    slot.ObjID = item.TemplateID;
    // Bit n + 3 says that item n is still attached: 8 for item 0, 128 for item 4. With the bit
    // clear the cell stays visible with a count of 0, which makes Item_OnLButtonUp ignore clicks
    // on it.
    slot.Count = (header->flags & (1u << (n + 3))) != 0 ? item.Count : 0;
    if (cell != nullptr) {
      cell->SetItem(&slot);
      cell->SetVisibleM(true);
    }
  }
  RD_CATCH("MailWnd::UpdateMail")
}

// Sends the request and leaves body_, the slots and the edits as they are.
void MailWnd::SendTake(uint8_t part) {
  CClientCS::MailTakeReq request{};
  request.mailId = mailId_;
  request.what = part;
  CNetMgr::GetInstance()->SendPkg(&request);
}

// The check reads the displayed number, which UpdateMail sets to "0" once the gold flag is clear,
// so no request goes out for gold already taken.
void MailWnd::GetGold_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && MailShownAmount(TryFindChildM("GUI_EDT_GOLD")) > 0)
    SendTake(kTakeGold);
  RD_CATCH("MailWnd::GetGold_OnLButtonUp")
}

void MailWnd::GetYuanbao_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && MailShownAmount(TryFindChildM("GUI_EDT_YUANBAO")) > 0)
    SendTake(kTakeYuanbao);
  RD_CATCH("MailWnd::GetYuanbao_OnLButtonUp")
}

void MailWnd::Item_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (event.sender == nullptr)
    return;
  // The cell's number is the digit after "ITEM" in its name.
  const std::string name = event.sender->GetNameM();
  // Accepts just "ITEM" plus one digit below kCells, which keeps the index inside slots_. "ITEM3"
  // gives n = 3 and, if its count is not 0, a request with code 6.
  if (name.size() != 5 || name.compare(0, 4, "ITEM") != 0 || name[4] < '0' || name[4] >= '0' + kCells)
    return;
  const int32_t n = name[4] - '0';
  if (slots_[n].Count != 0)
    SendTake(uint8_t(kTakeFirstItem + n));
  RD_CATCH("MailWnd::Item_OnLButtonUp")
}

void MailWnd::Delete_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  CClientCS::MailDeleteReq request{};
  request.mailId = mailId_;
  CNetMgr::GetInstance()->SendPkg(&request);
  // Removed from the store before the open list, if there is one, is asked to refresh.
  CMailDataMgr::GetInstance()->DeleteMail(mailId_);
  if (MailListWnd* list = GUIFormManager::GetInstance()->GetMailListWnd())
    list->RefreshMailList();
  // Closing comes last because it may end this window, and the steps above still need mailId_.
  GUIFormManager::GetInstance()->Close(GUIFormWindow::MailWnd);
  RD_CATCH("MailWnd::Delete_OnLButtonUp")
}

void MailWnd::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->Close(GUIFormWindow::MailWnd);
  RD_CATCH("MailWnd::Close_OnLButtonUp")
}
