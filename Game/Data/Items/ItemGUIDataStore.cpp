/*
 * Creates the shared slot arrays, gives each cell its fixed position and empties them when the
 * player leaves. The positions are set once in the constructor for most arrays and survive every
 * clearing, because Clear does not touch Pos. The refresh and the windows therefore work on the
 * same cells for the whole run.
 */
#include "Game/Data/Items/ItemGUIDataStore.h"

#include <algorithm>

#include "Core/Base/LittleEndian.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {

template <class Cells>
void ClearSlotCells(Cells& cells) {
  for (auto& cell : cells)
    cell.Clear();
}

// Setting ObjID to 0 is enough to make a skill cell or a skill-bar item cell invalid, while Kind
// and the other fields stay.
template <class Cells>
void ClearSlotIcons(Cells& cells) {
  for (auto& cell : cells) {
    cell.IconID = 0;
    cell.ObjID = 0;
  }
}

} // namespace

ItemGUIDataStore* ItemGUIDataStore::GetInstance() {
  // The store is never deleted, so no cell tries to leave the observer hub while the program shuts
  // down.
  static ItemGUIDataStore* store = new ItemGUIDataStore;
  return store;
}

// Open stays 0 for the bar, bag, equipment and extension cells; for the bag and equipment it is
// set later by the refresh.
ItemGUIDataStore::ItemGUIDataStore() {
  for (int i = 0; i < kSkillBarCount; ++i)
    skillBar_[i].Pos = 100000 + i;
  for (int i = 0; i < kPackageCount; ++i)
    package_[i].Pos = 22 + i;
  for (int i = 0; i < kEquipCount; ++i) {
    equip_[i].Pos = 1 + i;
    otherEquip_[i].Pos = 1 + i;
  }
  for (int i = 0; i < kExtBagCount; ++i)
    extBag_[i].Pos = 17 + i;
  for (int i = 0; i < kSkillBookCount; ++i) {
    skillBook_[i].Kind = 2;
    skillBook_[i].Open = 1;
    skillBook_[i].Pos = 200000 + i;
  }
  // The buy-back cells carry the numbers of the first goods cells.
  for (int i = 0; i < kShopGoodsCount + kShopBuyBackCount; ++i) {
    shop_[i].Open = 1;
    // Index 96, the first buy-back cell, gets 110000 again and index 103 gets 110007, so Pos alone
    // cannot tell the two groups apart.
    shop_[i].Pos = 110000 + (i < kShopGoodsCount ? i : i - kShopGoodsCount);
  }
  for (int i = 0; i < kWareHouseCount; ++i) {
    wareHouse_[i].Open = 1;
    wareHouse_[i].Pos = 222 + i;
  }
  for (int i = 0; i < kAdvWareHouseCount; ++i) {
    advWareHouse_[i].Open = 1;
    advWareHouse_[i].Pos = 262 + i;
  }
}

void ItemGUIDataStore::ClearData() {
  ClearSlotIcons(skillBar_);
  ClearSlotCells(package_);
  ClearSlotCells(equip_);
  ClearSlotCells(otherEquip_);
  ClearSlotCells(extBag_);
  ClearSlotCells(exchange_);
}

void ItemGUIDataStore::ResetAll(bool noSend) {
  if (!noSend) {
    CClientGS::ShortcutSetReq request{};
    for (int i = 0; i < kShortcutCount; ++i)
      StoreU16(request.shortcutData + 2 * i, shortcut_[i]);
    CNetMgr::GetInstance()->SendPkg(&request);
  }
  ClearSlotIcons(skillBar_);
  ClearSlotCells(package_);
  ClearSlotCells(otherEquip_);
  ClearSlotCells(equip_);
  ClearSlotCells(extBag_);
  ClearSlotIcons(skillBook_);
  for (auto& cell : shop_) {
    cell.Clear();
    // Clear keeps Open, so the shop cells are closed by hand; the warehouse cells below stay open.
    cell.Open = 0;
  }
  ClearSlotCells(wareHouse_);
  ClearSlotCells(advWareHouse_);
  stallGoods_.clear();
  ClearSlotCells(stall_);
  ClearSlotCells(exchange_);
}

void ItemGUIDataStore::AddTitleId(uint32_t id) {
  // The search keeps the list free of duplicates, and new ids go to the end, so the order of
  // arrival is kept.
  if (id != 0 && std::find(titleIds_.begin(), titleIds_.end(), id) == titleIds_.end())
    titleIds_.push_back(id);
}

void ItemGUIDataStore::RemoveTitleId(uint32_t id) { std::erase(titleIds_, id); }
