#pragma once
// The market's sell dialog (layout "MarketSell"): another player's buy
// order of the consignment house, handed over by its row's sell button
// (SetOrder; a second row opened while the dialog is open refills it). The
// player drops a stack on "ITEM": one whose Item-table name is not the
// order's item name is refused with the buyer's name and "收购的不是这个哦！"
// and stays on the mouse; the right one fills the cell and "TOTAL_VALUE"
// shows its whole batches × batch price. "OK" sells the whole stack (3:187
// {order, item}), asks the house for its page again and closes; an empty
// cell, or an order whose batch size is 0 (it holds no batches), is refused
// with "请把要出售的物品放入物品框。".
//
// Made by the form manager ("MarketSell"); closed by "CANCEL", "Close",
// ESC, and by the house on a tab switch or when it goes. Game thread only;
// failures follow the catch-all convention ("MarketSell::<operation>").
#include <cstdint>
#include <string>

#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Market/ConsignDialogBase.h"
#include "Game/GUI/Market/DealerWnd.h"

class MarketSell : public ConsignDialogBase {
public:
  explicit MarketSell(const std::string& name);
  ~MarketSell() override;

  void SetOrder(const DealerWnd::BuyOrder& order);
  const DealerWnd::BuyOrder& GetOrder() const { return order_; }
  const ItemGUIDataCL& GetSlot() const { return slot_; }

  void OnItemLButtonUp(EventDataD event);
  void OnOk(EventDataD event);
  void OnClose(EventDataD event);

private:
  void ShowTotal();

  DealerWnd::BuyOrder order_;
  ItemGUIDataCL slot_;
};
