#pragma once
// The market's buy dialog (layout "MarketBuy"): one sale listing of the
// consignment house, handed over by its row's buy button (UpdateUI; a
// second row opened while the dialog is open refills it). It keeps its own
// copy of the whole listing, the item's 64 KB custom-variable buffer
// included, shows the item in "ITEM" (a temporary item of the item store,
// which the house drops again with its rows), its name, the terms of a
// batch, and in "COUNT" (1 to 3 digits) how many batches to buy: never more
// than the listing holds (typing more sets it back); "TOTAL_VALUE" shows
// batches × batch price. "OK" sends 3:186 {listing, batches}, asks the house
// for its page again and closes; no batches, or more than there are,
// "数量不能为0或没有这么多物品!". A batch size of 0 holds no batches.
//
// Made by the form manager ("MarketBuy"); closed by "CANCEL", "Close",
// ESC, and by the house on a tab switch or when it goes. Game thread only;
// failures follow the catch-all convention ("MarketBuy::<operation>").
#include <cstdint>
#include <memory>
#include <string>

#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Market/ConsignDialogBase.h"

struct ConsignItem;

class MarketBuy : public ConsignDialogBase {
public:
  static constexpr int32_t kCountChars = 3;

  explicit MarketBuy(const std::string& name);
  ~MarketBuy() override;

  void UpdateUI(const ConsignItem& listing);
  // The listing shown (null before UpdateUI).
  const ConsignItem* GetListing() const { return listing_.get(); }
  // The batches the listing holds.
  uint64_t Available() const;
  const ItemGUIDataCL& GetSlot() const { return slot_; }

  void OnCountChange(EventDataD event);
  void GUI_BTN_OK_OnLButtonUp(EventDataD event);
  void GUI_BTN_CANCEL_OnLButtonUp(EventDataD event);

private:
  std::unique_ptr<ConsignItem> listing_;
  ItemGUIDataCL slot_;
};
