#pragma once
// The storage NPC's advanced storage (layout "AdvWareHouse"): 50 cells
// "Item0" to "Item49" over the slot store's advanced-storage records
// (position n at site n + 262), "SortOut" (3:44 {2}), "ToShopMall" and
// "Close". It has no split mode and no silver.
//
// Opening asks the server for the contents (3:62 {262, 406}: the second
// site as the server reads it) and opens the bag beside it as the plain
// storage does. Cells open up to the player's usable advanced-storage
// count (at most 50); they are re-bound when the item store refreshes them
// and when that count changes, never otherwise.
//
// Only bag items go in: a carried item from the bag (or from another
// position of this storage) dropped on an open cell is sent there (3:36)
// and an item the cell held is picked up in its place (a swap); an item from
// anywhere else is refused with "只有包裹中的物品才能放入仓库". A right click
// sends the cell's item to the first free bag cell; the bag's right click
// hands items here while this is the front item window (kind 2, an empty
// record refused).
//
// Closes in the first frame the player is no longer near the NPC he talks
// to. Made by the form manager ("AdvWareHouse", Lua event 40); the
// destructor frees the slot (only while it holds this window) and the
// item-window entry. Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"

class RDItemCtrlCL;

class AdvWareHouse : public RDWnd2DBaseCL, public ItemWindowBase {
public:
  static constexpr int32_t kCellCount = 50;
  static constexpr int32_t kFirstSite = 262;
  // The second site of the contents request, as the server reads it.
  static constexpr int32_t kRequestEndSite = 406;
  static constexpr uint8_t kSortContainer = 2;

  explicit AdvWareHouse(const std::string& name);
  ~AdvWareHouse() override;

  void UpDatedataM() override;
  bool OnActiveM(bool active) override;
  // The first open position without an item; -1 when none.
  int32_t GetEmptySlot() override { return NoUseSiteIndex(); }
  int32_t NoUseSiteIndex();

  // Every cell re-bound (the item store's refresh).
  void UpdateDataTOGUI();
  void DORBtnNormalStatus(int32_t n);

  int32_t GetUsableCount() const { return usable_; }
  RDItemCtrlCL* GetCell(int32_t n) const { return n >= 0 && n < kCellCount ? cells_[size_t(n)] : nullptr; }
  // How often the cells were bound (their records set), for the suites.
  int32_t GetBindCount() const { return binds_; }

  void Close_OnLButtonUp(EventDataD event);
  void SortOut_OnLButtonUp(EventDataD event);
  void ToShopMall_OnLButtonUp(EventDataD event);
  void AdvWareHouseItem_OnLButtonUp(EventDataD event);
  void Item_OnRButtonUp(EventDataD event);

private:
  // Open flags from the usable count.
  void SetOpenFlags();

  int32_t usable_ = 0;
  int32_t binds_ = 0;
  std::array<RDItemCtrlCL*, kCellCount> cells_{};
};
