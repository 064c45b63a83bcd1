// The item window base's hand-over to the equipment services, the move back
// to the bag, and the bag's per-frame lock pass.
#include "Game/GUI/Items/ItemCellTools.h"
#include "tests/Game/GUI/Items/Bag/BagFixture.h"

namespace bag {

class ItemWindowBaseTest : public BagTest {};

TEST_F(ItemWindowBaseTest, ServiceWindowsTakeACopyWithTheirCategory) {
  RecordingItemSeam recording;
  struct Case {
    GUIFormWindow cls;
    int32_t kind;
    uint16_t templateId;
    int32_t category;
  };
  const Case cases[] = {
      {GUIFormWindow::EquimentEnhance, 7, 12, 1},   {GUIFormWindow::EquimentEnhance, 7, 6, 0},
      {GUIFormWindow::EquimentIdentify, 8, 13, 1},  {GUIFormWindow::EnhanceTransfer, 9, 6, 1},
      {GUIFormWindow::EnhanceTransfer, 9, 12, 4},   {GUIFormWindow::HorseIdentify, 10, 13, 1},
      {GUIFormWindow::HorseIdentify, 10, 15, 0},    {GUIFormWindow::HorseRestore, 11, 14, 1},
      {GUIFormWindow::HorseRestore, 11, 13, 0},     {GUIFormWindow::HorseRestore, 11, 38, 1},
      {GUIFormWindow::HorseIdentify, 10, 36, 0},    {GUIFormWindow::EnhanceChange, 12, 5, 0},
      {GUIFormWindow::DelegateSell, 13, 6, 1},      {GUIFormWindow::EquimentEnhance2, 14, 15, 1},
      {GUIFormWindow::EquimentEnhance2, 14, 16, 2}, {GUIFormWindow::EquimentEnhance2, 14, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.templateId));
    calls_.clear();
    RegisterTaker(c.cls, c.kind);
    GUIFormManager::GetInstance()->Show(c.cls);
    TakerWindow* window = Taker(c.cls);
    ASSERT_NE(window, nullptr);
    ItemGUIDataCL record;
    record.ItemGUID = kSword;
    record.ObjID = c.templateId;
    EXPECT_EQ(window->PutItem(&record), 1);
    EXPECT_EQ(record.AuxCode, -1); // the bag's record is left as it was
    EXPECT_EQ(calls_, std::vector<std::string>{"call ItemWindowBase::MoveIn " + std::to_string(c.kind) + " " +
                                               std::to_string(c.category)});
    // Closed in the meantime, or a template the table lacks: still 1,
    // nothing handed over.
    record.ObjID = 999;
    EXPECT_EQ(window->PutItem(&record), 1);
    GUIFormManager::GetInstance()->Close(c.cls);
    record.ObjID = c.templateId;
    EXPECT_EQ(window->PutItem(&record), 1);
    EXPECT_EQ(calls_.size(), 1u);
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ItemWindowBaseTest, RefusalsAndTheOtherKinds) {
  TakerWindow::NextKind() = ItemWindowBase::kStorage;
  TakerWindow& storage = *new TakerWindow("WareHouse"); // the desktop owns it
  ItemGUIDataCL record;
  record.ItemGUID = kSword;
  EXPECT_EQ(storage.PutItem(nullptr), 0);
  record.Kind = 2;
  EXPECT_EQ(storage.PutItem(&record), 0);
  record.Kind = 1;
  storage.emptySlot = -1;
  EXPECT_EQ(storage.PutItem(&record), 0);
  // An empty record hands nothing over: the server would be asked to move
  // item 0.
  storage.emptySlot = 39;
  record.ItemGUID = 0;
  EXPECT_EQ(storage.PutItem(&record), 0);
  for (const int32_t kind : {0, 3, 4, 6, 101}) {
    TakerWindow::NextKind() = kind;
    EXPECT_EQ((new TakerWindow("Other" + std::to_string(kind)))->PutItem(&record), 1) << kind;
  }
  EXPECT_TRUE(Sent().empty());
  record.ItemGUID = kSword;
  EXPECT_EQ(storage.PutItem(&record), 1);
  EXPECT_EQ(Sent(), std::vector<std::string>{Move(kSword, 261)});
}

TEST_F(ItemWindowBaseTest, MoveBackToTheBag) {
  Put(kSword, 6, 0);
  Refresh();
  ItemGUIDataCL stored;
  stored.ItemGUID = kStone;
  stored.ObjID = 5;
  stored.Count = 2;
  EXPECT_EQ(Tools::MoveItemToPakage(&stored), 1);
  EXPECT_EQ(Sent(), std::vector<std::string>{Move(kStone, 23)});

  // Every open record full: the line, nothing sent.
  net_.frames.clear();
  for (int32_t i = 1; i < 40; ++i)
    Put(920000 + uint64_t(i), 10, i);
  Refresh();
  EXPECT_EQ(Tools::MoveItemToPakage(&stored), 0);
  EXPECT_TRUE(Called("call Tools::AddTempSystemInfo \"" + Os::Utf8FromGbk("包裹空间不足") + "\" 4291887368 0"));
  stored.Kind = 2;
  EXPECT_EQ(Tools::MoveItemToPakage(&stored), 0);
  EXPECT_TRUE(Sent().empty());
}

class LockPassTest : public BagTest {
protected:
  void SetUp() override {
    BagTest::SetUp();
    Put(kBoundArrows, 5, 0, 5);
    Put(kArrows, 5, 1, 3);
    Put(kSword, 6, 2);
    Put(kStone, 12, 41, 2);
    ASSERT_NE(Open(), nullptr);
    Refresh();
  }
  std::vector<int32_t> Locked() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      if (Record(i).lock != 0)
        out.push_back(i);
    return out;
  }
  void Frame() { Bag()->UpDatedataM(); }
};

TEST_F(LockPassTest, StallAndTradeItemsAreLockedOnTheNextFrame) {
  ItemGUIDataStore* store = ItemGUIDataStore::GetInstance();
  store->GetStallGoodsList().push_back(StallGoodsRecord{kSword, {}});
  store->GetExchangeData()[13].ItemGUID = kStone; // the partner's side counts too
  Frame();
  // The goods count only while the player has a stall or its window is open.
  EXPECT_EQ(Locked(), std::vector<int32_t>{41});
  me_->SetStallState(1);
  Frame();
  EXPECT_EQ(Locked(), (std::vector<int32_t>{2, 41}));
  me_->SetStallState(0);
  RegisterTaker(GUIFormWindow::GameStall, ItemWindowBase::kStall);
  GUIFormManager::GetInstance()->ShowGameStall();
  Frame();
  EXPECT_EQ(Locked(), (std::vector<int32_t>{2, 41}));

  // Locked items are neither picked up nor used nor handed over.
  Click(2);
  RightClick(2);
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_EQ(host_.uses, 0);
  Bag()->ActivatePage(1);
  Click(1);
  EXPECT_FALSE(Carried().IsValid());

  // Released: unlocked on the next frame.
  store->GetStallGoodsList().clear();
  store->GetExchangeData()[13].ItemGUID = 0;
  Frame();
  EXPECT_TRUE(Locked().empty());
}

TEST_F(LockPassTest, ScriptWindowsNameTheirItemsAndTheLastLocksStay) {
  ASSERT_TRUE(Do(R"(function BagLockList() return {"900002", "12345", "x"} end)"));
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->OpenItemWindow(101, "BagLockList");
  forms->OpenItemWindow(102, "NoSuchFunction");
  forms->OpenItemWindow(103, "");
  Frame();
  EXPECT_EQ(Locked(), std::vector<int32_t>{1});

  // The service windows' items, as they answer (a stand-in answers none).
  RecordingItemSeam recording;
  RegisterTaker(GUIFormWindow::EquimentEnhance, 7);
  forms->ShowEquimentEnhance();
  Frame();
  EXPECT_EQ(Locked(), std::vector<int32_t>{1});

  // Closed bag: no pass, the marks as last computed.
  forms->GetItemWindowList().clear();
  forms->ClosePackage();
  RDUIManagerCL::ResetForTest();
  EXPECT_EQ(Locked(), std::vector<int32_t>{1});
}

} // namespace bag
