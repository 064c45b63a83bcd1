#pragma once
// The player's bag (layout "Package"): five pages of 40 cells "Item0" to
// "Item39" over the slot store's 200 bag records (bag cell n is record n and
// site n + 22), the five tool cells "PakageTool0" to "PakageTool4", the
// money edits "YinLiang", "BindYinLiang", "YuanBao", "BindYuanBao", the
// weight bar "PackageWeight" and the buttons (split, sort, stall, gold,
// extension bag, the page buttons "Page0" to "Page4").
//
// A left click on a cell picks its item up onto the mouse or drops the
// carried one there (moving, merging, swapping: 3:36 for the drop site; a
// merge that would bind asks first with a type-5 box); with Ctrl it links
// the item into the chat input. In split mode (cursor 35) it opens the split
// dialog, in refine mode (cursor 39) it refines equipment with the chosen
// stone (3:42). A right click hands the item to the item window in front
// (ItemWindowBase), uses it, or chooses it as the refine stone; a script's
// item window hears Lua event 59 with the record's ItemSlot handle.
//
// Each frame the lock pass marks the bag records whose items the stall, the
// trade, the repair window, the equipment services or the scripts' item
// windows hold; the cell control draws them locked and nothing takes them.
// The marks stay as last computed while the bag is closed.
//
// Page sizes come from the server: each counts as at most 40, so the
// capacity is at most 200. Game thread only; a missing layout
// throws from the constructor (int 0).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/DBLMessageBase.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class ItemGUIDataCL;
class RDItemCtrlCL;

class Package : public RDWnd2DBaseCL, public RolePropertyObsever, public DBLMessageBase {
public:
  static constexpr int32_t kPageCount = 5;
  static constexpr int32_t kCellsPerPage = 40;
  static constexpr int32_t kToolCount = 5;
  static constexpr int32_t kFirstSite = 22;
  static constexpr int32_t kCursorNormal = 0;
  static constexpr int32_t kCursorSplit = 35;
  static constexpr int32_t kCursorRefine = 39;
  static constexpr int32_t kCursorMoney = 41;
  static constexpr uint32_t kRefineLineColour = 0xFFD10108u;
  static constexpr int32_t kStallGap = 20;
  // Where the local player's extended attributes keep the money values.
  static constexpr int kExtYuanBao = 1;
  static constexpr int kExtBindYuanBao = 2;
  static constexpr int kExtSilver = 4;
  static constexpr int kExtBindSilver = 5;

  explicit Package(const std::string& name);
  ~Package() override;

  void UpDatedataM() override;
  void CloseM() override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }
  void OnDblClick(EventDataD event) override { OnCellClick(event); }

  void UpdataRoleProperty();
  // Pages 0 to 4; any other number is ignored.
  void SetPage(int32_t page);
  // 1 (and the page shown) when its button exists and is visible, else 0.
  int32_t ActivatePage(int32_t page);
  void RefreshAll();
  void ShowStallBeside();
  // The first bag record holding the item takes the lock value; id 0 does
  // nothing.
  void LockSlotById(uint64_t itemId, int32_t value);

  void OnCellClick(EventDataD event);
  void PickOrDrop(int32_t n);
  void SplitAt(int32_t n);
  void RefineAt(int32_t n);

  int32_t GetCurPage() const { return page_; }
  int32_t GetCapacity() const { return capacity_; }
  int32_t GetPageSize(int32_t page) const { return page >= 0 && page < kPageCount ? pageSizes_[size_t(page)] : 0; }
  // The cell "Item<n>" (null when the layout lacks it or n is outside 0-39).
  RDItemCtrlCL* GetCell(int32_t n) const { return n >= 0 && n < kCellsPerPage ? cells_[size_t(n)] : nullptr; }

  // The pass itself, without the double-click mark (the benchmark's).
  void LockPass();

  // The buttons.
  void OnClose(EventDataD event);
  void OnSettle(EventDataD event);
  void OnBaitan(EventDataD event);
  void OnDivideItem(EventDataD event);
  void OnGold(EventDataD event);
  void OnExtPackage(EventDataD event);
  void OnPageButton(EventDataD event);
  void OnNothing(EventDataD event) {}
  // The cells.
  void OnCellLButtonUp(EventDataD event);
  void OnCellRButtonUp(EventDataD event);

private:
  ItemGUIDataCL& RecordAt(int32_t n);
  // Right-click hand-over of the record by the item window in front.
  void HandOver(ItemGUIDataCL& record);
  void BindCells();
  void SetMoneyText(const char* edit, int64_t value);

  int32_t page_ = -1;
  int32_t capacity_ = kCellsPerPage;
  std::array<int32_t, kPageCount> pageSizes_{};
  std::array<RDItemCtrlCL*, kCellsPerPage> cells_{};
  std::array<RDItemCtrlCL*, kToolCount> tools_{};
  // The lock pass's ids, kept between frames so that a frame allocates
  // nothing.
  std::vector<uint64_t> lockIds_;
  std::vector<uint64_t> heldIds_;
};
