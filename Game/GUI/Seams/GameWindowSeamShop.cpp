// GameWindowSeam: the NPC shop's pages and counts as the handlers of the
// instance page (3:214) and of goods counts (3:241) reach them.
#include <algorithm>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/NpcShop.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/SharedRecords.h"

namespace {

NpcShop* ShopHeld(NpcShop* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetNpcShop() ? window : nullptr;
}

} // namespace

uint16_t GameWindowSeam::NpcShop_GetShopId(NpcShop* window) {
  NpcShop* shop = ShopHeld(window);
  return shop != nullptr ? shop->GetShopId() : 0;
}

bool GameWindowSeam::NpcShop_IsGoodsMode(NpcShop* window) {
  NpcShop* shop = ShopHeld(window);
  return shop != nullptr && shop->GetMode() == NpcShop::Mode::Instance;
}

int32_t GameWindowSeam::NpcShop_GetCurrentPage(NpcShop* window) {
  NpcShop* shop = ShopHeld(window);
  return shop != nullptr ? shop->GetCurrentPage() : 0;
}

void GameWindowSeam::NpcShop_ClearGoodsSlots(NpcShop* window) {
  if (NpcShop* shop = ShopHeld(window)) {
    shop->ClearInstanceItems();
    shop->ResetInstanceRecords();
  }
}

void GameWindowSeam::NpcShop_SetGoodsSlot(NpcShop* window, int32_t index, const void* item, uint32_t price,
                                          uint32_t slotId) {
  // The record's site is 110000 + index, whatever the caller numbered.
  (void)slotId;
  NpcShop* shop = ShopHeld(window);
  if (shop != nullptr && item != nullptr)
    shop->SetInstanceRecord(index, *static_cast<const ItemEntity*>(item), price);
}

void GameWindowSeam::NpcShop_SetGoods(NpcShop* window, const void* entries, int32_t count, int32_t total, int32_t first,
                                      int32_t pages) {
  NpcShop* shop = ShopHeld(window);
  if (shop == nullptr || entries == nullptr)
    return;
  // The page count follows from the total as the window counts pages.
  (void)pages;
  const int32_t kept = std::clamp(count, 0, NpcShop::kSlotsPerPage);
  shop->AddInstanceItems(kept, static_cast<const ShopItem*>(entries));
  shop->EnterInstancePage(total, first, kept);
}

void GameWindowSeam::NpcShop_SetBuyBackCount(NpcShop* window, int32_t slot, int32_t count) {
  if (NpcShop* shop = ShopHeld(window))
    shop->SetGoodsIndexCount(slot, uint32_t(count));
}
