#pragma once
// The split dialog (layout "ItemSplitDlg", a pop-up dialog on the desktop):
// how many pieces to take off a stack of the bag or the storage. "ItemNum"
// takes digits and the keyboard; "OK" sends the split (3:37 {item, n, the
// item's site}) for 1 <= n < the stack's count and shows prompt 1005 for
// any other number (read as a 64-bit count, so a long one is refused, not
// wrapped); an empty field sends nothing. OK and "Cancle" both close the
// dialog and put the split cursor back to the normal one.
//
// The dialog keeps a copy of the record it splits while it is open: the
// window that opened it may close first. One dialog at a time: opening it
// again while it is open hands it the new record. Game thread only; every
// method logs "File:%s Function:%s Line:%d" on a failure and throws on.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"

class ItemSplitDlg : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kBadCountPrompt = 1005;
  static constexpr const char* kName = "ItemSplitDlg";

  explicit ItemSplitDlg(const std::string& name);
  ~ItemSplitDlg() override;

  void CloseM() override;

  // The dialog on the desktop at (x, y) for the record: the open one when
  // there is one, else a new one.
  static ItemSplitDlg* Open(const ItemGUIDataCL& record, int32_t x, int32_t y);
  // Whether the bag's or the storage's split mode may split the record: a
  // valid item whose instance and template are known. A template that does
  // not stack, or a count below 2, shows "此物品不可拆分！" and ends split
  // mode.
  static bool CheckSplittable(ItemGUIDataCL& record);

  void SetItemData(const ItemGUIDataCL& record);
  const ItemGUIDataCL& GetItemData() const { return record_; }
  void DoSplit();

  void OnOK(EventDataD event);
  void OnCancle(EventDataD event);

private:
  ItemGUIDataCL record_;
  bool hasRecord_ = false;
};
