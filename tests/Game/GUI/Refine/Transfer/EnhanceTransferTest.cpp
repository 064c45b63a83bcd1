// The refine transfer window: where the bag's right-clicked items go, what
// each cell takes, and the request's checks, confirmation and bytes.
#include "tests/Game/GUI/Refine/Transfer/TransferFixture.h"

#include "Game/GUI/Refine/EnhanceTransfer.h"

namespace {

// Item ids: three swords (template 6), armour of another sub-type (18),
// the low, middle and top stones and one of a wrong name, a potion.
constexpr uint64_t kSwordA = 940001, kSwordB = 940002, kSwordC = 940003, kArmour = 940004, kLowStone = 940005,
                   kMidStone = 940006, kTopStone = 940007, kFakeStone = 940008, kTonic = 940009;

// Slot and cell numbers mean the same in all tests here: 0 is the source equipment, 1 the stone
// and 2 the target. Each test starts with nine owned items at positions 22 to 30, and the expected
// request bytes name those positions.
class EnhanceTransfer : public refine::TransferTest {
protected:
  void SetUp() override {
    TransferTest::SetUp();
    Prepare("EnhanceTransfer", refine::kTransferScripts);
    // After the position come the count, the refine level and the attribute type, so sword A
    // starts at level 3 with attack and sword B at level 2 with defence. Sword C has no level and
    // counts as unrefined.
    Own(kSwordA, 6, 22, 1, 3, 1);
    Own(kSwordB, 6, 23, 1, 2, 2);
    Own(kSwordC, 6, 24);
    Own(kArmour, 18, 25, 1, 1);
    Own(kLowStone, 61, 26);
    Own(kMidStone, 62, 27);
    Own(kTopStone, 63, 28);
    Own(kFakeStone, 64, 29);
    Own(kTonic, 5, 30);
  }
  ::EnhanceTransfer* Window() {
    GUIFormManager::GetInstance()->ShowEnhanceTransfer();
    Frames(1);
    return GUIFormManager::GetInstance()->GetEnhanceTransfer();
  }
  // The slots' item ids.
  static std::vector<uint64_t> Held(::EnhanceTransfer* window) {
    // The result is in slot order, source, stone, target. An empty slot gives 0, so a vector
    // always has three entries and shows gaps too.
    std::vector<uint64_t> ids;
    for (int i = 0; i < 3; ++i)
      ids.push_back(window->Slot(i).IsValid() ? window->Slot(i).ItemGUID : 0);
    return ids;
  }
};

TEST_F(EnhanceTransfer, RightClickedItemsFindTheirSlots) {
  ::EnhanceTransfer* window = Window();
  ASSERT_NE(window, nullptr);
  // The price comes from GetEnhanceTransferGold in the fixture's scripts.
  EXPECT_EQ(Text(window, "Money"), "500");
  struct Case {
    uint64_t id;
    uint16_t templateId;
    std::vector<uint64_t> slots;
    const char* box;
  };
  // The rows share one window and each starts from the slots the row before left, so their order
  // matters. In the third row sword A leaves the source for the target and pushes sword B out,
  // giving {0, 0, A}.
  const Case cases[] = {
      {kSwordA, 6, {kSwordA, 0, 0}, ""},       // refined: the source
      {kSwordB, 6, {kSwordA, 0, kSwordB}, ""}, // the source taken: the target
      {kSwordA, 6, {0, 0, kSwordA}, ""},       // the source again: to the target
      {kSwordA, 6, {kSwordA, 0, 0}, ""},       // the target again: back
      {kSwordC, 6, {kSwordA, 0, kSwordC}, ""}, // unrefined: always the target
      {kSwordB, 6, {kSwordB, 0, kSwordC}, ""}, // both taken: the source replaced
      {kMidStone, 62, {kSwordB, kMidStone, kSwordC}, ""},
      {kFakeStone, 64, {kSwordB, kMidStone, kSwordC}, "精炼转移需要放入转神石。"},
      {kTonic, 5, {kSwordB, kMidStone, kSwordC}, ""}, // neither: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ItemGUIDataCL record = Record(c.id, c.templateId);
    // PutItem returns 1 for refused and ignored items as well, so only the slots and the box tell
    // what happened.
    EXPECT_EQ(window->PutItem(&record), 1);
    EXPECT_EQ(Held(window), c.slots);
    EXPECT_EQ(BoxText(), c.box);
    CloseBoxes();
  }
  std::list<uint64_t> held;
  window->GetItemGUID(held);
  EXPECT_EQ(held, (std::list<uint64_t>{kSwordB, kMidStone, kSwordC}));
}

TEST_F(EnhanceTransfer, EachCellTakesOnlyItsOwnItems) {
  ::EnhanceTransfer* window = Window();
  ASSERT_NE(window, nullptr);
  struct Case {
    int cell;
    uint64_t id;
    uint16_t templateId;
    const char* box;
    bool taken;
  };
  // A drop stays with its cell, unlike a right click. The refused rows come first, while the cells
  // are still empty, and the last three fill all of them for the steps after the loop.
  const Case cases[] = {
      {0, kSwordC, 6, "该物品没有精炼过，不能精炼转移。", false},
      {0, kTonic, 5, "该物品不能精炼转移。", false},
      {2, kLowStone, 61, "该物品不能精炼转移。", false},
      {1, kSwordA, 6, "", false}, // no stone: ignored
      {1, kFakeStone, 64, "精炼转移需要放入转神石。", false},
      {0, kSwordA, 6, "", true},
      {1, kLowStone, 61, "", true},
      {2, kSwordC, 6, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " on " + std::to_string(c.cell));
    DropOn(window, c.cell, Record(c.id, c.templateId));
    EXPECT_EQ(BoxText(), c.box);
    EXPECT_EQ(window->Slot(c.cell).IsValid() && window->Slot(c.cell).ItemGUID == c.id, c.taken);
    CloseBoxes();
  }
  // An empty mouse empties the cell; a stack used up empties its slot.
  DropOn(window, 2, ItemGUIDataCL());
  EXPECT_EQ(Held(window), (std::vector<uint64_t>{kSwordA, kLowStone, 0}));
  // The count is changed in the item data directly, and the refresh lets the window notice it. The
  // sword in slot 0 must survive that refresh.
  GameItemData::GetInstance()->GetItemInfoByID(kLowStone)->Count = 0;
  RefreshAll();
  EXPECT_EQ(Held(window), (std::vector<uint64_t>{kSwordA, 0, 0}));
}

TEST_F(EnhanceTransfer, TheRequestIsCheckedThenSentOrConfirmed) {
  ::EnhanceTransfer* window = Window();
  ASSERT_NE(window, nullptr);
  // What is missing, in order.
  for (const auto& [cell, id, templateId, box] : {std::tuple{0, kSwordA, uint16_t(6), "请放入要转移的装备。"},
                                                  std::tuple{1, kLowStone, uint16_t(61), "请放入转神石。"},
                                                  std::tuple{2, kSwordB, uint16_t(6), "请放入目标装备。"}}) {
    // The button is pressed before the drop, so each pass meets the one slot it then fills. After
    // the loop sword A is in the source slot, and the table below relies on it staying there.
    Press(window, "Transfer");
    EXPECT_EQ(BoxText(), box);
    CloseBoxes();
    DropOn(window, cell, Record(id, templateId));
  }
  struct Case {
    int sourceLevel;
    uint64_t target;
    uint16_t targetTemplate;
    int targetLevel;
    uint64_t stone;
    uint16_t stoneTemplate;
    uint64_t money;
    const char* box; // empty: sent at once
  };
  // The refusals sit on the limits: a low stone fails from level 4, a middle one at level 12, and
  // 499 coins are one short of the price. The last two rows show that a better stone than needed
  // is accepted.
  const Case cases[] = {
      {3, kArmour, 18, 0, kLowStone, 61, 500, "转移装备与目标装备类型不同，不可转移。"},
      {2, kSwordB, 6, 3, kLowStone, 61, 500, "你的目标装备精炼等级比转移装备的精炼等级高，不能转移。"},
      {4, kSwordB, 6, 0, kLowStone, 61, 500, "你所要转移的装备精炼等级为4，必须使用中级转神石。"},
      {12, kSwordB, 6, 0, kMidStone, 62, 500, "你所要转移的装备精炼等级为12，必须使用特级转神石。"},
      {12, kSwordB, 6, 0, kTopStone, 63, 499, "你的金币不足，不能进行精炼属性转移"},
      {4, kSwordB, 6, 0, kTopStone, 63, 500, ""},
      {3, kSwordB, 6, 0, kMidStone, 62, 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    SetRefine(kSwordA, uint8_t(c.sourceLevel), 1);
    SetRefine(c.target, uint8_t(c.targetLevel), 2);
    DropOn(window, 2, Record(c.target, c.targetTemplate));
    DropOn(window, 1, Record(c.stone, c.stoneTemplate));
    SetMoney(c.money, 0);
    Press(window, "Transfer");
    EXPECT_EQ(BoxText(), c.box);
    CloseBoxes();
    // Forms is read after every row, refused ones included, and an accepted row must add exactly
    // one request.
    const std::vector<std::string> sent = Forms();
    // Stone ids and positions both run in steps of one from the low stone, at 26. The top stone
    // gives 940007 - 940005 + 26 = 28.
    if (*c.box == '\0')
      EXPECT_EQ(sent, (std::vector<std::string>{"精炼转移表单 main 9:22 9:" + std::to_string(c.stone - kLowStone + 26) +
                                                " 9:23"}));
    else
      EXPECT_TRUE(sent.empty());
  }
  // An equal refined target asks first, naming both; Cancel sends nothing.
  SetRefine(kSwordA, 3, 1);
  // The last row left sword B, the middle stone and 500 coins in place, so only the target's level
  // changes, from 0 to 3.
  SetRefine(kSwordB, 3, 2);
  Press(window, "Transfer");
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(BoxText(),
            "你的目标装备属性为#COLORCOLOR_RED#[3级][防御]#COLOREND#，你确定将原始装备#COLORCOLOR_RED#[3级]"
            "[攻击]#COLOREND#转移至目标装备？转移后精炼属性将替换，原始装备消失。");
  Box()->OnCancelButton(EventDataD());
  Frames(1);
  EXPECT_TRUE(Forms().empty());
  // Cancel leaves the slots filled, so the same request can be made again and must ask again.
  Press(window, "Transfer");
  ASSERT_NE(Box(), nullptr);
  Box()->OnOkButton(EventDataD());
  Frames(1);
  EXPECT_EQ(Forms(), (std::vector<std::string>{"精炼转移表单 main 9:22 9:27 9:23"}));
}

TEST_F(EnhanceTransfer, TheNpcsFormClosesAwayFromTheNpcAndTheExFormStays) {
  for (const bool ex : {false, true}) {
    SCOPED_TRACE(ex);
    // The first pass ends far from the NPC, so the second has to step back before its form opens.
    Stand(11, 10);
    OpenForm(ex ? "精炼转移表单Ex" : "精炼转移表单");
    ASSERT_NE(GUIFormManager::GetInstance()->GetEnhanceTransfer(), nullptr);
    Stand(30, 30);
    Frames(2);
    // The window must be gone for the plain form and still there for the Ex form.
    EXPECT_EQ(GUIFormManager::GetInstance()->GetEnhanceTransfer() != nullptr, ex);
    // In the first pass the window has already closed itself, so this call must also cope with no
    // window.
    GUIFormManager::GetInstance()->CloseEnhanceTransfer();
    Frames(2);
  }
}

} // namespace
