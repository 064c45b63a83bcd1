#pragma once
// The refine transfer window (layout "EnhanceTransfer", item window 9):
// moves the refine level and attribute of a source equipment ("Item0") to a
// target equipment of the same kind ("Item2") with a transfer stone
// ("Item1", Type 4 SubType 13, named in kTransferStoneNames; its index is
// its grade). A source of level L needs a stone of grade (L - 1) / 3, at
// most 3, or higher; the price is the one "Money" shows. "Transfer" sends
// 3:31 "精炼转移表单" "main" {source site, stone site, target site}, all
// text, at once for an unrefined target and after a confirmation naming
// both levels and attributes otherwise. The server transfers; the item
// notices that follow empty the slots of the used-up items. Opened by the
// form "精炼转移表单" (bound to the NPC) or "精炼转移表单Ex". Game thread
// only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "Game/GUI/Refine/RefineWindowBase.h"

class MessageBoxCL;

class EnhanceTransfer : public RefineWindowBase {
public:
  static constexpr const char* kForm = "精炼转移表单";
  static const char* const kTransferStoneNames[kGrades];

  // The grade of a stone's name; -1 when it is none.
  static int FindTransferStone(const std::string& name);

  explicit EnhanceTransfer(const std::string& name);
  ~EnhanceTransfer() override;

  // A right-clicked bag item (second slot index: its Type): a stone goes to
  // the stone's cell; an unrefined equipment to the target; a refined one
  // to the source, or the target when the source is taken; the source's
  // item again moves to the target and the target's back to the source.
  void Item_MoveIn(ItemGUIDataCL* record);
  void UpdataProperty() override;
  // The confirmation's answer: OK sends the request the box holds.
  void OnTransferConfirm(MessageBoxCL* box, bool ok);

  void Transfer_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);
  void GoShop_OnLButtonUp(EventDataD event);

private:
  void DropOnCell(ItemGUIDataCL* record) override;
  void CloseThis() override;
  void Place(int slot, ItemGUIDataCL* record);
};
