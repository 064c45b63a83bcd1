/*
 * Holds one bag item in a slot and turns it, with the typed pieces and price, into a sale order.
 * An item comes in by a mouse release over the cell and goes out by a right click, and both flag
 * the item data for an update; GetUsedItems reports the id of the item held. OnOk checks the slot,
 * the pieces and the price, then leaves the quoted terms with a message box, whose OK passes them
 * to SendOrder. The item window is opened with the dialog and closed with it.
 */
#include "Game/GUI/Market/DelegateSell.h"

#include <algorithm>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Market/ConsignTerms.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"

namespace {

constexpr int32_t kDelegateSellAcross = 25;
constexpr int32_t kDelegateSellPriceChars = 10;
// Both bounds count as bag sites: 22 and 221 are accepted, 21 and 222 are refused.
constexpr int32_t kDelegateSellFirstBagSite = 22;
constexpr int32_t kDelegateSellLastBagSite = 221;

} // namespace

DelegateSell::DelegateSell(const std::string& name) : ConsignDialogBase(name, kDelegateSellAcross) {
  RD_TRY
  BindButton("OK", &DelegateSell::OnOk);
  BindButton("CANCEL", &DelegateSell::OnClose);
  BindButton("Close", &DelegateSell::OnClose);
  SetUpCurrency();
  EmptySlot();
  // The cell is given the address of the member itself; SetItem and EmptySlot change that record
  // in place and never replace it.
  if (RDItemCtrlCL* cell = ShowSlotInCell(&slot_)) {
    cell->AddLButtonUpCB(WndEventCB(this, &DelegateSell::OnItemLButtonUp));
    cell->AddRButtonUpCB(WndEventCB(this, &DelegateSell::OnItemRButtonUp));
  }
  SetUpNumberEdit("EDT_UNIT", kUnitChars, "1");
  SetUpNumberEdit("EDT_PRICE", std::min(Tools::GetInputMoneyMaxCharNum(), kDelegateSellPriceChars), "0");
  kind_ = kConsignSale;
  GUIFormManager::GetInstance()->OpenItemWindow(kConsignSale, "");
  RD_CATCH("DelegateSell::DelegateSell")
}

DelegateSell::~DelegateSell() {
  RD_TRY
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseDelegateSell(this);
  forms->CloseItemWindow(kConsignSale);
  // The bag unlocks the item on its next frame.
  GameItemData::GetInstance()->SetNeedUpdate();
  RD_CATCH_IN_DESTRUCTOR("DelegateSell::~DelegateSell")
}

bool DelegateSell::OnActiveM(bool active) {
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(kConsignSale);
  return false;
  RD_CATCH("DelegateSell::OnActiveM")
}

void DelegateSell::EmptySlot() {
  slot_.Clear();
  // Set after the clear, as SetItem does after its copy, so the flag is 1 whatever Clear or the
  // copied record left in it.
  slot_.Open = 1;
}

// Only a valid record of Kind 1 fills the slot; a null, invalid or other record empties it.
// Without the "ITEM" child a good record leaves the slot as it was. In each case the update flag
// is set and the same pointer, null included, goes on to the mouse manager.
void DelegateSell::SetItem(ItemGUIDataCL* record) {
  RD_TRY
  if (record != nullptr && record->IsValid() && record->Kind == 1) {
    if (TryFindChildM("ITEM") != nullptr) {
      slot_.Assign(*record);
      slot_.Open = 1;
    }
  } else {
    EmptySlot();
  }
  GameItemData::GetInstance()->SetNeedUpdate();
  if (MouseManagerCL* mouse = MouseManagerCL::GetInstance())
    mouse->PlaceMouseItem(record);
  RD_CATCH("DelegateSell::SetItem")
}

// Gives back no id or one; whatever the caller had in the list is dropped first.
void DelegateSell::GetUsedItems(std::vector<uint64_t>& ids) {
  ids.clear();
  if (slot_.IsValid())
    ids.push_back(slot_.ItemGUID);
}

void DelegateSell::OnItemLButtonUp(EventDataD event) {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (!ReleasedInsideSender(event) || mouse == nullptr)
    return;
  // A copy, so that SetItem reads and passes on a record separate from the one the mouse manager
  // holds.
  ItemGUIDataCL copy(mouse->GetMouseItemData());
  // Refuses only valid Kind 1 items from outside the bag. An empty mouse or another kind passes
  // this test and reaches SetItem, which then empties the slot.
  if (copy.IsValid() && copy.Kind == 1 &&
      (copy.Pos < kDelegateSellFirstBagSite || copy.Pos > kDelegateSellLastBagSite)) {
    ShowBox("只有背包中的物品才能寄售", false);
    return;
  }
  SetItem(&copy);
  RD_CATCH("DelegateSell::OnItemLButtonUp")
}

void DelegateSell::OnItemRButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  EmptySlot();
  GameItemData::GetInstance()->SetNeedUpdate();
  RD_CATCH("DelegateSell::OnItemRButtonUp")
}

void DelegateSell::OnOk(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (!slot_.IsValid()) {
    ShowBox("请把要寄售的物品放入物品框。", false);
    return;
  }
  const uint64_t pieces = ConsignTerms::DigitsOf(TryFindChildM("EDT_UNIT"));
  // Has to come before the division below, which would otherwise divide by zero.
  if (pieces == 0) {
    ShowBox("请设置每份数量！", true);
    return;
  }
  const uint64_t count = slot_.Count;
  // The stack must split into whole batches: 20 items at 5 each make 4, while 6 each leaves 2 over
  // and is refused. The quotient test matters for a count of 0, whose remainder is 0 as well.
  if (count / pieces == 0 || count % pieces != 0) {
    ShowBox("每份数量和物品数量不匹配！", true);
    return;
  }
  Terms terms;
  terms.itemId = slot_.ItemGUID;
  terms.pieces = uint32_t(pieces);
  terms.price = ConsignTerms::FieldValue(ConsignTerms::DigitsOf(TryFindChildM("EDT_PRICE")));
  terms.currency = Currency();
  if (terms.price == 0) {
    ShowBox("请设置要出售的价格！", true);
    return;
  }
  const char* currency = ConsignTerms::CurrencyCaption(terms.currency);
  char text[1024];
  // The gain is the price times the batches: 20 items at 5 each and a price of 300 quote 4 × 300 =
  // 1200. The price is widened first so that the product is formed in 64 bits.
  std::snprintf(text, sizeof text,
                "以每份(%u个)%u%s出售该物品，将获利%s%s。本次委托将收取5000金币手续费，确定要委托吗?", terms.pieces,
                terms.price, currency, ConsignTerms::AmountText(uint64_t(terms.price) * (count / pieces)).c_str(),
                currency);
  MessageBoxCL* box = ShowBox(text, true);
  // The box owns the quoted terms; the dialog may be gone by the answer.
  box->SetUserData(MessageBoxCL::MakeUserData(terms));
  box->AddMsgBoxOKCB([box](const EventDataD&) {
    DelegateSell* dialog = GUIFormManager::GetInstance()->GetDelegateSell();
    if (dialog != nullptr && MessageBoxCL::IsLiveBox(box) && box->GetUserData() != nullptr)
      dialog->SendOrder(*static_cast<const Terms*>(box->GetUserData()));
  });
  RD_CATCH("DelegateSell::OnOk")
}

// Sends the terms as quoted, whatever the slot and edits hold by now. The number of batches is not
// sent; it only enters the quoted gain.
void DelegateSell::SendOrder(const Terms& terms) {
  RD_TRY
  CClientGS::ConsignSellReq request{};
  request.itemId = terms.itemId;
  request.f2 = terms.price;
  request.f3 = terms.pieces;
  request.currencyChoice = terms.currency;
  CNetMgr::GetInstance()->SendPkg(&request);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (DealerWnd* house = forms->GetDealerWnd())
    house->Refresh();
  forms->CloseDelegateSell();
  RD_CATCH("DelegateSell::SendOrder")
}

void DelegateSell::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseDelegateSell();
  RD_CATCH("DelegateSell::OnClose")
}
