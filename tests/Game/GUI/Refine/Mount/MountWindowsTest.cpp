// The mount consecration window and the window that undoes it: what goes
// into their cells (dropped, clicked in from the mouse or handed over from
// the bag), the price against the player's gold, the requests on the wire
// and their refusals, the question before a second consecration, and the
// server's answers (3:242 and the success form 3:30) received through the
// game's protocol router.
#include "tests/Game/GUI/Items/Storage/StorageFixture.h"

#include "Core/Util/LogicClock.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Refine/HorseIdentify.h"
#include "Game/GUI/Refine/HorseRestore.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "tests/Game/GameToServer/WireBytes.h"

namespace {

// Templates of the item window fixture: 36 a mount, 37 a consecrated one,
// 13 a consecration seal, 14 and 38 restore pills of Types 4 and 5, 5 a
// potion.
constexpr uint16_t kMountT = 36, kHolyMountT = 37, kSealT = 13, kPillT = 14, kPill5T = 38, kPotionT = 5;
constexpr uint64_t kMount = 930001, kHolyMount = 930002, kSeal = 930003, kPill = 930004, kPill5 = 930005,
                   kPotion = 930006;

class MountWindowTest : public storage::StorageTest {
protected:
  void SetUp() override {
    StorageTest::SetUp();
    for (const char* layout : {"HorseIdentify", "HorseRestore"})
      solid_.SizeWindowPictures(layout);
    Run("function GetHorseIdentifyGold() return 500 end\n"
        "function GetHorseRestoreGold() return 300 end\n");
    SetMoney(1000, 0);
  }

  static void Receive(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  // The server's form (3:30) and its answer to a form request (3:242).
  static void Form(const std::string& name, const std::string& data = "") {
    WireBytes w = WireBytes().header(3, 30).str(name).u16(data.size());
    for (char c : data)
      w.u8(uint8_t(c));
    Receive(w);
    Frames(1);
  }
  static void Answer(const std::string& name, const std::string& result) {
    Receive(WireBytes().header(3, 242).str(name).str(result));
  }

  static ::HorseIdentify* Identify() { return GUIFormManager::GetInstance()->GetHorseIdentify(); }
  static ::HorseRestore* Restore() { return GUIFormManager::GetInstance()->GetHorseRestore(); }

  // A bag record of an item, dropped on slot `slot`.
  static void MoveIn(HorseWindowBase* window, uint64_t id, uint16_t templateId, int slot) {
    ItemGUIDataCL record;
    record.ItemGUID = id;
    record.ObjID = templateId;
    record.Kind = 1;
    record.AuxCode = int16_t(slot);
    window->Item_MoveIn(&record);
  }
  // The newest live box of that name (a name a closing box still holds
  // gets a suffix).
  static MessageBoxCL* BoxNamed(const std::string& name) {
    MessageBoxCL* found = nullptr;
    for (int n = 1; n < 10; ++n) {
      const std::string each = n == 1 ? name : name + "_" + std::to_string(n);
      if (auto* box = dynamic_cast<MessageBoxCL*>(RDGetDeskTop()->FindChildM(each)); box != nullptr && box->IsAliveM())
        found = box;
    }
    return found;
  }
  static std::string IdentifyBox() {
    MessageBoxCL* box = BoxNamed(::HorseIdentify::kBoxName);
    return box != nullptr ? box->GetMessageText() : "";
  }
  static std::string PlainBox() {
    MessageBoxCL* box = BoxNamed("MessageBox");
    return box != nullptr ? box->GetMessageText() : "";
  }
  static void CloseBoxes() {
    for (const char* name : {::HorseIdentify::kBoxName, "MessageBox"})
      while (MessageBoxCL* box = BoxNamed(name))
        box->CloseM();
    Frames(1);
  }
  static uint32_t PriceColour(RDWndBaseCL* window) {
    RDWndBaseCL* price = window->TryFindChildM("Price");
    return price != nullptr ? price->GetTextColorM() : 0;
  }
  // The bag's record of cell n, as a right click hands it over.
  ItemGUIDataCL BagRecord(int32_t cell) {
    Refresh();
    return ItemGUIDataCL(Record(cell));
  }
};

class HorseIdentifyTest : public MountWindowTest {
protected:
  ::HorseIdentify* Open() {
    Form("开光表单");
    return Identify();
  }
};

class HorseRestoreTest : public MountWindowTest {
protected:
  ::HorseRestore* Open() {
    Form("归元表单");
    return Restore();
  }
};

TEST_F(HorseIdentifyTest, DropsTakeMountsAndSealsAndRefuseTheRest) {
  Put(kMount, kMountT, 0);
  Put(kHolyMount, kHolyMountT, 1);
  Put(kSeal, kSealT, 2, 7);
  Put(kPill, kPillT, 3);
  Put(kPotion, kPotionT, 4);
  ::HorseIdentify* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetKind(), 10);
  struct Case {
    uint64_t id;
    uint16_t templateId;
    int slot;
    const char* refusal;   // empty: taken or ignored silently
    uint64_t slot0, slot1; // what the slots hold afterwards
    bool consecrated;
  };
  const Case cases[] = {
      {kSeal, kSealT, 0, "请放入坐骑！", 0, 0, false},
      {kMount, kMountT, 1, "", 0, 0, false},
      {kMount, kMountT, 0, "", kMount, 0, false},
      {kPotion, kPotionT, 0, "", kMount, 0, false}, // a mount lies there: no box
      {kHolyMount, kHolyMountT, 0, "", kHolyMount, 0, true},
      {kPill, kPillT, 1, "", kHolyMount, 0, true},
      {kSeal, kSealT, 1, "", kHolyMount, kSeal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " to " + std::to_string(c.slot));
    MoveIn(window, c.id, c.templateId, c.slot);
    EXPECT_EQ(IdentifyBox(), c.refusal);
    EXPECT_EQ(window->Slot(0).ItemGUID, c.slot0);
    EXPECT_EQ(window->Slot(1).ItemGUID, c.slot1);
    EXPECT_EQ(window->PendingItemId(), c.slot0);
    EXPECT_EQ(window->Consecrated(), c.consecrated);
    CloseBoxes();
  }
  EXPECT_EQ(window->Slot(1).Count, 7u);
  std::list<uint64_t> held;
  window->GetItemGUID(held);
  EXPECT_EQ(held, (std::list<uint64_t>{kHolyMount, kSeal}));
  // An empty mouse on the seal's cell empties it; the mount's cell takes
  // the mount the mouse carries and puts it down; a right click empties.
  ClickCell(window, "Item1");
  EXPECT_FALSE(window->Slot(1).IsValid());
  Carried() = BagRecord(0);
  ClickCell(window, "Item0");
  EXPECT_EQ(window->Slot(0).ItemGUID, kMount);
  EXPECT_FALSE(window->Consecrated());
  EXPECT_FALSE(Carried().IsValid());
  ClickCell(window, "Item0", 1006);
  EXPECT_FALSE(window->Slot(0).IsValid());
  EXPECT_EQ(window->PendingItemId(), 0u);
  // The bag's right click: a seal goes to slot 1, a mount to slot 0.
  for (const int32_t cell : {2, 0}) {
    ItemGUIDataCL record = BagRecord(cell);
    EXPECT_EQ(window->PutItem(&record), 1);
  }
  EXPECT_EQ(window->Slot(0).ItemGUID, kMount);
  EXPECT_EQ(window->Slot(1).ItemGUID, kSeal);
  EXPECT_TRUE(Forms().empty());
}

TEST_F(HorseIdentifyTest, ThePriceShowsInTheColourOfThePlayersGold) {
  Put(kMount, kMountT, 0);
  Put(kSeal, kSealT, 2, 3);
  ::HorseIdentify* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window, "Price"), "0");
  EXPECT_EQ(PriceColour(window), 0xFFFFFFFFu);
  MoveIn(window, kMount, kMountT, 0);
  MoveIn(window, kSeal, kSealT, 1);
  struct Case {
    uint64_t money;
    uint32_t colour;
  };
  for (const Case& c : {Case{499, 0xFFFF0000u}, Case{500, 0xFF00FF00u}, Case{1ull << 40, 0xFF00FF00u}}) {
    SCOPED_TRACE(c.money);
    SetMoney(c.money, 0);
    window->UpdataProperty();
    EXPECT_EQ(Text(window, "Price"), "500 金币");
    EXPECT_EQ(PriceColour(window), c.colour);
  }
  // A refresh follows the stores: the seal's count, then the items gone.
  GameItemData::GetInstance()->ChangeItem(kSeal, 1, 2);
  window->UpdataProperty();
  EXPECT_EQ(window->Slot(1).Count, 2u);
  GameItemData::GetInstance()->OnReciveDelItem(kMount);
  GameItemData::GetInstance()->ChangeItem(kSeal, 1, 0);
  window->UpdataProperty();
  EXPECT_FALSE(window->Slot(0).IsValid());
  EXPECT_FALSE(window->Slot(1).IsValid());
  EXPECT_EQ(window->PendingItemId(), 0u);
  EXPECT_EQ(Text(window, "Price"), "0");
  EXPECT_EQ(PriceColour(window), 0xFFFFFFFFu);
}

TEST_F(HorseIdentifyTest, ARequestIsCheckedThenSent) {
  Put(kMount, kMountT, 0);
  Put(kSeal, kSealT, 2, 3);
  ::HorseIdentify* window = Open();
  ASSERT_NE(window, nullptr);
  SetMoney(499, 0);
  const auto press = [&](const char* refusal) {
    Press(window, "Identify");
    EXPECT_EQ(IdentifyBox(), refusal);
    CloseBoxes();
  };
  press("请放入坐骑。");
  MoveIn(window, kMount, kMountT, 0);
  press("请放入开光印。");
  MoveIn(window, kSeal, kSealT, 1);
  press("金币不够。");
  EXPECT_TRUE(Forms().empty());
  SetMoney(500, 0);
  press("");
  EXPECT_EQ(Forms(), std::vector<std::string>{"开光表单 main 9:22 9:24"});
  EXPECT_FALSE(Enabled(window, "Identify"));
  // An item that left the stores since it was put in: its slot emptied and
  // asked for again, nothing sent.
  window->EnableButton(true);
  GameItemData::GetInstance()->OnReciveDelItem(kSeal);
  press("请放入开光印。");
  EXPECT_FALSE(window->Slot(1).IsValid());
  Put(kSeal, kSealT, 3);
  MoveIn(window, kSeal, kSealT, 1);
  GameItemData::GetInstance()->OnReciveDelItem(kMount);
  press("请放入坐骑。");
  EXPECT_FALSE(window->Slot(0).IsValid());
  EXPECT_TRUE(Forms().empty());
  EXPECT_TRUE(Enabled(window, "Identify"));
}

TEST_F(HorseIdentifyTest, AConsecratedMountAsksBeforeItIsConsecratedAgain) {
  Put(kHolyMount, kHolyMountT, 0);
  Put(kSeal, kSealT, 2, 3);
  ::HorseIdentify* window = Open();
  ASSERT_NE(window, nullptr);
  MoveIn(window, kHolyMount, kHolyMountT, 0);
  MoveIn(window, kSeal, kSealT, 1);
  const auto ask = [&]() -> MessageBoxCL* {
    Press(window, "Identify");
    MessageBoxCL* box = BoxNamed(::HorseIdentify::kBoxName);
    EXPECT_NE(box, nullptr);
    if (box != nullptr) {
      EXPECT_EQ(box->GetMessageText(), "此坐骑已开光，是否再次开光？");
      EXPECT_EQ(box->GetButtonStyle(), MessageBoxCL::kOkCancel);
    }
    return box;
  };
  MessageBoxCL* box = ask();
  ASSERT_NE(box, nullptr);
  box->OnCancelButton(EventDataD());
  Frames(1);
  EXPECT_TRUE(Forms().empty());
  box = ask();
  ASSERT_NE(box, nullptr);
  box->OnOkButton(EventDataD());
  Frames(1);
  EXPECT_EQ(Forms(), std::vector<std::string>{"开光表单 main2 9:22 9:24"});
  EXPECT_FALSE(Enabled(window, "Identify"));
  // The seal used up while the box was open: a refresh, nothing sent.
  window->EnableButton(true);
  box = ask();
  ASSERT_NE(box, nullptr);
  GameItemData::GetInstance()->OnReciveDelItem(kSeal);
  box->OnOkButton(EventDataD());
  Frames(1);
  EXPECT_TRUE(Forms().empty());
  EXPECT_FALSE(window->Slot(1).IsValid());
  EXPECT_TRUE(Enabled(window, "Identify"));
  // Answered after the window closed: nothing.
  Put(kSeal, kSealT, 3);
  MoveIn(window, kSeal, kSealT, 1);
  box = ask();
  ASSERT_NE(box, nullptr);
  GUIFormManager::GetInstance()->CloseHorseIdentify();
  Frames(2);
  ASSERT_EQ(Identify(), nullptr);
  box->OnOkButton(EventDataD());
  Frames(1);
  EXPECT_TRUE(Forms().empty());
}

TEST_F(HorseIdentifyTest, TheAnswerPlaysUntilTheButtonComesBackAndTheSuccessPutsTheMountBack) {
  Put(kMount, kMountT, 0);
  Put(kSeal, kSealT, 2, 3);
  ::HorseIdentify* window = Open();
  ASSERT_NE(window, nullptr);
  for (const auto& [result, shown, hidden] : {std::tuple{"", "TX1", "TX0"}, std::tuple{"开光失败", "TX0", "TX1"}}) {
    SCOPED_TRACE(result);
    window->EnableButton(false);
    Answer("开光表单", result);
    EXPECT_TRUE(Shown(window, shown));
    EXPECT_FALSE(Shown(window, hidden));
    EXPECT_FALSE(Enabled(window, "Identify"));
    // The animation steps as it is drawn.
    for (int ms = 0; ms < 5000 && !Enabled(window, "Identify"); ms += 17) {
      SetLogicClock(GetLogicClock() + 17);
      Frames(1);
      solid_.Clear();
      RDGuiRender(&solid_);
    }
    EXPECT_TRUE(Enabled(window, "Identify"));
    EXPECT_FALSE(Shown(window, shown));
  }
  // Another form's answer plays nothing.
  Answer("精炼改变表单", "");
  EXPECT_FALSE(Shown(window, "TX1"));

  // The server consecrated the mount: it lies in bag cell 0 as another
  // item. Sites outside the bag change nothing; a cell holding anything
  // else empties the slot.
  MoveIn(window, kMount, kMountT, 0);
  MoveIn(window, kSeal, kSealT, 1);
  GameItemData::GetInstance()->OnReciveDelItem(kMount);
  Put(kHolyMount, kHolyMountT, 0);
  Put(kPotion, kPotionT, 5);
  struct Case {
    const char* data;
    uint64_t slot0;
    bool consecrated;
  };
  const Case cases[] = {{"21", kMount, false}, {"222", kMount, false}, {"22", kHolyMount, true}, {"27", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    Form("开光成功表单", c.data);
    EXPECT_EQ(window->Slot(0).ItemGUID, c.slot0);
    EXPECT_EQ(window->Consecrated(), c.consecrated);
    if (c.slot0 == kHolyMount) {
      // The next press asks first.
      Press(window, "Identify");
      EXPECT_EQ(IdentifyBox(), "此坐骑已开光，是否再次开光？");
      CloseBoxes();
    }
  }
  EXPECT_TRUE(Forms().empty());
  // After the window closed the answers reach nothing.
  GUIFormManager::GetInstance()->CloseHorseIdentify();
  Frames(2);
  Answer("开光表单", "");
  Form("开光成功表单", "22");
  EXPECT_EQ(Identify(), nullptr);
}

TEST_F(HorseRestoreTest, OnlyAConsecratedMountAndAPillOfEitherTypeGoIn) {
  Put(kMount, kMountT, 0);
  Put(kHolyMount, kHolyMountT, 1);
  Put(kSeal, kSealT, 2);
  Put(kPill, kPillT, 3, 4);
  Put(kPill5, kPill5T, 4, 5);
  ::HorseRestore* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetKind(), 11);
  EXPECT_EQ(Text(window, "Price"), "0");
  struct Case {
    uint64_t id;
    uint16_t templateId;
    int slot;
    const char* refusal;
    uint64_t slot0, slot1;
  };
  const Case cases[] = {
      {kMount, kMountT, 0, "请放入已开光坐骑！", 0, 0}, {kHolyMount, kHolyMountT, 0, "", kHolyMount, 0},
      {kMount, kMountT, 0, "", kHolyMount, 0},          {kSeal, kSealT, 1, "", kHolyMount, 0},
      {kPill, kPillT, 1, "", kHolyMount, kPill},        {kPill5, kPill5T, 1, "", kHolyMount, kPill5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " to " + std::to_string(c.slot));
    MoveIn(window, c.id, c.templateId, c.slot);
    EXPECT_EQ(PlainBox(), c.refusal);
    EXPECT_EQ(window->Slot(0).ItemGUID, c.slot0);
    EXPECT_EQ(window->Slot(1).ItemGUID, c.slot1);
    CloseBoxes();
  }
  EXPECT_EQ(Text(window, "Price"), "300");
  EXPECT_EQ(PriceColour(window), 0xFF00FF00u);
  // The bag's right click takes the same road as the drop: both pills reach
  // slot 1, whatever their Type.
  for (const auto& [cell, id] : {std::pair{3, kPill}, std::pair{4, kPill5}}) {
    ItemGUIDataCL record = BagRecord(cell);
    EXPECT_EQ(window->PutItem(&record), 1);
    EXPECT_EQ(window->Slot(1).ItemGUID, id);
  }
  EXPECT_TRUE(Forms().empty());
}

TEST_F(HorseRestoreTest, ARequestIsCheckedThenSentAndAnItemGoneIsAskedFor) {
  Put(kHolyMount, kHolyMountT, 0);
  Put(kPill5, kPill5T, 1, 5);
  ::HorseRestore* window = Open();
  ASSERT_NE(window, nullptr);
  SetMoney(299, 0);
  const auto press = [&](const char* refusal) {
    Press(window, "Restore");
    EXPECT_EQ(PlainBox(), refusal);
    CloseBoxes();
  };
  press("请放入开光的坐骑。");
  MoveIn(window, kHolyMount, kHolyMountT, 0);
  press("请放入归元丹。");
  MoveIn(window, kPill5, kPill5T, 1);
  press("金币不够。");
  EXPECT_EQ(PriceColour(window), 0xFFFF0000u);
  EXPECT_TRUE(Forms().empty());
  SetMoney(300, 0);
  press("");
  EXPECT_EQ(Forms(), std::vector<std::string>{"归元表单 main 9:22 9:23"});
  EXPECT_TRUE(Enabled(window, "Restore"));
  // The pill used up, then the mount gone: each slot emptied and asked for
  // again, nothing sent.
  GameItemData::GetInstance()->OnReciveDelItem(kPill5);
  press("请放入归元丹。");
  EXPECT_FALSE(window->Slot(1).IsValid());
  Put(kPill5, kPill5T, 1, 4);
  MoveIn(window, kPill5, kPill5T, 1);
  GameItemData::GetInstance()->OnReciveDelItem(kHolyMount);
  press("请放入开光的坐骑。");
  EXPECT_FALSE(window->Slot(0).IsValid());
  EXPECT_TRUE(Forms().empty());
}

TEST_F(MountWindowTest, TheNpcFormsCloseAwayFromTheNpcAndTheExFormStays) {
  struct Case {
    const char* form;
    bool staysAway;
  };
  for (const Case& c : {Case{"开光表单", false}, Case{"开光表单Ex", true}, Case{"归元表单", false}}) {
    SCOPED_TRACE(c.form);
    Stand(18, 10); // 8 cells: still near
    Form(c.form);
    const auto open = [] { return Identify() != nullptr || Restore() != nullptr; };
    ASSERT_TRUE(open());
    Frames(2);
    EXPECT_TRUE(open());
    Stand(19, 10);
    Frames(2);
    EXPECT_EQ(open(), c.staysAway);
    GUIFormManager::GetInstance()->CloseHorseIdentify();
    Frames(2);
  }
}

} // namespace
