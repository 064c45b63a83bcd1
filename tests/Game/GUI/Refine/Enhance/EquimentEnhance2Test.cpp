// The second refine window where it differs from the first: the refinable
// flag, the chance of success with and without the auxiliary item, the
// request's four values, the automatic level's placeholder and the
// description's scroll bar.
#include "tests/Game/GUI/Refine/Enhance/EnhanceFixture.h"

#include "Game/GUI/Refine/EquimentEnhance2.h"

namespace {

// Item ids: a refinable sword (template 7), a sword that is not (6), pearls
// (15), an auxiliary item (16).
constexpr uint64_t kGood = 930001, kPlain = 930002, kPearls2 = 930003, kLuck = 930004;

// Three levels: 2 pearls, 300 gold, a chance of 50.99%; the auxiliary adds
// 60%.
constexpr const char* kRefine2Scripts = R"(
EnhanceTypeStr = {{"攻击", 1}, {"防御", 2}}
ItemCanEnhanceTypes = {{3, {"攻击", "防御"}}}
EquipmentEnhanceParam2 = {1, 2, 3}
function GetEquipmentEnhance2StoneByLevel(level) return 2 end
function GetEquipmentEnhance2GoldByLevel(level) return 300 end
function GetEquipmentEnhance2SuccessPctByLevel(level) return 5099 end
function GetXinyunPctAddByItemID(id) if id == 16 then return 6000 end return 0 end
function GetEquipmentEnhanceDesc() return Refine2Desc end
Refine2Desc = "短"
)";

class EquimentEnhance2Test : public refine::EnhanceTest {
protected:
  void SetUp() override {
    EnhanceTest::SetUp();
    Prepare("EquimentEnhance2", kRefine2Scripts);
  }
  ::EquimentEnhance2* Open() {
    GUIFormManager::GetInstance()->ShowEquimentEnhance2();
    Frames(1);
    return GUIFormManager::GetInstance()->GetEquimentEnhance2();
  }
};

TEST_F(EquimentEnhance2Test, TheChanceCountsTheAuxiliaryWhileItLies) {
  Own(kGood, 7, 22);
  Own(kPlain, 6, 23);
  Own(kPearls2, 15, 24, 5);
  Own(kLuck, 16, 25, 1);
  ::EquimentEnhance2* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window, "EditSuccessPct"), "0%");
  EXPECT_EQ(Text(window, "EditItem1Num"), "");
  // A rule for its sub-type, but the Item row does not allow it here.
  MoveIn(window, kPlain, 6, 0);
  EXPECT_EQ(BoxText(), "该装备不能精炼。");
  EXPECT_FALSE(window->Slot(0).IsValid());
  CloseBoxes();
  MoveIn(window, kGood, 7, 0);
  MoveIn(window, kPearls2, 15, 1);
  EXPECT_EQ(Text(window, "EditSuccessPct"), "50%") << "5099 hundredths, cut";
  EXPECT_EQ(Text(window, "EditItem1Num"), "2");
  EXPECT_EQ(Text(window, "EditMoney"), "300");
  MoveIn(window, kLuck, 16, 2);
  EXPECT_EQ(Text(window, "EditSuccessPct"), "100%") << "50 + 60, at most 100";
  // The auxiliary's stack used up: the next refresh empties its cell.
  GameItemData::GetInstance()->GetItemInfoByID(kLuck)->Count = 0;
  RefreshAll();
  EXPECT_FALSE(window->Slot(2).IsValid());
  EXPECT_EQ(Text(window, "EditSuccessPct"), "50%");
}

TEST_F(EquimentEnhance2Test, TheRequestCarriesFourValuesAndTheLevelPlaceholderIsRefused) {
  Own(kGood, 7, 22);
  Own(kPearls2, 15, 24, 5);
  Own(kLuck, 16, 25, 1);
  ::EquimentEnhance2* window = Open();
  ASSERT_NE(window, nullptr);
  MoveIn(window, kGood, 7, 0);
  MoveIn(window, kPearls2, 15, 1);
  Choose(window, "EnhanceType", 2);
  Press(window, "AutoEnhance");
  EXPECT_EQ(BoxText(), "请选择合适的精炼等级。");
  EXPECT_TRUE(Forms().empty());
  CloseBoxes();
  // A single request ignores the level's placeholder; no auxiliary: "".
  Press(window, "Enhance");
  EXPECT_EQ(Forms(), (std::vector<std::string>{"精炼表单2 main 9:22 9:24 9: 9:2"}));
  window->EnableButton(true);
  MoveIn(window, kLuck, 16, 2);
  Press(window, "Enhance");
  EXPECT_EQ(Forms(), (std::vector<std::string>{"精炼表单2 main 9:22 9:24 9:25 9:2"}));
}

TEST_F(EquimentEnhance2Test, TheDescriptionsBarShowsOnlyForALongText) {
  for (const bool longText : {false, true}) {
    SCOPED_TRACE(longText);
    if (longText)
      Run("Refine2Desc = string.rep('精炼说明很长。', 200)");
    ::EquimentEnhance2* window = Open();
    ASSERT_NE(window, nullptr);
    RDWndBaseCL* bar = window->TryFindChildM("VScrollBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->IsVisibleM(), longText);
    GUIFormManager::GetInstance()->CloseEquimentEnhance2();
    Frames(2);
  }
}

} // namespace
