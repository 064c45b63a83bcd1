// The bag: picking up and dropping, merging and swapping, the bind
// question, Ctrl links, split and refine modes, the right-click hand-over,
// pages and money, the stall placement and destruction.
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/GUI/Items/ItemSplitDlg.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "tests/Game/GUI/Items/Bag/BagFixture.h"

namespace bag {

class PackageTest : public BagTest {
protected:
  // Bound arrows x5 in cell 0, unbound arrows x3 in cell 1, the sword in 2.
  Package* OpenWithArrows() {
    Put(kBoundArrows, 5, 0, 5, 1);
    Put(kArrows, 5, 1, 3, 0);
    Put(kSword, 6, 2);
    Package* bag = Open();
    Refresh();
    return bag;
  }
};

TEST_F(PackageTest, PickingUpAndDropping) {
  ASSERT_NE(OpenWithArrows(), nullptr);

  // The sword back on its own cell: nothing sent, the cell holds it again.
  Click(2);
  EXPECT_EQ(Carried().ItemGUID, kSword);
  EXPECT_FALSE(Record(2).IsValid());
  Click(2);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Record(2).ItemGUID, kSword);
  EXPECT_FALSE(Carried().IsValid());

  // To the empty cell 7.
  Click(2);
  Click(7);
  EXPECT_EQ(Sent(), std::vector<std::string>{Move(kSword, 29)});
  EXPECT_FALSE(Carried().IsValid());

  // Onto the arrows: a swap, the arrows on the mouse and their cell empty.
  net_.frames.clear();
  Refresh();
  Click(2);
  Click(0);
  EXPECT_EQ(Sent(), std::vector<std::string>{Move(kSword, 22)});
  EXPECT_EQ(Carried().ItemGUID, kBoundArrows);
  EXPECT_FALSE(Record(0).IsValid());
}

TEST_F(PackageTest, MergingBoundIntoUnboundAsksFirst) {
  ASSERT_NE(OpenWithArrows(), nullptr);
  const std::string question = "与绑定物品合并物品将绑定，是否继续？";

  // Cancel: nothing.
  Click(0);
  Click(1);
  MessageBoxCL* box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMessageText(), question);
  EXPECT_EQ(box->GetBoxType(), 5);
  EXPECT_FALSE(Carried().IsValid());
  box->OnCancelButton(EventDataD());
  EXPECT_TRUE(Sent().empty());

  // OK: exactly the drop on the unbound arrows.
  MessageBoxCL::SetCheckState(5, 1);
  Refresh();
  Click(0);
  Click(1);
  box = Box();
  ASSERT_NE(box, nullptr);
  box->OnOkButton(EventDataD());
  EXPECT_EQ(Sent(), std::vector<std::string>{Move(kBoundArrows, 23)});

  // The question switched off: the drop goes at once.
  net_.frames.clear();
  MessageBoxCL::SetCheckState(5, 0);
  Refresh();
  Click(0);
  Click(1);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(Sent(), std::vector<std::string>{Move(kBoundArrows, 23)});

  // Same bind flags: a plain merge, the carried stack dropped.
  net_.frames.clear();
  Put(kStone, 5, 3, 2, 0);
  Refresh();
  Click(3);
  Click(1);
  EXPECT_EQ(Sent(), std::vector<std::string>{Move(kStone, 23)});
  EXPECT_FALSE(Carried().IsValid());
}

TEST_F(PackageTest, CtrlLinksAndLocksRefuse) {
  ASSERT_NE(OpenWithArrows(), nullptr);
  ctrl_.down = true;
  Click(2);
  ctrl_.down = false;
  EXPECT_TRUE(Called("call ChatWindow::AddItemLinkToChatWindow null " + std::to_string(kSword)));
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_TRUE(Record(2).IsValid());

  Record(2).lock = 1;
  Click(2);
  RightClick(2);
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_EQ(host_.uses, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PackageTest, SplitMode) {
  Put(kArrows, 5, 0, 1);
  Put(kBoundArrows, 5, 1, 2);
  ASSERT_NE(Open(), nullptr);
  Refresh();

  Bag()->OnDivideItem(EventDataD());
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorSplit);
  Click(0);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetMessageText(), "此物品不可拆分！");
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);

  Bag()->OnDivideItem(EventDataD());
  Click(1);
  auto* dialog = dynamic_cast<ItemSplitDlg*>(RDGetDeskTop()->FindChildM("ItemSplitDlg"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetPosM(), (RDPoint{300, 300}));
  EXPECT_EQ(dialog->GetItemData().ItemGUID, kBoundArrows);
  dialog->CloseM();

  // A full bag (80 items in 80 cells): the split button does nothing.
  mouse_->SetCursorType(0);
  for (int32_t i = 2; i < 80; ++i)
    Put(910000 + uint64_t(i), 10, i);
  Refresh();
  Bag()->OnDivideItem(EventDataD());
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);
}

TEST_F(PackageTest, RefineMode) {
  Put(kStone, 12, 0, 3);
  Put(kSword, 6, 1);
  Put(kArrows, 5, 2, 3);
  ASSERT_NE(Open(), nullptr);
  Refresh();

  RightClick(0);
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorRefine);
  EXPECT_EQ(mouse_->GetRefineItemID(), kStone);
  RightClick(0);
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);

  RightClick(0);
  Click(1);
  EXPECT_EQ(Sent(), std::vector<std::string>{"42 " + std::to_string(kStone) + " " + std::to_string(kSword)});
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);

  RightClick(0);
  Click(2);
  EXPECT_TRUE(Called("call Tools::AddTempSystemInfo \"" + Os::Utf8FromGbk("只能精炼装备！") + "\" 4291887368 0"));
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);
  EXPECT_FALSE(Carried().IsValid());
}

TEST_F(PackageTest, RightClickGoesToTheItemWindowInFront) {
  Put(kSword, 6, 0);
  ASSERT_NE(Open(), nullptr);
  Refresh();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  RegisterTaker(GUIFormWindow::WareHouse, ItemWindowBase::kStorage);
  RegisterTaker(GUIFormWindow::AdvWareHouse, ItemWindowBase::kAdvStorage);
  RegisterTaker(GUIFormWindow::ItemExchange, ItemWindowBase::kTrade);
  forms->ShowWareHouse();
  forms->ShowAdvWareHouse();
  forms->ShowItemExchange();
  const std::string sword = std::to_string(kSword);

  struct Case {
    int32_t front;
    int32_t emptySlot;
    bool skill;
    int32_t cell;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {1, 4, false, 0, {Move(kSword, 226)}},
      {1, -1, false, 0, {}}, // storage full
      {1, 4, false, 5, {}},  // an empty record hands over nothing
      {1, 4, true, 0, {}},   // a skill record
      {2, 7, false, 0, {Move(kSword, 269)}},
      {2, 7, false, 5, {}}, // an empty record
      {5, 0, false, 0, {"93 0 " + sword}},
      {5, 0, false, 5, {}},
      {6, 0, false, 0, {}},
      {15, 0, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.front) + " " + std::to_string(c.emptySlot));
    net_.frames.clear();
    forms->GetItemWindowList().clear();
    forms->OpenItemWindow(c.front, "");
    for (GUIFormWindow cls : {GUIFormWindow::WareHouse, GUIFormWindow::AdvWareHouse, GUIFormWindow::ItemExchange})
      if (TakerWindow* taker = Taker(cls))
        taker->emptySlot = c.emptySlot;
    Record(0).Kind = c.skill ? 2 : 1;
    RightClick(c.cell);
    Record(0).Kind = 1;
    EXPECT_EQ(Sent(), c.sent);
  }
  EXPECT_EQ(host_.uses, 0);

  // No item window: the record is used.
  forms->GetItemWindowList().clear();
  RightClick(0);
  EXPECT_EQ(host_.uses, 1);

  // A script's window hears the record's number, never its address.
  forms->OpenItemWindow(101, "");
  events_.clear();
  RightClick(0);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0], "59 101 " + std::to_string(Record(0).GetHandle()));
  EXPECT_EQ(ItemGUIDataCL::FromHandle(Record(0).GetHandle()), &Record(0));
}

TEST_F(PackageTest, PagesAndMoney) {
  Prop().extAttributes[Package::kExtSilver] = 123456789012345;
  Prop().extAttributes[Package::kExtBindSilver] = 7;
  Prop().extAttributes[Package::kExtYuanBao] = 4294967296;
  Prop().extAttributes[Package::kExtBindYuanBao] = 0;
  Package* bag = Open();
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->GetCapacity(), 80);
  for (int32_t k = 0; k < Package::kPageCount; ++k)
    EXPECT_EQ(bag->FindChildM("Page" + std::to_string(k))->IsVisibleM(), k < 2) << k;
  EXPECT_EQ(bag->ActivatePage(2), 0);
  EXPECT_EQ(bag->GetCurPage(), 0);
  EXPECT_EQ(bag->ActivatePage(1), 1);
  EXPECT_EQ(bag->GetCurPage(), 1);
  EXPECT_EQ(bag->GetCell(0)->GetRecord(), &Record(40));
  EXPECT_EQ(Record(79).Open, 1u);
  EXPECT_EQ(Record(80).Open, 0u);
  EXPECT_EQ(bag->FindChildM("YinLiang")->GetTextM(), "123456789012345");
  EXPECT_EQ(bag->FindChildM("BindYinLiang")->GetTextM(), "7");
  EXPECT_EQ(bag->FindChildM("YuanBao")->GetTextM(), "4294967296");
  EXPECT_EQ(bag->FindChildM("BindYuanBao")->GetTextM(), "0");

  // Sizes past a page's 40 cells count as 40.
  Prop().bagSizes[0] = -1; // 4294967295 as the server sent it
  Prop().bagSizes[1] = 500;
  Prop().bagSizes[4] = 2147483647;
  bag->UpdataRoleProperty();
  EXPECT_EQ(bag->GetCapacity(), 120);
  EXPECT_EQ(bag->GetPageSize(0), 40);
  EXPECT_EQ(Record(199).Open, 1u);
  EXPECT_EQ(Record(120).Open, 0u);

  // Without a local player: 40 cells of page 0.
  GameSence::Instance()->SetPlayerSelf(nullptr);
  bag->UpdataRoleProperty();
  EXPECT_EQ(bag->GetCapacity(), 40);
  EXPECT_EQ(Record(40).Open, 0u);
}

TEST_F(PackageTest, ButtonsSortAndAskForAStall) {
  ASSERT_NE(Open(), nullptr);
  Bag()->OnSettle(EventDataD());
  Bag()->OnBaitan(EventDataD());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"44 0", "103"}));
  Bag()->OnGold(EventDataD());
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorMoney);
  EXPECT_EQ(mouse_->IsMoneyOnMouse(), 1);
}

TEST_F(PackageTest, StallOpensBesideTheBag) {
  RecordingItemSeam recording;
  RegisterTaker(GUIFormWindow::GameStall, ItemWindowBase::kStall);
  Package* bag = Open();
  ASSERT_NE(bag, nullptr);
  struct Case {
    int32_t bagX;
    int32_t stallX;
  };
  for (const Case& c : {Case{220, 20}, Case{219, 219 + 360}}) {
    GUIFormManager::GetInstance()->CloseGameStall();
    bag->SetPosM(c.bagX, 50);
    bag->ShowStallBeside();
    RDWnd2DBaseCL* stall = GUIFormManager::GetInstance()->Get(GUIFormWindow::GameStall);
    ASSERT_NE(stall, nullptr);
    EXPECT_EQ(stall->GetPosM().x, c.stallX);
    EXPECT_EQ(stall->GetPosM().y, 50);
  }
  // Already open: it only checks its goods.
  bag->ShowStallBeside();
  EXPECT_TRUE(Called("call GameStall::CheckItems obj"));
}

TEST_F(PackageTest, DestructionTellsTheScriptsAndKeepsThePlace) {
  WndPosMgr::GetInstance()->SetMainWndSize(1024, 768);
  WndPosMgr::GetInstance()->AddWndPos("Package", 35, 20, 1, "none", "");
  Package* bag = Open();
  ASSERT_NE(bag, nullptr);
  EXPECT_NEAR(bag->GetPosM().x, 358, 10); // a third of the way across by default
  bag->CloseM();
  RDUIManagerCL::ResetForTest();
  bag = Open();
  ASSERT_NE(bag, nullptr);
  bag->SetPosM(111, 99);
  events_.clear();
  sounds_.sounds.clear();
  GUIFormManager::GetInstance()->ClosePackage();
  RDUIManagerCL::ResetForTest();
  EXPECT_EQ(Bag(), nullptr);
  EXPECT_EQ(events_, std::vector<std::string>{"44"});
  EXPECT_EQ(sounds_.sounds, std::vector<std::string>{"Sound/UI/guanbi"});
  int32_t x = 0, y = 0;
  WndPosMgr::GetInstance()->GetWndPos("Package", x, y, 360, 400, 35, 20, 1);
  EXPECT_NEAR(x, 111, 10); // kept in hundredths of the main window
  EXPECT_NEAR(y, 99, 8);
}

// F9 twice within a frame: the bag closed and opened again before the old
// one went. The old one going leaves the new one open.
TEST_F(PackageTest, ABagOpenedAgainBeforeTheOldOneWentStays) {
  Package* old = Open();
  ASSERT_NE(old, nullptr);
  const uint32_t oldHandle = old->GetHandle();
  GUIFormManager::GetInstance()->ClosePackage();
  Package* next = Open();
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, old);
  const uint32_t nextHandle = next->GetHandle();
  for (int i = 0; i < 200 && RDWndBaseCL::FromHandle(oldHandle) != nullptr; ++i)
    RDGuiUpDatedataM();
  ASSERT_EQ(RDWndBaseCL::FromHandle(oldHandle), nullptr);
  EXPECT_EQ(Bag(), next);
  ASSERT_EQ(RDWndBaseCL::FromHandle(nextHandle), next);
  EXPECT_TRUE(next->IsAliveM());
}

} // namespace bag
