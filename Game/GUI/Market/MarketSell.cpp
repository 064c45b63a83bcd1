/*
 * Sells one dropped stack to another player's buy order. SetOrder stores the order that the rest
 * is measured against: OnItemLButtonUp compares the stack's table name with it before filling
 * slot_, ShowTotal combines order_ and slot_ into the sum, and OnOk sends the ids of both.
 * SetOrder therefore has to run before a drop can be judged.
 */
#include "Game/GUI/Market/MarketSell.h"

#include <cstring>

#include "Core/Log/CatchAll.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Market/ConsignTerms.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ItemRecords.h"

namespace {

constexpr int32_t kMarketSellAcross = 25;

} // namespace

MarketSell::MarketSell(const std::string& name) : ConsignDialogBase(name, kMarketSellAcross) {
  RD_TRY
  BindButton("OK", &MarketSell::OnOk);
  BindButton("CANCEL", &MarketSell::OnClose);
  BindButton("Close", &MarketSell::OnClose);
  if (RDItemCtrlCL* cell = SetUpMarketSlot(&slot_))
    cell->AddLButtonUpCB(WndEventCB(this, &MarketSell::OnItemLButtonUp));
  RD_CATCH("MarketSell::MarketSell")
}

MarketSell::~MarketSell() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseMarketSell(this);
  RD_CATCH_IN_DESTRUCTOR("MarketSell::~MarketSell")
}

void MarketSell::SetOrder(const DealerWnd::BuyOrder& order) {
  RD_TRY
  order_ = order;
  SetChildText("NAME", order_.itemName);
  // order_ is already replaced here, as ShowTotal below takes the batch size and price from it and
  // not from the argument.
  SetChildText("VALUE", ConsignTerms::BatchPriceText(order_.batch, order_.price, order_.currency));
  ShowTotal();
  RD_CATCH("MarketSell::SetOrder")
}

// Only full batches count: 25 pieces against batches of 10 at 300 give 2 batches and 600, and the
// 5 left over add nothing. An empty slot counts as 0 pieces.
void MarketSell::ShowTotal() {
  const uint64_t pieces = slot_.IsValid() ? slot_.Count : 0;
  SetChildText("TOTAL_VALUE", ConsignTerms::AmountText(ConsignTerms::Batches(pieces, order_.batch) * order_.price));
}

void MarketSell::OnItemLButtonUp(EventDataD event) {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (!ReleasedInsideSender(event) || mouse == nullptr)
    return;
  ItemGUIDataCL copy(mouse->GetMouseItemData());
  if (copy.IsValid() && copy.Kind == 1) {
    // A template the table does not know has no name to match.
    const ItemRecord* row = CDBManager::Instance()->FindItem(copy.ObjID);
    const std::string name = row != nullptr ? std::string(row->Name, strnlen(row->Name, sizeof row->Name)) : "";
    // The null test is needed beside the name test: an unknown template gives an empty name, which
    // would equal an order whose itemName is empty.
    if (row == nullptr || name != order_.itemName) {
      ShowBox(order_.buyer + "收购的不是这个哦！", false);
      // Leaving here skips PlaceMouseItem below, which is how the refused stack stays on the mouse
      // and the cell keeps what it had.
      return;
    }
    slot_.Assign(copy);
    slot_.Open = 1;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("ITEM")))
      cell->SetItem(&slot_);
  }
  GameItemData::GetInstance()->SetNeedUpdate();
  mouse->PlaceMouseItem(&copy);
  ShowTotal();
  RD_CATCH("MarketSell::OnItemLButtonUp")
}

void MarketSell::OnOk(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (!slot_.IsValid() || order_.batch == 0) {
    ShowBox("请把要出售的物品放入物品框。", false);
    return;
  }
  CClientGS::MarketSellReq request{};
  request.orderId = order_.orderId;
  // The stack is named by its GUID alone and no count is sent, so a part of it cannot be offered.
  request.itemId = slot_.ItemGUID;
  CNetMgr::GetInstance()->SendPkg(&request);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (DealerWnd* house = forms->GetDealerWnd())
    house->Refresh();
  forms->CloseMarketSell();
  RD_CATCH("MarketSell::OnOk")
}

void MarketSell::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseMarketSell();
  RD_CATCH("MarketSell::OnClose")
}
