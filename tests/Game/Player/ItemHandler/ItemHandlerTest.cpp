// The item, shop, stall and NPC talk handlers through the real router into
// the real item store and slot store: what is stored (the items' custom
// variables too), what the windows are given, and that a hostile server's
// counts stay inside their records.
#include "ItemHandlerFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "Game/Lua/CustomVarSet.h"

namespace {

using namespace ItemRows;

class ItemHandlers : public ItemHandlerTest {
protected:
  static WireBytes Msg(uint16_t id) { return WireBytes().header(3, id); }
  static const ItemEntity* Stored(uint64_t id) { return GameItemData::GetInstance()->GetItemInfoByID(id); }
  // One option group: the count announced, then `carried` options.
  static WireBytes Group(uint16_t count, int carried, const std::string& prefix) {
    WireBytes w;
    w.u16(count);
    for (int i = 0; i < carried; ++i)
      w.str(prefix + std::to_string(i)).u16(i).u8(i & 0xFF);
    return w;
  }
  // 3:134 from the NPC with the text's length field and the bytes carried.
  static WireBytes Talk(uint64_t npc, uint16_t length, size_t carried, const WireBytes& groups, uint16_t groupCount) {
    WireBytes w = Msg(134);
    w.u16(1).u16(2).u64(npc).u16(length).fill(carried, 'a').u16(groupCount).append(groups);
    return w;
  }
};

TEST_F(ItemHandlers, AddedItemsKeepNoTextBeyondTheirLength) {
  Me();
  // A first record fills the decode area's text block.
  Receive(Msg(33).append(ItemWire(500, kHerb, kSelf, kBag, 1, 128, 128)));
  Receive(Msg(33).append(ItemWire(501, kHerb, kSelf, kBag + 1, 1, 40, 40)));
  Receive(Msg(33).append(ItemWire(502, kHerb, kSelf, kBag + 2, 1, 200, 128)));
  const ItemEntity* short_ = Stored(501);
  const ItemEntity* long_ = Stored(502);
  ASSERT_TRUE(short_ && long_);
  const auto* text = reinterpret_cast<const uint8_t*>(short_->ExtText);
  EXPECT_EQ(std::count(text, text + 40, 'x'), 40);
  EXPECT_EQ(std::count(text + 40, text + 128, 0), 88);
  EXPECT_EQ(long_->ExtTextLen, 200);
  const auto* whole = reinterpret_cast<const uint8_t*>(long_->ExtText);
  EXPECT_EQ(std::count(whole, whole + 128, 'x'), 128);
}

TEST_F(ItemHandlers, UpdatesAttributesAndRemovals) {
  Me();
  Receive(Msg(33).append(ItemWire(600, kHerb, kSelf, kBag, 3)));
  Receive(Msg(39).append(ItemWire(600, kHerb, kSelf, kBag + 5, 4)));
  ASSERT_NE(Stored(600), nullptr);
  EXPECT_EQ(Stored(600)->Pos, kBag + 5);
  EXPECT_EQ(Stored(600)->Count, 4);
  Receive(Msg(38).u64(600).u32(1).u32(9)); // the count
  EXPECT_EQ(Stored(600)->Count, 9);
  GameItemData::GetInstance()->UpdataItemToUI();
  EXPECT_EQ(ItemGUIDataStore::GetInstance()->GetPackageSlots()[5].ItemGUID, 600u);
  Receive(Msg(35).u64(600));
  EXPECT_EQ(Stored(600), nullptr);
  // An update of an item the store does not hold adds nothing.
  Receive(Msg(39).append(ItemWire(601, kHerb, kSelf, kBag, 1)));
  EXPECT_EQ(Stored(601), nullptr);
}

TEST_F(ItemHandlers, ShopGoodsByIndexAndOnlyNinetySixOfThem) {
  const NpcShopGUIDataCL* cells = ItemGUIDataStore::GetInstance()->GetNpcShopData();
  WireBytes shop = Msg(88).u16(2).u8(3);
  shop.u8(1).u16(kHerb).u16(5).u32(100);
  shop.u8(2).u16(999).u16(1).u32(200); // not in the item table
  shop.u8(3).u16(kPotion).u16(7).u32(300);
  Receive(shop);
  EXPECT_EQ(cells[0].ItemGUID, 110000u);
  EXPECT_EQ(cells[0].ObjID, kHerb);
  EXPECT_EQ(cells[0].AuxCode, 1);
  EXPECT_EQ(cells[0].Count, 5u);
  EXPECT_EQ(cells[0].IconID, 509u);
  EXPECT_EQ(cells[0].Pos, 110000);
  EXPECT_EQ(cells[1].ItemGUID, 0u);
  EXPECT_EQ(cells[2].ItemGUID, 110002u);
  EXPECT_EQ(cells[2].ObjID, kPotion);
  ASSERT_EQ(itemWindows.prices.size(), 96u);
  EXPECT_EQ(itemWindows.prices[0], 100u);
  EXPECT_EQ(itemWindows.prices[1], 0u);
  EXPECT_EQ(itemWindows.prices[2], 300u);
  EXPECT_EQ(itemWindows.shopCount, 3);
  EXPECT_EQ(itemWindows.shownShop, 2); // the shop id

  // 250 entries: the cells past the 96 goods (the buy-back ones) stay empty.
  WireBytes many = Msg(88).u16(0).u8(250);
  for (int i = 0; i < 250; ++i)
    many.u8(0).u16(kHerb).u16(1).u32(uint32_t(i));
  Receive(many);
  EXPECT_EQ(cells[95].ItemGUID, 110095u);
  for (int i = 96; i < 104; ++i)
    EXPECT_EQ(cells[i].ItemGUID, 0u) << i;
  EXPECT_EQ(itemWindows.prices.size(), 96u);
  EXPECT_EQ(itemWindows.prices[95], 95u);
  EXPECT_EQ(itemWindows.shopCount, 96);
}

TEST_F(ItemHandlers, StallSales) {
  Me();
  AddPlayer(2, 14, 14); // "p2"
  AddPlayer(3, 15, 14);
  ItemGUIDataCL* stall = ItemGUIDataStore::GetInstance()->GetStallSlots();
  stall[1].ItemGUID = 700;
  stall[1].Count = 3;
  stall[4].ItemGUID = 700;
  stall[4].Count = 9;
  auto buy = [](uint64_t buyer, uint64_t seller, uint64_t item, uint16_t count) {
    return Msg(111).u64(buyer).u64(seller).u64(item).u16(kHerb).u16(count).u8(0).u64(0);
  };
  Receive(buy(2, 3, 700, 1)); // between two others
  EXPECT_EQ(stall[1].Count, 3u);
  EXPECT_TRUE(stores.saleLog.empty());

  Receive(buy(2, kSelf, 700, 5));
  EXPECT_EQ(stall[1].Count, 0u);
  EXPECT_EQ(stall[4].Count, 9u);
  EXPECT_EQ(stores.saleLog, std::vector<std::string>{"p2买走5个Herb"});
  EXPECT_EQ(screens.told, std::vector<std::string>{"info p2买走5个Herb FF85B152 0"});

  // A buyer who left the scene: no line, no change.
  Receive(buy(9, kSelf, 700, 1));
  EXPECT_EQ(stall[4].Count, 9u);
  EXPECT_EQ(stores.saleLog.size(), 1u);

  // The local player bought from a visited stall: the shown item loses them.
  Own(710, kHerb, 0, /*owner=*/3, /*count=*/4);
  Seams::WindowManager().GUIFormManager_ShowVisitStall(3);
  Receive(buy(kSelf, 3, 710, 1));
  EXPECT_EQ(Stored(710)->Count, 3);
  EXPECT_EQ(itemWindows.told, std::vector<std::string>{"refresh goods"});
  Receive(buy(kSelf, 3, 710, 7)); // more than shown: none left
  EXPECT_EQ(Stored(710)->Count, 0);

  // The own stall closes: its cells are emptied.
  Receive(Msg(113).u64(kSelf));
  EXPECT_EQ(stall[4].ItemGUID, 0u);
}

TEST_F(ItemHandlers, StallsOpenWithMaskedNamesAndClose) {
  ItemTestSelf& p = Me();
  RDSmartPtr<CPlayer> other = AddPlayer(2, 14, 14);
  Receive(Msg(104).u64(kSelf));
  EXPECT_EQ(p.IsStalling(), 1);
  EXPECT_EQ(itemWindows.told, std::vector<std::string>{"open stall"});
  Receive(Msg(106).u64(kSelf).str("bad wares"));
  EXPECT_EQ(p.IsStalling(), 0);
  EXPECT_EQ(p.GetStallState(), 1);
  EXPECT_EQ(p.GetState(), kStateStall);
  EXPECT_EQ(p.GetStallName(), "*** wares");
  EXPECT_EQ(Seams::WindowManager().GUIFormManager_GetPackage(), nullptr);

  Receive(Msg(106).u64(2).str("so bad"));
  EXPECT_EQ(other->GetStallState(), 1);
  EXPECT_EQ(other->GetState(), kStateStall);
  EXPECT_EQ(other->GetStallTitle().GetTitle(), "so ***");

  // Visiting it, then the owner closes: the visit window goes.
  Seams::WindowManager().GUIFormManager_ShowVisitStall(2);
  itemWindows.visitOwner = 2;
  Receive(Msg(113).u64(2));
  EXPECT_EQ(other->GetStallState(), 0);
  EXPECT_EQ(other->GetState(), kStateIdle);
  EXPECT_EQ(Seams::WindowManager().GUIFormManager_GetVisitStall(), nullptr);
}

TEST_F(ItemHandlers, AVisitedStallShowsAtMostTwentyFiveGoods) {
  WireBytes query = Msg(109).u64(2).str("bad deals").u16(30);
  query.fill(25 * 8, 1).fill(25, 2);
  for (int i = 0; i < 25; ++i)
    query.append(ItemWire(800 + i, kHerb, 2, 0, 1));
  Receive(query);
  EXPECT_EQ(itemWindows.told, (std::vector<std::string>{"visit *** deals 2", "goods 25"}));
}

TEST_F(ItemHandlers, NpcTalkTextOptionsAndScriptEvent) {
  Me();
  RDSmartPtr<CNpc> npc = AddNpc(0x3000000000000005ull, 12, 12);
  ASSERT_TRUE(npc);
  struct Case {
    const char* name;
    uint64_t npc;
    uint16_t length;
    size_t carried;
    uint16_t groups;
    size_t options;
    bool event;
  };
  const WireBytes groups = Group(120, 100, "a").append(Group(1, 1, "b"));
  for (const Case& c : {Case{"three groups, one of 120", 0x3000000000000005ull, 5, 5, 3, 101, true},
                        Case{"a text of 8192 bytes", 0x3000000000000005ull, 8192, 8192, 2, 101, true},
                        Case{"a length of 9000", 0, 9000, 8192, 2, 101, false},
                        Case{"an NPC not in the scene", 0x3000000000000009ull, 5, 5, 2, 101, false}}) {
    SCOPED_TRACE(c.name);
    luaEvents.clear();
    const int before = roleWindows.talks;
    Receive(Talk(c.npc, c.length, c.carried, groups, c.groups));
    ASSERT_EQ(roleWindows.talks, before + 1);
    EXPECT_EQ(roleWindows.talkText, std::string(c.carried, 'a'));
    ASSERT_EQ(roleWindows.options.size(), c.options);
    EXPECT_EQ(roleWindows.options[99].text, "a99");
    EXPECT_EQ(roleWindows.options[100].text, "b0");
    EXPECT_EQ(roleWindows.talkHead, "1 2 " + std::to_string(c.npc));
    if (c.event)
      EXPECT_EQ(luaEvents,
                std::vector<std::string>{"60 elder_key " + std::to_string(c.npc) + " " + std::string(c.carried, 'a')});
    else
      EXPECT_TRUE(luaEvents.empty());
  }

  luaEvents.clear();
  Receive(Msg(167).u16(4).u16(5).u16(3).fill(3, 'z'));
  EXPECT_EQ(roleWindows.talkText, "zzz");
  EXPECT_EQ(roleWindows.talkHead, "4 5 0");
  EXPECT_TRUE(roleWindows.options.empty());
  EXPECT_TRUE(luaEvents.empty());
}

TEST_F(ItemHandlers, CustomVariablesMergeIntoTheStoredItemsOwn) {
  Me();
  const uint64_t id = uint64_t(4) << 60 | 9;
  CustomVarSet held;
  held.SetInt("intimacy", 3);
  held.SetStr("master_name", "m");
  std::vector<uint8_t> blob;
  ASSERT_TRUE(held.Serialize(blob));
  ItemEntity record{};
  record.ItemGUID = id;
  record.TemplateID = kHerb;
  record.OwnerID = kSelf;
  record.Pos = kBag;
  record.Count = 1;
  record.CustomData.byteCount = uint16_t(blob.size() - 2);
  std::memcpy(record.CustomData.bytes, blob.data() + 2, blob.size() - 2);
  GameItemData::GetInstance()->AddItem(record);
  const auto vars = [](uint64_t to, const CustomVarSet& set) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(set.Serialize(bytes));
    WireBytes w = Msg(216).u64(to);
    for (const uint8_t b : bytes)
      w.u8(b);
    return w;
  };
  const auto storedVars = [&] {
    CustomVarSet set;
    const ItemEntity* item = Stored(id);
    EXPECT_NE(item, nullptr);
    if (item)
      EXPECT_TRUE(set.UnserializePayload(reinterpret_cast<const uint8_t*>(item->CustomData.bytes),
                                         size_t(item->CustomData.bytesCarried())));
    return set;
  };
  // The server's values over the held ones, the rest kept; a long text grows
  // the item's blob.
  CustomVarSet incoming;
  incoming.SetInt("intimacy", 5);
  incoming.SetStr("note", std::string(3000, 'n'));
  Receive(vars(id, incoming));
  CustomVarSet merged = storedVars();
  EXPECT_EQ(merged.GetInt("intimacy"), 5);
  EXPECT_EQ(merged.GetStr("master_name"), "m");
  EXPECT_EQ(merged.GetStr("note"), std::string(3000, 'n'));
  EXPECT_GT(Stored(id)->CustomData.byteCount, 3000);
  // An item the store does not hold: nothing stored anywhere.
  Receive(vars(id + 1, incoming));
  EXPECT_EQ(Stored(id + 1), nullptr);

  // The store's own answers: no item, no blob; a blob that names more than
  // it carries keeps what it carries.
  StateSeam& stores = Seams::State();
  std::vector<uint8_t> out;
  EXPECT_FALSE(stores.GameItemData_GetItemCustomVars(id + 1, out));
  stores.GameItemData_SetItemCustomVars(id, {0xFF, 0xFF, 'a', 'b'});
  ASSERT_TRUE(stores.GameItemData_GetItemCustomVars(id, out));
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 0, 'a', 'b'}));
  stores.GameItemData_SetItemCustomVars(id, {1}); // not even a length: kept
  ASSERT_TRUE(stores.GameItemData_GetItemCustomVars(id, out));
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 0, 'a', 'b'}));
}

} // namespace
