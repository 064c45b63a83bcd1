/*
 * Sells whole batches of one listing to the player. UpdateUI takes its own copy of the listing and
 * fills the texts and the item cell from it; after that the handlers read only this copy and the
 * text of "COUNT", not the caller's object. Typing goes through OnCountChange, which limits the
 * number and works out the total anew, while the OK handler reads the field again and checks it
 * for itself before sending. Nothing can be bought until UpdateUI has run.
 */
#include "Game/GUI/Market/MarketBuy.h"

#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Market/ConsignTerms.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ItemRecords.h"

namespace {

constexpr int32_t kMarketBuyAcross = 65;

} // namespace

MarketBuy::MarketBuy(const std::string& name) : ConsignDialogBase(name, kMarketBuyAcross) {
  RD_TRY
  BindButton("OK", &MarketBuy::GUI_BTN_OK_OnLButtonUp);
  BindButton("CANCEL", &MarketBuy::GUI_BTN_CANCEL_OnLButtonUp);
  BindButton("Close", &MarketBuy::GUI_BTN_CANCEL_OnLButtonUp);
  SetUpMarketSlot(&slot_);
  SetUpNumberEdit("COUNT", kCountChars, "1");
  if (auto* count = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("COUNT")))
    count->RegistEventM(GuiEvent::kEditChange, WndEventCB(this, &MarketBuy::OnCountChange));
  RD_CATCH("MarketBuy::MarketBuy")
}

MarketBuy::~MarketBuy() {
  RD_TRY
  // The item stays in the item store: the house drops its rows' items.
  GUIFormManager::GetInstance()->ReleaseMarketBuy(this);
  RD_CATCH_IN_DESTRUCTOR("MarketBuy::~MarketBuy")
}

// Worked out from the copy on each call, so the number UpdateUI shows, the limit in OnCountChange
// and the check before sending agree. Without a listing it is 0.
uint64_t MarketBuy::Available() const {
  return listing_ ? ConsignTerms::Batches(listing_->item.Count, listing_->f4) : 0;
}

void MarketBuy::UpdateUI(const ConsignItem& listing) {
  RD_TRY
  if (!listing_)
    listing_ = std::make_unique<ConsignItem>();
  *listing_ = listing;
  const ItemEntity& item = listing_->item;
  const uint64_t batches = Available();
  SetChildText("COUNT", ConsignTerms::AmountText(batches));
  // ItemName is a fixed array, so the length is bounded by its size and a name that fills it to
  // the last byte is still read correctly.
  SetChildText("NAME", std::string(item.ItemName, strnlen(item.ItemName, sizeof item.ItemName)));
  SetChildText("VALUE", ConsignTerms::BatchPriceText(listing_->f4, listing_->f3, listing_->f7));
  SetChildText("TOTAL_VALUE", ConsignTerms::AmountText(batches * listing_->f3));

  GameItemData::GetInstance()->AddTempItem(item);
  // On a refill the slot still describes the previous listing, so it is cleared before the new
  // fields go in.
  slot_.Clear();
  slot_.Kind = 1;
  slot_.ItemGUID = item.ItemGUID;
  slot_.ObjID = item.TemplateID;
  slot_.Count = item.Count;
  slot_.Open = 1;
  const ItemRecord* row = CDBManager::Instance()->FindItem(item.TemplateID);
  const uint32_t icon = row != nullptr ? uint32_t(row->Icon) : 0;
  ICanvas* canvas = RDGetUICanvas();
  // The missing-item icon is used when there is no canvas, the template has no table row, its icon
  // is 0 or the canvas lacks that image.
  slot_.IconID = canvas != nullptr && icon != 0 && canvas->IsImageAvailable(icon) ? icon : ItemGUIDataCL::kMissingIcon;
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("ITEM")))
    cell->SetItem(&slot_);
  RD_CATCH("MarketBuy::UpdateUI")
}

void MarketBuy::OnCountChange(EventDataD) {
  RD_TRY
  if (!listing_)
    return;
  RDWndBaseCL* count = TryFindChildM("COUNT");
  uint64_t n = ConsignTerms::DigitsOf(count);
  const uint64_t available = Available();
  // With 12 batches available, typing 50 puts 12 back in the field, and the total below is that of
  // 12.
  if (n > available) {
    n = available;
    // Setting the text raises no change of its own.
    SetChildText("COUNT", ConsignTerms::AmountText(n));
  }
  SetChildText("TOTAL_VALUE", ConsignTerms::AmountText(n * listing_->f3));
  RD_CATCH("MarketBuy::OnCountChange")
}

void MarketBuy::GUI_BTN_OK_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const uint64_t n = ConsignTerms::DigitsOf(TryFindChildM("COUNT"));
  // listing_ is tested first because the later tests read through it.
  if (!listing_ || n == 0 || listing_->f4 == 0 || n > Available()) {
    ShowBox("数量不能为0或没有这么多物品!", false);
    return;
  }
  CClientGS::MarketBuyReq request{};
  request.entryId = listing_->entryId;
  request.count = uint32_t(n);
  // The purchase goes out before the house asks for its page again. Closing comes last, and no
  // member is used after it.
  CNetMgr::GetInstance()->SendPkg(&request);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (DealerWnd* house = forms->GetDealerWnd())
    house->Refresh();
  forms->CloseMarketBuy();
  RD_CATCH("MarketBuy::GUI_BTN_OK_OnLButtonUp")
}

void MarketBuy::GUI_BTN_CANCEL_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseMarketBuy();
  RD_CATCH("MarketBuy::GUI_BTN_CANCEL_OnLButtonUp")
}
