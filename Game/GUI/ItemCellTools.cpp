/*
 * Works out how item cells look: the glow of an enhanced item, and the icon of a record that was
 * still without one. Both start from the record's ObjID, which finds the item's row in the
 * database.
 */
#include "Game/GUI/ItemCellTools.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/RDItemCtrlCL.h"
#include "data/DBManager/DBManager.h"

namespace {
// Where an item's equipment data keeps its enhance level.
constexpr size_t kEnhanceLevelAt = 58;
constexpr uint8_t kTipEquipmentType = 1;
} // namespace

// Level 0 has no glow, 1 to 3 the low one, 4 to 6 the middle one, and 7 or more the high one.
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
  // Stays 0 for an empty cell or an item that is not equipment, and is still passed on below, so a
  // cell that changes its item loses the old glow.
  uint32_t glow = 0;
  if (ItemGUIDataCL* record = cell->GetRecord()) {
    const ItemRecord* item = CDBManager::Instance()->FindItem(record->ObjID);
    const ItemEntity* entity = item != nullptr && item->Type == kTipEquipmentType
                                   ? GameItemData::GetInstance()->GetItemInfoByID(record->ItemGUID)
                                   : nullptr;
    if (entity != nullptr)
      glow = RefineGlowOf(reinterpret_cast<const uint8_t*>(entity->ExtText)[kEnhanceLevelAt]);
  }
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
    // Only records marked as missing are touched. One whose image is not available yet keeps the
    // mark, so a later call tries it again.
    if (record.IconID != ItemGUIDataCL::kMissingIcon)
      continue;
    const ItemRecord* item = db->FindItem(record.ObjID);
    if (item != nullptr && item->Icon != 0 && canvas->IsImageAvailable(uint32_t(item->Icon)))
      record.IconID = uint32_t(item->Icon);
  }
  RD_CATCH("Tools::UpdateItemGUIDataIconArray")
}
