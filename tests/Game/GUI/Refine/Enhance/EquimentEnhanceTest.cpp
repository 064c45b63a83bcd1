// The refine window: what goes into its cells, the checks before a request
// against the scripts' costs, the request on the wire, the confirmation when
// the attribute changes, the result shown from the item update, and
// automatic refining on the window's timers. The refine rules it shares
// with the family are read from a script fixture.
#include "tests/Game/GUI/Refine/Enhance/EnhanceFixture.h"

#include "Game/GUI/Refine/EquimentEnhance.h"

namespace {

// Item ids: the sword (template 6: Type 1, SubType 3), a ring (8, SubType 5:
// no rule), pearls (15: Type 4, SubType 10), more pearls, a potion (5).
constexpr uint64_t kSword = 920001, kRing = 920002, kPearls = 920003, kMorePearls = 920004, kPotion = 920005;

// Five levels; pearls 2 + level, gold 100 × (level + 1); sub-type 3 takes
// "攻击" and "防御" (the empty name ends its list), no rule for 5.
constexpr const char* kRefineScripts = R"(
EnhanceTypeStr = {{"攻击", 1}, {"防御", 2}, {"生命", 3}}
ItemCanEnhanceTypes = {{3, {"攻击", "防御", "", "生命"}}}
EquipmentEnhanceParam = {1, 2, 3, 4, 5}
function GetEquipmentEnhanceStoneByLevel(level) return 2 + level end
function GetEquipmentEnhanceGoldByLevel(level) return 100 * (level + 1) end
)";

class EquimentEnhanceTest : public refine::EnhanceTest {
protected:
  void SetUp() override {
    EnhanceTest::SetUp();
    Prepare("EquimentEnhance", kRefineScripts);
  }
  static ::EquimentEnhance* Refine() { return GUIFormManager::GetInstance()->GetEquimentEnhance(); }
  ::EquimentEnhance* Open() {
    GUIFormManager::GetInstance()->ShowEquimentEnhance();
    Frames(1);
    return Refine();
  }
};

TEST_F(EquimentEnhanceTest, DropsGoWhereTheyBelongOrAreRefused) {
  Own(kSword, 6, 22);
  Own(kRing, 8, 23);
  Own(kPearls, 15, 24, 9);
  Own(kPotion, 5, 25);
  Own(kMorePearls, 6, 26, 1, 5); // a sword at the last level
  ::EquimentEnhance* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->MaxLevel(), 5);
  EXPECT_EQ(Rows(window, "EnhanceLevel"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(Rows(window, "EnhanceType"), (std::vector<std::string>{"请选择", "攻击", "防御", "生命"}));
  struct Case {
    uint64_t id;
    uint16_t templateId;
    int slot;
    const char* refusal; // empty: taken or ignored silently
    bool taken;
  };
  const Case cases[] = {
      {kPearls, 15, 0, "该物品不能精炼。", false},
      {kMorePearls, 6, 0, "已经达到最大精炼等级。", false},
      {kRing, 8, 0, "该装备不能精炼。", false},
      {kSword, 6, 1, "", false},
      {kPotion, 5, 1, "", false},
      {kSword, 6, 0, "", true},
      {kPearls, 15, 1, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " to " + std::to_string(c.slot));
    MoveIn(window, c.id, c.templateId, c.slot);
    EXPECT_EQ(BoxText(), c.refusal);
    EXPECT_EQ(window->Slot(c.slot).IsValid() && window->Slot(c.slot).ItemGUID == c.id, c.taken);
    CloseBoxes();
  }
  // The sword's rule: its names up to the empty one; the costs of level 0.
  EXPECT_EQ(Rows(window, "EnhanceType"), (std::vector<std::string>{"请选择", "攻击", "防御"}));
  EXPECT_EQ(Text(window, "PearNum"), "2");
  EXPECT_EQ(Text(window, "Money"), "100");
  EXPECT_EQ(window->Slot(1).Count, 9u);
  // The bag locks both; an empty mouse on the sword's cell empties it and
  // its list.
  std::list<uint64_t> held;
  window->GetItemGUID(held);
  EXPECT_EQ(held, (std::list<uint64_t>{kSword, kPearls}));
  // A right click empties the cell clicked, not the first.
  ClickCell(window, "Item1", 1006);
  EXPECT_FALSE(window->Slot(1).IsValid());
  EXPECT_TRUE(window->Slot(0).IsValid());
  MoveIn(window, 0, 0, 0);
  EXPECT_FALSE(window->Slot(0).IsValid());
  EXPECT_EQ(Rows(window, "EnhanceType"), (std::vector<std::string>{"请选择", "攻击", "防御", "生命"}));
  EXPECT_EQ(Text(window, "PearNum"), "0");
}

// Each cell hands the window its own number: pearls let go over the pearl
// cell land there, the sword over the equipment cell there.
TEST_F(EquimentEnhanceTest, PearlsDroppedOnTheirCellLandThere) {
  Own(kSword, 6, 22);
  Own(kPearls, 15, 24, 9);
  ::EquimentEnhance* window = Open();
  ASSERT_NE(window, nullptr);
  DropOn(window, 1, Record(kPearls, 15));
  DropOn(window, 0, Record(kSword, 6));
  EXPECT_EQ(BoxText(), "");
  EXPECT_EQ(window->Slot(0).ItemGUID, kSword);
  EXPECT_EQ(window->Slot(1).ItemGUID, kPearls);
}

TEST_F(EquimentEnhanceTest, ARequestIsCheckedAgainstTheCostsThenSent) {
  Own(kSword, 6, 22, 1, 1);
  Own(kPearls, 15, 24, 3);
  Own(kMorePearls, 15, 26, 50); // pearls elsewhere in the bag count for nothing
  ::EquimentEnhance* window = Open();
  ASSERT_NE(window, nullptr);
  Press(window, "Enhance");
  EXPECT_EQ(BoxText(), "请放入要精炼的装备。");
  CloseBoxes();
  MoveIn(window, kSword, 6, 0);
  Press(window, "Enhance");
  EXPECT_EQ(BoxText(), "请放入灵元珠。");
  CloseBoxes();
  MoveIn(window, kPearls, 15, 1);
  struct Case {
    uint16_t pearls;
    uint64_t money;
    int attributeRow;
    const char* refusal;
  };
  // Level 1: 3 pearls and 200 gold.
  const Case cases[] = {
      {2, 1000, 1, "灵元珠数量不够。"},
      {3, 199, 1, "金币不够。"},
      {3, 200, 0, "请选择需要精炼的属性。"},
      {3, 200, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    GameItemData::GetInstance()->GetItemInfoByID(kPearls)->Count = c.pearls;
    SetMoney(c.money, 0);
    Choose(window, "EnhanceType", c.attributeRow);
    Press(window, "Enhance");
    EXPECT_EQ(BoxText(), c.refusal);
    CloseBoxes();
  }
  EXPECT_EQ(Forms(), (std::vector<std::string>{"精炼表单 main 9:22 9:24 9:1"}));
  EXPECT_FALSE(Enabled(window, "Enhance"));
  EXPECT_FALSE(Enabled(window, "AutoEnhance"));
  // The result: a higher level shows success; the buttons come back after a
  // second.
  Update(kSword, 6, 22, 2, 1);
  EXPECT_TRUE(Shown(window, "EnhanceOK"));
  EXPECT_FALSE(Shown(window, "EnhanceFail"));
  Advance(1100);
  EXPECT_TRUE(Enabled(window, "Enhance"));
  // The same level again: failure; another item's update changes nothing.
  Choose(window, "EnhanceType", 1);
  GameItemData::GetInstance()->GetItemInfoByID(kPearls)->Count = 10;
  SetMoney(1000, 0);
  Press(window, "Enhance");
  ASSERT_EQ(Forms().size(), 1u);
  Update(kMorePearls, 15, 26, 0);
  EXPECT_FALSE(Shown(window, "EnhanceFail"));
  Update(kSword, 6, 22, 2, 1);
  EXPECT_TRUE(Shown(window, "EnhanceFail"));
}

TEST_F(EquimentEnhanceTest, ADifferentAttributeAsksFirstAndTheBoxOwnsTheRequest) {
  Own(kSword, 6, 22, 0, 0);
  Own(kRing, 6, 23, 1, 0, 2); // a sword refined for defence
  Own(kPearls, 15, 24, 20);
  ::EquimentEnhance* window = Open();
  ASSERT_NE(window, nullptr);
  MoveIn(window, kPearls, 15, 1);
  // No attribute yet: no question.
  MoveIn(window, kSword, 6, 0);
  Choose(window, "EnhanceType", 1);
  Press(window, "Enhance");
  EXPECT_EQ(BoxText(), "");
  EXPECT_EQ(Forms().size(), 1u);
  Update(kSword, 6, 22, 1, 1);
  Advance(1100);
  // Defence chosen again for the defence sword: no question; attack asks.
  MoveIn(window, kRing, 6, 0);
  Choose(window, "EnhanceType", 1);
  Press(window, "Enhance");
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(BoxText(),
            "此装备原精炼属性为“#COLORCOLOR_RED#防御#COLOREND#”，与您此次所选属性不同，"
            "精炼后属性将替换为“#COLORCOLOR_RED#攻击#COLOREND#”！");
  EXPECT_TRUE(Forms().empty());
  EXPECT_TRUE(window->HoldsItem(kRing));
  Box()->OnCancelButton(EventDataD());
  Frames(1);
  EXPECT_FALSE(window->HoldsItem(kRing)) << "Cancel forgets the request";
  EXPECT_TRUE(Forms().empty());
  Press(window, "Enhance");
  ASSERT_NE(Box(), nullptr);
  Box()->OnOkButton(EventDataD());
  Frames(1);
  EXPECT_EQ(Forms(), (std::vector<std::string>{"精炼表单 main 9:23 9:24 9:1"}));
  EXPECT_FALSE(Enabled(window, "Enhance"));
}

TEST_F(EquimentEnhanceTest, AutomaticRefiningStepsUntilTheChosenLevel) {
  Own(kSword, 6, 22, 1, 0);
  Own(kPearls, 15, 24, 50);
  ::EquimentEnhance* window = Open();
  ASSERT_NE(window, nullptr);
  MoveIn(window, kSword, 6, 0);
  MoveIn(window, kPearls, 15, 1);
  Choose(window, "EnhanceType", 1);
  // Level 1 chosen at level 0... then the sword at 1: nothing to do.
  Choose(window, "EnhanceLevel", 1); // "2"
  Press(window, "AutoEnhance");
  ASSERT_EQ(Forms().size(), 1u);
  EXPECT_TRUE(window->AutoMode());
  Update(kSword, 6, 22, 0); // failed
  EXPECT_FALSE(Enabled(window, "Enhance"));
  Advance(1100);
  ASSERT_EQ(Forms().size(), 1u) << "the next step a second after the result";
  Update(kSword, 6, 22, 1);
  Advance(1100);
  ASSERT_EQ(Forms().size(), 1u);
  Update(kSword, 6, 22, 2);
  Advance(1100);
  EXPECT_TRUE(Forms().empty());
  EXPECT_EQ(BoxText(), "自动精炼完成。");
  CloseBoxes();
  // At or below the current level: refused before anything is sent.
  Choose(window, "EnhanceLevel", 0); // "1"
  Press(window, "AutoEnhance");
  EXPECT_EQ(BoxText(), "请选择合适的自动精炼等级。");
  EXPECT_TRUE(Forms().empty());
  CloseBoxes();
  // "Enhance" during automatic refining makes a single request and stops
  // the steps.
  Choose(window, "EnhanceLevel", 4); // "5"
  Press(window, "AutoEnhance");
  ASSERT_EQ(Forms().size(), 1u);
  Update(kSword, 6, 22, 3);
  Advance(300);
  // The buttons come back with the animation's end, before the step.
  window->EnableButton(true);
  Press(window, "Enhance");
  EXPECT_FALSE(window->AutoMode());
  Advance(1500);
  EXPECT_EQ(Forms().size(), 1u) << "the single request only";
}

TEST_F(EquimentEnhanceTest, WithoutLevelsEveryEquipmentIsRefused) {
  Run("EquipmentEnhanceParam = nil");
  Own(kSword, 6, 22);
  ::EquimentEnhance* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Rows(window, "EnhanceLevel"), std::vector<std::string>{});
  MoveIn(window, kSword, 6, 0);
  EXPECT_EQ(BoxText(), "已经达到最大精炼等级。");
  EXPECT_FALSE(window->Slot(0).IsValid());
}

TEST_F(EquimentEnhanceTest, TheNpcFormClosesAwayFromTheNpcAndTheExFormStays) {
  ::EquimentEnhance* window = Open();
  ASSERT_NE(window, nullptr);
  window->ClearModeFlag();
  Stand(30, 30);
  Frames(2);
  EXPECT_NE(Refine(), nullptr);
  GUIFormManager::GetInstance()->CloseEquimentEnhance();
  Frames(2);
  Stand(11, 10);
  ASSERT_NE(Open(), nullptr);
  Stand(30, 30);
  Frames(2);
  EXPECT_EQ(Refine(), nullptr);
}

} // namespace
