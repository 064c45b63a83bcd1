// The refresh of the slot store from the item store, and what the store
// does with items: use, time-outs, automatic unpacking and drops.
#include <gtest/gtest.h>

#include "Core/Base/LittleEndian.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "ItemStoreFixture.h"

// Puts item records into the item store, runs its refresh, and checks what arrives in the slot
// store's cells, the windows, the scripts and the network. The slot store is reached through
// GetInstance and shared between tests, so it is cleared before and after each one. Changes to the
// item store become visible in the cells only when UpdataItemToUI runs while an update is due,
// which is why most tests add first and refresh after.
class ItemRefresh : public ItemStore {
protected:
  void SetUp() override {
    ItemStore::SetUp();
    slots = ItemGUIDataStore::GetInstance();
    slots->ResetAll(true);
    // A skill bar cell of kind 1 shows an item by its template id in ObjID. Tests that need
    // another kind set it themselves.
    for (int i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i) {
      slots->GetSkillBarSlots()[i].Kind = 1;
      slots->GetSkillBarSlots()[i].ItemGUID = 0;
    }
    // Starts with closed cells, so an open one afterwards is the refresh's doing.
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      slots->GetPackageSlots()[i].Open = 0;
  }
  void TearDown() override {
    slots->ResetAll(true);
    ItemStore::TearDown();
  }
  // Owner 1000 is the player. Tests that need somebody else's item build the record with another
  // owner.
  void Add(uint64_t id, uint16_t templateId, uint16_t pos, uint16_t count = 1) {
    store->AddItem(*Item(id, templateId, 1000, pos, count));
  }
  // Uses template 6. An empty name leaves the record without one of its own, so the template's
  // name should show.
  void AddEquipped(uint64_t id, uint16_t pos, uint32_t dur, uint32_t maxDur, const char* name = "") {
    auto record = Item(id, 6, 1000, pos);
    record->Dur = dur;
    record->MaxDur = maxDur;
    std::snprintf(record->ItemName, sizeof(record->ItemName), "%s", name);
    store->AddItem(*record);
  }
  int Told(const std::string& what) const {
    return int(std::count(itemWindows.told.begin(), itemWindows.told.end(), what));
  }

  ItemGUIDataStore* slots = nullptr;
};

TEST_F(ItemRefresh, CellsShowTheOwnItemsAndTheSkillBarCountsTheBag) {
  // A cell's index is its place less the start of its range. The bag starts at 22, so place 61 is
  // cell 39. The warehouse starts at 222 and the advanced warehouse at 262.
  Add(200001, 5, 22, 5);
  Add(200002, 5, 61, 7);
  Add(200003, 5, 222, 5);                       // warehouse: not counted on the bar
  Add(200004, 8, 17);                           // bag extension, icon not available
  Add(200005, 999, 23);                         // unknown template: the cell stays empty
  Add(200006, 5, 262, 2);                       // advanced warehouse
  store->AddItem(*Item(200007, 5, 77, 24, 50)); // somebody else's
  ItemGUIDataCL* bar = slots->GetSkillBarSlots();
  bar[2].ObjID = 5;
  bar[4].Kind = 2;
  bar[4].ObjID = 31;
  bar[5].ObjID = 6; // an item the bag lacks
  store->UpdataItemToUI();
  EXPECT_EQ(store->GetNeedUpdate(), 0u);

  // The two bag stacks of 5 and 7. The warehouse stacks and the other owner's 50 are left out.
  EXPECT_EQ(bar[2].Count, 12u);
  EXPECT_EQ(bar[2].IconID, 1001u);
  EXPECT_TRUE(bar[2].IsValid());
  EXPECT_EQ(bar[4].IconID, 2031u);
  EXPECT_EQ(bar[4].ItemGUID, 4u);
  EXPECT_EQ(bar[5].Count, 0u);
  EXPECT_FALSE(bar[5].IsValid());

  ItemGUIDataCL* bag = slots->GetPackageSlots();
  EXPECT_EQ(bag[0].ItemGUID, 200001u);
  EXPECT_EQ(bag[0].Count, 5u);
  EXPECT_EQ(bag[0].ObjID, 5u);
  EXPECT_EQ(bag[0].IconID, 1001u);
  EXPECT_EQ(bag[0].Pos, 22);
  EXPECT_EQ(bag[39].ItemGUID, 200002u);
  EXPECT_EQ(bag[39].Open, 1u);
  EXPECT_EQ(bag[40].Open, 0u);
  EXPECT_FALSE(bag[1].IsValid());
  EXPECT_EQ(bag[2].ItemGUID, 0u);
  EXPECT_EQ(store->GetPackItemCount(), 3u); // the unknown template counts, unshown
  EXPECT_EQ(slots->GetExtBagSlots()[0].ItemGUID, 200004u);
  EXPECT_EQ(slots->GetExtBagSlots()[0].IconID, ItemGUIDataCL::kMissingIcon);
  EXPECT_EQ(slots->GetWareHouseSlots()[0].ItemGUID, 200003u);
  EXPECT_EQ(slots->GetAdvWareHouseSlots()[0].Count, 2u);
  // Two of the 40 bag cells are filled. The item with the unknown template is in the item count of
  // 3 but takes no cell here, so 38 are free and not 37.
  EXPECT_EQ(store->GetPackSiteCount(), 38);
}

TEST_F(ItemRefresh, TheCarriedItemsCellsStayEmpty) {
  Add(200001, 5, 22, 5);
  Add(200002, 5, 230);
  Add(200003, 5, 270);
  // Each pass carries one of the three items. Exactly its cell must be empty while the other two
  // show theirs, so a cell emptied in one pass must fill again in the next.
  for (uint64_t id : {200001u, 200002u, 200003u}) {
    host.carried.ItemGUID = id;
    // Picking up an item changes nothing in the item store, so the refresh has to be requested by
    // hand.
    store->SetNeedUpdate();
    store->UpdataItemToUI();
    EXPECT_EQ(slots->GetPackageSlots()[0].ItemGUID == 0, id == 200001u) << id;
    EXPECT_EQ(slots->GetWareHouseSlots()[8].ItemGUID == 0, id == 200002u) << id;
    EXPECT_EQ(slots->GetAdvWareHouseSlots()[8].ItemGUID == 0, id == 200003u) << id;
  }
  // The bar still counts the carried stack: it is still in the bag.
  slots->GetSkillBarSlots()[0].ObjID = 5;
  host.carried.ItemGUID = 200001;
  store->SetNeedUpdate();
  store->UpdataItemToUI();
  EXPECT_EQ(slots->GetSkillBarSlots()[0].Count, 5u);
}

// Equipment is listed while some durability is left but no more than a fifth of the maximum: 1600
// of 8000 is exactly a fifth and listed, 1601 is not, and neither is 0. The last case guards
// against overflow: 0xFFFFFFFF times 5 wraps to 0xFFFFFFFB in 32 bits, which is below the maximum
// and would list an undamaged item.
TEST_F(ItemRefresh, WornEquipmentIsListed) {
  struct Case {
    uint32_t dur;
    uint32_t maxDur;
    bool listed;
  } cases[] = {{1600, 8000, true},
               {1601, 8000, false},
               {2000, 10000, true},
               {2001, 10000, false},
               {0, 8000, false},
               {1, 100, true},
               {0xFFFFFFFFu, 0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    store->ResetData();
    AddEquipped(200001, 3, c.dur, c.maxDur);
    store->UpdataItemToUI();
    ASSERT_EQ(store->GetEquipWearList().size(), c.listed ? 1u : 0u) << c.dur << "/" << c.maxDur;
    if (c.listed) {
      const EquipWearRecord& wear = store->GetEquipWearList().front();
      EXPECT_EQ(wear.itemId, 200001u);
      EXPECT_EQ(wear.name, "铁剑"); // no name of its own: the template's
      EXPECT_EQ(wear.flag, 1u);
      EXPECT_EQ(wear.dur, c.dur);
    }
  }
  store->ResetData();
  AddEquipped(200002, 4, 5, 100, "named");
  // An unknown template does not keep worn equipment off the list. It just leaves the name empty
  // and the flag 0.
  auto unknown = Item(200003, 999, 1000, 5);
  unknown->Dur = 5;
  unknown->MaxDur = 100;
  store->AddItem(*unknown);
  store->UpdataItemToUI();
  ASSERT_EQ(store->GetEquipWearList().size(), 2u);
  EXPECT_EQ(store->GetEquipWearList().front().name, "named");
  EXPECT_EQ(store->GetEquipWearList().back().name, "");
  EXPECT_EQ(store->GetEquipWearList().back().flag, 0u);
}

TEST_F(ItemRefresh, AnotherItemInAnEquipmentPlaceIsAnnouncedOnceAndChangesShareARefresh) {
  AddEquipped(200001, 3, 100, 100, "old");
  store->UpdataItemToUI();
  luaEvents.clear();
  screens.openAll = true;
  // The old item goes and the new one comes before any refresh, so the refresh sees one change of
  // the item in place 3. That gives one script event, and the three changes together tell each
  // window once. The second refresh finds nothing due.
  store->OnReciveDelItem(200001);
  AddEquipped(200002, 3, 100, 100, "new");
  store->ChangeItem(200002, 1, 1);
  store->UpdataItemToUI();
  store->UpdataItemToUI();
  EXPECT_EQ(luaEvents, std::vector<std::string>{"56 new 200002 6 3"});
  EXPECT_EQ(slots->GetEquipSlots()[2].ItemGUID, 200002u);
  EXPECT_EQ(Told("package"), 1);
  EXPECT_EQ(Told("warehouse"), 1);
  EXPECT_EQ(Told("enhance2 redraw"), 1);
  EXPECT_EQ(Told("identify redraw"), 0); // not open

  // A forced refresh with the same item in place announces nothing: what counts is the item's id,
  // not that a refresh ran.
  store->SetNeedUpdate();
  store->UpdataItemToUI();
  EXPECT_EQ(luaEvents.size(), 1u);
}

TEST_F(ItemRefresh, UseGoesToTheFirstBagRecord) {
  Add(200001, 5, 3);
  Add(200002, 5, 40);
  Add(200003, 5, 41);
  Add(200004, 6, 230);
  // The first record of this template is in equipment place 3 and is passed over. The item at
  // place 40 is the first one in the bag. Template 6 exists only in the warehouse, so nothing is
  // used.
  EXPECT_TRUE(store->UseItemByItemID(5));
  EXPECT_FALSE(store->UseItemByItemID(6));
  store->UseItemByItemGUIID(200003);
  store->UseItemByItemGUIID(200004);
  store->UseItemByItemGUIID(200001);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"UseItem 200002", "UseItem 200003"}));
  host.hasPlayer = false;
  EXPECT_FALSE(store->UseItemByItemID(5));
  store->UseItemByItemGUIID(200002);
  EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(ItemRefresh, TimedItemsRunOutByTheTickEvenWhenItWraps) {
  struct Case {
    const char* what;
    uint16_t templateId;
    uint32_t lifeTime;
    uint32_t startTick;
    uint32_t nowTick;
    int32_t result;
  } cases[] = {
      {"ageless at life 0", 5, 0, 1000, 1000, 0},
      {"timed at life 0", 8, 0, 1000, 1000, 1},
      {"timed, time left", 8, 10, 1000, 10999, 0},
      {"timed, last second", 8, 10, 1000, 11999, 0},
      {"timed, passed", 8, 10, 1000, 12000, 1},
      {"timed, tick wrapped, time left", 8, 10, 0xFFFFF000u, 0x00000100u, 0},
      {"timed, tick wrapped, passed", 8, 3, 0xFFFFF000u, 0x00000F00u, 1},
      {"long life against a huge gap", 8, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    store->ResetData();
    // The record takes its start from the tick at the time it is added, so the start must be set
    // before AddItem and the current tick after it.
    g_itemStoreTick = c.startTick;
    auto record = Item(200001, c.templateId, 1000, 30);
    record->LifeTime = c.lifeTime;
    store->AddItem(*record);
    g_itemStoreTick = c.nowTick;
    EXPECT_EQ(store->IsItemTimeOut(200001), c.result) << c.what;
  }
  // The result is 0 while time is left, 1 once it has run out, and 2 when the item or its template
  // is unknown.
  EXPECT_EQ(store->IsItemTimeOut(424242), 2);
  auto unknown = Item(200009, 999, 1000, 30);
  store->AddItem(*unknown);
  EXPECT_EQ(store->IsItemTimeOut(200009), 2);
  // Timed by a temporary record's tick too.
  store->AddTempItem(*Item(200010, 8, 77, 300));
  EXPECT_EQ(store->GetTempItemInfoByID(200010)->LifeTime, 0u);
  EXPECT_EQ(store->IsItemTimeOut(200010), 1);
}

TEST_F(ItemRefresh, BundlesUnpackAtMostOnceASecondAndOnlyWithRoom) {
  // Bag of 3 cells: a bundle of the potion (5) in cell 0.
  host.bagSize = 3;
  // Template 7 is the bundle, and unpacking it needs 2 free cells. With 3 cells in the bag, the
  // first attempt has exactly that many.
  Add(200001, 7, 22);
  store->UpdataItemToUI();
  SetLogicClock(100000);
  EXPECT_TRUE(store->UNPackItemByItemID(5));
  EXPECT_EQ(host.calls, std::vector<std::string>{"UseItem 200001"});
  // Exactly 1000 after the last attempt is still too soon. The attempt at 101001 below is the
  // first to pass.
  SetLogicClock(101000);
  EXPECT_FALSE(store->UNPackItemByItemID(5));
  EXPECT_EQ(host.calls.size(), 1u);

  // One free cell for a bundle of 2: the player is told, and it counts.
  host.calls.clear();
  Add(200002, 6, 23);
  store->UpdataItemToUI();
  SetLogicClock(101001);
  EXPECT_TRUE(store->UNPackItemByItemID(5));
  EXPECT_EQ(screens.tempInfos, std::vector<std::string>{"自动解包包裹空间不足！"});
  // Only 499 after the message at 101001, which counted as an attempt although nothing was used.
  SetLogicClock(101500);
  EXPECT_FALSE(store->UNPackItemByItemID(5));
  EXPECT_EQ(screens.tempInfos.size(), 1u);
  EXPECT_TRUE(host.calls.empty());

  // No free cell: nothing shown, nothing used.
  Add(200003, 6, 24);
  store->UpdataItemToUI();
  // Long enough after the last attempt, so it is the full bag that makes this fail and not the
  // wait.
  SetLogicClock(103000);
  EXPECT_FALSE(store->UNPackItemByItemID(5));
  EXPECT_EQ(screens.tempInfos.size(), 1u);
  EXPECT_TRUE(host.calls.empty());
  // An unknown template acts never.
  SetLogicClock(105000);
  EXPECT_FALSE(store->UNPackItemByItemID(999));
}

TEST_F(ItemRefresh, DroppingABagItemAsksForBoundOnesAndRefusesOthers) {
  auto bound = Item(200001, 5, 1000, 30);
  bound->Bind = 1;
  store->AddItem(*bound);
  Add(200002, 5, 31);
  Add(200003, 6, 4);
  store->UpdataItemToUI();
  luaEvents.clear();
  // A bound item only brings up the question, which carries the item's id. Nothing is sent yet.
  store->OnReqItem(200001);
  EXPECT_EQ(screens.boxes, std::vector<std::string>{"绑定物品丢弃将直接销毁，是否继续？"});
  EXPECT_EQ(screens.boxActions, std::vector<int32_t>{1});
  EXPECT_EQ(screens.boxRecords, std::vector<uint64_t>{200001});
  EXPECT_TRUE(net.frames.empty());

  store->OnReqItem(200002);
  ASSERT_EQ(net.frames.size(), 1u);
  const std::vector<uint8_t>& frame = net.frames[0];
  // Four leading bytes, then the two 16-bit numbers 3 and 46, then the 64-bit item id: 16 bytes in
  // all.
  ASSERT_EQ(frame.size(), 4u + 4u + 8u);
  EXPECT_EQ(LoadU16(frame.data() + 4), 3u);
  EXPECT_EQ(LoadU16(frame.data() + 6), 46u);
  EXPECT_EQ(LoadU64(frame.data() + 8), 200002u);
  EXPECT_EQ(luaEvents, std::vector<std::string>{"7 药水 200002 5"});
  EXPECT_EQ(host.calls, std::vector<std::string>{"PlayItemSound 3 5"});

  store->OnReqItem(200003);
  EXPECT_EQ(screens.boxes.back(), "只有背包中的物品才能丢弃");
  EXPECT_EQ(net.frames.size(), 1u);
  // The refusal refreshes at once: the equipped item is shown.
  EXPECT_EQ(store->GetNeedUpdate(), 0u);
  // Equipment cells start at place 1, so place 4 is cell 3.
  EXPECT_EQ(slots->GetEquipSlots()[3].ItemGUID, 200003u);
}

TEST_F(ItemRefresh, NumbersAsText) {
  EXPECT_EQ(GameItemData::NumberToString(0, false), "0");
  EXPECT_EQ(GameItemData::NumberToString(65535, false), "65535");
  // Hexadecimal text is in lower case and has no prefix.
  EXPECT_EQ(GameItemData::NumberToString(65535, true), "ffff");
  EXPECT_EQ(GameItemData::NumberToString(10, true), "a");
}
