// GameWindowSeam: the NPC shop's pages and counts as the handlers of the
// instance page (3:214) and of goods counts (3:241) reach them, and the
// consignment house's lists, and the mall's goods lists, details and hot
// list (3:161, 3:163, 3:165).
#include <algorithm>
#include <iterator>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/GameMall.h"
#include "Game/GUI/Items/NpcShop.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/SharedRecords.h"

namespace {

// Shop, consignment and mall answers are passed to their windows only while the form manager still
// holds the very window the caller names. Each kind of window has a helper for that comparison,
// which yields null on a mismatch and so turns the call into a no-op or a 0 or false result.
// Payloads come in as untyped pointers and are cast here to the record type the window expects.
// The shop's page count and the consignment counts are also cut to what the page or record array
// can hold.
NpcShop* ShopHeld(NpcShop* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetNpcShop() ? window : nullptr;
}

} // namespace

uint16_t GameWindowSeam::NpcShop_GetShopId(NpcShop* window) {
  NpcShop* shop = ShopHeld(window);
  return shop != nullptr ? shop->GetShopId() : 0;
}

// False covers two cases, a shop that is not held and one in another mode, so it does not prove
// that a shop is open.
bool GameWindowSeam::NpcShop_IsGoodsMode(NpcShop* window) {
  NpcShop* shop = ShopHeld(window);
  return shop != nullptr && shop->GetMode() == NpcShop::Mode::Instance;
}

int32_t GameWindowSeam::NpcShop_GetCurrentPage(NpcShop* window) {
  NpcShop* shop = ShopHeld(window);
  return shop != nullptr ? shop->GetCurrentPage() : 0;
}

// Items and their instance records are separate state in the shop, so both are cleared together;
// dropping one call would leave the other half of the old page.
void GameWindowSeam::NpcShop_ClearGoodsSlots(NpcShop* window) {
  if (NpcShop* shop = ShopHeld(window)) {
    shop->ClearInstanceItems();
    shop->ResetInstanceRecords();
  }
}

// Index is passed on without a range check, while a null item is dropped because it is
// dereferenced for the call.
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
  // Limits the count to one page: -1 becomes 0, and anything above kSlotsPerPage becomes
  // kSlotsPerPage. The entries array must hold at least this many elements.
  const int32_t kept = std::clamp(count, 0, NpcShop::kSlotsPerPage);
  // The items go in before the page is entered, and both calls get the same limited count so that
  // they agree on how many slots are filled.
  shop->AddInstanceItems(kept, static_cast<const ShopItem*>(entries));
  shop->EnterInstancePage(total, first, kept);
}

// The count is turned unsigned without a check, so -1 would reach the shop as 4294967295.
void GameWindowSeam::NpcShop_SetBuyBackCount(NpcShop* window, int32_t slot, int32_t count) {
  if (NpcShop* shop = ShopHeld(window))
    shop->SetGoodsIndexCount(slot, uint32_t(count));
}

// The consignment house's answers (3:183, 3:185, 3:190) as the handlers
// receive them.
namespace {

DealerWnd* DealerHeld(DealerWnd* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetDealerWnd() ? window : nullptr;
}

// Copies the four leading fields of a consignment answer into the window's list head. It is a
// template because the sale and order answers are different types that share the names f1 to f4;
// another answer type needs those same fields.
template <class Answer>
DealerWnd::ListHead DealerListHead(const Answer& answer) {
  DealerWnd::ListHead head;
  head.category = answer.f1;
  head.subcategory = answer.f2;
  head.total = answer.f3;
  head.first = answer.f4;
  return head;
}

// The mall's counterpart to the shop and dealer checks: null unless this is the mall currently
// held.
GameMall* MallHeld(GameMall* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetGameMall() ? window : nullptr;
}

} // namespace

// The record must really be a ConsignItemListNtf, since the untyped pointer carries nothing to
// check that against.
void GameWindowSeam::DealerWnd_ShowSellPage(DealerWnd* window, const void* record) {
  DealerWnd* house = DealerHeld(window);
  if (house == nullptr || record == nullptr)
    return;
  const auto& answer = *static_cast<const CClientGS::ConsignItemListNtf*>(record);
  // The count comes with the record, so it is capped at the length of the entries array to keep
  // the window from reading past its end. The explicit uint32_t lets the count and std::size,
  // which may differ in type, be compared.
  const uint32_t n = std::min<uint32_t>(answer.entryCount, std::size(answer.entries));
  house->OnSaleListAck(DealerListHead(answer), n, answer.entries);
}

// Follows the same path as the sale list, but with the order record and the window's order
// handler.
void GameWindowSeam::DealerWnd_ShowBuyPage(DealerWnd* window, const void* record) {
  DealerWnd* house = DealerHeld(window);
  if (house == nullptr || record == nullptr)
    return;
  const auto& answer = *static_cast<const CClientGS::ConsignOrderListNtf*>(record);
  const uint32_t n = std::min<uint32_t>(answer.entryCount, std::size(answer.entries));
  house->OnBuyOrderListAck(DealerListHead(answer), n, answer.entries);
}

void GameWindowSeam::DealerWnd_SetMyOrders(DealerWnd* window, const void* record) {
  DealerWnd* house = DealerHeld(window);
  if (house == nullptr || record == nullptr)
    return;
  const auto& answer = *static_cast<const CClientGS::ConsignRecordNtf*>(record);
  // The count is capped by the array length as for the other lists, but no list head is built, so
  // no category or total is passed.
  house->OnMyOrderList(std::min<uint32_t>(answer.recordCount, std::size(answer.records)), answer.records);
}

// A null goods pointer is not filtered here; it goes on to the mall together with the count.
void GameWindowSeam::GameMall_SetGoods(GameMall* window, uint8_t tab, const void* goods, int32_t count, int32_t pages) {
  // The mall counts its own pages, and a late answer fills the tab shown.
  (void)tab;
  (void)pages;
  if (GameMall* mall = MallHeld(window))
    mall->SetGoodsList(static_cast<const MallGoodsEntry*>(goods), count);
}

void GameWindowSeam::GameMall_ShowDetailText(GameMall* window, const std::string& text) {
  if (GameMall* mall = MallHeld(window))
    mall->ShowDetailText(text);
}

// Uses the same entry type as the goods list but fills the mall's separate hot list.
void GameWindowSeam::GameMall_SetHotGoods(GameMall* window, const void* goods, int32_t count) {
  if (GameMall* mall = MallHeld(window))
    mall->SetHotList(static_cast<const MallGoodsEntry*>(goods), count);
}
