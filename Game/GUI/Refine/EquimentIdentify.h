#pragma once
// The NPC's identification window (layout "EquimentIdentify", item window
// 8): an equipment ("Item0") whose Item row allows identification and a seal
// identification charm ("Item1", Type 4 SubType 3). It lists the equipment's
// seal attributes by entry ("AttrName" + i, "AttrVal" + i: the Att table's
// shown name and "+value", coloured by how many there are) and the scripts'
// cost ("CostMoneyEdit"). "OK" checks both items and the gold and sends 3:31
// "鉴定表单" "main" {equipment site, charm site}, both text; an equipment
// with two or three seal attributes asks first, and the answer checks
// everything again. The server's item update of the equipment plays
// "IdentifyOK" and one "Attr" + n + "OK" per seal entry for a second or
// until "Attr1OK"/"IdentifyOK" reach their last frame; "OK" stays disabled
// meanwhile and comes back in every idle frame (a request disables it until
// the next one, and its 750 ms timer enables it as well).
//
// Opened by the server's form "鉴定表单" (bound to the NPC: it closes once
// the player walked away) or "鉴定表单Ex" (not bound). Game thread only;
// every method logs "File:%s Function:%s Line:%d" on a failure and throws
// on.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "Game/GUI/Refine/RefineWindowBase.h"

struct ItemEntity;

class EquimentIdentify : public RefineWindowBase {
public:
  static constexpr const char* kForm = "鉴定表单";
  static constexpr uint32_t kRequestTimer = 1;
  static constexpr uint32_t kResultTimer = 2;
  static constexpr int32_t kRequestMs = 750;
  static constexpr int32_t kResultMs = 1000;
  // The rows' colour by the number of seal attributes shown (1 to 3).
  static constexpr uint32_t kSealColours[3] = {0xFFFFFFFF, 0xFF16E2AB, 0xFFF04140};

  explicit EquimentIdentify(const std::string& name);
  ~EquimentIdentify() override;

  void EnableButton(bool enable);
  // A record for slot `record->AuxCode` (0 the equipment, 1 the charm); an
  // invalid one empties that slot.
  void Item_MoveIn(ItemGUIDataCL* record);
  // The seal attributes of slot 0's item whose ids the Att table knows.
  int GetSealAttrCount();
  // Checks the slots and the gold, then sends the request.
  void ItemIdentifyReq();
  void UpdataProperty() override;
  void UpdateItemIdentifyProp();
  // The server sent the equipment back.
  void OnUpdataItem();
  void OnTimer(uint32_t id);
  // Whether the item is the equipment in slot 0.
  bool HoldsItem(uint64_t itemId) const { return itemId != 0 && itemId == pendingItemId_; }
  uint64_t PendingItemId() const { return pendingItemId_; }
  bool ResultShowing() const { return resultShowing_ != 0; }

  void OK_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);
  void GoShop_OnLButtonUp(EventDataD event);

private:
  void DropOnCell(ItemGUIDataCL* record) override { Item_MoveIn(record); }
  void FrameStep() override;
  void CloseThis() override;
  void EmptySlot(int i) override;
  ItemEntity* SlotEntity(int i);

  int resultShowing_ = 0;
  uint64_t pendingItemId_ = 0;
};
