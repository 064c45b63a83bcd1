// The local player's items: use and wear, pick-up by hand and automatic,
// charms for spells and the automatic potions of the protection settings.
#include <algorithm>
#include <vector>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/GroundItemRecord.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameBattleSettingData.h"
#include "data/Setting/GameProtectSettingData.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr uint8_t kClassEquipment = 1;
constexpr uint8_t kClassNeverPicked = 10;
constexpr uint8_t kSubTypeRing = 3;
constexpr uint8_t kSubTypeBracelet = 9;
constexpr uint8_t kSubTypeCharm = 5;
// First of two neighbouring slots: UseItem alternates rings between 3 and 4, and bracelets between
// 10 and 11.
constexpr uint16_t kRingSlot = 3;
constexpr uint16_t kBraceletSlot = 10;
constexpr int32_t kSoundPickUp = 1;
constexpr int32_t kSoundEquipmentUse = 3;
constexpr int32_t kSoundOtherUse = 4;
constexpr int32_t kCharmMessage = 1108;
constexpr size_t kCharmSwapOption = 9; // "自动红绿毒"

// Template 0 stands for no item and is answered with null without a look-up.
const ItemRecord* SelfItemRow(uint32_t templateId) {
  CDBManager* db = CDBManager::Instance();
  return db && templateId != 0 ? db->FindItem(int(templateId)) : nullptr;
}

// A null row counts as no charm, so callers can pass the result of a failed look-up straight in.
bool SelfIsCharm(const ItemRecord* row, int32_t kind) {
  return row && row->Type == kClassEquipment && row->SubType == kSubTypeCharm && row->JuJuType == kind;
}

// The first bag cell holding an item of the template, or null.
ItemGUIDataCL* SelfBagSlotOf(uint32_t templateId) {
  if (templateId == 0)
    return nullptr;
  ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  // The instance id is tested as well as the template, so a cell with ItemGUID 0 is passed over
  // whatever its ObjID holds.
  for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
    if (bag[i].ItemGUID != 0 && bag[i].ObjID == templateId)
      return &bag[i];
  return nullptr;
}

// Missing settings, or a list too short to hold this option, read as off.
bool SelfCharmSwapOn() {
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBattleSettingData* battle = settings ? settings->GetBattleSetting() : nullptr;
  return battle && battle->m_BattleSettingData.size() > kCharmSwapOption &&
         battle->m_BattleSettingData[kCharmSwapOption];
}

} // namespace

// Turns the saved protection lists into the m_protect entries that AutoUseProtectItems and
// SelfOnAttack work from. Each list may be shorter than the entry count, so its length is tested
// for each index. Without settings the entries stay unchanged.
void CPlayerSelfCL::LoadProtectSettingData() {
  RD_TRY
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  const GameProtectSettingData* data = settings ? settings->GetProtectSetting() : nullptr;
  if (!data)
    return;
  const uint32_t now = GetLogicClock();
  for (size_t i = 0; i < kProtectEntryCount; ++i) {
    ProtectEntry& entry = m_protect[i];
    const bool on = i < data->m_CheckData.size() && data->m_CheckData[i];
    // The position decides the kind: entries 0 to 3 watch health, 4 to 7 watch mana, and those
    // from 8 on answer a hit. Kind 0 is switched off. Entry 5, when checked, gets kind 2.
    entry.kind = !on ? 0u : i < 4 ? 1u : i < 8 ? 2u : 3u;
    // A file without the interval keeps the entry's, never below the least.
    if (i < data->m_DelayTime.size())
      entry.interval = uint32_t(std::max<int32_t>(data->m_DelayTime[i], 0));
    // A negative delay was raised to 0 before the unsigned cast, so it ends at the least interval
    // here instead of becoming a huge wait.
    entry.interval = std::max(entry.interval, kMinProtectInterval);
    if (i < data->m_HPData.size())
      entry.threshold = uint32_t(data->m_HPData[i]);
    const std::vector<int32_t>& list = data->ItemList(i);
    // A list with fewer than two values leaves the entry's item alone. A longer list without a
    // choice sets item 0, for which SelfBagSlotOf finds nothing.
    if (list.size() > 1)
      entry.item = uint32_t(ChosenItemId(list).value_or(0));
    // Waiting starts at the load, so no entry fires until its interval has passed once.
    entry.lastUse = now;
  }
  RD_CATCH("CPlayerSelfCL::LoadProtectSettingData")
}

// Switching an entry off keeps its item, threshold and interval. Unlike the load, this leaves
// lastUse alone, so a running wait goes on.
void CPlayerSelfCL::SetProtectEntry(size_t index, uint32_t kind, uint32_t item, uint32_t threshold, uint32_t interval) {
  if (index >= kProtectEntryCount)
    return;
  ProtectEntry& entry = m_protect[index];
  entry.kind = kind;
  if (kind == 0)
    return;
  entry.item = item;
  entry.threshold = threshold;
  entry.interval = std::max(interval, kMinProtectInterval);
}

// The item must belong to this player and have a known row. Rings and bracelets are sent as a move
// to a slot, everything else as a use. The bag is not changed here.
void CPlayerSelfCL::UseItem(uint64_t itemId) {
  RD_TRY
  const ItemEntity* item = GameItemData::GetInstance()->GetItemInfoByID(itemId);
  if (!item || item->OwnerID != GetID() || item->TemplateID == 0)
    return;
  const ItemRecord* row = SelfItemRow(item->TemplateID);
  if (!row)
    return;
  if (row->Type == kClassEquipment && (row->SubType == kSubTypeRing || row->SubType == kSubTypeBracelet)) {
    CClientGS::ItemMoveReq request{};
    request.itemId = itemId;
    // The turn counter moves on with each use, so two rings worn in a row land in different slots:
    // counter 0 gives slot 3, 1 gives slot 4, 2 gives slot 3 again.
    request.slot = row->SubType == kSubTypeRing ? uint16_t(kRingSlot + m_nRingTurn++ % 2)
                                                : uint16_t(kBraceletSlot + m_nBraceletTurn++ % 2);
    CNetMgr::GetInstance()->SendPkg(&request);
    PlayItemSound(kSoundEquipmentUse, row, 0, 0);
    return;
  }
  CDBManager* db = CDBManager::Instance();
  const SkillRecord* skill = row->SkillId != 0 ? db->FindSkill(row->SkillId) : nullptr;
  // An item whose skill is still cooling down sends no request and fires no event; just the sound
  // below is played. Items without a skill, or with a CD of zero, are not held back.
  if (!(skill && skill->CD > 0 && IsSkillCoolingDown(row->SkillId))) {
    CClientGS::ItemUseReq request{};
    request.itemId = itemId;
    CNetMgr::GetInstance()->SendPkg(&request);
    if (skill)
      StartSkillCoolDown(row->SkillId);
    // The item may go with the use: the event takes copies.
    const std::string name(row->Name, strnlen(row->Name, sizeof(row->Name)));
    // The event is fired once the request has been sent, not when the server has agreed to the
    // use.
    GameItemData::FireItemEvent(LuaEvent::kItemUsed, name, itemId, row->Id);
  }
  PlayItemSound(row->Type == kClassEquipment ? kSoundEquipmentUse : kSoundOtherUse, row, 0, 0);
  RD_CATCH("CPlayerSelfCL::UseItem")
}

// Works through entries 0 to 7, the health and mana kinds. Several entries can fire in the same
// call, since each keeps its own threshold and its own time of last use.
void CPlayerSelfCL::AutoUseProtectItems() {
  RD_TRY
  const SRoleProp* prop = m_property ? &m_property->GetProp() : nullptr;
  if (!prop)
    return;
  const uint32_t now = GetLogicClock();
  for (size_t i = 0; i < 8; ++i) {
    ProtectEntry& entry = m_protect[i];
    if (entry.kind != 1 && entry.kind != 2)
      continue;
    // Both sides are compared in 64 bits, so a signed value and an unsigned threshold do not mix.
    const int64_t value = entry.kind == 1 ? prop->health : prop->mana;
    // With a threshold of 500, a value of 500 does nothing and 499 fires, provided that more than
    // the interval has passed since the last use.
    if (value >= int64_t(entry.threshold) || now - entry.lastUse <= entry.interval)
      continue;
    if (ItemGUIDataCL* slot = SelfBagSlotOf(entry.item)) {
      UseItem(slot->ItemGUID);
      // The time is stamped when an item was found and used. The unpacking branch leaves it
      // untouched, so the unpacked item can be used as soon as it is in the bag.
      entry.lastUse = now;
    } else {
      // The next try comes with the interval; the store refuses a second
      // unpack within its own second.
      GameItemData::GetInstance()->UNPackItemByItemID(uint16_t(entry.item));
    }
  }
  RD_CATCH("CPlayerSelfCL::AutoUseProtectItems")
}

// The entries of kind 3 wait for kHitPotionInterval instead of their own interval, and nothing is
// unpacked for them when the bag has none.
void CPlayerSelfCL::SelfOnAttack() {
  RD_TRY
  const SRoleProp* prop = m_property ? &m_property->GetProp() : nullptr;
  if (!prop)
    return;
  const uint32_t now = GetLogicClock();
  // Entry 9 is tried before entry 8. A use by the first does not stop the second, as each looks at
  // its own threshold and time.
  for (size_t i : {size_t(9), size_t(8)}) {
    ProtectEntry& entry = m_protect[i];
    if (entry.kind != 3 || int64_t(prop->health) >= int64_t(entry.threshold) ||
        now - entry.lastUse <= kHitPotionInterval)
      continue;
    if (ItemGUIDataCL* slot = SelfBagSlotOf(entry.item)) {
      UseItem(slot->ItemGUID);
      entry.lastUse = now;
    }
  }
  RD_CATCH("CPlayerSelfCL::SelfOnAttack")
}

// The time is stamped before any check, so a call that finds nothing still delays the next
// automatic one. By hand, the first item that is not money is taken and ends the call; the
// automatic way also asks the weight and the pick-up filter.
void CPlayerSelfCL::DoPickUpItem(int32_t automatic) {
  RD_TRY
  m_dwLastPickUp = GetLogicClock();
  GameSence* scene = GameSence::Instance();
  CDBManager* db = CDBManager::Instance();
  if (!scene || !db || !db->GetItemTable())
    return;
  int cellX = 0, cellY = 0;
  GetGrid(cellX, cellY);
  std::vector<GroundItemRecord*> items;
  scene->GetItemsOnGrid(cellX, cellY, items);
  const bool overweight = IsOverweight();
  for (const GroundItemRecord* ground : items) {
    const ItemRecord* row = db->FindItem(ground->itemId);
    if (!row || row->Type == kClassNeverPicked)
      continue;
    CClientGS::PickUpItemReq request{};
    // Money is requested without regard to weight or filter and does not end the loop, so one call
    // can ask for several heaps and then one item.
    if (ground->itemId >= kGroundMoneyItem) {
      CNetMgr::GetInstance()->SendPkg(&request);
      PlayItemSound(kSoundPickUp, row, 0, 0);
      continue;
    }
    if (!automatic) {
      CNetMgr::GetInstance()->SendPkg(&request);
      return;
    }
    // An overweight player skips the item but stays in the loop, because money may still follow in
    // the list.
    if (overweight)
      continue;
    if (GroundItemIsPick(*ground)) {
      CNetMgr::GetInstance()->SendPkg(&request);
      return;
    }
  }
  RD_CATCH("CPlayerSelfCL::DoPickUpItem")
}

// The player must be idle and the last attempt, by hand or automatic, must be older than the
// interval.
void CPlayerSelfCL::AutoPickUpItems() {
  RD_TRY
  if (GetState() == kStateIdle && GetLogicClock() - m_dwLastPickUp > kPickUpInterval)
    DoPickUpItem(1);
  RD_CATCH("CPlayerSelfCL::AutoPickUpItems")
}

// Finds out whether the charm for a spell is worn and, if not, puts one on from the bag. The
// answer 1 lets the caller go on, 0 means there is no charm ready for it.
int CPlayerSelfCL::CheckJuJuOnRole(int32_t talismanType) {
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  if (!db || !db->GetItemTable()) {
    Seams::WindowManager().Tools_ShowMessage(kCharmMessage, nullptr);
    return 0;
  }
  ItemGUIDataStore* slots = ItemGUIDataStore::GetInstance();
  int result = 0;
  bool satisfied = false;
  uint16_t worn = 0;
  const ItemGUIDataCL* equip = slots->GetEquipSlots();
  for (int i = 0; i < ItemGUIDataStore::kEquipCount; ++i) {
    // The first worn charm of the wanted kind decides, and the loop stops there.
    if (equip[i].ItemGUID == 0 || !SelfIsCharm(db->FindItem(equip[i].ObjID), talismanType))
      continue;
    if (talismanType == 2) {
      // With the swap option on the worn one is remembered to be changed.
      worn = equip[i].ObjID;
      result = 1;
      // With the swap option off the worn charm is enough. With it on the bag is searched for a
      // different one, while result stays 1 so that the worn charm serves if there is none.
      satisfied = !SelfCharmSwapOn();
    } else {
      satisfied = true;
    }
    break;
  }
  if (satisfied)
    return 1;
  bool found = false;
  const ItemGUIDataCL* bag = slots->GetPackageSlots();
  for (int i = 0; i < ItemGUIDataStore::kPackageCount && !found; ++i) {
    if (bag[i].ItemGUID == 0 || !SelfIsCharm(db->FindItem(bag[i].ObjID), talismanType))
      continue;
    if (talismanType == 1) {
      // A charm of kind 1 is put on, but the call still answers 0 and shows the message.
      UseItem(bag[i].ItemGUID);
      Seams::WindowManager().Tools_ShowMessage(kCharmMessage, nullptr);
      result = 0;
      found = true;
    } else if (bag[i].ObjID != worn) {
      // For the other kinds the template must differ from the worn one. With 1001 worn and 1001
      // and 1002 in the bag, 1002 is used; with nothing worn, worn is 0 and the first match is
      // taken.
      UseItem(bag[i].ItemGUID);
      result = 1;
      found = true;
    }
  }
  // When a swap was wanted and no other charm turned up, result is already 1, so there is no
  // message and the worn one is kept.
  if (!found && result == 0)
    Seams::WindowManager().Tools_ShowMessage(kCharmMessage, nullptr);
  return result;
  RD_CATCH("CPlayerSelfCL::CheckJuJuOnRole")
}
