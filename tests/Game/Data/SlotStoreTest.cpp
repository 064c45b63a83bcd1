// The slot store: the cells' places at creation, what leaving the server
// and going back to selection empty, the shortcut record sent first, and
// the title ids.
#include <gtest/gtest.h>

#include <memory>

#include "Core/Base/LittleEndian.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "ItemStoreTestSupport.h"

// Gives every test a fresh store on top of the item fixture, with helpers that fill the arrays and
// check them for being full or empty.
class SlotStore : public ItemStoreTest {
protected:
  // The base goes first because the store's cells register with the fixture's windows as they are
  // created.
  void SetUp() override {
    ItemStoreTest::SetUp();
    store = std::make_unique<ItemGUIDataStore>();
  }
  // The reverse of SetUp: the cells take themselves off the windows' observers when the store
  // goes, so the store must go while the fixture still stands.
  void TearDown() override {
    store.reset();
    ItemStoreTest::TearDown();
  }
  // Puts something in every array.
  void Fill() {
    // The values depend on the index alone, so the same index holds the same item in every array:
    // index 0 is 200001 and index 3 is 200004, which the tests below rely on.
    auto fill = [](ItemGUIDataCL* cells, int count) {
      for (int i = 0; i < count; ++i) {
        cells[i].ItemGUID = 200001 + i;
        cells[i].IconID = 1001;
        cells[i].ObjID = 5;
        cells[i].Count = 2;
      }
    };
    fill(store->GetSkillBarSlots(), ItemGUIDataStore::kSkillBarCount);
    fill(store->GetPackageSlots(), ItemGUIDataStore::kPackageCount);
    fill(store->GetEquipSlots(), ItemGUIDataStore::kEquipCount);
    fill(store->GetOtherEquipSlots(), ItemGUIDataStore::kEquipCount);
    fill(store->GetExtBagSlots(), ItemGUIDataStore::kExtBagCount);
    fill(store->GetSkillBookSlots(), ItemGUIDataStore::kSkillBookCount);
    // Goods and buy-back cells share one array, goods first: 96 + 8 = 104 cells in a single call.
    fill(store->GetNpcShopData(), ItemGUIDataStore::kShopGoodsCount + ItemGUIDataStore::kShopBuyBackCount);
    fill(store->GetWareHouseSlots(), ItemGUIDataStore::kWareHouseCount);
    fill(store->GetAdvWareHouseSlots(), ItemGUIDataStore::kAdvWareHouseCount);
    fill(store->GetStallSlots(), ItemGUIDataStore::kStallCount);
    fill(store->GetExchangeData(), ItemGUIDataStore::kExchangeCount);
    // Shortcut i holds 30 + i, so the last of the sixteen is 45. The values differ so that the
    // frame check can tell their order.
    for (int i = 0; i < ItemGUIDataStore::kShortcutCount; ++i)
      store->GetShortcutData()[i] = uint16_t(30 + i);
    store->GetStallGoodsList().push_back({200001, {}});
    store->AddTitleId(9);
  }
  // True when no cell has lost its item or its template; a single zero in either field fails the
  // whole array. Icon and count are not looked at.
  static bool Holds(const ItemGUIDataCL* cells, int count) {
    for (int i = 0; i < count; ++i)
      if (cells[i].ItemGUID == 0 || cells[i].ObjID == 0)
        return false;
    return true;
  }
  // Stricter than the negation of Holds: all four filled fields must be zero in every cell. Pos,
  // Kind and Open are left out because a cell keeps its place after it is emptied.
  static bool Empty(const ItemGUIDataCL* cells, int count) {
    for (int i = 0; i < count; ++i)
      if (cells[i].ItemGUID != 0 || cells[i].ObjID != 0 || cells[i].IconID != 0 || cells[i].Count != 0)
        return false;
    return true;
  }

  std::unique_ptr<ItemGUIDataStore> store;
};

TEST_F(SlotStore, CellsKnowTheirPlacesFromCreation) {
  struct Case {
    const char* what;
    // A reference, not a copy: the windows know the cells by address, so Has(&c.cell) must be
    // given the store's own cell.
    const ItemGUIDataCL& cell;
    int32_t pos;
    uint32_t kind;
    uint32_t open;
  } cases[] = {
      {"skill bar 0", store->GetSkillBarSlots()[0], 100000, 1, 0},
      {"skill bar 9", store->GetSkillBarSlots()[9], 100009, 1, 0},
      {"bag 0", store->GetPackageSlots()[0], 22, 1, 0},
      {"bag 199", store->GetPackageSlots()[199], 221, 1, 0},
      {"equipment 15", store->GetEquipSlots()[15], 16, 1, 0},
      {"viewed equipment 0", store->GetOtherEquipSlots()[0], 1, 1, 0},
      {"bag extension 4", store->GetExtBagSlots()[4], 21, 1, 0},
      {"skill book 0", store->GetSkillBookSlots()[0], 200000, 2, 1},
      {"skill book 24", store->GetSkillBookSlots()[24], 200024, 2, 1},
      {"goods 95", store->GetNpcShopData()[95], 110095, 1, 1},
      {"buy-back 0", store->GetNpcShopData()[96], 110000, 1, 1},
      {"buy-back 7", store->GetNpcShopData()[103], 110007, 1, 1},
      {"warehouse 0", store->GetWareHouseSlots()[0], 222, 1, 1},
      {"warehouse 39", store->GetWareHouseSlots()[39], 261, 1, 1},
      {"advanced warehouse 49", store->GetAdvWareHouseSlots()[49], 311, 1, 1},
      {"stall 0", store->GetStallSlots()[0], -1, 1, 0},
      {"trade 19", store->GetExchangeData()[19], -1, 1, 0},
  };
  // The places run on from one array to the next: bag cell i is at 22 + i, so 199 gives 221, and
  // the warehouse starts at 222. Buy-back is the exception: its array index continues from 96 but
  // its place restarts at 110000, so index 103 gives 110007. Stall and trade cells have no place
  // and hold -1.
  for (const Case& c : cases) {
    EXPECT_EQ(c.cell.Pos, c.pos) << c.what;
    EXPECT_EQ(c.cell.Kind, c.kind) << c.what;
    EXPECT_EQ(c.cell.Open, c.open) << c.what;
    EXPECT_TRUE(windows.Has(&c.cell)) << c.what;
  }
  // Every cell hears skill use: 10 + 200 + 16 + 16 + 5 + 25 + 104 + 40 + 50 + 25 + 20.
  EXPECT_EQ(windows.observers.size(), 511u);
  EXPECT_EQ(store->GetPackagePageSize(), 40);
  EXPECT_EQ(store->GetExtBagCount(), 5);
  // Destroying the store must take every cell off the observers; one left behind would be a
  // pointer to freed memory.
  store.reset();
  EXPECT_TRUE(windows.observers.empty());
}

// ClearData empties by array and by field. The checks are grouped by outcome: the bar loses part
// of each cell, five arrays are emptied, and the rest stays as Fill left it.
TEST_F(SlotStore, LeavingTheServerKeepsWarehousesShopAndShortcuts) {
  Fill();
  store->ClearData();
  // Cell 3 stands for the bar: icon and template go, while the item id (200001 + 3) and the count
  // stay.
  ItemGUIDataCL* bar = store->GetSkillBarSlots();
  EXPECT_EQ(bar[3].IconID, 0u);
  EXPECT_EQ(bar[3].ObjID, 0u);
  EXPECT_EQ(bar[3].ItemGUID, 200004u); // the bar keeps what the server set
  EXPECT_EQ(bar[3].Count, 2u);
  EXPECT_TRUE(Empty(store->GetPackageSlots(), ItemGUIDataStore::kPackageCount));
  EXPECT_TRUE(Empty(store->GetEquipSlots(), ItemGUIDataStore::kEquipCount));
  EXPECT_TRUE(Empty(store->GetOtherEquipSlots(), ItemGUIDataStore::kEquipCount));
  EXPECT_TRUE(Empty(store->GetExtBagSlots(), ItemGUIDataStore::kExtBagCount));
  EXPECT_TRUE(Empty(store->GetExchangeData(), ItemGUIDataStore::kExchangeCount));
  EXPECT_TRUE(Holds(store->GetWareHouseSlots(), ItemGUIDataStore::kWareHouseCount));
  EXPECT_TRUE(Holds(store->GetAdvWareHouseSlots(), ItemGUIDataStore::kAdvWareHouseCount));
  // 104 covers goods and buy-back together, as in Fill.
  EXPECT_TRUE(Holds(store->GetNpcShopData(), 104));
  EXPECT_TRUE(Holds(store->GetSkillBookSlots(), ItemGUIDataStore::kSkillBookCount));
  EXPECT_TRUE(Holds(store->GetStallSlots(), ItemGUIDataStore::kStallCount));
  EXPECT_EQ(store->GetShortcutData()[15], 45u);
  EXPECT_EQ(store->GetStallGoodsList().size(), 1u);
  EXPECT_EQ(store->GetTitleIdList().size(), 1u);
  // Unlike ResetAll(false), ClearData sends nothing, so the shortcut record must not appear here.
  EXPECT_TRUE(net.frames.empty());
  // Emptying a cell leaves its place alone; bag cell 0 is still at 22.
  EXPECT_EQ(store->GetPackageSlots()[0].Pos, 22);
}

// The order matters as much as the result: the shortcut frame has to leave while the store is
// still full, and the emptying follows.
TEST_F(SlotStore, GoingBackToSelectionSendsTheShortcutsFirstThenEmptiesEverything) {
  Fill();
  bool filledAtSend = false;
  // Runs inside the send and looks at the bag at that moment. Checking after ResetAll would be too
  // late, as the bag is empty by then in either order.
  net.onSend = [&] { filledAtSend = Holds(store->GetPackageSlots(), ItemGUIDataStore::kPackageCount); };
  // The argument suppresses the send: false sends the shortcuts, true leaves them out.
  store->ResetAll(false);
  ASSERT_EQ(net.frames.size(), 1u);
  EXPECT_TRUE(filledAtSend);
  const std::vector<uint8_t>& frame = net.frames[0];
  // Four bytes of length, two 16-bit ids, then sixteen 16-bit shortcuts: 4 + 4 + 32 = 40. The
  // length counts itself, hence 40 below and not 36.
  ASSERT_EQ(frame.size(), 4u + 4u + 32u);
  EXPECT_EQ(LoadU32(frame.data()), 40u);
  EXPECT_EQ(LoadU16(frame.data() + 4), 3u);
  EXPECT_EQ(LoadU16(frame.data() + 6), 140u);
  // Shortcut i sits at byte 8 + 2 * i, so the last, 45, fills bytes 38 and 39.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(LoadU16(frame.data() + 8 + 2 * i), 30u + i) << i;

  // The first element spells out std::pair so that the list's element type can be deduced; the
  // bare braces after it are converted to that type.
  for (auto [cells, count] : {std::pair{store->GetPackageSlots(), ItemGUIDataStore::kPackageCount},
                              {store->GetEquipSlots(), ItemGUIDataStore::kEquipCount},
                              {store->GetOtherEquipSlots(), ItemGUIDataStore::kEquipCount},
                              {store->GetExtBagSlots(), ItemGUIDataStore::kExtBagCount},
                              {store->GetWareHouseSlots(), ItemGUIDataStore::kWareHouseCount},
                              {store->GetAdvWareHouseSlots(), ItemGUIDataStore::kAdvWareHouseCount},
                              {store->GetStallSlots(), ItemGUIDataStore::kStallCount},
                              {store->GetExchangeData(), ItemGUIDataStore::kExchangeCount}})
    EXPECT_TRUE(Empty(cells, count)) << cells[0].Pos;
  // The shop cells are also closed: Open was 1 from creation and must be 0 now, while the
  // warehouse cells further down keep their 1.
  for (int i = 0; i < 104; ++i) {
    EXPECT_EQ(store->GetNpcShopData()[i].ItemGUID, 0u);
    EXPECT_EQ(store->GetNpcShopData()[i].Open, 0u);
  }
  // The skill book and bar lose icon and template only.
  EXPECT_EQ(store->GetSkillBookSlots()[0].ObjID, 0u);
  EXPECT_EQ(store->GetSkillBookSlots()[0].IconID, 0u);
  // Index 0 was filled with 200001, so the item id surviving here shows that the cell was not
  // wiped whole.
  EXPECT_EQ(store->GetSkillBookSlots()[0].ItemGUID, 200001u);
  EXPECT_EQ(store->GetSkillBarSlots()[0].ObjID, 0u);
  EXPECT_EQ(store->GetSkillBarSlots()[0].ItemGUID, 200001u);
  EXPECT_TRUE(store->GetStallGoodsList().empty());
  // Shortcuts and title ids outlive the reset, although the shortcuts have just been sent.
  EXPECT_EQ(store->GetShortcutData()[0], 30u);
  EXPECT_EQ(store->GetTitleIdList(), std::vector<uint32_t>{9});
  EXPECT_EQ(store->GetWareHouseSlots()[0].Open, 1u);
  EXPECT_EQ(store->GetWareHouseSlots()[0].Pos, 222);

  // Told not to send, it only empties.
  store->ResetAll(true);
  // Still the one frame from the first call; a second would mean the flag was ignored.
  EXPECT_EQ(net.frames.size(), 1u);
}

TEST_F(SlotStore, TitleIdsAreKeptOnceAndRemovedWhole) {
  // A reference to the store's own list, so the checks below see each change without asking again.
  auto& ids = store->GetTitleIdList();
  // Zero is not kept as a title id, and the second 4 is dropped as a duplicate. 0xFFFFFFFF is an
  // ordinary id.
  store->AddTitleId(0);
  store->AddTitleId(4);
  store->AddTitleId(4);
  store->AddTitleId(0xFFFFFFFFu);
  EXPECT_EQ(ids, (std::vector<uint32_t>{4, 0xFFFFFFFFu}));
  // Going round AddTitleId puts a second 4 in the list: {4, 0xFFFFFFFF, 4}. RemoveTitleId must
  // then take out both, not stop at the first match.
  ids.push_back(4); // as a handler may append directly
  store->RemoveTitleId(4);
  EXPECT_EQ(ids, std::vector<uint32_t>{0xFFFFFFFFu});
  // Removing an id that is not there leaves the list as it is.
  store->RemoveTitleId(12);
  EXPECT_EQ(ids.size(), 1u);
}
