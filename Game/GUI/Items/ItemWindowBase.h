#pragma once
// The part of every window that takes items from the bag (storage, advanced
// storage, the own stall, the trade and the equipment services). Its kind is
// the window's id in the form manager's list of open item windows:
//   1 storage, 2 advanced storage, 3 repair and sale (list only), 4 own
//   stall, 5 trade, 7 refine, 8 identification, 9 refine transfer, 10 mount
//   consecration, 11 its undoing, 12 refine change, 13 consignment sale, 14
//   second refine, 101 and up the scripts' windows.
// A deriving window sets its kind and tells the form manager when it opens
// (OpenItemWindow), is activated (ActiveItemWindow) and goes
// (CloseItemWindow); the bag hands a right-clicked item to the front entry.
//
// PutItem's default sends what the server needs and changes nothing
// locally (the server's item notices refresh the stores):
//   1 storage: 3:36 {item, free cell + 222};
//   2 advanced storage: 3:36 {item, free position + 262};
//   5 trade: 3:93 {0, item};
//   (1, 2 and 5 refuse an empty record with 0: there is nothing to move);
//   7-14: a copy of the record, its second slot index set to the receiving
//     window's category, goes to that window's put operation when it is
//     open and the Item table holds the template; 1 either way;
//   any other kind: nothing, 1.
// A null record, no free cell (GetEmptySlot -1) or a record that is not an
// item is refused with 0 and nothing sent. Game thread only.
#include <cstdint>

class ItemGUIDataCL;
struct ItemRecord;
class RDWnd2DBaseCL;

class ItemWindowBase {
public:
  static constexpr int32_t kStorage = 1;
  static constexpr int32_t kAdvStorage = 2;
  static constexpr int32_t kFixSell = 3;
  static constexpr int32_t kStall = 4;
  static constexpr int32_t kTrade = 5;
  static constexpr int32_t kEnhance = 7;
  static constexpr int32_t kIdentify = 8;
  static constexpr int32_t kEnhanceTransfer = 9;
  static constexpr int32_t kEnhanceChange = 12;
  static constexpr int32_t kConsignSale = 13;
  static constexpr int32_t kEnhance2 = 14;
  static constexpr int32_t kFirstScriptWindow = 101;
  static constexpr int32_t kStorageFirstSite = 222;
  static constexpr int32_t kAdvStorageFirstSite = 262;

  ItemWindowBase() = default;
  virtual ~ItemWindowBase() = default;
  ItemWindowBase(const ItemWindowBase&) = delete;
  ItemWindowBase& operator=(const ItemWindowBase&) = delete;

  // A free cell's index, -1 when none.
  virtual int32_t GetEmptySlot() { return -1; }
  // 1 handled, 0 refused.
  virtual int32_t PutItem(ItemGUIDataCL* record);

  int32_t GetKind() const { return kind_; }

  // The category a window of kinds 7 to 14 reads from the record it is
  // handed, by the template's Type, SubType and Name; 0 for other kinds.
  static int32_t CategoryFor(int32_t kind, uint16_t templateId);
  // The mount windows' materials, one rule for the bag's hand-over and the
  // windows' own drops: a consecration seal is Type 4, SubType 17; a
  // restore pill is known by its name "归元丹" alone (its Type is the Item
  // table's business).
  static bool IsConsecrationSeal(const ItemRecord& row);
  static bool IsRestorePill(const ItemRecord& row);
  // The open window of a kind 1 to 14 (null when closed or not a window of
  // the form manager).
  static RDWnd2DBaseCL* WindowOfKind(int32_t kind);

protected:
  int32_t kind_ = 0;
};
