/*
 * Binds the bag's tool records straight to the slot cells and turns a click into a pick-up, a
 * put-back or a move request with an optional swap. The constructor gives a cell its record
 * number, and the click handler uses that number to find the same record and its site again. The
 * mouse is updated right after a request goes out, without waiting for an answer.
 */
#include "Game/GUI/Items/ExtPakageDlg.h"

#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"

ExtPakageDlg::ExtPakageDlg(Package* bag) : RDWnd2DBaseCL(kName, bag, 0) {
  LoadLayout("ExtPackageDlg");
  CalSize();
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &ExtPakageDlg::OnClose));
  ItemGUIDataCL* tools = ItemGUIDataStore::GetInstance()->GetExtBagSlots();
  char childName[16];
  for (int32_t k = 1; k <= kSlotCount; ++k) {
    // Record, layout name and cell index count from 1, only cells_ from 0: k = 2 means tools[2],
    // "Item2" and cells_[1].
    tools[k].Open = 1;
    std::snprintf(childName, sizeof childName, "Item%d", k);
    auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName));
    cells_[size_t(k - 1)] = cell;
    if (cell == nullptr)
      continue;
    cell->SetItem(&tools[k]);
    cell->SetCellIndex(k);
    cell->SetRBtnUse(0);
    cell->SetDblClkUse(0);
    cell->AddLButtonUpCB(WndEventCB(this, &ExtPakageDlg::PackToolItem_OnLButtonUp));
  }
  // Along the bag's right edge.
  SetPosM(bag != nullptr ? bag->GetSizeM().width : 0, 1);
}

void ExtPakageDlg::OnClose(EventDataD event) {
  if (ReleasedInsideSender(event) && IsAliveM() && !IsClosingM())
    CloseM();
}

void ExtPakageDlg::PackToolItem_OnLButtonUp(EventDataD event) {
  RD_TRY
  auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender);
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (cell == nullptr || mouse == nullptr || cell->GetRecord() == nullptr)
    return;
  const int32_t k = int32_t(cell->GetParam());
  if (GetCell(k) != cell)
    return;
  ItemGUIDataCL& record = ItemGUIDataStore::GetInstance()->GetExtBagSlots()[k];
  const int32_t site = kSiteBase + k;
  ItemGUIDataCL carried(mouse->GetMouseItemData());
  if (!carried.IsValid()) {
    cell->SetItem(&record);
    // The mouse gets the record while it still holds the item; clearing it first would hand over
    // an empty one.
    mouse->SetMouseGUIItemData(&record);
    record.Clear();
    return;
  }
  // Back on its own site, 17 + 2 = 19 for slot 2. If the slot has been filled meanwhile, the item
  // stays on the mouse.
  if (carried.Pos == site) {
    if (!cell->GetRecord()->IsValid()) {
      record.Assign(carried);
      mouse->PlaceMouseItem(&carried);
    }
    return;
  }
  CClientGS::ItemMoveReq request{};
  request.itemId = carried.ItemGUID;
  request.slot = uint16_t(site);
  CNetMgr::GetInstance()->SendPkg(&request);
  if (cell->GetRecord()->IsValid()) {
    // A swap: the slot's item comes onto the mouse.
    mouse->SetMouseGUIItemData(&record);
    record.Clear();
  } else {
    mouse->PlaceMouseItem(&carried);
  }
  RD_CATCH("ExtPakageDlg::PackToolItem_OnLButtonUp")
}
