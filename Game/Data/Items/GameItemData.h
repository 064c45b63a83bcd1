#pragma once
// The client item store: every item instance the servers tell the client
// about. The local player's own items (bag, bag extensions, equipment,
// warehouses) are in the item list; anybody else's, or items only shown
// (a viewed player's equipment, trade offers, stall goods, mail, shops,
// links), in the temporary items. Items are sorted by owner on arrival.
// Beside them: the start tick of every timed item, the last automatic
// unpack per template, the worn-out equipment list and the update flag the
// frame's refresh reads. It never draws: the refresh copies the lists into
// the slot store once per frame after a change.
//
// Records are kept whole (as the wire record) in node lists: a pointer a
// look-up returns stays valid until that record is erased or the store is
// reset. Every stored record has the tails of its extra text and custom
// data beyond what it carries set to zero. Look-ups walk their list from
// the front and answer the first match or null.
//
// The local player and the mouse are the shell's (ItemStoreHost): without
// a host there is no local player, so nothing is stored as own.
// Operations follow the catch-all convention ("GameItemData::<op>").
// Game thread only.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Util/HandleRegistry.h"
#include "Game/GameToServer/SharedRecords.h"

class ItemGUIDataCL;

// One worn-out equipped item.
struct EquipWearRecord {
  uint64_t itemId = 0;
  uint32_t dur = 0;
  uint32_t maxDur = 0;
  std::string name;
  uint32_t flag = 0; // 1 when the template's SubType is 14
};

class GameItemData {
public:
  static GameItemData* GetInstance();

  GameItemData() = default;
  ~GameItemData();
  GameItemData(const GameItemData&) = delete;
  GameItemData& operator=(const GameItemData&) = delete;

  // ---- look-ups ----
  // The item list, then the temporary items.
  ItemEntity* GetItemInfoByID(uint64_t id);
  ItemEntity* GetItemInfoByIDNoTemp(uint64_t id);
  ItemEntity* GetTempItemInfoByID(uint64_t id);
  // The first own bag record (Pos 22-221) of the template: its page and
  // cell of 40; false when there is none.
  bool GetPackagePos(uint16_t templateId, int32_t& page, int32_t& cell);
  // Bag cells of the slot store that are open and hold nothing.
  int32_t GetPackSiteCount();
  // The start tick of a timed item (item timers, then temporary timers).
  bool GetItemTime(uint64_t id, uint32_t& tick);
  const std::list<EquipWearRecord>& GetEquipWearList() const { return wearList_; }
  // The wear list as given, in place of the worn items' (the notice's
  // suites).
  void SetEquipWearListForTest(std::list<EquipWearRecord> list) { wearList_ = std::move(list); }
  uint32_t GetPackItemCount() const { return packItemCount_; }
  void SetNeedUpdate() { needUpdate_ = 1; }
  uint32_t GetNeedUpdate() const { return needUpdate_; }
  const std::list<ItemEntity>& GetItemList() const { return items_; }
  const std::list<ItemEntity>& GetTempItemList() const { return tempItems_; }
  // The number that names a stored record for scripts (HandleKind::
  // ItemEntity), made on the first request; it ends when the record is
  // erased or replaced by a new record of its id, or the store is reset.
  // 0 for null or a record the registry has no number for.
  uint32_t GetItemHandle(const ItemEntity* record);
  // The stored record the number names, null for any other number (inline:
  // a script's item reads ask for it at each one).
  static ItemEntity* FindItemByHandle(uint32_t handle) {
    return HandleRegistry::Instance().Find<ItemEntity>(handle, HandleKind::ItemEntity);
  }

  // ---- changes ----
  // A record for the store: the local player's into the item list (a new
  // bag item is announced while a map is loaded), anybody else's into the
  // temporary items; without a local player it is dropped. A record whose
  // id is present already replaces it in place. Sets the update flag.
  void AddItem(const ItemEntity& record);
  // Into the temporary items (replacing one of the same id), with its
  // timer; the update flag stays.
  void AddTempItem(const ItemEntity& record);
  // Replaces the item-list record of the same id and tells the first open
  // item service window that holds it; nothing when the id is not listed.
  void OnUpdataItem(const ItemEntity& record);
  // Sets one field (kind 0 Pos, 1 Count, 2 Dur, 3 MaxDur, 4 ExtraWord,
  // 5 Bind, 6 LifeTime; the value cut to the field's width; other kinds
  // change nothing) of every item-list record with the id. Kind 0 of the
  // carried item empties the mouse's record. Sets the update flag.
  void ChangeItem(uint64_t id, uint32_t kind, uint32_t value);
  // The same on the temporary items, skipping the local player's records;
  // no update flag, the mouse untouched.
  void ChangeTempItem(uint64_t id, uint32_t kind, uint32_t value);
  // Erases every item-list record with the id (out of a stall being set up,
  // with its timer). Sets the update flag.
  void OnReciveDelItem(uint64_t id);
  // Erases the first temporary item with the id and its timer. Sets the
  // update flag.
  void DelTempItem(uint64_t id);
  // Drops the item from the own stall while it is being set up.
  void DelItemInOtherField(uint64_t id);
  // Empties both lists, their timers, the wear list and the unpack times;
  // the update flag and the bag item count stay.
  void ResetData();

  // Timers of timed items (templates with TimeLimit): the tick now.
  void AddItemTime(const ItemEntity& record);
  void AddTempItemTime(const ItemEntity& record);
  void DelItemTime(uint64_t id);
  void DelTempItemTime(uint64_t id);

  // ---- use, timers, unpacking ----
  // Uses the first own bag record of the template through the local
  // player; false without a local player or such a record.
  bool UseItemByItemID(uint16_t templateId);
  // Uses the item when it is an own bag record; otherwise nothing.
  void UseItemByItemGUIID(uint64_t id);
  // 0 the item does not age or still lives, 1 it has run out, 2 the item,
  // its template or its start tick is unknown.
  int32_t IsItemTimeOut(uint64_t id);
  // When the skill bar runs out of the template: uses the first bag bundle
  // that unpacks into it, at most once a second per template (a bag too
  // full for the bundle tells the player and counts as that second's
  // unpack). True when it acted.
  bool UNPackItemByItemID(uint16_t templateId);
  // The player dropped the carried item outside any window: a bag item is
  // dropped (a bound one only after the player agrees, then destroyed);
  // any other is refused. Refreshes at once.
  void OnReqItem(uint64_t id);

  // ---- the refresh ----
  // When the update flag is set: the five steps, the flag cleared, then
  // the open item service windows redraw. Called once per rendered frame.
  void UpdataItemToUI();
  void UpdataPackge();
  void UpdataEquiment();
  void UpdataSkillBar();
  void UpdataWareHouse();
  void UpdataAdvWareHouse();

  // ---- Lua events of the item code ----
  // "LuaParam" = {text, id as decimal text, number[, number]}, then
  // "OnGameLuaEvent" with the event.
  static void FireItemEvent(int event, const std::string& text, uint64_t id, uint16_t number);
  static void FireItemEvent(int event, const std::string& text, uint64_t id, uint16_t number, uint16_t number2);
  // The number as decimal text, or lower-case hexadecimal when `hex`.
  static std::string NumberToString(uint16_t number, bool hex);

  // Stores `record` over `stored`, an entry of the store whose bytes past
  // what it carries are zero (a fresh entry is all zeros), and keeps it so:
  // the extra text beyond what the record carries (its length byte may say
  // up to 255 of the 128 bytes) and the custom data beyond its count stay
  // zero. Copies only what the record carries.
  static void CopyCarried(ItemEntity& stored, const ItemEntity& record);

private:
  // What the refresh reads of one own record, gathered in one walk over the
  // list (the records are large and far apart; the steps walk this). A
  // copy, so that a script the refresh's events call may change the list.
  struct OwnSlotEntry {
    uint64_t id;
    uint32_t dur;
    uint32_t maxDur;
    uint16_t pos;
    uint16_t templateId;
    uint16_t count;
    bool carried;     // the mouse carries this very item
    std::string name; // ItemName, equipped records only
  };
  // The local player's records, gathered once per refresh (each step on
  // its own gathers them itself).
  const std::vector<OwnSlotEntry>& OwnEntries();
  // Fills the cell from the entry when the template is known.
  static void FillSlot(ItemGUIDataCL& cell, const OwnSlotEntry& entry);
  static bool SetField(ItemEntity& record, uint32_t kind, uint32_t value);
  // Ends the record's number, if it has one (before it is erased or
  // replaced).
  void EndItemHandle(const ItemEntity* record);
  void EndAllItemHandles();

  std::list<ItemEntity> items_;
  std::list<ItemEntity> tempItems_;
  std::list<EquipWearRecord> wearList_;
  uint32_t needUpdate_ = 0;
  uint32_t packItemCount_ = 0;
  std::map<uint16_t, uint32_t> unpackTimes_;
  std::map<uint64_t, uint32_t> itemTimes_;
  std::map<uint64_t, uint32_t> tempItemTimes_;
  std::vector<OwnSlotEntry> ownEntries_;
  bool ownEntriesTaken_ = false;
  std::unordered_map<const ItemEntity*, uint32_t> handles_;
};
