// The client item store: sorting by owner on arrival, replacing in place,
// announcing new bag items, the changes and deletions, the look-ups, and
// the tails of the extra text and custom data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "ItemStoreFixture.h"

// Feeds item records into the client store and checks where they land, what is reported and what
// remains after changes, deletions and resets. The local player's id is 1000: records with that
// owner go to the item list, others to the temporary list, and each list finds its records by id.
// A stored record is overwritten in place, which lets tests hold a pointer across updates.
// Windows, messages and Lua events are read from the fixture's fakes.
TEST_F(ItemStore, ArrivalsAreSortedByOwnerAndStoredOnceInTheirFirstPlace) {
  store->AddItem(*Item(200001, 5, 1000, 30));
  store->AddItem(*Item(200002, 6, 77, 30)); // another owner at a bag position
  store->AddItem(*Item(200003, 6, 1000, 3));
  EXPECT_EQ(store->GetNeedUpdate(), 1u);
  auto again = Item(200001, 5, 1000, 31, 9);
  store->AddItem(*again);
  store->AddItem(*Item(200002, 6, 77, 40));

  // Five arrivals leave two own items, bag and equipment together, and one temporary item. 200001
  // is still at the front with Pos 31, so it was overwritten, not removed and appended.
  ASSERT_EQ(store->GetItemList().size(), 2u);
  EXPECT_EQ(store->GetItemList().front().ItemGUID, 200001u);
  EXPECT_EQ(store->GetItemList().front().Pos, 31);
  EXPECT_EQ(store->GetItemList().front().Count, 9);
  ASSERT_EQ(store->GetTempItemList().size(), 1u);
  EXPECT_EQ(store->GetTempItemList().front().Pos, 40);
  EXPECT_EQ(store->GetItemInfoByIDNoTemp(200002), nullptr);
  EXPECT_NE(store->GetTempItemInfoByID(200002), nullptr);
  EXPECT_EQ(store->GetItemInfoByID(200002), store->GetTempItemInfoByID(200002));
  EXPECT_EQ(store->GetItemInfoByID(200003), store->GetItemInfoByIDNoTemp(200003));

  // Without a local player nothing is stored.
  host.hasPlayer = false;
  store->AddItem(*Item(200009, 5, 1000, 30));
  // Without a player a foreign item is refused too; it does not fall through to the temporary
  // list.
  store->AddItem(*Item(200010, 5, 77, 30));
  EXPECT_EQ(store->GetItemInfoByID(200009), nullptr);
  EXPECT_EQ(store->GetItemInfoByID(200010), nullptr);
  ItemStoreHost::Install(nullptr);
  // Owner 0 would match if a missing player counted as id 0.
  store->AddItem(*Item(200011, 5, 0, 30));
  EXPECT_EQ(store->GetItemInfoByID(200011), nullptr);
}

TEST_F(ItemStore, ANewOwnBagItemIsAnnouncedOnlyWhileAMapIsLoaded) {
  store->AddItem(*Item(200001, 5, 1000, 30));
  EXPECT_TRUE(screens.sysMsgs.empty());
  EXPECT_TRUE(luaEvents.empty());
  // 200001 is already stored and is not announced late. Of the four arrivals below only 200002
  // meets all conditions: own, in the bag, and with a known template.
  ClientEnvCL::Instance().mapLoaded = 1;
  store->AddItem(*Item(200002, 5, 1000, 30));
  store->AddItem(*Item(200003, 6, 1000, 3));    // equipped
  store->AddItem(*Item(200004, 5, 77, 30));     // somebody else's
  store->AddItem(*Item(200005, 999, 1000, 31)); // unknown template
  EXPECT_EQ(screens.sysMsgs, std::vector<std::string>{"药水被发现"});
  EXPECT_EQ(luaEvents, std::vector<std::string>{"6 药水 200002 5"});
}

TEST_F(ItemStore, ChangesSetTheNamedFieldAndTheCarriedItemLetsGo) {
  store->AddItem(*Item(200001, 5, 1000, 30));
  host.carried.ItemGUID = 200001;
  host.carried.Pos = 30;
  // Values are cut to the width of the field: 0x12345 leaves Count 0x2345, 0x10009 leaves
  // ExtraWord 9, and 0x102 leaves Bind 2. The durabilities and LifeTime arrive whole.
  struct Case {
    uint32_t kind;
    uint32_t value;
  } cases[] = {{1, 0x12345}, {2, 700}, {3, 800}, {4, 0x10009}, {5, 0x102}, {6, 3600}};
  for (const Case& c : cases)
    store->ChangeItem(200001, c.kind, c.value);
  const ItemEntity* record = store->GetItemInfoByID(200001);
  EXPECT_EQ(record->Count, 0x2345);
  EXPECT_EQ(record->Dur, 700u);
  EXPECT_EQ(record->MaxDur, 800u);
  EXPECT_EQ(record->ExtraWord, 9);
  EXPECT_EQ(record->Bind, 2);
  EXPECT_EQ(record->LifeTime, 3600u);
  EXPECT_EQ(host.carried.ItemGUID, 200001u);

  // Kind 7 changes nothing but still asks for a refresh.
  auto before = std::make_unique<ItemEntity>(*record);
  ItemEntity* live = store->GetItemInfoByID(200001);
  store->ChangeItem(200001, 7, 5);
  EXPECT_EQ(0, std::memcmp(before.get(), live, sizeof(ItemEntity)));
  // The first store's flag is already 1 from AddItem and would prove nothing. The new store does
  // not even hold 200001, so the flag goes up without a match.
  GameItemData fresh;
  fresh.ChangeItem(200001, 7, 5);
  EXPECT_EQ(fresh.GetNeedUpdate(), 1u);

  // A new place for the carried item empties the mouse's record.
  store->ChangeItem(200001, 0, 45);
  EXPECT_EQ(live->Pos, 45);
  EXPECT_EQ(host.carried.ItemGUID, 0u);
  EXPECT_EQ(host.carried.Pos, 30);
}

TEST_F(ItemStore, TemporaryChangesSkipTheLocalPlayersRecords) {
  // Added straight to the temporary list, which accepts the local player's item without sorting by
  // owner. ChangeTempItem then passes it over, so its Count stays 1 while the foreign one becomes
  // 9.
  store->AddTempItem(*Item(200001, 5, 1000, 300));
  store->AddTempItem(*Item(200002, 5, 77, 300));
  EXPECT_EQ(store->GetNeedUpdate(), 0u);
  store->ChangeTempItem(200001, 1, 9);
  store->ChangeTempItem(200002, 1, 9);
  EXPECT_EQ(store->GetTempItemInfoByID(200001)->Count, 1);
  EXPECT_EQ(store->GetTempItemInfoByID(200002)->Count, 9);
  EXPECT_EQ(store->GetNeedUpdate(), 0u);
}

TEST_F(ItemStore, UpdatesReachOnlyListedItemsAndTheWindowHoldingThem) {
  store->AddTempItem(*Item(200002, 5, 77, 300));
  // The record exists, but only in the temporary list, which OnUpdataItem does not search, so Pos
  // stays 300 and no refresh is asked for.
  store->OnUpdataItem(*Item(200002, 5, 77, 301, 4));
  EXPECT_EQ(store->GetTempItemInfoByID(200002)->Pos, 300);
  EXPECT_EQ(store->GetNeedUpdate(), 0u);

  store->AddItem(*Item(200001, 5, 1000, 30));
  store->ResetData();
  EXPECT_EQ(store->GetNeedUpdate(), 1u); // the flag stays
  // The reset emptied the list, and an update does not add a missing item, so it has to arrive
  // again first.
  store->AddItem(*Item(200001, 5, 1000, 30));
  screens.enhanceOpen = screens.identifyOpen = true;
  itemWindows.enhanceHolds = 1;
  itemWindows.identifyHolds = 200001;
  store->OnUpdataItem(*Item(200001, 5, 1000, 33, 4));
  EXPECT_EQ(store->GetItemInfoByID(200001)->Pos, 33);
  EXPECT_EQ(itemWindows.told, std::vector<std::string>{"identify"});
  // Now both windows hold the item, yet only the enhance window hears of the second update: it
  // comes first, and the identify window is told only when the enhance window does not hold the
  // item.
  itemWindows.enhanceHolds = 200001;
  store->OnUpdataItem(*Item(200001, 5, 1000, 34, 4));
  EXPECT_EQ(itemWindows.told, (std::vector<std::string>{"identify", "enhance"}));
}

TEST_F(ItemStore, DeletionsEraseRecordsTimersAndStallGoods) {
  store->AddItem(*Item(200001, 8, 1000, 30)); // timed
  store->AddTempItem(*Item(200002, 8, 77, 300));
  uint32_t tick = 0;
  // Template 8 is timed, so arrival stores the current tick, 1000, under the item's id. This
  // happens for temporary items as well.
  EXPECT_TRUE(store->GetItemTime(200001, tick));
  EXPECT_EQ(tick, 1000u);
  EXPECT_TRUE(store->GetItemTime(200002, tick));

  screens.stallOpen = true;
  host.settingUpStall = true;
  store->OnReciveDelItem(200001);
  EXPECT_EQ(store->GetItemInfoByID(200001), nullptr);
  EXPECT_FALSE(store->GetItemTime(200001, tick));
  EXPECT_EQ(itemWindows.told, std::vector<std::string>{"stall 200001"});
  // The stall window is still open, but no stall is being set up, so the deletion tells it
  // nothing.
  host.settingUpStall = false;
  store->DelItemInOtherField(200005);
  EXPECT_EQ(itemWindows.told.size(), 1u);

  store->DelTempItem(200002);
  EXPECT_EQ(store->GetTempItemInfoByID(200002), nullptr);
  EXPECT_FALSE(store->GetItemTime(200002, tick));
}

// Bag places start at 22 with 40 cells to a page: 61 - 22 = 39 is the last cell of page 0, 62 - 22
// = 40 opens page 1, and 221 - 22 = 199 is page 4, cell 39.
TEST_F(ItemStore, BagPagesAndReset) {
  struct Case {
    uint16_t pos;
    int32_t page;
    int32_t cell;
  } cases[] = {{22, 0, 0}, {61, 0, 39}, {62, 1, 0}, {221, 4, 39}};
  for (const Case& c : cases) {
    store->ResetData();
    // It has the same template and comes first in the list, so a search that ignored the place
    // would stop at it.
    store->AddItem(*Item(200001, 5, 1000, 3)); // equipped: not a bag position
    store->AddItem(*Item(200002, 5, 1000, c.pos));
    int32_t page = -1, cell = -1;
    ASSERT_TRUE(store->GetPackagePos(5, page, cell)) << c.pos;
    EXPECT_EQ(page, c.page) << c.pos;
    EXPECT_EQ(cell, c.cell) << c.pos;
  }
  int32_t page = 0, cell = 0;
  EXPECT_FALSE(store->GetPackagePos(6, page, cell));

  store->AddItem(*Item(200003, 8, 1000, 30));
  store->AddTempItem(*Item(200004, 8, 77, 300));
  store->ResetData();
  uint32_t tick = 0;
  for (uint64_t id : {200001u, 200002u, 200003u, 200004u}) {
    EXPECT_EQ(store->GetItemInfoByID(id), nullptr);
    EXPECT_FALSE(store->GetItemTime(id, tick));
  }
  EXPECT_FALSE(store->GetPackagePos(5, page, cell));
}

TEST_F(ItemStore, TailsAreZeroedWithinTheRecordWhateverTheLengthsSay) {
  auto record = Item(200001, 5, 1000, 30);
  std::memset(record->ExtText, 'x', sizeof(record->ExtText));
  std::memset(record->CustomData.bytes, 'y', sizeof(record->CustomData.bytes));
  record->CustomData.byteCount = 3;
  // A length byte past the 128 bytes the text has.
  record->ExtTextLen = 255;
  store->AddItem(*record);
  const ItemEntity* stored = store->GetItemInfoByID(200001);
  const auto* text = reinterpret_cast<const uint8_t*>(stored->ExtText);
  EXPECT_EQ(text[127], 'x');
  const auto* custom = reinterpret_cast<const uint8_t*>(stored->CustomData.bytes);
  EXPECT_EQ(custom[2], 'y');
  EXPECT_EQ(custom[3], 0);
  EXPECT_EQ(custom[sizeof(stored->CustomData.bytes) - 1], 0);

  record->ExtTextLen = 4;
  // `stored`, `text` and `custom` stay usable because the update overwrites the record where it
  // lies.
  store->OnUpdataItem(*record);
  EXPECT_EQ(text[3], 'x');
  EXPECT_EQ(text[4], 0);
  EXPECT_EQ(text[127], 0);
  store->AddTempItem(*record);
  const auto* temp = reinterpret_cast<const uint8_t*>(store->GetTempItemInfoByID(200001)->ExtText);
  EXPECT_EQ(temp[4], 0);

  // The stored record grows and shrinks again: what it carried beyond the
  // new counts is cleared, what it carries is the new record's.
  record->CustomData.byteCount = 10;
  store->OnUpdataItem(*record);
  EXPECT_EQ(custom[9], 'y');
  // The incoming bytes from 2 on are still 'y', so the zeros checked below come from the count of
  // 2 and not from the data sent.
  std::memset(record->CustomData.bytes, 'z', 2);
  record->CustomData.byteCount = 2;
  record->ExtTextLen = 1;
  store->OnUpdataItem(*record);
  EXPECT_EQ(custom[1], 'z');
  for (int i : {2, 9})
    EXPECT_EQ(custom[i], 0) << i;
  EXPECT_EQ(text[0], 'x');
  EXPECT_EQ(text[1], 0);
  EXPECT_EQ(stored->CustomData.byteCount, 2);
}
