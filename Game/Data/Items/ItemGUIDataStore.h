#pragma once
// The one holder of every slot array that outlives a window: skill bar,
// bag, equipment (own and viewed), bag extensions, skill book, shop goods
// and buy-back, both warehouses, own stall, trade offers, the shortcut-key
// record, the stall goods list and the title ids. The item store's refresh
// and the message handlers fill it; windows, key handling, the Lua interface
// and the mouse read it and write single cells.
//
// Each accessor returns the first cell of its array; callers index it
// within the sizes below (the store checks nothing). The cells are fixed
// members registered with the observer hub for the store's whole life: the
// store is made on first use and never destroyed.
//
// Game thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "Game/Data/Items/ItemGUIDataCL.h"

// One entry of the stall goods list: the item, its unit price and the
// currency (0 gold, 1 yuanbao).
struct StallGoodsRecord {
  uint64_t itemId = 0;
  uint64_t price = 0;
  uint32_t currency = 0;
};
static_assert(sizeof(StallGoodsRecord) == 24);

class ItemGUIDataStore {
public:
  static constexpr int kSkillBarCount = 10;
  static constexpr int kPackageCount = 200;
  static constexpr int kPackagePageSize = 40;
  static constexpr int kEquipCount = 16;
  static constexpr int kExtBagCount = 5;
  static constexpr int kSkillBookCount = 25;
  static constexpr int kShopGoodsCount = 96;
  static constexpr int kShopBuyBackCount = 8;
  static constexpr int kWareHouseCount = 40;
  static constexpr int kAdvWareHouseCount = 50;
  static constexpr int kStallCount = 25;
  static constexpr int kShortcutCount = 16;
  static constexpr int kExchangeCount = 20; // ten for each side of a trade

  // The store, made on the first call.
  static ItemGUIDataStore* GetInstance();

  ItemGUIDataStore();
  ItemGUIDataStore(const ItemGUIDataStore&) = delete;
  ItemGUIDataStore& operator=(const ItemGUIDataStore&) = delete;

  ItemGUIDataCL* GetSkillBarSlots() { return skillBar_.data(); }
  ItemGUIDataCL* GetPackageSlots() { return package_.data(); }
  int GetPackagePageSize() const { return kPackagePageSize; }
  ItemGUIDataCL* GetEquipSlots() { return equip_.data(); }
  ItemGUIDataCL* GetOtherEquipSlots() { return otherEquip_.data(); }
  ItemGUIDataCL* GetExtBagSlots() { return extBag_.data(); }
  int GetExtBagCount() const { return kExtBagCount; }
  ItemGUIDataCL* GetSkillBookSlots() { return skillBook_.data(); }
  // The 96 goods cells, then the 8 buy-back cells.
  NpcShopGUIDataCL* GetNpcShopData() { return shop_.data(); }
  ItemGUIDataCL* GetWareHouseSlots() { return wareHouse_.data(); }
  ItemGUIDataCL* GetAdvWareHouseSlots() { return advWareHouse_.data(); }
  ItemGUIDataCL* GetStallSlots() { return stall_.data(); }
  // One skill id per shortcut key (0 none).
  uint16_t* GetShortcutData() { return shortcut_.data(); }
  ItemGUIDataCL* GetExchangeData() { return exchange_.data(); }
  std::vector<StallGoodsRecord>& GetStallGoodsList() { return stallGoods_; }
  std::vector<uint32_t>& GetTitleIdList() { return titleIds_; }

  // On leaving the game server: the skill bar's icons and templates, the
  // bag, both equipments, the bag extensions and the trade cells emptied.
  // Warehouses, shop, skill book, stall, shortcuts, stall goods and title
  // ids stay.
  void ClearData();
  // On going back to role or server selection: unless `noSend`, the
  // shortcut record goes to the game server first (3:140); then every
  // array is emptied and the shop's cells closed. The shortcut record and
  // the title ids stay. A send that fails is logged by the session manager
  // and the clearing goes on.
  void ResetAll(bool noSend);
  // Appends the id unless it is 0 or present already.
  void AddTitleId(uint32_t id);
  // Removes every entry equal to the id.
  void RemoveTitleId(uint32_t id);

private:
  std::array<ItemGUIDataCL, kSkillBarCount> skillBar_;
  std::array<ItemGUIDataCL, kPackageCount> package_;
  std::array<ItemGUIDataCL, kEquipCount> equip_;
  std::array<ItemGUIDataCL, kEquipCount> otherEquip_;
  std::array<ItemGUIDataCL, kExtBagCount> extBag_;
  std::array<ItemGUIDataCL, kSkillBookCount> skillBook_;
  std::array<NpcShopGUIDataCL, kShopGoodsCount + kShopBuyBackCount> shop_;
  std::array<ItemGUIDataCL, kWareHouseCount> wareHouse_;
  std::array<ItemGUIDataCL, kAdvWareHouseCount> advWareHouse_;
  std::array<ItemGUIDataCL, kStallCount> stall_;
  std::array<uint16_t, kShortcutCount> shortcut_{};
  std::vector<StallGoodsRecord> stallGoods_;
  std::array<ItemGUIDataCL, kExchangeCount> exchange_;
  std::vector<uint32_t> titleIds_;
};
