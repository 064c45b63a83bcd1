// The cell's tips: built by the scripts from their parameters, compared with
// the equipped items of the same sub-type, placed beside the cell.
#include <memory>

#include "GUI/src/GUITip.h"
#include "Game/Lua/LuaHelp.h"
#include "ItemWindowFixture.h"

namespace itemwnd {
namespace {

class ItemTips : public ItemWindowTest {
protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    // Two equipped weapons (sub-type 3) and an equipped ring.
    GameItemData* items = GameItemData::GetInstance();
    items->AddItem(Entity(kFirstEquipped, 6, 1));
    items->AddItem(Entity(kSecondEquipped, 7, 2));
    items->AddItem(Entity(0x100000050ull, 8, 3));
    items->UpdataEquiment();
    Fill(bagWeapon_, 7, kBagWeapon, 30);
  }
  static void Fill(ItemGUIDataCL& r, uint16_t id, uint64_t itemId, int32_t pos) {
    r.Kind = 1;
    r.ObjID = id;
    r.ItemGUID = itemId;
    r.Count = 1;
    r.Pos = pos;
    r.Open = 1;
  }
  static ItemGUIDataCL& Equipped(int i) { return ItemGUIDataStore::GetInstance()->GetEquipSlots()[i]; }
  static const std::vector<std::shared_ptr<GUITip>>& Tips(RDItemCtrlCL* cell) { return cell->GetTooltips(); }

  static constexpr uint64_t kFirstEquipped = 0x100000010ull;
  static constexpr uint64_t kSecondEquipped = 0x100000020ull;
  static constexpr uint64_t kBagWeapon = 0x100000030ull;
  ItemGUIDataCL bagWeapon_;
};

TEST_F(ItemTips, BagWeaponComparedWithTheEquipped) {
  ASSERT_TRUE(Do("LuaGlobal = LuaGlobal or {}; LuaGlobal.TipMarginX = 4; TipHeights[6] = 90"));
  RDItemCtrlCL* cell = MakeCell(100, 300);
  cell->SetItem(&bagWeapon_);
  cell->MouseInM(0, nullptr);
  ASSERT_EQ(Tips(cell).size(), 3u);
  const std::vector<std::string> want = {"prop ENTITY=1 GUID=" + std::to_string(kBagWeapon) +
                                             " GUIDATA=" + std::to_string(bagWeapon_.GetHandle()) + " ITEMID=7",
                                         "prop ENTITY=1 GUID=" + std::to_string(kFirstEquipped) +
                                             " GUIDATA=" + std::to_string(Equipped(0).GetHandle()) + " ITEMID=6",
                                         "prop ENTITY=1 GUID=" + std::to_string(kSecondEquipped) +
                                             " GUIDATA=" + std::to_string(Equipped(1).GetHandle()) + " ITEMID=7"};
  EXPECT_EQ(TipLog(), want);
  EXPECT_TRUE(Tips(cell)[0]->IsHighlighted());
  EXPECT_FALSE(Tips(cell)[1]->IsHighlighted());
  // Heights made equal to the tallest; side by side right of the cell, 4
  // apart, standing above the low cell.
  for (const auto& tip : Tips(cell))
    EXPECT_EQ(tip->GetHeight(), 90);
  const int32_t y = 300 + 32 - 90 - 32;
  EXPECT_EQ(Tips(cell)[0]->GetX(), 132);
  EXPECT_EQ(Tips(cell)[1]->GetX(), 132 + 200 + 4);
  EXPECT_EQ(Tips(cell)[2]->GetX(), 132 + 2 * 204);
  for (const auto& tip : Tips(cell))
    EXPECT_EQ(tip->GetY(), y);

  // The number handed to the scripts is the record's: the item-data
  // functions read it, and refuse it once the record is gone.
  const std::string h = std::to_string(bagWeapon_.GetHandle());
  EXPECT_EQ(Eval("UI:Lua_GetItemGUIDataPropByType(" + h + ", 3) and LuaRet"), "7");
  auto gone = std::make_unique<ItemGUIDataCL>();
  const std::string stale = std::to_string(gone->GetHandle());
  gone.reset();
  EXPECT_EQ(Eval("UI:Lua_GetItemGUIDataPropByType(" + stale + ", 3)"), "false");
  // A second hover builds nothing while the tips live; leaving drops them.
  cell->ShowTip();
  EXPECT_EQ(TipLog().size(), 3u);
  cell->MouseOutM(0, nullptr);
  EXPECT_TRUE(Tips(cell).empty());
}

TEST_F(ItemTips, PlacementAtTheEdges) {
  ASSERT_TRUE(Do("LuaGlobal = LuaGlobal or {}; LuaGlobal.TipMarginX = 4; TipHeights[6] = 90"));
  // Past the right edge: left of the cell, the hovered item's tip nearest.
  RDItemCtrlCL* right = MakeCell(700, 300);
  right->SetItem(&bagWeapon_);
  right->ShowTip();
  ASSERT_EQ(Tips(right).size(), 3u);
  const int32_t total = 3 * 200 + 2 * 4;
  EXPECT_EQ(Tips(right)[2]->GetX(), 700 - total);
  EXPECT_EQ(Tips(right)[1]->GetX(), 700 - total + 204);
  EXPECT_EQ(Tips(right)[0]->GetX(), 700 - total + 408);
  // At the top edge a low cell has its tips below it.
  RDItemCtrlCL* top = MakeCell(100, 10);
  top->SetItem(&bagWeapon_);
  top->ShowTip();
  ASSERT_FALSE(Tips(top).empty());
  EXPECT_EQ(Tips(top)[0]->GetY(), 10 + 32);
  // A tall cell at the top: the tips clamp to 0 and stand beside it.
  RDItemCtrlCL* tall = MakeCell(100, 10, 48, 48);
  tall->SetItem(&bagWeapon_);
  tall->ShowTip();
  ASSERT_FALSE(Tips(tall).empty());
  EXPECT_EQ(Tips(tall)[0]->GetY(), 0);
  EXPECT_EQ(Tips(tall)[0]->GetX(), 148);
}

TEST_F(ItemTips, HeightsKeptWhenScriptsSaySo) {
  ASSERT_TRUE(Do("LuaGlobal = LuaGlobal or {}; LuaGlobal.TipCmpSameHeight = false; TipHeights[6] = 90"));
  RDItemCtrlCL* cell = MakeCell(100, 300);
  cell->SetItem(&bagWeapon_);
  cell->ShowTip();
  ASSERT_EQ(Tips(cell).size(), 3u);
  EXPECT_EQ(Tips(cell)[0]->GetHeight(), 60);
  EXPECT_EQ(Tips(cell)[1]->GetHeight(), 90);
  // The default margin is 1.
  EXPECT_EQ(Tips(cell)[1]->GetX(), 132 + 201);
}

TEST_F(ItemTips, OneTipWithoutComparison) {
  struct Case {
    const char* name;
    int equippedSlot; // -1: the bag weapon
    uint16_t templateId;
    bool compareSetting;
  };
  const Case cases[] = {
      {"own equipped item", 0, 6, true},
      {"comparison switched off", -1, 7, false},
      {"a ring is never compared", -1, 8, true},
      {"not equipment", -1, 5, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Do("TipLog = {}"));
    SetCompareTips(c.compareSetting);
    RDItemCtrlCL* cell = MakeCell(100, 300);
    ItemGUIDataCL bag;
    Fill(bag, c.templateId, kBagWeapon, 30);
    cell->SetItem(c.equippedSlot >= 0 ? &Equipped(c.equippedSlot) : &bag);
    cell->ShowTip();
    EXPECT_EQ(Tips(cell).size(), 1u) << c.name;
    EXPECT_EQ(TipLog().size(), 1u) << c.name;
    if (!Tips(cell).empty()) {
      EXPECT_FALSE(Tips(cell)[0]->IsHighlighted()) << c.name;
    }
    delete cell->GetParentM();
  }
}

TEST_F(ItemTips, SkillTipsAndNoTips) {
  RDItemCtrlCL* cell = MakeCell(100, 300);
  ItemGUIDataCL skill;
  skill.Kind = 2;
  skill.ObjID = 30;
  skill.Pos = 100000;
  cell->SetItem(&skill);
  cell->ShowTip();
  ASSERT_EQ(Tips(cell).size(), 1u);
  EXPECT_EQ(Tips(cell)[0]->GetLayoutFunction(), "tipLayoutFunctionSkill");
  cell->SetItem(&skill); // binding drops the tips
  EXPECT_TRUE(Tips(cell).empty());
  cell->SetGray(true);
  cell->ShowTip();
  EXPECT_EQ(TipLog(), (std::vector<std::string>{"skill ENABLE=1 SKILLID=30", "skill ENABLE=0 SKILLID=30"}));

  // No local player, no Item table, an unknown template: no item tip.
  ASSERT_TRUE(Do("TipLog = {}"));
  cell->SetGray(false);
  cell->SetItem(&bagWeapon_);
  host_.hasPlayer = false;
  cell->ShowTip();
  host_.hasPlayer = true;
  bagWeapon_.ObjID = 77;
  cell->ShowTip();
  bagWeapon_.ObjID = 7;
  CDBManager::Instance()->UnloadTables();
  cell->ShowTip();
  EXPECT_TRUE(Tips(cell).empty());
  EXPECT_TRUE(TipLog().empty());
}

// A tip handler that deletes the cell's window while the tips are built.
TEST_F(ItemTips, HandlerDeletingTheCell) {
  RDItemCtrlCL* cell = MakeCell(100, 300);
  cell->SetItem(&bagWeapon_);
  RDWndBaseCL* panel = cell->GetParentM();
  const uint32_t handle = cell->GetHandle();
  cell->SetOnShowTip([panel](const EventDataD&) { delete panel; });
  cell->ShowTip(); // ASan: nothing of the cell is touched afterwards
  EXPECT_EQ(RDWndBaseCL::FromHandle(handle), nullptr);
}

} // namespace
} // namespace itemwnd
