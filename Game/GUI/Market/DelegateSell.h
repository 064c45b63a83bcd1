#pragma once
// The sale-order dialog of the consignment house (layout "DelegateSell",
// item window 13): one bag stack in "ITEM" is offered whole, in batches of
// "EDT_UNIT" pieces (1 to 3 digits) at "EDT_PRICE" a batch (as many digits
// as the scripts' InputMoneyMaxCharNum allows, at most 10), in the
// currency ticked. The stack comes by a drop on "ITEM" (only a bag item:
// anything else "只有背包中的物品才能寄售" and it stays on the mouse) or by
// a right click in the bag while this dialog is the front item window; a
// right click on "ITEM" empties it. The item stays in the bag, which locks
// it while the dialog names it (GetUsedItems).
//
// "OK" checks, in this order: an item ("请把要寄售的物品放入物品框。"), a
// batch size ("请设置每份数量！"), a stack made of whole batches
// ("每份数量和物品数量不匹配！"), a price ("请设置要出售的价格！"); then it
// quotes the gain and the 5000 gold fee in a box that keeps the quoted
// terms; the box's OK sends exactly those (3:180 {item, price, pieces,
// currency}), asks the house for its page again and closes the dialog.
//
// Made by the form manager ("DelegateSell"); closed by "CANCEL", "Close",
// ESC, and by the house on a tab switch or when it goes. Game thread only;
// failures follow the catch-all convention ("DelegateSell::<operation>").
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"
#include "Game/GUI/Market/ConsignDialogBase.h"

class DelegateSell : public ConsignDialogBase, public ItemWindowBase {
public:
  // The terms a confirmation quotes and its OK sends.
  struct Terms {
    uint64_t itemId = 0;
    uint32_t price = 0;
    uint32_t pieces = 0;
    uint8_t currency = 0;
  };
  static constexpr int32_t kUnitChars = 3;

  explicit DelegateSell(const std::string& name);
  ~DelegateSell() override;

  bool OnActiveM(bool active) override;
  // The bag's hand-over always goes to the one cell.
  int32_t GetEmptySlot() override { return 0; }

  // An item record of kind 1 fills the slot (while "ITEM" exists), anything
  // else empties it; then the item windows refresh and the mouse lets go.
  void SetItem(ItemGUIDataCL* record);
  // `ids` emptied, then the slot's item when it holds one.
  void GetUsedItems(std::vector<uint64_t>& ids);
  const ItemGUIDataCL& GetSlot() const { return slot_; }

  // The confirmed order: 3:180, the house's page again, the dialog closed.
  void SendOrder(const Terms& terms);

  void OnOk(EventDataD event);
  void OnClose(EventDataD event);
  void OnItemLButtonUp(EventDataD event);
  void OnItemRButtonUp(EventDataD event);

private:
  void EmptySlot();

  ItemGUIDataCL slot_;
};
