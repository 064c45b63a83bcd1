#pragma once
// The NPC's sale and repair dialog (layout "FixSellItemGUI"): one item slot
// ("Item"), the price line ("Edit", read only), "OK" and "Close". The
// server opens it by form name and sets its mode: 0 sell, 1 repair, 2
// special repair. The player puts one item in (a carried bag item dropped
// on the slot, or a right click in the bag while this is the front item
// window, id 3); the dialog asks the server for the price (3:86 {item} to
// sell, 3:59 {item, mode} to repair), shows the answer, and "OK" sells
// (3:85 {item}) or repairs (3:61 {item, mode}). The server decides; the
// dialog changes nothing in the item store but its update flag.
//
// Ids: a price is asked for item instances (id above 100000), "OK" acts
// only for ids above 1000000. A bound item is refused for sale (prompt
// 1607), a template that cannot be repaired with "此物品不能修理". A sale
// of a valuable item (the third flag of its item setting) or of an item
// whose attribute block holds a value above 0 at one of the marked offsets
// asks first; the box's OK sells only while this dialog still exists and
// still holds the item it asked about.
//
// The dialog stands at the left edge of the NPC dialogue, just below it,
// and closes in the first frame the dialogue is no longer open. Made by the
// form manager ("FixSellItemGUI"); the destructor frees the manager's slot
// and the item-window entry. Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"

class RDItemCtrlCL;

class FixSellItemGUI : public RDWnd2DBaseCL {
public:
  enum Mode : int32_t { kSell = 0, kRepair = 1, kSpecialRepair = 2 };
  // Ids above this are item instances whose price is asked.
  static constexpr uint64_t kPriceQuestionId = 100000;
  // Ids above this are sold or repaired on "OK".
  static constexpr uint64_t kActId = 1000000;
  static constexpr int32_t kBoundPrompt = 1607;
  static constexpr uint32_t kWindowStyle = 256;

  explicit FixSellItemGUI(const std::string& name);
  ~FixSellItemGUI() override;

  // Stores the mode and empties the dialog.
  void SetMode(int32_t mode);
  int32_t GetMode() const { return mode_; }
  // Empties the record; the price line shows the mode's caption.
  void Reset();
  // Takes a copy of the record and asks its price (see above). 0 when a
  // bound item was refused for sale, else 1 (an invalid record or one that
  // is not an item empties the dialog).
  int32_t PutItem(ItemGUIDataCL* record);
  // The server's price; a negative one shows "????????".
  void SetPrice(int32_t price);
  // The question a sale of the held item asks first; empty when none.
  std::string GetSellWarning();
  // The sale confirmed in its warning box.
  void OnSellConfirm();
  ItemGUIDataCL& GetItemData() { return item_; }

  void UpDatedataM() override;
  bool OnActiveM(bool active) override;

  void OnOK(EventDataD event);
  void OnClose(EventDataD event);
  void OnItemLButtonUp(EventDataD event);

private:
  RDItemCtrlCL* Slot() const;
  void SetPriceText(const std::string& text);
  // Left edge of the NPC dialogue, just below it; false when the dialogue
  // is not open.
  bool PlaceUnderNpcTalk();
  void SendSale();

  ItemGUIDataCL item_;
  int32_t mode_ = kSell;
  uint32_t slotHandle_ = 0;
  uint32_t editHandle_ = 0;
};
