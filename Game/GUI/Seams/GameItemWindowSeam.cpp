/*
 * Forwards calls made through the item-window interface to the real windows, the observer hub and
 * the item cell class. Observer calls go straight to the ObserverMgr singleton. Calls that name a
 * window first pass through Held, which compares the pointer with the one the form manager holds
 * for that kind of window; on a mismatch the call does nothing, or returns 0 where a value is due.
 * The seam keeps no state of its own, so each call looks the window up afresh and a window closed
 * in between is simply no longer matched.
 */
#include "Game/GUI/Seams/GameItemWindowSeam.h"

#include <algorithm>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/AdvWareHouse.h"
#include "Game/GUI/Items/ExtPakageDlg.h"
#include "Game/GUI/Items/FixSellItemGUI.h"
#include "Game/GUI/Items/ItemSplitDlg.h"
#include "Game/GUI/Items/NpcShop.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Items/WareHouse.h"
#include "Game/GUI/Stall/GameStall.h"
#include "Game/GUI/Stall/VisitStall.h"
#include "Game/GUI/Trade/ItemExchange.h"

// Clears the whole item-use list at once; the role-property observers are left registered.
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

RDWndBaseCL* GameItemWindowSeam::RDItemCtrlCL_RDItemCtrlCL(const std::string& name, RDWndBaseCL* parent,
                                                           uint32_t imageId, uint32_t colour, int32_t x, int32_t y,
                                                           uint32_t style) {
  // The cell's constructor needs a 2D parent, so the cast decides whether a cell can be made at
  // all. The caller gets the new cell as a plain pointer and must expect null.
  auto* parent2D = dynamic_cast<RDWnd2DBaseCL*>(parent);
  if (parent2D == nullptr)
    return nullptr;
  // The cell takes its colour as a signed number; the cast keeps the same 32 bits.
  return new RDItemCtrlCL(name, parent2D, imageId, static_cast<int32_t>(colour), x, y, style);
}

void GameItemWindowSeam::RDItemCtrlCL_SetItemDataAutoManager(RDWnd2DItemCtrl* cell, bool on) {
  // The toolkit's slot type has no such switch in this call's terms, so the cast finds out whether
  // the slot is the game's own cell; null also fails it and is ignored.
  if (auto* gameCell = dynamic_cast<RDItemCtrlCL*>(cell))
    gameCell->SetItemDataAutoManager(on);
}

void GameItemWindowSeam::ObserverMgr_NotifyRoleProperty() { ObserverMgr::GetInstance()->NotifyRoleProperty(); }

namespace {

// The window when the form manager holds it in that slot (a logging window
// manager hands out tokens that are no window).
template <class W>
W* Held(W* window, W* held) {
  // Only the addresses are compared and the pointer is not followed before it matches, so a stale
  // pointer or a token is turned away without being read. Callers must use the returned pointer,
  // not the one they were given.
  return window != nullptr && window == held ? window : nullptr;
}

GUIFormManager* Forms() { return GUIFormManager::GetInstance(); }

} // namespace

void GameItemWindowSeam::Package_UpdateDataTOGUI(Package* window) {
  if (Package* bag = Held(window, Forms()->GetPackage()))
    bag->RefreshAll();
}

void GameItemWindowSeam::Package_OpenStallWindow(Package* window) {
  if (Package* bag = Held(window, Forms()->GetPackage()))
    bag->ShowStallBeside();
}

void GameItemWindowSeam::Package_ActivePage(Package* window, int32_t page) {
  if (Package* bag = Held(window, Forms()->GetPackage()))
    bag->ActivatePage(page);
}

void GameItemWindowSeam::FixSellItemGUI_PutItem(FixSellItemGUI* window, ItemGUIDataCL* record) {
  if (FixSellItemGUI* dialog = Held(window, Forms()->GetFixSellItemGUI()))
    dialog->PutItem(record);
}

uint64_t GameItemWindowSeam::FixSellItemGUI_GetCurItemId(FixSellItemGUI* window) {
  FixSellItemGUI* dialog = Held(window, Forms()->GetFixSellItemGUI());
  // 0 stands for no item here, so callers cannot tell a dialog that is not held from one whose
  // record has an ItemGUID of 0.
  return dialog != nullptr ? dialog->GetItemData().ItemGUID : 0;
}

void GameItemWindowSeam::NpcShop_SetGoodsList(NpcShop* window, int32_t entryCount,
                                              const std::vector<uint32_t>& prices) {
  if (NpcShop* shop = Held(window, Forms()->GetNpcShop())) {
    // The shop leaves its instance page before the new goods arrive. The count and the prices are
    // handed on separately, and nothing here makes entryCount agree with the length of the price
    // list.
    shop->LeaveInstancePage();
    shop->SetGoodsCount(entryCount);
    shop->SetPrices(prices.data(), prices.size());
  }
}

void GameItemWindowSeam::NpcShop_ShowPage(NpcShop* window, uint16_t shopId) {
  if (NpcShop* shop = Held(window, Forms()->GetNpcShop()))
    shop->ShowPage(shopId);
}

void GameItemWindowSeam::WareHouse_UpdateDataTOGUI(WareHouse* window) {
  if (WareHouse* storage = Held(window, Forms()->GetWareHouse()))
    storage->RefreshCells();
}

void GameItemWindowSeam::AdvWareHouse_UpdateDataTOGUI(AdvWareHouse* window) {
  if (AdvWareHouse* storage = Held(window, Forms()->GetAdvWareHouse()))
    storage->UpdateDataTOGUI();
}

void GameItemWindowSeam::ItemSplitDlg_ItemSplitDlg(ItemGUIDataCL* record, int32_t x, int32_t y) {
  // Open takes the record by reference, so null has to stop here. No window is passed in, hence no
  // Held check: the dialog class itself finds or makes its window.
  if (record != nullptr)
    ItemSplitDlg::Open(*record, x, y);
}

void GameItemWindowSeam::ExtPakageDlg_ExtPakageDlg(Package* bag) {
  Package* held = Held(bag, Forms()->GetPackage());
  if (held == nullptr)
    return;
  // A live panel under the bag blocks a second one. A child of that name that is no longer alive
  // does not count, so the panel can be opened again while the old one is still listed.
  if (RDWndBaseCL* open = held->TryFindChildM(ExtPakageDlg::kName); open != nullptr && open->IsAliveM())
    return;
  // The pointer is not kept here; the new panel is tied to the bag given as its parent and is
  // found again by name.
  new ExtPakageDlg(held);
}

void GameItemWindowSeam::ItemExchange_SetPartner(ItemExchange* window, uint64_t partnerId, const std::string& name) {
  if (ItemExchange* trade = Held(window, Forms()->GetItemExchange()))
    trade->SetTarget(partnerId, name);
}

void GameItemWindowSeam::ItemExchange_OnArrange(ItemExchange* window, const void* record) {
  ItemExchange* trade = Held(window, Forms()->GetItemExchange());
  // The record comes untyped and the cast checks nothing, so the caller must pass a
  // TradeP2PArrangeNtf.
  if (trade != nullptr && record != nullptr)
    trade->OnArrange(*static_cast<const CClientGS::TradeP2PArrangeNtf*>(record));
}

void GameItemWindowSeam::ItemExchange_SetMoney(ItemExchange* window, uint64_t roleId, uint64_t amount) {
  if (ItemExchange* trade = Held(window, Forms()->GetItemExchange()))
    trade->SetGold(roleId, amount);
}

void GameItemWindowSeam::ItemExchange_SetLockMark(ItemExchange* window, uint64_t roleId, bool locked) {
  if (ItemExchange* trade = Held(window, Forms()->GetItemExchange()))
    trade->SetLock(roleId, locked);
}

void GameItemWindowSeam::ItemExchange_EnableExchange(ItemExchange* window, bool enable) {
  if (ItemExchange* trade = Held(window, Forms()->GetItemExchange()))
    trade->SetExchangeEnable(enable);
}

void GameItemWindowSeam::ItemExchange_OnConfirm(ItemExchange* window, uint64_t roleId, uint8_t flag) {
  // The window reads who confirmed; the flag is the server's.
  (void)flag;
  if (ItemExchange* trade = Held(window, Forms()->GetItemExchange()))
    trade->OnConfirm(roleId);
}

void GameItemWindowSeam::GameStall_RemoveGoods(GameStall* window, uint64_t itemId) {
  if (GameStall* stall = Held(window, Forms()->GetGameStall()))
    stall->RemoveItem(itemId);
}

void GameItemWindowSeam::GameStall_CheckItems(GameStall* window) {
  if (GameStall* stall = Held(window, Forms()->GetGameStall()))
    stall->CheckItems();
}

void GameItemWindowSeam::VisitStall_RefreshGoods(VisitStall* window) {
  if (VisitStall* visit = Held(window, Forms()->GetVisitStall()))
    visit->RefreshCounts();
}

void GameItemWindowSeam::VisitStall_SetStall(VisitStall* window, const std::string& title, uint64_t ownerId) {
  if (VisitStall* visit = Held(window, Forms()->GetVisitStall())) {
    // Title and owner are set in the same call, so the window does not show one stall's name with
    // another's owner.
    visit->SetStallName(title);
    visit->SetOwner(ownerId);
  }
}

// Unpacks a stall query record into the separate price and currency arrays SetGoods takes. As with
// the trade record, the caller must pass the right type, here a TradeStallQueryNtf.
void GameItemWindowSeam::VisitStall_SetGoods(VisitStall* window, int32_t count, const void* record) {
  VisitStall* visit = Held(window, Forms()->GetVisitStall());
  if (visit == nullptr || record == nullptr)
    return;
  const auto& stall = *static_cast<const CClientGS::TradeStallQueryNtf*>(record);
  uint64_t prices[VisitStall::kCells];
  uint8_t currencies[VisitStall::kCells];
  // The clamp keeps the loop inside both local arrays whatever count comes in. A negative count
  // becomes 0, and the window is still called, with no goods.
  const int32_t n = std::clamp(count, 0, VisitStall::kCells);
  for (int32_t i = 0; i < n; ++i) {
    prices[i] = stall.values[i];
    currencies[i] = stall.itemBytes[i];
  }
  // Only the first n elements of the two arrays are filled, and both vanish on return, so SetGoods
  // must read no further than n and keep neither pointer. The items are passed straight from the
  // record, which has to outlive the call.
  visit->SetGoods(n, prices, currencies, stall.items);
}

uint64_t GameItemWindowSeam::VisitStall_GetOwnerId(VisitStall* window) {
  VisitStall* visit = Held(window, Forms()->GetVisitStall());
  // An owner of 0 means that the window is not the one held, or that its own owner is 0.
  return visit != nullptr ? visit->GetOwnerID() : 0;
}
