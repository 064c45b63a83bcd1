// GameItemWindowSeam and GameWindowSeam: the two mount windows as the bag
// and the form handlers reach them (a window the form manager no longer
// holds, or another pointer: nothing).
#include <list>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Refine/HorseIdentify.h"
#include "Game/GUI/Refine/HorseRestore.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GUI/Seams/GameWindowSeam.h"

namespace {

// Compares raw addresses and never reads through the handed pointer, so an outdated one just
// yields null. A base-class pointer matches only if that base starts at the window's own address.
// The result is the manager's own typed pointer, so callers need no cast.
HorseIdentify* MountIdentifyHeld(const void* window) {
  HorseIdentify* held = GUIFormManager::GetInstance()->GetHorseIdentify();
  return window != nullptr && window == held ? held : nullptr;
}

HorseRestore* MountRestoreHeld(const void* window) {
  HorseRestore* held = GUIFormManager::GetInstance()->GetHorseRestore();
  return window != nullptr && window == held ? held : nullptr;
}

} // namespace

// Last stop of ItemWindowBase_MoveIn, which has already refused a null record and set its AuxCode.
// The kind is tested before the pointer, so a matching pointer under another kind moves nothing.
void GameItemWindowSeam::MountMoveIn(RDWnd2DBaseCL* window, int32_t kind, ItemGUIDataCL* record) {
  if (HorseIdentify* identify = kind == HorseIdentify::kKind ? MountIdentifyHeld(window) : nullptr)
    identify->Item_MoveIn(record);
  else if (HorseRestore* restore = kind == HorseRestore::kKind ? MountRestoreHeld(window) : nullptr)
    restore->Item_MoveIn(record);
}

// Only the identify kind is asked for its items; for other kinds the list stays as the caller
// passed it.
void GameItemWindowSeam::MountHeldItems(RDWnd2DBaseCL* window, int32_t kind, std::list<uint64_t>& ids) {
  if (HorseIdentify* identify = kind == HorseIdentify::kKind ? MountIdentifyHeld(window) : nullptr)
    identify->GetItemGUID(ids);
}

void GameWindowSeam::HorseIdentify_ClearModeFlag(HorseIdentify* window) {
  if (HorseIdentify* identify = MountIdentifyHeld(window))
    identify->ClearModeFlag();
}

void GameWindowSeam::HorseIdentify_ShowSuccess(HorseIdentify* window, int32_t value) {
  if (HorseIdentify* identify = MountIdentifyHeld(window))
    identify->OnIdentifySuccess(value);
}

void GameWindowSeam::HorseIdentify_OnFormResult(HorseIdentify* window, bool success) {
  if (HorseIdentify* identify = MountIdentifyHeld(window))
    identify->OnIdentifyResult(success);
}
