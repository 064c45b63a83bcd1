#pragma once
// The own stall (layout "GameStall"): 25 cells "Item0" to "Item24" over the
// slot store's stall records, the stall name "StallName", the selected
// item's price "ItemPrice" and the buttons "StartStall", "CutDown",
// "EndStall", "Log" and "Close". An item window of kind 4.
//
// In set-up (the local player stalling, stall state 0) items are put in by
// a left click with a carried bag item or a right click in the bag; each put
// asks its price (StallPrice) and keeps one goods record per item id in the
// slot store's goods list (a new price replaces the old one). A right click
// or "CutDown" takes an item out again. "StartStall" sends the stall
// (3:105) with temporary copies of the goods (timed items with what is left
// of their life); once open it shows 1902000005 and sends 3:107. "EndStall"
// sends 3:112 and closes; the window destroyed during set-up sends 3:112
// too. Reopened during set-up it packs the goods that survive into cells 0,
// 1, 2 ... in goods-list order. "Log" shows or hides the sale log panel.
//
// Made by the form manager; the destructor frees the slot (only while it
// holds this window) and the item-window entry. Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"

class ItemGUIDataCL;
class StallLog;

class GameStall : public RDWnd2DBaseCL, public ItemWindowBase {
public:
  static constexpr int32_t kCells = 25;
  static constexpr int32_t kFirstSite = 300100;
  static constexpr uint32_t kStartImage = 1902000001u;
  static constexpr uint32_t kOpenImage = 1902000005u;
  static constexpr int32_t kNameBytes = 30;
  static constexpr int32_t kNotStallingPrompt = 100125;
  static constexpr int32_t kBoundPrompt = 100126;
  static constexpr int32_t kNoGoodsPrompt = 100127;
  static constexpr int32_t kNoNamePrompt = 100128;
  static constexpr int32_t kNoSelectionPrompt = 100129;
  static constexpr int32_t kBadNamePrompt = 41;
  static constexpr const char* kNameSuffix = " 的摊位";

  explicit GameStall(const std::string& name);
  ~GameStall() override;

  void UpDatedataM() override;
  bool OnActiveM(bool active) override;
  int32_t GetEmptySlot() override;
  int32_t PutItem(ItemGUIDataCL* record) override;

  // Cell `index` takes the record (a carried or right-clicked bag item), or
  // with an empty record is selected and shows its price.
  void PutItemInCell(int32_t index, const ItemGUIDataCL* record);
  // The price dialog's answers for the selected cell.
  void OnPriceConfirm(uint64_t price, uint32_t currency);
  void OnPriceCancel();
  // Drops cells and goods whose item is gone from the bag or sold out.
  void CheckItems();
  // An item that left the player during set-up leaves the stall.
  void RemoveItem(uint64_t itemId);

  int32_t GetSelected() const { return selected_; }
  bool IsOpen() const { return open_; }
  StallLog* GetLog();
  static ItemGUIDataCL& Record(int32_t i);

  void OnClose(EventDataD event);
  void OnCutDown(EventDataD event);
  void OnEndStall(EventDataD event);
  void OnStartStall(EventDataD event);
  void OnStallLog(EventDataD event);
  void OnItemLButtonUp(EventDataD event);
  void OnItemRButtonUp(EventDataD event);

private:
  // Takes cell i's item out of the stall (goods record, temporary copy,
  // record and mark).
  void CutCell(int32_t i);
  void ShowSelectedPrice();
  void StartStall();

  int32_t selected_ = -1;
  bool open_ = false;
};
