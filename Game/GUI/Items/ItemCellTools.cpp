/*
 * Helpers that item windows run over their cells and records: one derives a cell's glow, one fills
 * in icons that were not ready earlier, and one asks the server to move an item into the bag. They
 * keep no state of their own and read the item table, the item store and the bag records afresh on
 * each call.
 */
#include "Game/GUI/Items/ItemCellTools.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "data/DBManager/DBManager.h"

namespace {
constexpr uint8_t kCellEquipmentType = 1;
} // namespace

uint32_t Tools::RefineGlowOf(uint8_t level) {
  if (level == 0)
    return 0;
  if (level <= 3)
    return kRefineGlowLow;
  if (level <= 6)
    return kRefineGlowMid;
  return kRefineGlowHigh;
}

void Tools::UpdateRefineAnimate(RDItemCtrlCL* cell) {
  RD_TRY
  if (cell == nullptr)
    return;
  uint32_t glow = 0;
  if (ItemGUIDataCL* record = cell->GetRecord()) {
    // Two lookups are needed: ObjID finds the template that tells whether this is equipment, and
    // ItemGUID finds the individual item that carries the enhance level.
    const ItemRecord* item = CDBManager::Instance()->FindItem(record->ObjID);
    const ItemEntity* entity = item != nullptr && item->Type == kCellEquipmentType
                                   ? GameItemData::GetInstance()->GetItemInfoByID(record->ItemGUID)
                                   : nullptr;
    if (entity != nullptr)
      glow = RefineGlowOf(ItemEquipData::RefineLevel(*entity));
  }
  // Set even when the glow is 0, so a cell that held an enhanced item before does not keep its
  // glow.
  cell->SetRefineEffect(glow, kRefineGlowScale);
  RD_CATCH("Tools::UpdateRefineAnimate")
}

void Tools::UpdateItemGUIDataIconArray(ItemGUIDataCL* records, int32_t n) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  if (records == nullptr || canvas == nullptr)
    return;
  CDBManager* db = CDBManager::Instance();
  for (int32_t i = 0; i < n; ++i) {
    ItemGUIDataCL& record = records[i];
    // Records that already have an icon are skipped, and one whose image is not available yet
    // keeps the placeholder, so a later call tries it again.
    if (record.IconID != ItemGUIDataCL::kMissingIcon)
      continue;
    const ItemRecord* item = db->FindItem(record.ObjID);
    if (item != nullptr && item->Icon != 0 && canvas->IsImageAvailable(uint32_t(item->Icon)))
      record.IconID = uint32_t(item->Icon);
  }
  RD_CATCH("Tools::UpdateItemGUIDataIconArray")
}

int32_t Tools::MoveItemToPakage(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr || record->Kind != 1 || !record->IsValid())
    return 0;
  ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  for (int32_t i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
    if (bag[i].Open != 0 && !bag[i].IsValid()) {
      CClientGS::ItemMoveReq request{};
      request.itemId = record->ItemGUID;
      // Bag index 0 goes out as slot 22 and index 5 as 27. The bag record is not changed here, so
      // a result of 1 means the request was sent, not that the item has moved.
      request.slot = uint16_t(i + 22);
      CNetMgr::GetInstance()->SendPkg(&request);
      return 1;
    }
  Seams::WindowManager().Tools_AddTempSystemInfo("包裹空间不足", 0xFFD10108u, 0);
  return 0;
  RD_CATCH("Tools::MoveItemToPakage")
}
