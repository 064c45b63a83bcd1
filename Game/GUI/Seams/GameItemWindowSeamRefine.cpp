// GameItemWindowSeam and GameWindowSeam: the refine windows, the
// identification window and the consignment sale dialog as the item store,
// the bag and the form handler reach them (a window the form manager no
// longer holds, or another pointer: nothing).
#include <list>
#include <vector>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Market/DelegateSell.h"
#include "Game/GUI/Refine/EnhanceChange.h"
#include "Game/GUI/Refine/EnhanceTransfer.h"
#include "Game/GUI/Refine/EquimentEnhance.h"
#include "Game/GUI/Refine/EquimentEnhance2.h"
#include "Game/GUI/Refine/EquimentIdentify.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GUI/Seams/GameWindowSeam.h"

namespace {

// Pattern for the lookups below: the manager's current window is fetched on each call and compared
// by address with the one handed in. The handed pointer itself is not called through; methods run
// on the returned one, which already has the concrete type. A base pointer therefore needs no
// downcast, and a wrong kind of window simply fails to match.
EquimentEnhance* RefineHeld(RDWnd2DBaseCL* window) {
  EquimentEnhance* held = GUIFormManager::GetInstance()->GetEquimentEnhance();
  return window != nullptr && window == held ? held : nullptr;
}

EquimentEnhance2* Refine2Held(RDWnd2DBaseCL* window) {
  EquimentEnhance2* held = GUIFormManager::GetInstance()->GetEquimentEnhance2();
  return window != nullptr && window == held ? held : nullptr;
}

DelegateSell* ConsignSaleHeld(RDWnd2DBaseCL* window) {
  DelegateSell* held = GUIFormManager::GetInstance()->GetDelegateSell();
  return window != nullptr && window == held ? held : nullptr;
}

EnhanceTransfer* TransferHeld(RDWnd2DBaseCL* window) {
  EnhanceTransfer* held = GUIFormManager::GetInstance()->GetEnhanceTransfer();
  return window != nullptr && window == held ? held : nullptr;
}

EnhanceChange* ChangeHeld(RDWnd2DBaseCL* window) {
  EnhanceChange* held = GUIFormManager::GetInstance()->GetEnhanceChange();
  return window != nullptr && window == held ? held : nullptr;
}

EquimentIdentify* IdentifyHeld(RDWnd2DBaseCL* window) {
  EquimentIdentify* held = GUIFormManager::GetInstance()->GetEquimentIdentify();
  return window != nullptr && window == held ? held : nullptr;
}

} // namespace

// Redraws through UpdataProperty, while EquimentEnhance_OnUpdataItem below reaches the window's
// separate item-change handler; the two are not interchangeable.
void GameItemWindowSeam::EquimentEnhance_UpdateDataTOGUI(EquimentEnhance* window) {
  if (EquimentEnhance* refine = RefineHeld(window))
    refine->UpdataProperty();
}

void GameItemWindowSeam::EquimentEnhance_OnUpdataItem(EquimentEnhance* window) {
  if (EquimentEnhance* refine = RefineHeld(window))
    refine->OnUpdataItem();
}

// False has two meanings here: the window does not hold the item, or the pointer is not the window
// currently held. Callers cannot tell them apart.
bool GameItemWindowSeam::EquimentEnhance_HoldsItem(EquimentEnhance* window, uint64_t itemId) {
  EquimentEnhance* refine = RefineHeld(window);
  return refine != nullptr && refine->HoldsItem(itemId);
}

void GameItemWindowSeam::EquimentEnhance2_UpdateDataTOGUI(EquimentEnhance2* window) {
  if (EquimentEnhance2* refine = Refine2Held(window))
    refine->UpdataProperty();
}

void GameItemWindowSeam::EquimentEnhance2_OnUpdataItem(EquimentEnhance2* window) {
  if (EquimentEnhance2* refine = Refine2Held(window))
    refine->OnUpdataItem();
}

// As with the first refine window, a pointer that fails the lookup answers false rather than
// reporting an error.
bool GameItemWindowSeam::EquimentEnhance2_HoldsItem(EquimentEnhance2* window, uint64_t itemId) {
  EquimentEnhance2* refine = Refine2Held(window);
  return refine != nullptr && refine->HoldsItem(itemId);
}

void GameItemWindowSeam::EnhanceTransfer_UpdateDataTOGUI(EnhanceTransfer* window) {
  if (EnhanceTransfer* transfer = TransferHeld(window))
    transfer->UpdataProperty();
}

void GameItemWindowSeam::EquimentIdentify_UpdataProperty(EquimentIdentify* window) {
  if (EquimentIdentify* identify = IdentifyHeld(window))
    identify->UpdataProperty();
}

void GameItemWindowSeam::EquimentIdentify_OnUpdataItem(EquimentIdentify* window) {
  if (EquimentIdentify* identify = IdentifyHeld(window))
    identify->OnUpdataItem();
}

bool GameItemWindowSeam::EquimentIdentify_HoldsItem(EquimentIdentify* window, uint64_t itemId) {
  EquimentIdentify* identify = IdentifyHeld(window);
  return identify != nullptr && identify->HoldsItem(itemId);
}

// Routes a bag record to the window that the kind names. Kind and pointer must agree: kEnhance
// with a pointer to the consignment dialog reaches RefineHeld, which finds no match, and nothing
// is moved. A new window kind needs a branch here and, if it holds items, one in
// ItemWindowBase_GetHeldItems too.
void GameItemWindowSeam::ItemWindowBase_MoveIn(RDWnd2DBaseCL* window, int32_t kind, ItemGUIDataCL* record,
                                               int32_t category) {
  // Must come before the AuxCode write, which goes straight through the pointer.
  if (record == nullptr)
    return;
  // Set before the dispatch so the receiving window already sees the category in the record. It
  // stays set even when no window takes the item. The field gets 16 bits: 3 stays 3, but values
  // outside -32768 to 32767 do not survive the cast.
  record->AuxCode = int16_t(category);
  if (kind == ItemWindowBase::kEnhance) {
    if (EquimentEnhance* refine = RefineHeld(window))
      refine->Item_MoveIn(record);
  } else if (kind == ItemWindowBase::kEnhance2) {
    if (EquimentEnhance2* refine = Refine2Held(window))
      refine->Item_MoveIn(record);
  } else if (kind == ItemWindowBase::kIdentify) {
    if (EquimentIdentify* identify = IdentifyHeld(window))
      identify->Item_MoveIn(record);
  } else if (kind == ItemWindowBase::kConsignSale) {
    // The sale dialog takes its item through SetItem, not through Item_MoveIn like the other
    // windows here.
    if (DelegateSell* sale = ConsignSaleHeld(window))
      sale->SetItem(record);
  } else if (kind == ItemWindowBase::kEnhanceTransfer) {
    if (EnhanceTransfer* transfer = TransferHeld(window))
      transfer->Item_MoveIn(record);
  } else if (kind == ItemWindowBase::kEnhanceChange) {
    if (EnhanceChange* change = ChangeHeld(window))
      change->Item_MoveIn(record);
  } else {
    // Kinds not matched above go to the mount windows, which do their own kind and pointer checks;
    // an unknown kind ends there without effect.
    MountMoveIn(window, kind, record);
  }
}

// Adds the ids of the items lying in the given window to the caller's vector. What the vector
// already contains is kept, so a caller can gather several windows into one by repeated calls.
void GameItemWindowSeam::ItemWindowBase_GetHeldItems(RDWnd2DBaseCL* window, int32_t kind, std::vector<uint64_t>& ids) {
  // The conditional runs the lookup only when the kind fits, and otherwise gives null. A sale kind
  // whose dialog is not held skips this block, passes the tests below and adds nothing.
  if (DelegateSell* sale = kind == ItemWindowBase::kConsignSale ? ConsignSaleHeld(window) : nullptr) {
    std::vector<uint64_t> used;
    sale->GetUsedItems(used);
    ids.insert(ids.end(), used.begin(), used.end());
    return;
  }
  // These windows fill a std::list while the caller wants a vector, so the ids are gathered here
  // first and copied over once at the end.
  std::list<uint64_t> held;
  if (EquimentEnhance* refine = kind == ItemWindowBase::kEnhance ? RefineHeld(window) : nullptr)
    refine->GetItemGUID(held);
  else if (EquimentEnhance2* refine2 = kind == ItemWindowBase::kEnhance2 ? Refine2Held(window) : nullptr)
    refine2->GetItemGUID(held);
  else if (EquimentIdentify* identify = kind == ItemWindowBase::kIdentify ? IdentifyHeld(window) : nullptr)
    identify->GetItemGUID(held);
  else if (EnhanceTransfer* transfer = kind == ItemWindowBase::kEnhanceTransfer ? TransferHeld(window) : nullptr)
    transfer->GetItemGUID(held);
  else if (EnhanceChange* change = kind == ItemWindowBase::kEnhanceChange ? ChangeHeld(window) : nullptr)
    change->GetItemGUID(held);
  else
    MountHeldItems(window, kind, held);
  // Appends in the window's order without removing duplicates: ids {5} and held {7, 9} give {5, 7,
  // 9}. An empty list leaves ids unchanged.
  ids.insert(ids.end(), held.begin(), held.end());
}

// The ClearModeFlag calls here go through the same lookup as the item calls, so one that comes
// after its window was replaced does not touch the new window unless the addresses are equal.
void GameWindowSeam::EquimentEnhance_ClearModeFlag(EquimentEnhance* window) {
  if (EquimentEnhance* refine = RefineHeld(window))
    refine->ClearModeFlag();
}

void GameWindowSeam::EquimentEnhance2_ClearModeFlag(EquimentEnhance2* window) {
  if (EquimentEnhance2* refine = Refine2Held(window))
    refine->ClearModeFlag();
}

void GameWindowSeam::EquimentIdentify_ClearModeFlag(EquimentIdentify* window) {
  if (EquimentIdentify* identify = IdentifyHeld(window))
    identify->ClearModeFlag();
}

void GameWindowSeam::EnhanceTransfer_ClearModeFlag(EnhanceTransfer* window) {
  if (EnhanceTransfer* transfer = TransferHeld(window))
    transfer->ClearModeFlag();
}

void GameWindowSeam::EnhanceChange_ClearModeFlag(EnhanceChange* window) {
  if (EnhanceChange* change = ChangeHeld(window))
    change->ClearModeFlag();
}

// The result is passed on for failure as well as success, so OnChangeResult has to deal with both.
void GameWindowSeam::EnhanceChange_OnFormResult(EnhanceChange* window, bool success) {
  if (EnhanceChange* change = ChangeHeld(window))
    change->OnChangeResult(success);
}
