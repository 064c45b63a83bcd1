// The refine attribute change window: where dropped items go, the
// request's checks (the essence's grade by its name), the confirmation and
// the bytes, the server's answer, the button's enabling and the hot key.
#include "tests/Game/GUI/Refine/Transfer/TransferFixture.h"

#include "Game/GUI/Refine/EnhanceChange.h"
#include "Game/Input/HotKeyManager.h"

namespace {

// Item ids: a sword of level 7 with the attack attribute (template 6), an
// unrefined sword, a ring without a rule (8), pearls (15), a potion (5),
// the middle, high and top essences (65 to 67) and the one whose key name
// is the high grade's but whose name is no grade's (68).
constexpr uint64_t kBlade = 950001, kPlainBlade = 950002, kBand = 950003, kPearlStack = 950004, kDraught = 950005,
                   kMidEssence = 950006, kHighEssence = 950007, kTopEssence = 950008, kOddEssence = 950009;

class EnhanceChange : public refine::TransferTest {
protected:
  void SetUp() override {
    TransferTest::SetUp();
    Prepare("EnhanceChange", refine::kTransferScripts);
    Own(kBlade, 6, 22, 1, 7, 1);
    Own(kPlainBlade, 6, 23);
    Own(kBand, 8, 24, 1, 2);
    Own(kPearlStack, 15, 25, 5);
    Own(kDraught, 5, 26);
    Own(kMidEssence, 65, 27, 3);
    Own(kHighEssence, 66, 28, 3);
    Own(kTopEssence, 67, 29, 3);
    Own(kOddEssence, 68, 30, 3);
  }
  static ::EnhanceChange* Current() { return GUIFormManager::GetInstance()->GetEnhanceChange(); }
  ::EnhanceChange* Window() {
    GUIFormManager::GetInstance()->ShowEnhanceChange();
    Frames(1);
    return Current();
  }
  static uint64_t Held(::EnhanceChange* window, int slot) {
    return window->Slot(slot).IsValid() ? window->Slot(slot).ItemGUID : 0;
  }
};

TEST_F(EnhanceChange, ADropGoesToTheSlotOfItsKind) {
  ::EnhanceChange* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window, "Money"), "300");
  EXPECT_EQ(Rows(window, "EnhanceType"), (std::vector<std::string>{"请选择", "攻击", "防御", "生命"}));
  struct Case {
    int cell;
    uint64_t id;
    uint16_t templateId;
    const char* box;
    uint64_t equipment, essence; // the slots after
  };
  const Case cases[] = {
      {0, kHighEssence, 66, "", 0, kHighEssence}, // a material on the equipment's cell
      {1, kBlade, 6, "", kBlade, kHighEssence},   // an equipment on the essence's cell
      {0, kPearlStack, 15, "精炼属性修改需要放入灵元精粹。", kBlade, kHighEssence},
      {0, kBand, 8, "该装备不能修改精炼属性。", kBlade, kHighEssence},
      {0, kPlainBlade, 6, "你的装备未精炼，不能改变属性。", kBlade, kHighEssence},
      {1, kDraught, 5, "该物品不能修改精炼属性。", kBlade, kHighEssence},
      {1, kOddEssence, 68, "", kBlade, kOddEssence}, // its key name passes here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " on " + std::to_string(c.cell));
    DropOn(window, c.cell, Record(c.id, c.templateId));
    EXPECT_EQ(BoxText(), c.box);
    EXPECT_EQ(Held(window, 0), c.equipment);
    EXPECT_EQ(Held(window, 1), c.essence);
    CloseBoxes();
  }
  // The sword's rule, and the full list again once it is taken out.
  EXPECT_EQ(Rows(window, "EnhanceType"), (std::vector<std::string>{"请选择", "攻击", "防御"}));
  DropOn(window, 0, ItemGUIDataCL());
  EXPECT_EQ(Held(window, 0), 0u);
  EXPECT_EQ(Rows(window, "EnhanceType"), (std::vector<std::string>{"请选择", "攻击", "防御", "生命"}));
  // A right-clicked bag item follows its kind too.
  ItemGUIDataCL record = Record(kBlade, 6);
  EXPECT_EQ(window->PutItem(&record), 1);
  EXPECT_EQ(Held(window, 0), kBlade);
}

TEST_F(EnhanceChange, TheRequestIsCheckedAndAlwaysConfirmed) {
  ::EnhanceChange* window = Window();
  ASSERT_NE(window, nullptr);
  Press(window, "ChangeBtn");
  EXPECT_EQ(BoxText(), "请放入要修改精炼属性的装备。");
  CloseBoxes();
  DropOn(window, 0, Record(kBlade, 6));
  Press(window, "ChangeBtn");
  EXPECT_EQ(BoxText(), "请放入灵元精粹。");
  CloseBoxes();
  struct Case {
    uint64_t essence;
    uint16_t templateId;
    uint64_t money;
    int row; // of "请选择", "攻击" (the sword's own), "防御"
    const char* box;
  };
  const Case cases[] = {
      {kHighEssence, 66, 299, 2, "金币不足，无法改变属性"},
      {kHighEssence, 66, 300, 0, "请选择需要精炼的属性。"},
      {kHighEssence, 66, 300, 1, "你修改的属性和原有属性相同，毋须修改。"},
      {kMidEssence, 65, 300, 2, "放入的灵元精粹不正常，7级精炼需要高级灵元精粹。"},
      {kOddEssence, 68, 300, 2, "放入的灵元精粹不正常，7级精炼需要高级灵元精粹。"},
      {kTopEssence, 67, 300, 2,
       "你确定要将精炼属性#COLORCOLOR_RED#[攻击]#COLOREND#修改为#COLORCOLOR_RED#[防御]#COLOREND#吗？"},
      {kHighEssence, 66, 300, 2,
       "你确定要将精炼属性#COLORCOLOR_RED#[攻击]#COLOREND#修改为#COLORCOLOR_RED#[防御]#COLOREND#吗？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    DropOn(window, 1, Record(c.essence, c.templateId));
    SetMoney(c.money, 0);
    Choose(window, "EnhanceType", c.row);
    Press(window, "ChangeBtn");
    EXPECT_EQ(BoxText(), c.box);
    CloseBoxes();
  }
  EXPECT_TRUE(Forms().empty()) << "nothing without an answer";
  // An unrefined sword is refused at the request as well.
  SetRefine(kBlade, 0);
  Press(window, "ChangeBtn");
  EXPECT_EQ(BoxText(), "你的装备未精炼，不能改变属性。");
  CloseBoxes();
  SetRefine(kBlade, 7, 1);
  // Cancel sends nothing; OK sends and holds the button until the next
  // frame.
  Press(window, "ChangeBtn");
  ASSERT_NE(Box(), nullptr);
  Box()->OnCancelButton(EventDataD());
  EXPECT_TRUE(Forms().empty());
  Frames(1);
  Press(window, "ChangeBtn");
  ASSERT_NE(Box(), nullptr);
  Box()->OnOkButton(EventDataD());
  EXPECT_EQ(Forms(), (std::vector<std::string>{"精炼改变表单 main 9:22 9:28 9:2"}));
  EXPECT_FALSE(Enabled(window, "ChangeBtn"));
  Frames(1);
  EXPECT_TRUE(Enabled(window, "ChangeBtn"));
}

TEST_F(EnhanceChange, TheServersAnswerShowsTheResultForASecond) {
  OpenForm("精炼改变表单Ex");
  ::EnhanceChange* window = Current();
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* form;
    const char* result;
    bool ok, fail;
  };
  const Case cases[] = {
      {"精炼改变表单", "", true, false},
      {"精炼改变表单", "失败", false, true},
      {"开光表单", "", false, false}, // another form's answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + c.result);
    Answer(c.form, c.result);
    EXPECT_EQ(Shown(window, "EnhanceOK"), c.ok);
    EXPECT_EQ(Shown(window, "EnhanceFail"), c.fail);
    // The button stays as it is while a result shows, and comes back
    // after it.
    window->EnableButton(false);
    Frames(1);
    EXPECT_EQ(Enabled(window, "ChangeBtn"), !c.ok && !c.fail);
    Advance(1100);
    EXPECT_TRUE(Enabled(window, "ChangeBtn"));
    EXPECT_FALSE(Shown(window, "EnhanceOK"));
    EXPECT_FALSE(Shown(window, "EnhanceFail"));
  }
  // The "Ex" form's window stays away from the NPC.
  Stand(30, 30);
  Frames(2);
  EXPECT_NE(Current(), nullptr);
}

TEST_F(EnhanceChange, TheDevelopersHotKeyOpensAndClosesIt) {
  HotKeyManager* keys = HotKeyManager::GetInstance();
  ASSERT_TRUE(keys->SetBindingKey("精炼修改", "CTRL + R", ""));
  const auto combination = keys->TextToCombination("CTRL + R");
  keys->Dispatch(1, combination, 1, 0);
  Frames(1);
  EXPECT_NE(Current(), nullptr);
  keys->Dispatch(1, combination, 1, 0);
  Frames(2);
  EXPECT_EQ(Current(), nullptr);
}

} // namespace
