/*
 * Runs the mall's count dialog: SetGoods stores the goods, UpdateWnd fills the cell, name and
 * price, and UpdateBulkPrice turns the typed count into a total. Each edit of the count comes back
 * through OnCountChanged to UpdateBulkPrice, which also switches the Purchase button on or off.
 * The record and entry are borrowed pointers, so CloseM drops them along with the cell's item
 * before the window itself goes. Nothing here sends a purchase.
 */
#include "Game/GUI/Items/GameMallBulkBuy.h"

#include <cinttypes>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Items/GameMall.h"
#include "Game/GUI/Items/MallTexts.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "data/DBManager/DBManager.h"

GameMallBulkBuy::GameMallBulkBuy(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("GameMallBulkBuy");
  CalSize();
  const LogicalScreen screen = LogicalScreen::Get();
  const RDSize size = GetSizeM();
  // The dialog is centred in logical screen units: a width of 300 on a screen 1024 wide gives x =
  // (1024 - 300) / 2 = 362.
  Tools::ModifyWndProperty(this, Tools::kWndMove | Tools::kWndDrag | Tools::kWndModal, (screen.width - size.width) / 2,
                           (screen.height - size.height) / 2, 0, 0);
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item"))) {
    cell->SetRBtnUse(0);
    cell->SetShowCoolDown(0);
  }
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &GameMallBulkBuy::OnClose));
  for (const char* field : {"ItemName", "BulkPrice"})
    if (RDWndBaseCL* edit = TryFindChildM(field))
      edit->SetEnableM(false);
  MallTexts::ReadOnly(TryFindChildM("ItemPrice"));
  // The handler is bound last, after the starting text is set; the first total comes from SetGoods
  // through UpdateWnd, not from an edit.
  if (auto* count = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("BulkCount"))) {
    count->SetTextM("1");
    count->SetBNumber(1);
    count->SetMaxCharNum(kMaxCountDigits);
    count->SetActiveM(true);
    count->SetKeyFocusM(true);
    count->SetEventHandler1501(WndEventCB(this, &GameMallBulkBuy::OnCountChanged));
  }
}

// Repeats the detaching done by CloseM, for a dialog destroyed without having been closed.
GameMallBulkBuy::~GameMallBulkBuy() {
  RD_TRY
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item")))
    cell->SetItem(nullptr);
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  RD_CATCH_IN_DESTRUCTOR("GameMallBulkBuy::~GameMallBulkBuy")
}

void GameMallBulkBuy::CloseM() {
  RD_TRY
  if (!IsAliveM() || IsClosingM())
    return;
  // Closed, it takes no more input though it goes only after the frame;
  // the mall's records it points at may go before that.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item")))
    cell->SetItem(nullptr);
  // With the entry gone a late UpdateBulkPrice reckons 0 and disables Purchase. GetEntry returns
  // null from here on, so a caller that needs the entry must read it before closing.
  record_ = nullptr;
  entry_ = nullptr;
  RDWnd2DBaseCL::CloseM();
  RD_CATCH("GameMallBulkBuy::CloseM")
}

void GameMallBulkBuy::SetGoods(ItemGUIDataCL* record, const MallGoodsEntry* entry) {
  RD_TRY
  record_ = record;
  entry_ = entry;
  UpdateWnd();
  RD_CATCH("GameMallBulkBuy::SetGoods")
}

void GameMallBulkBuy::UpdateWnd() {
  RD_TRY
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item")))
    cell->SetItem(record_);
  // A null record leaves the earlier name in place, while a record whose ObjID has no row in the
  // item table empties it.
  if (record_ != nullptr)
    if (RDWndBaseCL* name = TryFindChildM("ItemName")) {
      const ItemRecord* row = CDBManager::Instance()->FindItem(record_->ObjID);
      name->SetTextM(row != nullptr ? std::string(RecordFieldText(row->Name)) : std::string());
    }
  if (entry_ != nullptr) {
    // A 32-bit price has at most ten digits, so 16 bytes hold it with its terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%" PRIu32, entry_->price);
    MallTexts::Show(TryFindChildM("ItemPrice"),
                    {{MallTexts::kNowPrice, GameMall::kNowPriceColour}, {number, GameMall::kPriceColour}});
  }
  UpdateBulkPrice();
  RD_CATCH("GameMallBulkBuy::UpdateWnd")
}

void GameMallBulkBuy::UpdateBulkPrice() {
  RD_TRY
  const uint64_t total = entry_ != nullptr ? MallTexts::Total(GetBulkCount(), entry_->price) : 0;
  RDWndBaseCL* purchase = TryFindChildM("Purchase");
  RDWndBaseCL* price = TryFindChildM("BulkPrice");
  // Zero covers three cases alike: no entry, a count of 0 or empty, and a price of 0. None of them
  // can be purchased.
  if (total == 0) {
    if (price != nullptr)
      price->SetTextM("");
    if (purchase != nullptr)
      purchase->SetEnableM(false);
    return;
  }
  // A 64-bit total takes up to 20 digits, which leaves 27 bytes for the currency text; snprintf
  // cuts off what goes beyond.
  char text[48];
  std::snprintf(text, sizeof text, "%" PRIu64 "%s", total, MallTexts::UnitOf(entry_->currency));
  if (price != nullptr) {
    price->SetTextM(text);
    // The comparison is strict: for a total of 150, a balance of 150 still shows green and 149
    // shows red. The colour does not affect the button.
    price->SetTextColorM(MallTexts::Balance(entry_->currency) < total ? kShortColour : kEnoughColour);
  }
  if (purchase != nullptr)
    purchase->SetEnableM(true);
  RD_CATCH("GameMallBulkBuy::UpdateBulkPrice")
}

uint32_t GameMallBulkBuy::GetBulkCount() {
  RD_TRY
  RDWndBaseCL* count = TryFindChildM("BulkCount");
  if (count == nullptr)
    return 0;
  // At most four digits are typed; a longer text set from outside counts
  // only as far as 32 bits go.
  uint64_t value = 0;
  // Digits are gathered from the left up to the first other character: "120" runs 1, 12, 120, and
  // "12a5" gives 12.
  for (const char c : count->GetTextM()) {
    if (c < '0' || c > '9')
      break;
    value = value * 10 + uint64_t(c - '0');
    // Checked after each digit, so the value before the next step fits 32 bits and the
    // multiplication by ten cannot overflow 64.
    if (value > UINT32_MAX)
      return UINT32_MAX;
  }
  return uint32_t(value);
  RD_CATCH("GameMallBulkBuy::GetBulkCount")
}

void GameMallBulkBuy::OnCountChanged(EventDataD event) {
  RD_TRY
  if (RDWndBaseCL* count = TryFindChildM("BulkCount")) {
    const std::string text = count->GetTextM();
    // Leading zeros go: "007" becomes "7", and "0" or "000" becomes empty, which then clears the
    // total.
    const size_t first = text.find_first_not_of('0');
    const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first);
    // Writes only on a difference, so an already trimmed text is left alone and the handler cannot
    // keep triggering itself.
    if (trimmed != text)
      count->SetTextM(trimmed);
  }
  UpdateBulkPrice();
  RD_CATCH("GameMallBulkBuy::OnCountChanged")
}

void GameMallBulkBuy::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("GameMallBulkBuy::OnClose")
}
