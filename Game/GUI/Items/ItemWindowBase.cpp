/*
 * Routes an item record taken from the bag to wherever a window of a given kind wants it. Storage,
 * advanced storage and trade turn it into a server request, while the equipment services get a
 * local copy pushed into their open window through the seam. PutItem makes the choice by kind_,
 * after asking the deriving window for a free cell through GetEmptySlot. The static lookups hold
 * no state and can be called without an instance.
 */
#include "Game/GUI/Items/ItemWindowBase.h"

#include <cstring>

#include "Core/Log/CatchAll.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr uint8_t kServiceMaterialType = 4;

bool IsServiceKind(int32_t kind) { return kind >= ItemWindowBase::kEnhance && kind <= ItemWindowBase::kEnhance2; }

} // namespace

// The table is indexed by the kind itself, so a new kind needs its entry at exactly that position.
// Count marks a kind with no window here, as at 0 and 6.
RDWnd2DBaseCL* ItemWindowBase::WindowOfKind(int32_t kind) {
  static constexpr GUIFormWindow kWindows[] = {
      GUIFormWindow::Count,           GUIFormWindow::WareHouse,       GUIFormWindow::AdvWareHouse,
      GUIFormWindow::FixSellItemGUI,  GUIFormWindow::GameStall,       GUIFormWindow::ItemExchange,
      GUIFormWindow::Count,           GUIFormWindow::EquimentEnhance, GUIFormWindow::EquimentIdentify,
      GUIFormWindow::EnhanceTransfer, GUIFormWindow::HorseIdentify,   GUIFormWindow::HorseRestore,
      GUIFormWindow::EnhanceChange,   GUIFormWindow::DelegateSell,    GUIFormWindow::EquimentEnhance2};
  if (kind < 0 || kind >= int32_t(std::size(kWindows)) || kWindows[kind] == GUIFormWindow::Count)
    return nullptr;
  return GUIFormManager::GetInstance()->Get(kWindows[kind]);
}

// An unknown template gives 0, the same as a template the window has no category for.
int32_t ItemWindowBase::CategoryFor(int32_t kind, uint16_t templateId) {
  const ItemRecord* row = CDBManager::Instance()->FindItem(templateId);
  if (row == nullptr)
    return 0;
  const bool material = row->Type == kServiceMaterialType;
  switch (kind) {
  case 7:
  case 8: return material ? 1 : 0;
  case 9:
  case 12:
  // These windows get the raw Type, not a small category number.
  case 13: return row->Type;
  case 10: return IsConsecrationSeal(*row) ? 1 : 0;
  case 11: return IsRestorePill(*row) ? 1 : 0;
  case 14:
    if (material && row->SubType == 10)
      return 1;
    return material && row->SubType == 21 ? 2 : 0;
  default: return 0;
  }
}

bool ItemWindowBase::IsConsecrationSeal(const ItemRecord& row) {
  return row.Type == kServiceMaterialType && row.SubType == 17;
}

bool ItemWindowBase::IsRestorePill(const ItemRecord& row) {
  // The comparison is bounded by the field's size, so a name that fills the field without a
  // terminator is not read past its end.
  return std::strncmp(row.Name, "归元丹", sizeof row.Name) == 0;
}

int32_t ItemWindowBase::PutItem(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr || record->Kind != 1)
    return 0;
  const int32_t slot = GetEmptySlot();
  if (slot == -1)
    return 0;
  CNetMgr* net = CNetMgr::GetInstance();
  // An empty cell has nothing to hand over: the server would be asked to
  // move item 0.
  if ((kind_ == kStorage || kind_ == kAdvStorage || kind_ == kTrade) && !record->IsValid())
    return 0;
  if (kind_ == kStorage || kind_ == kAdvStorage) {
    CClientGS::ItemMoveReq request{};
    request.itemId = record->ItemGUID;
    // Free cell 3 goes out as site 225 for the storage and 265 for the advanced storage.
    request.slot = uint16_t(slot + (kind_ == kStorage ? kStorageFirstSite : kAdvStorageFirstSite));
    net->SendPkg(&request);
    return 1;
  }
  if (kind_ == kTrade) {
    CClientGS::TradeP2PArrangeReq request{};
    request.slot = 0;
    request.itemId = record->ItemGUID;
    net->SendPkg(&request);
    return 1;
  }
  if (IsServiceKind(kind_)) {
    RDWnd2DBaseCL* window = WindowOfKind(kind_);
    if (window == nullptr || CDBManager::Instance()->FindItem(record->ObjID) == nullptr)
      return 1;
    // The window takes what it needs before the copy goes; the copy is not
    // registered for skill use.
    ItemGUIDataCL copy(*record);
    copy.AuxCode = int16_t(CategoryFor(kind_, record->ObjID));
    // The category travels both in the copy's AuxCode and as its own argument. The caller's record
    // stays unchanged.
    Seams::ItemWindows().ItemWindowBase_MoveIn(window, kind_, &copy, copy.AuxCode);
    return 1;
  }
  return 1;
  RD_CATCH("ItemWindowBase::PutItem")
}
