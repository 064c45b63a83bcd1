// GameItemWindowSeam and GameWindowSeam: the refine window as the item
// store, the bag and the form handler reach it (a window the form manager
// no longer holds, or another pointer: nothing).
#include <list>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Refine/EquimentEnhance.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GUI/Seams/GameWindowSeam.h"

namespace {

EquimentEnhance* RefineHeld(RDWnd2DBaseCL* window) {
  EquimentEnhance* held = GUIFormManager::GetInstance()->GetEquimentEnhance();
  return window != nullptr && window == held ? held : nullptr;
}

} // namespace

void GameItemWindowSeam::EquimentEnhance_UpdateDataTOGUI(EquimentEnhance* window) {
  if (EquimentEnhance* refine = RefineHeld(window))
    refine->UpdataProperty();
}

void GameItemWindowSeam::EquimentEnhance_OnUpdataItem(EquimentEnhance* window) {
  if (EquimentEnhance* refine = RefineHeld(window))
    refine->OnUpdataItem();
}

bool GameItemWindowSeam::EquimentEnhance_HoldsItem(EquimentEnhance* window, uint64_t itemId) {
  EquimentEnhance* refine = RefineHeld(window);
  return refine != nullptr && refine->HoldsItem(itemId);
}

void GameItemWindowSeam::ItemWindowBase_MoveIn(RDWnd2DBaseCL* window, int32_t kind, ItemGUIDataCL* record,
                                               int32_t category) {
  if (kind != ItemWindowBase::kEnhance || record == nullptr)
    return;
  if (EquimentEnhance* refine = RefineHeld(window)) {
    record->AuxCode = int16_t(category);
    refine->Item_MoveIn(record);
  }
}

void GameItemWindowSeam::ItemWindowBase_GetHeldItems(RDWnd2DBaseCL* window, int32_t kind,
                                                     std::vector<uint64_t>& ids) {
  if (kind != ItemWindowBase::kEnhance)
    return;
  if (EquimentEnhance* refine = RefineHeld(window)) {
    std::list<uint64_t> held;
    refine->GetItemGUID(held);
    ids.insert(ids.end(), held.begin(), held.end());
  }
}

void GameWindowSeam::EquimentEnhance_ClearModeFlag(EquimentEnhance* window) {
  if (EquimentEnhance* refine = RefineHeld(window))
    refine->ClearModeFlag();
}
