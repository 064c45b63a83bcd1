// The item handlers' changes, into the real item store and slot store.
#include <algorithm>
#include <cstring>

#include "Core/Base/LittleEndian.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GameToServer/SharedRecords.h"
#include "data/DBManager/DBManager.h"

namespace {

// Goods ids start here: the cell at index 3 gets 110003 both as its ItemGUID and as its Pos.
constexpr uint64_t kShopGoodsIdBase = 110000;

} // namespace

void StateForwarder::GameItemData_AddItem(const void* item) {
  GameItemData::GetInstance()->AddItem(*static_cast<const ItemEntity*>(item));
}

void StateForwarder::GameItemData_OnUpdataItem(const void* item) {
  GameItemData::GetInstance()->OnUpdataItem(*static_cast<const ItemEntity*>(item));
}

void StateForwarder::GameItemData_OnReciveDelItem(uint64_t itemId) {
  GameItemData::GetInstance()->OnReciveDelItem(itemId);
}

void StateForwarder::GameItemData_ChangeItem(uint64_t itemId, uint32_t kind, uint32_t value) {
  GameItemData::GetInstance()->ChangeItem(itemId, kind, value);
}

void StateForwarder::GameItemData_ChangeTempItem(uint64_t itemId, uint32_t kind, uint32_t value) {
  GameItemData::GetInstance()->ChangeTempItem(itemId, kind, value);
}

// On an unknown id the result is false and `count` keeps what the caller had in it.
bool StateForwarder::GameItemData_GetItemCount(uint64_t itemId, uint32_t& count) {
  const ItemEntity* item = GameItemData::GetInstance()->GetItemInfoByID(itemId);
  if (!item)
    return false;
  count = item->Count;
  return true;
}

// Packs the item's custom data as a two-byte length followed by that many bytes: 5 bytes carried
// give a 7-byte blob. An item that carries none gives two zero bytes and still returns true; false
// means that no item has the id, and then `blob` is unchanged.
bool StateForwarder::GameItemData_GetItemCustomVars(uint64_t itemId, std::vector<uint8_t>& blob) {
  const ItemEntity* item = GameItemData::GetInstance()->GetItemInfoByID(itemId);
  if (!item)
    return false;
  const size_t length = size_t(item->CustomData.bytesCarried());
  blob.assign(2 + length, 0);
  StoreU16(blob.data(), uint16_t(length));
  std::memcpy(blob.data() + 2, item->CustomData.bytes, length);
  return true;
}

void StateForwarder::GameItemData_SetItemCustomVars(uint64_t itemId, const std::vector<uint8_t>& blob) {
  ItemEntity* item = GameItemData::GetInstance()->GetItemInfoByID(itemId);
  // Below two bytes there is no length to read, and `blob.size() - 2` would wrap round to a huge
  // number.
  if (!item || blob.size() < 2)
    return;
  // The stated length is held to what the blob really brings: a prefix of 10 in a 6-byte blob
  // copies 4 bytes.
  const size_t length = std::min(size_t(LoadU16(blob.data())), blob.size() - 2);
  item->CustomData.byteCount = uint16_t(length);
  std::memcpy(item->CustomData.bytes, blob.data() + 2, length);
}

void StateForwarder::ItemGUIDataStore_ClearNpcShop() {
  NpcShopGUIDataCL* cells = ItemGUIDataStore::GetInstance()->GetNpcShopData();
  // The goods and the buy-back cells lie in one array, goods first, so a single loop over the sum
  // of both counts clears them together.
  for (int i = 0; i < ItemGUIDataStore::kShopGoodsCount + ItemGUIDataStore::kShopBuyBackCount; ++i)
    cells[i].Clear();
}

void StateForwarder::ItemGUIDataStore_SetShopGoods(int32_t index, uint16_t templateId, uint8_t slotValue,
                                                   uint16_t count) {
  const ItemRecord* row = CDBManager::Instance()->FindItem(templateId);
  // The row is needed for its icon. An unknown template or an index outside the goods part leaves
  // the cell as it was, so buy-back cells cannot be overwritten from here.
  if (index < 0 || index >= ItemGUIDataStore::kShopGoodsCount || !row)
    return;
  NpcShopGUIDataCL& cell = ItemGUIDataStore::GetInstance()->GetNpcShopData()[index];
  cell.Kind = 1;
  cell.ItemGUID = kShopGoodsIdBase + uint64_t(index);
  cell.ObjID = templateId;
  cell.AuxCode = int16_t(slotValue);
  cell.Count = count;
  cell.IconID = uint32_t(row->Icon);
  cell.Pos = int32_t(kShopGoodsIdBase) + index;
  cell.Open = 1;
}

void StateForwarder::ItemGUIDataStore_SellFromStall(uint64_t itemId, uint32_t sold) {
  ItemGUIDataCL* cells = ItemGUIDataStore::GetInstance()->GetStallSlots();
  for (int i = 0; i < ItemGUIDataStore::kStallCount; ++i) {
    if (cells[i].ItemGUID != itemId)
      continue;
    // Stops at 0 instead of going below it: 5 left and 8 sold leaves 0. The cell keeps its id and
    // other fields even then, and the search ends at the first cell with the id.
    cells[i].Count = cells[i].Count > sold ? cells[i].Count - sold : 0;
    return;
  }
}

void StateForwarder::ItemGUIDataStore_ClearStallSlots() {
  ItemGUIDataCL* cells = ItemGUIDataStore::GetInstance()->GetStallSlots();
  for (int i = 0; i < ItemGUIDataStore::kStallCount; ++i)
    cells[i].Clear();
}
