/*
 * Keeps copies of item records in two lists, the local player's own and the temporary ones, with
 * the start ticks of timed items beside them. AddItem chooses the list by owner; later calls find
 * a record by its id to change or erase it. A record's script number is keyed by the record's
 * address, so the paths that overwrite a whole record or erase it end that number first. AddItem,
 * OnUpdataItem, ChangeItem and the two delete calls raise needUpdate_, which the frame's refresh
 * reads.
 */
#include "Game/Data/Items/GameItemData.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/HandleRegistry.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"

namespace {

// Both bounds belong to the bag: positions 22 to 221 are 200 cells.
constexpr int kItemBagFirst = 22;
constexpr int kItemBagLast = 221;

bool IsBagPosition(uint32_t pos) { return pos >= kItemBagFirst && pos <= kItemBagLast; }

ItemEntity* FindItemIn(std::list<ItemEntity>& list, uint64_t id) {
  for (ItemEntity& record : list)
    if (record.ItemGUID == id)
      return &record;
  return nullptr;
}

// The local player's id, 0 without one.
uint64_t LocalPlayerIdForItems() {
  ItemStoreHost* host = ItemStoreHost::Get();
  return host && host->HasLocalPlayer() ? host->GetLocalPlayerId() : 0;
}

// A template's timed flag.
bool IsTimedTemplate(uint16_t templateId) {
  // A template the database does not know counts as untimed.
  const ItemRecord* row = CDBManager::Instance()->FindItem(templateId);
  return row && row->TimeLimit != 0;
}

} // namespace

GameItemData* GameItemData::GetInstance() {
  static GameItemData store;
  return &store;
}

// The records die with the store, so the registry has to let go of their addresses first.
GameItemData::~GameItemData() { EndAllItemHandles(); }

uint32_t GameItemData::GetItemHandle(const ItemEntity* record) {
  if (!record)
    return 0;
  // One look-up serves both cases: a known record keeps its number, a new one gets a placeholder 0
  // that is filled in below.
  auto [it, added] = handles_.try_emplace(record, 0);
  if (added) {
    it->second = HandleRegistry::Instance().Register(HandleKind::ItemEntity, const_cast<ItemEntity*>(record));
    // The placeholder is taken out again, so a later request tries to register the record anew
    // instead of finding a stored 0.
    if (it->second == 0) {
      handles_.erase(it);
      return 0;
    }
  }
  return it->second;
}

// Call this while the record is still in its list: the address is the key, and a later list node
// may be given the same address.
void GameItemData::EndItemHandle(const ItemEntity* record) {
  const auto it = handles_.find(record);
  if (it == handles_.end())
    return;
  HandleRegistry::Instance().Release(it->second);
  handles_.erase(it);
}

void GameItemData::EndAllItemHandles() {
  for (const auto& [record, handle] : handles_)
    HandleRegistry::Instance().Release(handle);
  handles_.clear();
}

// A stored record keeps zeros past what it carries. A record is stored in
// one pass over what it carries: the fields before its text, the carried
// text, the custom block's count and carried bytes; only what the stored
// record carried beyond that is cleared (a fresh entry is all zeros).
static_assert(std::is_trivially_copyable_v<ItemEntity>);
static_assert(offsetof(ItemEntity, ExtText) + sizeof(ItemEntity::ExtText) <= offsetof(ItemEntity, CustomData));
// The custom block ends the record and its bytes end the block, so no field lies behind them that
// the partial copy would miss.
static_assert(offsetof(ItemEntity, CustomData) + sizeof(CustomVarBlob) == sizeof(ItemEntity));
static_assert(offsetof(CustomVarBlob, bytes) + sizeof(CustomVarBlob::bytes) == sizeof(CustomVarBlob));

void GameItemData::CopyCarried(ItemEntity& stored, const ItemEntity& record) {
  // Copying a record onto itself would hand memcpy overlapping ranges, which is undefined.
  if (&stored == &record)
    return;
  // The old lengths are taken before anything is copied, because the copies overwrite the stored
  // record's own counts.
  const size_t oldText = size_t(stored.ExtTextCarried());
  const size_t oldCustom = size_t(stored.CustomData.bytesCarried());
  std::memcpy(&stored, &record, offsetof(ItemEntity, ExtText));
  const size_t text = size_t(record.ExtTextCarried());
  auto* storedText = reinterpret_cast<uint8_t*>(stored.ExtText);
  std::memcpy(storedText, record.ExtText, text);
  // With 30 old text bytes and 10 new ones, bytes 10 to 29 are cleared; a longer new text has
  // already covered the old one.
  if (oldText > text)
    std::memset(storedText + text, 0, oldText - text);
  std::memcpy(&stored.CustomData, &record.CustomData, offsetof(CustomVarBlob, bytes));
  const size_t custom = size_t(record.CustomData.bytesCarried());
  auto* storedCustom = reinterpret_cast<uint8_t*>(stored.CustomData.bytes);
  std::memcpy(storedCustom, record.CustomData.bytes, custom);
  if (oldCustom > custom)
    std::memset(storedCustom + custom, 0, oldCustom - custom);
}

ItemEntity* GameItemData::GetItemInfoByID(uint64_t id) {
  if (ItemEntity* own = FindItemIn(items_, id))
    return own;
  return FindItemIn(tempItems_, id);
}

ItemEntity* GameItemData::GetItemInfoByIDNoTemp(uint64_t id) { return FindItemIn(items_, id); }

ItemEntity* GameItemData::GetTempItemInfoByID(uint64_t id) { return FindItemIn(tempItems_, id); }

bool GameItemData::GetPackagePos(uint16_t templateId, int32_t& page, int32_t& cell) {
  for (const ItemEntity& record : items_) {
    if (record.TemplateID == templateId && IsBagPosition(record.Pos)) {
      // With pages of 40, Pos 65 is bag offset 43, so page 1, cell 3. Without a match both outputs
      // keep their old values.
      page = (record.Pos - kItemBagFirst) / ItemGUIDataStore::kPackagePageSize;
      cell = (record.Pos - kItemBagFirst) % ItemGUIDataStore::kPackagePageSize;
      return true;
    }
  }
  return false;
}

// Counts in the slot store, not in items_, so a change to the list shows here only after a refresh
// has copied it over.
int32_t GameItemData::GetPackSiteCount() {
  ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  int32_t free = 0;
  for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
    if (bag[i].Open && !bag[i].IsValid())
      ++free;
  return free;
}

bool GameItemData::GetItemTime(uint64_t id, uint32_t& tick) {
  if (auto it = itemTimes_.find(id); it != itemTimes_.end()) {
    tick = it->second;
    return true;
  }
  if (auto it = tempItemTimes_.find(id); it != tempItemTimes_.end()) {
    tick = it->second;
    return true;
  }
  return false;
}

void GameItemData::AddItem(const ItemEntity& record) {
  RD_TRY
  ItemStoreHost* host = ItemStoreHost::Get();
  // Leaves before the update flag is set, so a dropped record causes no refresh.
  if (!host || !host->HasLocalPlayer())
    return;
  if (record.OwnerID == host->GetLocalPlayerId()) {
    ItemEntity* stored = FindItemIn(items_, record.ItemGUID);
    if (stored)
      EndItemHandle(stored);
    else
      stored = &items_.emplace_back();
    CopyCarried(*stored, record);
    // Restarts the timer of a timed item even when the record replaces an earlier one.
    AddItemTime(*stored);
    if (ClientEnvCL::Instance().mapLoaded && IsBagPosition(stored->Pos)) {
      if (const ItemRecord* row = CDBManager::Instance()->FindItem(stored->TemplateID)) {
        // The length is bounded by the field, so a name that fills it without a terminator is not
        // read past its end.
        const std::string name(row->Name, strnlen(row->Name, sizeof(row->Name)));
        Seams::WindowManager().Tools_AddSysMsg(name + "被发现");
        FireLuaEventWithParams(LuaEvent::kItemFound, LuaEventValue::Text(name), LuaEventValue::Id64(stored->ItemGUID),
                               LuaEventValue::Word(stored->TemplateID));
      }
    }
  } else {
    ItemEntity* stored = FindItemIn(tempItems_, record.ItemGUID);
    if (stored) {
      EndItemHandle(stored);
    } else {
      // The timer starts only with a new entry; a replaced one keeps its start tick, whereas
      // AddTempItem restarts it.
      AddTempItemTime(record);
      stored = &tempItems_.emplace_back();
    }
    CopyCarried(*stored, record);
  }
  needUpdate_ = 1;
  RD_CATCH("GameItemData::AddItem")
}

void GameItemData::AddTempItem(const ItemEntity& record) {
  RD_TRY
  ItemEntity* stored = FindItemIn(tempItems_, record.ItemGUID);
  if (stored)
    EndItemHandle(stored);
  else
    stored = &tempItems_.emplace_back();
  CopyCarried(*stored, record);
  AddTempItemTime(*stored);
  RD_CATCH("GameItemData::AddTempItem")
}

// The item's start tick is left alone, so an update does not restart its timer.
void GameItemData::OnUpdataItem(const ItemEntity& record) {
  RD_TRY
  ItemEntity* stored = FindItemIn(items_, record.ItemGUID);
  if (!stored)
    return;
  EndItemHandle(stored);
  CopyCarried(*stored, record);
  needUpdate_ = 1;
  WindowManagerSeam& forms = Seams::WindowManager();
  ItemWindowSeam& windows = Seams::ItemWindows();
  const uint64_t id = record.ItemGUID;
  // The windows are asked in a fixed order and the chain stops at the first that holds the item,
  // so at most one is told.
  if (EquimentEnhance* enhance = forms.GUIFormManager_GetEquimentEnhance();
      enhance && windows.EquimentEnhance_HoldsItem(enhance, id)) {
    windows.EquimentEnhance_OnUpdataItem(enhance);
  } else if (EquimentEnhance2* enhance2 = forms.GUIFormManager_GetEquimentEnhance2();
             enhance2 && windows.EquimentEnhance2_HoldsItem(enhance2, id)) {
    windows.EquimentEnhance2_OnUpdataItem(enhance2);
  } else if (EquimentIdentify* identify = forms.GUIFormManager_GetEquimentIdentify();
             identify && windows.EquimentIdentify_HoldsItem(identify, id)) {
    windows.EquimentIdentify_OnUpdataItem(identify);
  }
  RD_CATCH("GameItemData::OnUpdataItem")
}

bool GameItemData::SetField(ItemEntity& record, uint32_t kind, uint32_t value) {
  switch (kind) {
  // The casts drop the high bits: 65537 as Pos becomes 1, and 256 as Bind becomes 0.
  case 0: record.Pos = uint16_t(value); return true;
  case 1: record.Count = uint16_t(value); return true;
  case 2: record.Dur = value; return true;
  case 3: record.MaxDur = value; return true;
  case 4: record.ExtraWord = uint16_t(value); return true;
  case 5: record.Bind = uint8_t(value); return true;
  case 6: record.LifeTime = value; return true;
  default: return false;
  }
}

void GameItemData::ChangeItem(uint64_t id, uint32_t kind, uint32_t value) {
  RD_TRY
  for (ItemEntity& record : items_) {
    // SetField sits inside the condition for its effect: it runs only on a matching id, and only a
    // changed Pos goes on to the mouse check. The loop runs on, so further records with the same
    // id change too.
    if (record.ItemGUID != id || !SetField(record, kind, value) || kind != 0)
      continue;
    ItemStoreHost* host = ItemStoreHost::Get();
    ItemGUIDataCL* carried = host ? host->GetMouseItemData() : nullptr;
    if (carried && carried->IsValid() && carried->ItemGUID == id)
      carried->Clear();
  }
  needUpdate_ = 1;
  RD_CATCH("GameItemData::ChangeItem")
}

void GameItemData::ChangeTempItem(uint64_t id, uint32_t kind, uint32_t value) {
  RD_TRY
  const uint64_t self = LocalPlayerIdForItems();
  // Without a local player self is 0 and the owner test is off, so each record with the id is
  // changed.
  for (ItemEntity& record : tempItems_)
    if (record.ItemGUID == id && !(self != 0 && record.OwnerID == self))
      SetField(record, kind, value);
  RD_CATCH("GameItemData::ChangeTempItem")
}

void GameItemData::OnReciveDelItem(uint64_t id) {
  RD_TRY
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->ItemGUID == id) {
      // The stall, the timer and the script number are dealt with while the record still exists;
      // erase then yields the next node, so the walk goes on and removes duplicates too.
      DelItemInOtherField(id);
      DelItemTime(id);
      EndItemHandle(&*it);
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  needUpdate_ = 1;
  RD_CATCH("GameItemData::OnReciveDelItem")
}

void GameItemData::DelTempItem(uint64_t id) {
  RD_TRY
  auto it = std::find_if(tempItems_.begin(), tempItems_.end(), [id](const ItemEntity& r) { return r.ItemGUID == id; });
  if (it != tempItems_.end()) {
    EndItemHandle(&*it);
    tempItems_.erase(it);
    DelTempItemTime(id);
  }
  // Set even when no temporary item had the id.
  needUpdate_ = 1;
  RD_CATCH("GameItemData::DelTempItem")
}

void GameItemData::DelItemInOtherField(uint64_t id) {
  RD_TRY
  GameStall* stall = Seams::WindowManager().GUIFormManager_GetGameStall();
  ItemStoreHost* host = ItemStoreHost::Get();
  // Goods are taken out only while the player is setting up the own stall; in other states the
  // stall window is left as it is.
  if (stall && host && host->HasLocalPlayer() && host->IsSettingUpOwnStall())
    Seams::ItemWindows().GameStall_RemoveGoods(stall, id);
  RD_CATCH("GameItemData::DelItemInOtherField")
}

// The numbers end before the lists are emptied, as the registry would otherwise keep pointers to
// freed records.
void GameItemData::ResetData() {
  RD_TRY
  EndAllItemHandles();
  items_.clear();
  itemTimes_.clear();
  tempItems_.clear();
  tempItemTimes_.clear();
  wearList_.clear();
  unpackTimes_.clear();
  RD_CATCH("GameItemData::ResetData")
}

// Assigning through the index overwrites an earlier tick, so a second call for the same id starts
// its time again; an untimed item gets no entry.
void GameItemData::AddItemTime(const ItemEntity& record) {
  if (IsTimedTemplate(record.TemplateID))
    itemTimes_[record.ItemGUID] = Os::GetTickCount();
}

void GameItemData::AddTempItemTime(const ItemEntity& record) {
  if (IsTimedTemplate(record.TemplateID))
    tempItemTimes_[record.ItemGUID] = Os::GetTickCount();
}

void GameItemData::DelItemTime(uint64_t id) { itemTimes_.erase(id); }

void GameItemData::DelTempItemTime(uint64_t id) { tempItemTimes_.erase(id); }
