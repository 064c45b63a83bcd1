// The carried item: cancelled by a right press, used by a second click on
// its own cell, dropped outside the windows, drawn at the cursor; and the
// item store reading the mouse's record (its refresh, ChangeItem).
#include "MouseFixture.h"

#include "Core/Canvas/TestTexture.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "Game/Lua/LuaGameEvents.h"

namespace {

TEST_F(MouseTest, ARightPressCancelsTheCarryAndIsConsumed) {
  StartInGame();
  struct Case {
    int32_t pos;
    uint32_t needUpdate; // the cells show the item again
  } cases[] = {{30, 1}, {230, 1}, {100003, 0}};
  for (const Case& c : cases) {
    const ItemGUIDataCL item = OwnItem(200001, uint16_t(c.pos % 65536));
    ItemGUIDataCL carried(item);
    carried.Pos = c.pos;
    mouse->SetMouseGUIItemData(&carried);
    ASSERT_EQ(mouse->HasMouseItem(), 1);
    GameItemData::GetInstance()->UpdataItemToUI(); // flag clear
    seamCalls.clear();
    Send(Wnd::kMsgRButtonDown, 0, 500, 500);
    EXPECT_EQ(mouse->HasMouseItem(), 0) << c.pos;
    EXPECT_TRUE(seamCalls.empty()) << c.pos; // not the world's
    EXPECT_EQ(mouse->GetRButton(), 0);
    EXPECT_EQ(GameItemData::GetInstance()->GetNeedUpdate(), c.needUpdate) << c.pos;
    Send(Wnd::kMsgRButtonUp, 0, 500, 500);
  }
  // Nothing carried: the world has the press (the local player holds the
  // right button), and there is nothing to give up.
  RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf();
  ASSERT_TRUE(self);
  self->SetRightHeld(0);
  Send(Wnd::kMsgRButtonDown, 0, 500, 500);
  EXPECT_EQ(self->GetRightHeld(), 1);
  EXPECT_FALSE(mouse->ClearMouseItem());
  // A window gives the carried item up the same way.
  const ItemGUIDataCL item = OwnItem(200001, 30);
  mouse->SetMouseGUIItemData(&item);
  GameItemData::GetInstance()->UpdataItemToUI();
  EXPECT_TRUE(mouse->ClearMouseItem());
  EXPECT_EQ(mouse->HasMouseItem(), 0);
  EXPECT_EQ(GameItemData::GetInstance()->GetNeedUpdate(), 1u);
}

// The bag cell a potion was picked up from, under the cursor.
class DoubleClickTest : public MouseTest {
protected:
  void SetUp() override {
    MouseTest::SetUp();
    StartInGame();
    potion = OwnItem(200001, 30);
    cellRecord.Assign(potion);
    cell = new RDWnd2DItemCtrl("BagCell", RDGetDeskTop(), 0, 0, 100, 100, 0);
    cell->SetGUIData(&cellRecord);
    cell->SetDblClkUse(1);
    RDGuiUpDatedataM();
    Send(Wnd::kMsgMouseMove, 0, 110, 110);
    ASSERT_EQ(RDGetUIManager()->GetCurMouseInWndM(), cell);
    // The local player's use of the potion shows as its item event.
    SetLuaEventObserver([this](int event, const LuaEventValue*, int) { itemsUsed += event == LuaEvent::kItemUsed; });
  }
  void TearDown() override {
    SetLuaEventObserver(nullptr);
    MouseTest::TearDown();
  }

public: // the cases change them
  ItemGUIDataCL potion;
  ItemGUIDataCL cellRecord;
  RDWnd2DItemCtrl* cell = nullptr;
  int itemsUsed = 0;
};

TEST_F(DoubleClickTest, ASecondClickSoonAndCloseOnTheSameCellUsesThePotion) {
  struct Case {
    const char* what;
    uint32_t after;
    int32_t dx, dy;
    std::function<void(DoubleClickTest&)> change;
    bool used;
  } cases[] = {
      {"399 ms, 2 px", 399, 2, -2, {}, true},
      {"400 ms", 400, 0, 0, {}, false},
      {"at once", 0, 0, 0, {}, false},
      {"3 px", 100, 3, 0, {}, false},
      {"3 px down", 100, 0, 3, {}, false},
      {"a disabled cell", 100, 0, 0, [](DoubleClickTest& t) { t.cell->SetEnableM(false); }, false},
      {"a locked cell", 100, 0, 0, [](DoubleClickTest& t) { t.cellRecord.lock = 1; }, false},
      {"no double-click use", 100, 0, 0, [](DoubleClickTest& t) { t.cell->SetDblClkUse(0); }, false},
      {"another cell's record", 100, 0, 0, [](DoubleClickTest& t) { t.cellRecord.Pos = 31; }, false},
      {"a warehouse item", 100, 0, 0, [](DoubleClickTest& t) { t.potion.Pos = t.cellRecord.Pos = 230; }, false},
  };
  for (const Case& c : cases) {
    cell->SetEnableM(true);
    cell->SetDblClkUse(1);
    cellRecord.Assign(potion);
    cellRecord.lock = 0;
    const int32_t pos = potion.Pos;
    if (c.change)
      c.change(*this);
    mouse->SetCursorType(0);
    SetLogicClock(80000);
    mouse->SetMouseGUIItemData(&potion);
    EXPECT_EQ(mouse->GetPickX(), 110);
    SetLogicClock(80000 + c.after);
    itemsUsed = 0;
    GameItemData::GetInstance()->UpdataItemToUI();
    Send(Wnd::kMsgLButtonDown, Wnd::kMkLButton, 110 + c.dx, 110 + c.dy);
    EXPECT_EQ(itemsUsed, c.used ? 1 : 0) << c.what;
    EXPECT_EQ(mouse->HasMouseItem(), c.used ? 0 : 1) << c.what;
    if (c.used) {
      EXPECT_NE(GameItemData::GetInstance()->GetNeedUpdate(), 0u);
    }
    Send(Wnd::kMsgLButtonUp, 0, 110 + c.dx, 110 + c.dy);
    mouse->SetMouseGUIItemData(nullptr);
    potion.Pos = pos;
  }
}

TEST_F(MouseTest, OnlyABagItemDropsAndAnyOtherIsRefusedWithNothingSent) {
  StartInGame();
  struct Case {
    int32_t pos;
    size_t frames;     // 3:46 for an unbound bag item
    const char* boxed; // the refusal, or nothing
  } cases[] = {
      {30, 1, nullptr},
      {230, 0, "MessageBox 0 1 只有背包中的物品才能丢弃"},
      {5, 0, "MessageBox 0 1 只有背包中的物品才能丢弃"},
      {100003, 0, nullptr}, // a skill-bar cell is just let go
  };
  for (const Case& c : cases) {
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataCL item = OwnItem(200001, uint16_t(c.pos % 65536));
    item.Pos = c.pos;
    mouse->SetMouseGUIItemData(&item);
    net.frames.clear();
    screens.boxes.clear();
    // Let go over the world: the press was the world's, the release drops.
    Send(Wnd::kMsgLButtonDown, Wnd::kMkLButton, 500, 500);
    Send(Wnd::kMsgLButtonUp, 0, 500, 500);
    EXPECT_EQ(mouse->HasMouseItem(), 0) << c.pos;
    EXPECT_EQ(net.frames.size(), c.frames) << c.pos;
    EXPECT_EQ(screens.boxes, c.boxed ? std::vector<std::string>{c.boxed} : std::vector<std::string>{}) << c.pos;
  }
  EXPECT_EQ(mouse->DropMouseItem(), 0); // nothing carried
}

// A canvas that records the scale and serves icons of a given width.
class IconCanvas : public ShellCanvas {
public:
  class Icon : public TestTexture {
  public:
    explicit Icon(int32_t width) : width_(width) {}
    int32_t GetWidth() override { return width_; }

  private:
    int32_t width_;
  };
  IconCanvas() : ShellCanvas(1024, 768) {}
  RDSmartPtr<ITexture> GetTexture(uint32_t id) override {
    return id == 1001 ? RDSmartPtr<ITexture>(new Icon(32)) : RDSmartPtr<ITexture>();
  }
  void SetScaleEnabled(int32_t on) override { calls.push_back("ScaleOn " + std::to_string(on)); }
  void SetScale(float sx, float sy) override {
    char text[64];
    std::snprintf(text, sizeof text, "Scale %.4f %.4f", sx, sy);
    calls.push_back(text);
  }
};

TEST_F(MouseTest, TheCarriedIconIsDrawn38WideAndMoneyAsItsPicture) {
  StartInGame();
  IconCanvas icons;
  mouse->SetMousePos(100, 200);
  ItemGUIDataCL item = OwnItem(200001, 30);
  mouse->SetMouseGUIItemData(&item);
  mouse->DrawMouseItem(&icons);
  EXPECT_EQ(icons.calls, (std::vector<std::string>{"ScaleOn 1", "Scale 1.1875 1.1875", "Image 1001 81 181", "Flush",
                                                   "Scale 1.0000 1.0000", "ScaleOn 0"}));
  icons.calls.clear();
  mouse->SetMoneyOnMouse(1);
  mouse->DrawMouseItem(&icons);
  EXPECT_EQ(icons.calls, (std::vector<std::string>{"Image 1900710054 81 181", "Flush"}));
  // No texture for the icon: nothing.
  mouse->SetMoneyOnMouse(0);
  item.IconID = 1002;
  mouse->SetMouseGUIItemData(&item);
  icons.calls.clear();
  mouse->DrawMouseItem(&icons);
  EXPECT_TRUE(icons.calls.empty());
}

// The item store reads the mouse's own record: the carried item's bag and
// warehouse cells stay empty, and moving it (ChangeItem kind 0) empties
// the mouse.
TEST_F(MouseTest, TheItemStoreSeesTheCarriedRecord) {
  StartInGame();
  ItemGUIDataStore* slots = ItemGUIDataStore::GetInstance();
  for (int32_t pos : {30, 230}) {
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataCL item = OwnItem(200001, uint16_t(pos));
    OwnItem(200002, uint16_t(pos + 1));
    ItemGUIDataCL* cells = pos == 30 ? slots->GetPackageSlots() + (pos - 22) : slots->GetWareHouseSlots() + (pos - 222);
    mouse->SetMouseGUIItemData(&item);
    GameItemData::GetInstance()->SetNeedUpdate();
    GameItemData::GetInstance()->UpdataItemToUI();
    EXPECT_FALSE(cells[0].IsValid()) << pos;
    EXPECT_TRUE(cells[1].IsValid()) << pos;
    GameItemData::GetInstance()->ChangeItem(200002, 0, uint32_t(pos + 2));
    EXPECT_EQ(mouse->HasMouseItem(), 1) << pos; // another item moved
    GameItemData::GetInstance()->ChangeItem(200001, 0, uint32_t(pos + 3));
    EXPECT_EQ(mouse->HasMouseItem(), 0) << pos;
    GameItemData::GetInstance()->UpdataItemToUI();
    EXPECT_TRUE(cells[3].IsValid()) << pos;
  }
}

} // namespace
