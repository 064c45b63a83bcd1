// The item store's second half: use, time-outs, automatic unpacking, drops
// and the once-per-frame refresh of the slot store.
#include <cstdio>
#include <cstring>
#include <memory>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"

namespace {

// The refresh turns a position into an array index by subtracting the first number of its range,
// so no range may hold more positions than its array has cells: 22 to 221 gives 200 for the bag,
// 222 to 261 gives 40 for the warehouse and 262 to 311 gives 50 for the advanced warehouse.
constexpr uint16_t kRefreshBagFirst = 22;
constexpr uint16_t kRefreshBagLast = 221;
constexpr uint16_t kWareHouseFirst = 222;
constexpr uint16_t kWareHouseLast = 261;
constexpr uint16_t kAdvWareHouseFirst = 262;
constexpr uint16_t kAdvWareHouseLast = 311;

bool InBag(uint16_t pos) { return pos >= kRefreshBagFirst && pos <= kRefreshBagLast; }

// The local player's id (0 without one: then no record is own).
uint64_t RefreshOwnerId() {
  ItemStoreHost* host = ItemStoreHost::Get();
  return host && host->HasLocalPlayer() ? host->GetLocalPlayerId() : 0;
}

// The field's size bounds the read, so a text that fills its field without a closing zero does not
// run on into the next field.
std::string TableText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

} // namespace

// An entry whose template is unknown returns before the first write, so the cell stays as the
// caller left it; the callers clear their cells first for that reason. Kind is not set here.
void GameItemData::FillSlot(ItemGUIDataCL& cell, const OwnSlotEntry& entry) {
  const ItemRecord* row = CDBManager::Instance()->FindItem(entry.templateId);
  if (!row)
    return;
  ItemStoreHost* host = ItemStoreHost::Get();
  cell.Open = 1;
  // Without a host the image cannot be checked, so the missing icon is used then too.
  cell.IconID = host && host->IsImageAvailable(uint32_t(row->Icon)) ? uint32_t(row->Icon) : ItemGUIDataCL::kMissingIcon;
  cell.Count = entry.count;
  cell.ItemGUID = entry.id;
  cell.Pos = entry.pos;
  cell.ObjID = entry.templateId;
}

// Returns a reference to the member list, not a copy. Outside UpdataItemToUI each call rebuilds
// the list, so a reference held from an earlier call then shows the new contents, and its elements
// may have moved. Without a local player the list is empty.
const std::vector<GameItemData::OwnSlotEntry>& GameItemData::OwnEntries() {
  if (ownEntriesTaken_)
    return ownEntries_;
  ownEntries_.clear();
  const uint64_t self = RefreshOwnerId();
  if (self == 0)
    return ownEntries_;
  ItemStoreHost* host = ItemStoreHost::Get();
  // The refresh looks at a copy of the carried record's id.
  ItemGUIDataCL* carriedCell = host ? host->GetMouseItemData() : nullptr;
  const bool carrying = carriedCell && carriedCell->IsValid();
  const uint64_t carriedId = carrying ? carriedCell->ItemGUID : 0;
  for (const ItemEntity& record : items_) {
    if (record.OwnerID != self)
      continue;
    OwnSlotEntry& entry = ownEntries_.emplace_back();
    entry.id = record.ItemGUID;
    entry.dur = record.Dur;
    entry.maxDur = record.MaxDur;
    entry.pos = record.Pos;
    entry.templateId = record.TemplateID;
    entry.count = record.Count;
    // Carried records are marked, not left out: the bag and warehouse passes skip them, while the
    // equipment and skill-bar passes still take them in.
    entry.carried = carrying && record.ItemGUID == carriedId;
    // Among the slot passes only UpdataEquiment reads the name, so the text is copied just for the
    // equipment positions.
    if (record.Pos >= 1 && record.Pos <= 16)
      entry.name.assign(record.ItemName, strnlen(record.ItemName, sizeof(record.ItemName)));
  }
  return ownEntries_;
}

// Takes the first bag record of the template in list order, whatever its stack size. True means
// that the use was handed to the host, not that it succeeded.
bool GameItemData::UseItemByItemID(uint16_t templateId) {
  RD_TRY
  ItemStoreHost* host = ItemStoreHost::Get();
  if (!host || !host->HasLocalPlayer())
    return false;
  for (const ItemEntity& record : items_) {
    if (record.TemplateID == templateId && InBag(record.Pos)) {
      host->UseItem(record.ItemGUID);
      return true;
    }
  }
  return false;
  RD_CATCH("GameItemData::UseItemByItemID")
}

void GameItemData::UseItemByItemGUIID(uint64_t id) {
  RD_TRY
  const ItemEntity* record = GetItemInfoByIDNoTemp(id);
  ItemStoreHost* host = ItemStoreHost::Get();
  if (record && InBag(record->Pos) && host && host->HasLocalPlayer())
    host->UseItem(id);
  RD_CATCH("GameItemData::UseItemByItemGUIID")
}

// Answers 0 while the item is good, 1 when its time has run out and 2 when the record, its
// template or its start time is not found. A template without a time limit is always good.
int32_t GameItemData::IsItemTimeOut(uint64_t id) {
  RD_TRY
  const ItemEntity* record = GetItemInfoByID(id);
  const ItemRecord* row = record ? CDBManager::Instance()->FindItem(record->TemplateID) : nullptr;
  if (!row)
    return 2;
  if (row->TimeLimit == 0)
    return 0;
  // For a template with a limit, a lifetime of 0 means no time is left, so the start time is not
  // needed.
  if (record->LifeTime == 0)
    return 1;
  uint32_t start = 0;
  if (!GetItemTime(id, start))
    return 2;
  // The tick wraps: the elapsed time is the unsigned difference, and the
  // time left may go below zero.
  const uint32_t elapsedMs = Os::GetTickCount() - start;
  const int64_t remaining = int64_t(record->LifeTime) - int64_t(elapsedMs / 1000);
  // Whole seconds are compared and a remainder of 0 still counts as good: with a LifeTime of 60,
  // 60999 ms elapsed gives 60 - 60 = 0 and the answer 0, while 61000 ms gives -1 and the answer 1.
  return remaining < 0 ? 1 : 0;
  RD_CATCH("GameItemData::IsItemTimeOut")
}

// Looks in the bag for the item named by the template's BundleDstId and uses that one, not the
// item asked for. True means such an item was found and either used or refused for lack of space;
// false covers a call that came too soon, an unknown template, a full bag and no match.
bool GameItemData::UNPackItemByItemID(uint16_t templateId) {
  RD_TRY
  const uint32_t now = GetLogicClock();
  auto last = unpackTimes_.find(templateId);
  // Each template has its own waiting time of 1000 clock units. One that was never tried counts
  // from 0, so it is also refused while the clock itself reads 1000 or less.
  if (now - (last != unpackTimes_.end() ? last->second : 0u) <= 1000u)
    return false;
  const int32_t free = GetPackSiteCount();
  const ItemRecord* row = CDBManager::Instance()->FindItem(templateId);
  if (free > 0 && row) {
    ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i) {
      ItemGUIDataCL& cell = bag[i];
      // A cleared cell has ObjID 0 and would match a BundleDstId of 0; the instance id test keeps
      // it out.
      if (!cell.Open || !cell.HasItemGUID() || cell.ObjID != row->BundleDstId)
        continue;
      // The free places must reach Bundle: with 3 free, a Bundle of 3 goes ahead and a Bundle of 5
      // only shows the message. A bag with no free place at all never gets here, so it shows none.
      if (free < row->Bundle) {
        Seams::WindowManager().Tools_AddTempSystemInfo("自动解包包裹空间不足！", 0xFFFFFFFFu, 0xFFD10108u);
        unpackTimes_[templateId] = now;
        return true;
      }
      ItemStoreHost* host = ItemStoreHost::Get();
      if (host && host->HasLocalPlayer()) {
        host->UseItem(cell.ItemGUID);
        unpackTimes_[templateId] = now;
        return true;
      }
    }
  }
  // A search without result is stamped as well, so a caller that asks every frame does not scan
  // the bag each time.
  unpackTimes_[templateId] = now;
  return false;
  RD_CATCH("GameItemData::UNPackItemByItemID")
}

// Handles the wish to drop an item. An unbound bag item is requested at once, a bound one waits
// for the player's answer in a message box, and an item outside the bag is refused with a message.
// No record is removed here.
void GameItemData::OnReqItem(uint64_t id) {
  RD_TRY
  WindowManagerSeam& screens = Seams::WindowManager();
  for (const ItemEntity& record : items_) {
    if (record.ItemGUID != id)
      continue;
    if (InBag(record.Pos)) {
      if (record.Bind != 0) {
        if (MessageBoxCL* box = screens.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1)) {
          screens.MessageBoxCL_SetMessageText(box, "绑定物品丢弃将直接销毁，是否继续？");
          // The box owns the record and sends it as the destroy request on OK.
          screens.MessageBoxCL_SetTypeAndData(box, 1, new uint64_t(id));
        }
      } else {
        CClientGS::ItemDropReq drop{};
        drop.itemId = id;
        CNetMgr::GetInstance()->SendPkg(&drop);
        // The request has already gone out at this point; a missing template only costs the script
        // event and the sound.
        if (const ItemRecord* row = CDBManager::Instance()->FindItem(record.TemplateID)) {
          FireItemEvent(LuaEvent::kItemRequest, TableText(row->Name, sizeof(row->Name)), id, record.TemplateID);
          ItemStoreHost* host = ItemStoreHost::Get();
          if (host && host->HasLocalPlayer() && record.TemplateID != 0)
            host->PlayItemSound(3, record.TemplateID);
        }
      }
    } else {
      if (MessageBoxCL* box = screens.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1))
        screens.MessageBoxCL_SetMessageText(box, "只有背包中的物品才能丢弃");
      // The refusal changes no record, so the flag must be raised by hand to make the call below
      // rebuild the cells; without it UpdataItemToUI could return at once.
      needUpdate_ = 1;
    }
  }
  UpdataItemToUI();
  RD_CATCH("GameItemData::OnReqItem")
}

// Rebuilds the slot arrays from the item records when needUpdate_ is set, and otherwise does
// nothing. The slot passes come first because the enhance, identify and transfer windows are
// updated last, after the cells are filled.
void GameItemData::UpdataItemToUI() {
  RD_TRY
  if (!needUpdate_)
    return;
  OwnEntries();
  // While this is set, OwnEntries hands out the list just built, so the five passes share one walk
  // over the records and see the same state.
  ownEntriesTaken_ = true;
  UpdataPackge();
  UpdataEquiment();
  UpdataSkillBar();
  UpdataWareHouse();
  UpdataAdvWareHouse();
  ownEntriesTaken_ = false;
  // Lowered before the four windows below are updated, so a refresh asked for during their updates
  // is kept for the next call.
  needUpdate_ = 0;
  WindowManagerSeam& forms = Seams::WindowManager();
  ItemWindowSeam& windows = Seams::ItemWindows();
  if (EquimentEnhance* window = forms.GUIFormManager_GetEquimentEnhance())
    windows.EquimentEnhance_UpdateDataTOGUI(window);
  if (EquimentEnhance2* window = forms.GUIFormManager_GetEquimentEnhance2())
    windows.EquimentEnhance2_UpdateDataTOGUI(window);
  if (EquimentIdentify* window = forms.GUIFormManager_GetEquimentIdentify())
    windows.EquimentIdentify_UpdataProperty(window);
  if (EnhanceTransfer* window = forms.GUIFormManager_GetEnhanceTransfer())
    windows.EnhanceTransfer_UpdateDataTOGUI(window);
  RD_CATCH("GameItemData::UpdataItemToUI")
}

void GameItemData::UpdataPackge() {
  ItemGUIDataStore* slots = ItemGUIDataStore::GetInstance();
  ItemGUIDataCL* bag = slots->GetPackageSlots();
  ItemGUIDataCL* ext = slots->GetExtBagSlots();
  for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
    bag[i].Clear();
  packItemCount_ = 0;
  ItemStoreHost* host = ItemStoreHost::Get();
  if (host && host->HasLocalPlayer()) {
    const int32_t size = host->GetBagSize();
    // The bag size opens the leading cells: a size of 40 opens indices 0 to 39, positions 22 to
    // 61. This must come before the filling, since FillSlot opens any cell it fills, even one
    // beyond the size.
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      bag[i].Open = i < size ? 1 : 0;
  }
  for (const OwnSlotEntry& entry : OwnEntries()) {
    // An item on the cursor leaves its bag cell empty and is not counted in packItemCount_.
    if (entry.carried)
      continue;
    if (InBag(entry.pos)) {
      FillSlot(bag[entry.pos - kRefreshBagFirst], entry);
      ++packItemCount_;
    } else if (entry.pos >= 17 && entry.pos <= 21) {
      FillSlot(ext[entry.pos - 17], entry);
    }
  }
  if (Package* window = Seams::WindowManager().GUIFormManager_GetPackage())
    Seams::ItemWindows().Package_UpdateDataTOGUI(window);
}

void GameItemData::UpdataEquiment() {
  ItemGUIDataCL* equip = ItemGUIDataStore::GetInstance()->GetEquipSlots();
  // Clear wipes the ids, so the old ones are kept here to tell below which places hold a different
  // item.
  uint64_t before[ItemGUIDataStore::kEquipCount];
  for (int i = 0; i < ItemGUIDataStore::kEquipCount; ++i) {
    before[i] = equip[i].ItemGUID;
    equip[i].Clear();
  }
  wearList_.clear();
  for (const OwnSlotEntry& entry : OwnEntries()) {
    if (entry.pos < 1 || entry.pos > 16)
      continue;
    if (entry.dur > 0) {
      // Up to a maximum of 8000 the limit is a fixed 1600, above it a fifth of the maximum. The
      // two rules meet at 8000 / 5 = 1600; a maximum of 10000 gives 2000. Items with durability 0
      // never reach this test and are not listed.
      const bool worn = entry.maxDur > 8000 ? entry.dur <= entry.maxDur / 5 : entry.dur <= 1600;
      if (worn) {
        const ItemRecord* row = CDBManager::Instance()->FindItem(entry.templateId);
        EquipWearRecord wear;
        wear.itemId = entry.id;
        wear.name = entry.name;
        // An unknown template without a name of its own leaves the name empty.
        if (wear.name.empty() && row)
          wear.name = TableText(row->Name, sizeof(row->Name));
        wear.dur = entry.dur;
        wear.maxDur = entry.maxDur;
        wear.flag = row && row->SubType == 14 ? 1 : 0;
        wearList_.push_back(std::move(wear));
      }
    }
    FillSlot(equip[entry.pos - 1], entry);
    // Fires for a place that was filled or got another item. A place that became empty has no
    // entry, so it fires nothing.
    if (before[entry.pos - 1] != entry.id)
      FireItemEvent(LuaEvent::kEquipmentUpdated, entry.name, entry.id, entry.templateId, entry.pos);
  }
  if (RoleEquiment* window = Seams::WindowManager().GUIFormManager_GetRoleEquiment())
    Seams::RoleWindows().RoleEquiment_UpdateDataTOGUI(window);
}

// The cells are not cleared, because Kind and ObjID say what was placed on the bar and cannot be
// rebuilt from the item records. Only what derives from them is renewed: icon, count and a skill
// cell's number.
void GameItemData::UpdataSkillBar() {
  ItemGUIDataCL* bar = ItemGUIDataStore::GetInstance()->GetSkillBarSlots();
  for (int i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i) {
    bar[i].IconID = 0;
    bar[i].Count = 0;
  }
  // The templates the item cells count (-1: a skill cell), read once.
  int32_t counted[ItemGUIDataStore::kSkillBarCount];
  uint32_t counts[ItemGUIDataStore::kSkillBarCount] = {};
  for (int i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i)
    counted[i] = bar[i].Kind == 1 ? int32_t(bar[i].ObjID) : -1;
  for (const OwnSlotEntry& entry : OwnEntries()) {
    if (!InBag(entry.pos))
      continue;
    // Stacks add up, so 20 and 5 of one template show 25, and two cells with the same template
    // both get the full sum. The -1 of a skill cell matches nothing, as template ids run from 0 to
    // 65535.
    for (int i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i)
      if (counted[i] == int32_t(entry.templateId))
        counts[i] += entry.count;
  }
  for (int i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i)
    bar[i].Count = counts[i];
  CDBManager* db = CDBManager::Instance();
  for (int i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i) {
    if (bar[i].Kind == 1) {
      if (const ItemRecord* row = db->FindItem(bar[i].ObjID))
        bar[i].IconID = uint32_t(row->Icon);
    } else if (bar[i].Kind == 2) {
      if (const SkillRecord* skill = db->FindSkill(bar[i].ObjID)) {
        bar[i].IconID = uint32_t(skill->Icon);
        // The cell index, 0 to 9, stands in for an item id; it is too low for HasItemGUID, so a
        // skill is not taken for an item.
        bar[i].ItemGUID = uint64_t(i);
      }
    }
  }
}

// Clear leaves Open alone and FillSlot only sets it, so an emptied warehouse cell stays as open as
// it was.
void GameItemData::UpdataWareHouse() {
  ItemGUIDataCL* cells = ItemGUIDataStore::GetInstance()->GetWareHouseSlots();
  for (int i = 0; i < ItemGUIDataStore::kWareHouseCount; ++i)
    cells[i].Clear();
  for (const OwnSlotEntry& entry : OwnEntries())
    if (entry.pos >= kWareHouseFirst && entry.pos <= kWareHouseLast && !entry.carried)
      FillSlot(cells[entry.pos - kWareHouseFirst], entry);
  if (WareHouse* window = Seams::WindowManager().GUIFormManager_GetWareHouse())
    Seams::ItemWindows().WareHouse_UpdateDataTOGUI(window);
}

// Works like UpdataWareHouse on its own range: position 262 fills cell 0 and position 311 fills
// cell 49.
void GameItemData::UpdataAdvWareHouse() {
  ItemGUIDataCL* cells = ItemGUIDataStore::GetInstance()->GetAdvWareHouseSlots();
  for (int i = 0; i < ItemGUIDataStore::kAdvWareHouseCount; ++i)
    cells[i].Clear();
  for (const OwnSlotEntry& entry : OwnEntries())
    if (entry.pos >= kAdvWareHouseFirst && entry.pos <= kAdvWareHouseLast && !entry.carried)
      FillSlot(cells[entry.pos - kAdvWareHouseFirst], entry);
  if (AdvWareHouse* window = Seams::WindowManager().GUIFormManager_GetAdvWareHouse())
    Seams::ItemWindows().AdvWareHouse_UpdateDataTOGUI(window);
}

// The values reach the script in the order text, id, number, so a handler depends on this order.
void GameItemData::FireItemEvent(int event, const std::string& text, uint64_t id, uint16_t number) {
  FireLuaEventWithParams(event, LuaEventValue::Text(text), LuaEventValue::Id64(id), LuaEventValue::Word(number));
}

// Adds a second number as the last value; UpdataEquiment passes the equipment position, 1 to 16,
// in it.
void GameItemData::FireItemEvent(int event, const std::string& text, uint64_t id, uint16_t number, uint16_t number2) {
  FireLuaEventWithParams(event, LuaEventValue::Text(text), LuaEventValue::Id64(id), LuaEventValue::Word(number),
                         LuaEventValue::Word(number2));
}

std::string GameItemData::NumberToString(uint16_t number, bool hex) {
  // The longest result is "65535", five digits and the closing zero, so eight bytes suffice. Hex
  // comes out in lower case without a prefix: 255 gives "ff".
  char text[8];
  std::snprintf(text, sizeof(text), hex ? "%x" : "%u", unsigned(number));
  return text;
}
