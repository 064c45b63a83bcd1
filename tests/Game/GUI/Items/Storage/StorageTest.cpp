// The storage and the advanced storage: opening beside the bag, the
// contents requests, the cells' pick-up, drop and right click, the bag's
// hand-over, the nearness close, hostile counts and sites.
#include <algorithm>

#include "tests/Game/GUI/Items/Storage/StorageFixture.h"

namespace storage {

class WareHouse : public StorageTest {};
class AdvWareHouse : public StorageTest {};

TEST_F(WareHouse, OpensBesideTheBagAndAsksForItsContents) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowWareHouse();
  ::WareHouse* storage = Storage();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(Requests(), std::vector<std::string>{"62 222 262"});
  // Its Lua event after the bag's, which it opened.
  const auto bagShown = std::find(events_.begin(), events_.end(), std::to_string(LuaEvent::kPackageShown));
  EXPECT_NE(bagShown, events_.end());
  EXPECT_EQ(std::find(bagShown, events_.end(), std::to_string(LuaEvent::kWareHouseShown)), events_.end() - 1);
  EXPECT_EQ(forms->GetCurItemWindow(), ItemWindowBase::kStorage);
  // At 5 % and 20 % of the screen; the closed bag opened right of it.
  EXPECT_EQ(storage->GetPosM(), (RDPoint{51, 153}));
  ASSERT_NE(Bag(), nullptr);
  EXPECT_EQ(Bag()->GetPosM(), (RDPoint{51 + storage->GetSizeM().width, 153}));
  // Ten of the forty cells open.
  EXPECT_EQ(storage->GetUsableCount(), 10);
  EXPECT_EQ(StorageRecord(9).Open, 1u);
  EXPECT_EQ(StorageRecord(10).Open, 0u);
  EXPECT_EQ(storage->GetCell(3)->GetRecord(), &StorageRecord(3));

  // A storage standing right of the bag's width opens a closed bag on its
  // left; an open bag stays where it is.
  forms->ClosePackage();
  storage->SetPosM(600, 100);
  ::WareHouse::OpenBagBeside(storage);
  ASSERT_NE(Bag(), nullptr);
  EXPECT_EQ(Bag()->GetPosM(), (RDPoint{600 - Bag()->GetSizeM().width, 100}));
  Bag()->SetPosM(5, 6);
  ::WareHouse::OpenBagBeside(storage);
  EXPECT_EQ(Bag()->GetPosM(), (RDPoint{5, 6}));

  // The stored silver, and the sort button.
  EXPECT_EQ(Text(storage, "CountEdit"), "30");
  SetMoney(100, 18446744073709551615ull);
  ObserverMgr::GetInstance()->NotifyRoleProperty();
  EXPECT_EQ(Text(storage, "CountEdit"), "18446744073709551615");
  Press(storage, "SortOut");
  EXPECT_EQ(Requests(), std::vector<std::string>{"44 1"});
}

TEST_F(WareHouse, CellsTakeDropsGiveBackAndHandOver) {
  Put(kPotions, 5, 0, 4);
  Put(kBlade, 6, 1);
  PutAt(kStored, 6, 222 + 3);
  GUIFormManager::GetInstance()->ShowWareHouse();
  ::WareHouse* storage = Storage();
  ASSERT_NE(storage, nullptr);
  RefreshAll();
  Requests();

  // An item from cell 3 put back there: restored, nothing sent.
  ClickCell(storage, "Item3");
  EXPECT_EQ(Carried().ItemGUID, kStored);
  EXPECT_FALSE(StorageRecord(3).IsValid());
  ClickCell(storage, "Item3");
  EXPECT_EQ(StorageRecord(3).ItemGUID, kStored);
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_TRUE(Requests().empty());

  // A carried bag item on the empty cell 4, then on the occupied cell 3:
  // the move each time; the occupied cell cleared, its item not picked up.
  Click(0);
  ClickCell(storage, "Item4");
  EXPECT_FALSE(Carried().IsValid());
  Click(1);
  ClickCell(storage, "Item3");
  EXPECT_EQ(Requests(), (std::vector<std::string>{Move(kPotions, 226), Move(kBlade, 225)}));
  EXPECT_FALSE(StorageRecord(3).IsValid());
  EXPECT_FALSE(Carried().IsValid());

  // The bag's right click with the storage in front: the first free cell.
  RefreshAll();
  RightClick(0);
  EXPECT_EQ(Requests(), std::vector<std::string>{Move(kPotions, 222)});

  // A right click in the storage: to the first free bag cell (cell 2); a
  // full bag says so.
  ClickCell(storage, "Item3", 1006);
  EXPECT_EQ(Requests(), std::vector<std::string>{Move(kStored, 24)});
  for (int32_t i = 0; i < 80; ++i)
    Put(920000 + uint64_t(i), 10, i);
  RefreshAll();
  calls_.clear();
  ClickCell(storage, "Item3", 1006);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(Called("call CChatDataMgr::AddLocalMsg \"" + Os::Utf8FromGbk("包裹空间不足") + "\" 4291887368 0 1"))
      << testing::PrintToString(calls_);
}

TEST_F(WareHouse, WalkingAwayClosesTheStorageAndItsDialogWithinAFrame) {
  GUIFormManager::GetInstance()->ShowWareHouse();
  ASSERT_NE(Storage(), nullptr);
  Press(Storage(), "SaveMoney");
  ASSERT_NE(MoneyDialog(), nullptr);
  // Eight cells away still counts as near.
  Stand(18, 10);
  Frames(1);
  EXPECT_NE(Storage(), nullptr);
  EXPECT_NE(MoneyDialog(), nullptr);
  Stand(19, 10);
  Frames(1);
  EXPECT_EQ(Storage(), nullptr);
  EXPECT_EQ(MoneyDialog(), nullptr);
  Frames(3);
  EXPECT_EQ(RDGetDeskTop()->FindChildM("WareHouse"), nullptr);
  EXPECT_NE(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kStorage);
}

TEST_F(WareHouse, HostileCountsAndSitesStayWithinTheCells) {
  for (const uint32_t count : {1000u, 4294967295u}) {
    SCOPED_TRACE(count);
    SetCounts(count, count);
    GUIFormManager::GetInstance()->ShowWareHouse();
    GUIFormManager::GetInstance()->ShowAdvWareHouse();
    ASSERT_NE(Storage(), nullptr);
    ASSERT_NE(Advanced(), nullptr);
    EXPECT_EQ(Storage()->GetUsableCount(), 40);
    EXPECT_EQ(Advanced()->GetUsableCount(), 50);
    EXPECT_EQ(StorageRecord(39).Open, 1u);
    EXPECT_EQ(AdvancedRecord(49).Open, 1u);
    GUIFormManager::GetInstance()->CloseWareHouse();
    GUIFormManager::GetInstance()->CloseAdvWareHouse();
    Frames(2);
  }
  // Items the server places past the advanced storage's last site show
  // nowhere.
  GUIFormManager::GetInstance()->ShowWareHouse();
  GUIFormManager::GetInstance()->ShowAdvWareHouse();
  PutAt(930001, 5, 312);
  PutAt(930002, 5, 65535);
  RefreshAll();
  for (int32_t n = 0; n < ::WareHouse::kCellCount; ++n)
    EXPECT_FALSE(StorageRecord(n).IsValid()) << n;
  for (int32_t n = 0; n < ::AdvWareHouse::kCellCount; ++n)
    EXPECT_FALSE(AdvancedRecord(n).IsValid()) << n;
}

TEST_F(WareHouse, SplitModeSplitsAStorageStackAtItsSite) {
  PutAt(kStored, 5, 222 + 6, 5);
  GUIFormManager::GetInstance()->ShowWareHouse();
  RefreshAll();
  Requests();
  mouse_->SetCursorType(Package::kCursorSplit);
  ClickCell(Storage(), "Item6");
  ::ItemSplitDlg* dialog = SplitDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetPosM(), (RDPoint{300, 300}));
  EXPECT_EQ(dialog->GetItemData().Pos, 228);
  dialog->TryFindChildM("ItemNum")->SetTextM("2");
  Press(dialog, "OK");
  EXPECT_EQ(Requests(), std::vector<std::string>{"37 " + std::to_string(kStored) + " 2 228"});
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);
}

TEST_F(AdvWareHouse, OpensCentredAndRebindsOnlyWhenTheCountChanges) {
  GUIFormManager::GetInstance()->ShowAdvWareHouse();
  ::AdvWareHouse* storage = Advanced();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(Requests(), std::vector<std::string>{"62 262 406"});
  EXPECT_EQ(events_.back(), std::to_string(LuaEvent::kAdvWareHouseShown));
  EXPECT_EQ(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kAdvStorage);
  const RDSize size = storage->GetSizeM();
  EXPECT_EQ(storage->GetPosM(), (RDPoint{512 - size.width / 2, 307 - size.height / 2}));
  EXPECT_NE(Bag(), nullptr);
  EXPECT_EQ(AdvancedRecord(11).Open, 1u);
  EXPECT_EQ(AdvancedRecord(12).Open, 0u);

  const int32_t binds = storage->GetBindCount();
  Frames(3);
  EXPECT_EQ(storage->GetBindCount(), binds);
  SetCounts(10, 20);
  Frames(1);
  EXPECT_EQ(storage->GetBindCount(), binds + 1);
  EXPECT_EQ(AdvancedRecord(19).Open, 1u);
  Frames(2);
  EXPECT_EQ(storage->GetBindCount(), binds + 1);
  Press(storage, "SortOut");
  EXPECT_EQ(Requests(), std::vector<std::string>{"44 2"});
}

TEST_F(AdvWareHouse, TakesOnlyBagItemsAndSwapsWithAnOccupiedCell) {
  Put(kPotions, 5, 0, 4);
  Put(kBlade, 6, 1);
  PutAt(kStored, 6, 222);             // in the plain storage
  PutAt(kMorePotions, 5, 262 + 2, 3); // in the advanced one
  GUIFormManager::GetInstance()->ShowWareHouse();
  GUIFormManager::GetInstance()->ShowAdvWareHouse();
  ::AdvWareHouse* storage = Advanced();
  ASSERT_NE(storage, nullptr);
  RefreshAll();
  Requests();

  // From the plain storage, or from the equipment: refused with the box.
  const std::string refusal = "只有包裹中的物品才能放入仓库";
  ClickCell(Storage(), "Item0");
  ClickCell(storage, "Item0");
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetMessageText(), refusal);
  EXPECT_FALSE(Carried().IsValid());
  ItemGUIDataCL worn;
  worn.ItemGUID = kBlade + 100;
  worn.ObjID = 6;
  worn.Pos = 2;
  mouse_->SetMouseGUIItemData(&worn);
  ClickCell(storage, "Item1");
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_TRUE(Requests().empty());

  // A bag item on an empty position; the blade onto the potions: sent,
  // and the potions come onto the mouse.
  RefreshAll();
  Click(0);
  ClickCell(storage, "Item5");
  EXPECT_FALSE(Carried().IsValid());
  Click(1);
  ClickCell(storage, "Item2");
  EXPECT_EQ(Requests(), (std::vector<std::string>{Move(kPotions, 267), Move(kBlade, 264)}));
  EXPECT_EQ(Carried().ItemGUID, kMorePotions);
  EXPECT_FALSE(AdvancedRecord(2).IsValid());
  mouse_->ClearMouseItem();

  // The bag's right click hands over to the first free position; an empty
  // record is refused; a closed cell takes nothing.
  RefreshAll();
  storage->OnActiveM(true);
  RightClick(0);
  EXPECT_EQ(Requests(), std::vector<std::string>{Move(kPotions, 262)});
  EXPECT_EQ(storage->PutItem(&Record(10)), 0);
  Click(1);
  ClickCell(storage, "Item30");
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Carried().ItemGUID, kBlade);
}

} // namespace storage
