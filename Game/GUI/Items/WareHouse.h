#pragma once
// The storage NPC's plain storage (layout "WareHouse"): 40 cells "Item0" to
// "Item39" over the slot store's storage records (cell n at site n + 222),
// the stored silver ("CountEdit", read only) and the buttons "OutMoney" and
// "SaveMoney" (the silver dialog, WareHouseMoney), "SortOut" (3:44 {1}),
// "ToShopMall" and "Close".
//
// Opening asks the server for the contents (3:62 {222, 262}) and opens the
// bag beside the storage when it is closed (right of it while the storage
// stands left of the bag's width, else left of it); an open bag stays where
// it is. Cells open up to the player's usable storage count, read at
// opening and again on each refresh of the item store (at most 40 whatever
// the server says).
//
// Items move by mouse: a carried item dropped on a cell is sent there (3:36,
// the cell's site) and a displaced item is not picked up (the server's
// notices refresh the cells); an item dropped back on its own cell is put
// back without a message. A right click sends the cell's item to the first
// free bag cell ("包裹空间不足" when there is none); the bag's right click
// hands items here while this is the front item window (kind 1). In split
// mode (cursor 35) a cell opens the split dialog for its stack.
//
// The window closes in the first frame the player is no longer near the NPC
// he talks to; closing it closes the silver dialog too. Made by the form
// manager ("WareHouse", Lua event 39); the destructor frees the slot (only
// while it holds this window) and the item-window entry. Game thread only;
// every method logs "File:%s Function:%s Line:%d" on a failure and throws
// on.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class ItemGUIDataCL;
class RDItemCtrlCL;

class WareHouse : public RDWnd2DBaseCL, public RolePropertyObsever, public ItemWindowBase {
public:
  static constexpr int32_t kCellCount = 40;
  static constexpr int32_t kFirstSite = 222;
  static constexpr uint8_t kSortContainer = 1;
  // The stored silver among the player's 64-bit money values.
  static constexpr int kExtStoredSilver = 6;
  static constexpr const char* kMoneyDialog = "WareHouseMoney";

  explicit WareHouse(const std::string& name);
  ~WareHouse() override;

  void UpDatedataM() override;
  bool OnActiveM(bool active) override;
  void CloseM() override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }
  // The first open cell without an item; -1 when none.
  int32_t GetEmptySlot() override;

  // "CountEdit" shows the stored silver.
  void UpdataRoleProperty();
  // Open flags from the usable count again, every cell re-bound.
  void RefreshCells();
  void PickOrDrop(int32_t n);
  void SplitAt(int32_t n);
  // The silver dialog beside the storage, in store or take mode.
  void OpenMoneyDialog(bool store);

  int32_t GetUsableCount() const { return usable_; }
  RDItemCtrlCL* GetCell(int32_t n) const { return n >= 0 && n < kCellCount ? cells_[size_t(n)] : nullptr; }

  // The player's usable storage and advanced-storage cells, each at most
  // `most` (a count above it, or one the server sent negative, opens them
  // all); 0 without a local player.
  static int32_t UsableCells(int attribute, int32_t most);
  // The bag, when it is closed, opened at the storage's height beside it.
  static void OpenBagBeside(RDWnd2DBaseCL* storage);

  void OnClose(EventDataD event);
  void OnOutMoney(EventDataD event);
  void OnSaveMoney(EventDataD event);
  void OnSortOut(EventDataD event);
  void OnToShopMall(EventDataD event);
  void OnCellLButtonUp(EventDataD event);
  void OnCellRButtonUp(EventDataD event);

private:
  void BindCells();
  void CloseMoneyDialog();

  int32_t usable_ = 0;
  std::array<RDItemCtrlCL*, kCellCount> cells_{};
};
