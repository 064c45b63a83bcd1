/*
 * Forwards calls made through the seam to the observer hub, the item cells and the open item
 * windows. Window calls first compare the given pointer with the one the form manager holds, and
 * do nothing when they differ. Observer calls need no such test, as they go straight to the single
 * ObserverMgr.
 */
#include "Game/GUI/GameItemWindowSeam.h"

#include "Game/GUI/FixSellItemGUI.h"
#include "Game/GUI/NpcShop.h"
#include "Game/GUI/ObserverMgr.h"
#include "Game/GUI/Package.h"
#include "Game/GUI/RDItemCtrlCL.h"
#include "Game/GUIFormManager.h"

// The hub is a singleton reached through GetInstance, so its item-use observers are cleared here
// explicitly when the seam goes.
GameItemWindowSeam::~GameItemWindowSeam() { ObserverMgr::GetInstance()->ClearItemUseObservers(); }

void GameItemWindowSeam::ObserverMgr_AddItemUseObserver(GameItemUseObserver* observer) {
  ObserverMgr::GetInstance()->AddItemUseObserver(observer);
}

void GameItemWindowSeam::ObserverMgr_RemoveItemUseObserver(GameItemUseObserver* observer) {
  ObserverMgr::GetInstance()->RemoveItemUseObserver(observer);
}

void GameItemWindowSeam::ObserverMgr_NotifySkillUsed(uint16_t skillId) {
  ObserverMgr::GetInstance()->NotifySkillUsed(skillId);
}

// Returns null, with nothing made, when the parent is null or not a 2D window. Callers must test
// the result.
RDWndBaseCL* GameItemWindowSeam::RDItemCtrlCL_RDItemCtrlCL(const std::string& name, RDWndBaseCL* parent,
                                                           uint32_t imageId, uint32_t colour, int32_t x, int32_t y,
                                                           uint32_t style) {
  auto* parent2D = dynamic_cast<RDWnd2DBaseCL*>(parent);
  if (parent2D == nullptr)
    return nullptr;
  return new RDItemCtrlCL(name, parent2D, imageId, static_cast<int32_t>(colour), x, y, style);
}

// A null cell or one of another class is left unchanged.
void GameItemWindowSeam::RDItemCtrlCL_SetItemDataAutoManager(RDWnd2DItemCtrl* cell, bool on) {
  if (auto* gameCell = dynamic_cast<RDItemCtrlCL*>(cell))
    gameCell->SetItemDataAutoManager(on);
}

void GameItemWindowSeam::ObserverMgr_NotifyRoleProperty() { ObserverMgr::GetInstance()->NotifyRoleProperty(); }

namespace {

// The bag the form manager holds, when the pointer names it (a logging
// window manager hands out tokens that are no window).
Package* HeldBag(Package* window) {
  // Only addresses are compared, so a pointer that is no real window is never dereferenced.
  // Casting or calling it before this test would be undefined behaviour.
  return window != nullptr && window == GUIFormManager::GetInstance()->GetPackage() ? window : nullptr;
}

// The sale and repair dialog the form manager holds, likewise.
FixSellItemGUI* HeldFixSell(FixSellItemGUI* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetFixSellItemGUI() ? window : nullptr;
}

} // namespace

void GameItemWindowSeam::Package_UpdateDataTOGUI(Package* window) {
  if (Package* bag = HeldBag(window))
    bag->RefreshAll();
}

void GameItemWindowSeam::Package_OpenStallWindow(Package* window) {
  if (Package* bag = HeldBag(window))
    bag->ShowStallBeside();
}

void GameItemWindowSeam::Package_ActivePage(Package* window, int32_t page) {
  if (Package* bag = HeldBag(window))
    bag->ActivatePage(page);
}

void GameItemWindowSeam::FixSellItemGUI_PutItem(FixSellItemGUI* window, ItemGUIDataCL* record) {
  if (FixSellItemGUI* dialog = HeldFixSell(window))
    dialog->PutItem(record);
}

// 0 stands for no held dialog.
uint64_t GameItemWindowSeam::FixSellItemGUI_GetCurItemId(FixSellItemGUI* window) {
  FixSellItemGUI* dialog = HeldFixSell(window);
  return dialog != nullptr ? dialog->GetItemData().ItemGUID : 0;
}

namespace {

// The same address test for the shop; both shop calls go through it.
NpcShop* HeldShop(NpcShop* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetNpcShop() ? window : nullptr;
}

} // namespace

// Leaves the instance page before the new goods go in, then sets the count and the prices. The
// prices carry their own length, so they need not match entryCount in number.
void GameItemWindowSeam::NpcShop_SetGoodsList(NpcShop* window, int32_t entryCount,
                                              const std::vector<uint32_t>& prices) {
  if (NpcShop* shop = HeldShop(window)) {
    shop->LeaveInstancePage();
    shop->SetGoodsCount(entryCount);
    shop->SetPrices(prices.data(), prices.size());
  }
}

void GameItemWindowSeam::NpcShop_ShowPage(NpcShop* window, uint16_t shopId) {
  if (NpcShop* shop = HeldShop(window))
    shop->ShowPage(shopId);
}
