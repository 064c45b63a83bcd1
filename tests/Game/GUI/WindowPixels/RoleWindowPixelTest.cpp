// The character pages on a real GL canvas with the game's window pictures.
// The equipment page: the armour's and the weapon's big pictures over the
// figure and the refine medal centred on its frame. The role window: the
// property page's bars as shares of their pictures, the status page on its
// own picture, the title page's owned and greyed rows. Each picture is
// saved beside the test program (RoleEquiment.png, RoleProperty.png,
// RoleStatus.png, PlayerTitle.png, RoleSkill.png, OtherRoleEquiment.png).
// Another player's equipment: his worn items over the figure as temporary
// items of the item store, the medal and the buttons. The skill book: a learned
// skill in colour with its key's picture and its proficiency bar, the job's
// skills not learned in grey.
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Role/OtherRoleEquiment.h"
#include "Game/GUI/Role/PlayerTitle.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Game/GUI/Role/RoleGUI.h"
#include "Game/GUI/Role/RoleSkill.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Lua/LuaScriptManager.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace rolepixels {

// The big pictures of items 18 (armour, worn at 5) and 17 (weapon, worn at
// 1) and the medal of refine level 4.
constexpr uint32_t kArmourPicture = 1990401001, kWeaponPicture = 1990300100, kMedalPicture = 1990402004;
// The icons of the item fixture's skills 40 (Slash) and 42 (Guard): window
// pictures, which every test of the suite names (the suite's screen keeps
// the pictures of its first test).
constexpr uint32_t kSkillIcon = 1900800100;

// Two colours added, as the additive blend draws one over the other.
uint32_t RoleAdded(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int s = 0; s < 24; s += 8)
    sum |= std::min<uint32_t>(((a >> s) & 0xFF) + ((b >> s) & 0xFF), 0xFF) << s;
  return sum;
}

class RolePixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {}, nullptr));
    SetLogicClock(100000);
    // The scripts name the worn equipment's refine level.
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    ASSERT_TRUE(LuaScriptManager::GetInstance()->DoString("function GetEquipedBaseRefineLevel() return 4 end"));
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = nullptr;
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    ItemGUIDataStore::GetInstance()->GetTitleIdList().clear();
    LuaScriptManager::ResetForTest();
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }
  void CheckSaved(const Points& points, const char* file) {
    std::vector<uint32_t> px = PresentUntil(points);
    Check(px, points);
    EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\" + file, windowpixels::kScreenW,
                                   windowpixels::kScreenH, px.data()));
  }

  // The local player, whose properties the role window shows.
  SRoleProp& LocalPlayer() {
    self_ = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(static_cast<ICanvas*>(gl_)));
    GameSence::Instance()->SetPlayerSelf(self_.get());
    self_->SetRoleName("Hero");
    return self_->GetProperty()->GetProp();
  }

  RDSmartPtr<CPlayerSelf> self_;
  GameItemWindowSeam seam_;
};

TEST_F(RolePixels, EquipmentWithWeaponArmourAndMedal) {
  ItemGUIDataCL* equip = ItemGUIDataStore::GetInstance()->GetEquipSlots();
  const struct {
    int32_t slot;
    uint16_t templateId;
  } worn[] = {{1, 17}, {5, 18}};
  for (const auto& w : worn) {
    ItemGUIDataCL& r = equip[w.slot - 1];
    r.Kind = 1;
    r.ObjID = w.templateId;
    r.IconID = 1001;
    r.ItemGUID = 0x100000000ull + uint64_t(w.slot);
  }
  auto* page = new RoleEquiment("RoleEquiment");
  page->SetShowEffect(false);
  page->SetPosM(20, 20);
  page->UpdateDataTOGUI();

  // The figure's pictures from (0, 40) of the page: the weapon over the
  // armour; the medal centred on its 40 x 40 frame at (10, 300), which is
  // added to the page's frame.
  const RDPoint at = page->GetPosM();
  CheckSaved(
      {{{at.x + 32, at.y + 40 + 32}, windowpixels::PictureAt(kWeaponPicture)},
       {{at.x + 180, at.y + 40 + 200}, windowpixels::PictureAt(kArmourPicture)},
       {{at.x + 30, at.y + 320}, windowpixels::PictureAt(kMedalPicture)},
       {{at.x + 12, at.y + 302}, RoleAdded(windowpixels::PictureAt(1990400040), windowpixels::PictureAt(1990400000))},
       {{at.x + 130, at.y + 395}, windowpixels::PictureAt(1990400000)}},
      "RoleEquiment.png");
}

TEST_F(RolePixels, AnotherPlayersEquipment) {
  // His weapon worn at 1 and armour at 5, as the answer about him brings
  // them.
  ItemEntity worn[2] = {};
  const struct {
    uint64_t id;
    uint16_t templateId, pos;
  } items[] = {{0x200000001ull, 17, 1}, {0x200000005ull, 18, 5}};
  for (size_t i = 0; i < std::size(items); ++i) {
    worn[i].ItemGUID = items[i].id;
    worn[i].TemplateID = items[i].templateId;
    worn[i].Pos = items[i].pos;
    worn[i].Count = 1;
  }
  auto* window = new OtherRoleEquiment("OtherRoleEquiment");
  window->SetShowEffect(false);
  window->SetPosM(20, 20);
  window->SetPlayerInfo(0x300000001ull, "Rival", 30, "Meadow", "Scout");
  window->SetEquiement(worn, 2);

  // As on the own page: the weapon over the armour from (0, 40), the medal
  // on its frame; the three buttons along the bottom.
  const RDPoint at = window->GetPosM();
  CheckSaved({{{at.x + 32, at.y + 40 + 32}, windowpixels::PictureAt(kWeaponPicture)},
              {{at.x + 180, at.y + 40 + 200}, windowpixels::PictureAt(kArmourPicture)},
              {{at.x + 30, at.y + 320}, windowpixels::PictureAt(kMedalPicture)},
              {{at.x + 14 + 3, at.y + 400 + 3}, windowpixels::PictureAt(1990400200, 3, 3)},
              {{at.x + 94 + 3, at.y + 400 + 3}, windowpixels::PictureAt(1990400210, 3, 3)},
              {{at.x + 174 + 3, at.y + 400 + 3}, windowpixels::PictureAt(1990400220, 3, 3)}},
             "OtherRoleEquiment.png");
  window->CloseM();
  RDUIManagerCL::ResetForTest();
  EXPECT_TRUE(GameItemData::GetInstance()->GetTempItemList().empty());
}

// How many pixels of a band of rows show the colour (text strokes).
int RoleCountNear(const std::vector<uint32_t>& px, int32_t width, RDPoint from, RDPoint to, uint32_t colour) {
  int count = 0;
  for (int32_t y = from.y; y < to.y; ++y)
    for (int32_t x = from.x; x < to.x; ++x)
      count += NearRgb(px[size_t(y) * width + x] & 0xFFFFFFu, colour) ? 1 : 0;
  return count;
}

TEST_F(RolePixels, RoleWindowPages) {
  SRoleProp& prop = LocalPlayer();
  // A level-2 warrior at a quarter of its hit points and half its mana; the
  // Role row of level 2 needs 20000 experience, of which it has 5000.
  prop.attributes[0] = 2;
  prop.attributes[1] = 1;
  prop.attributes[2] = 50;
  prop.attributes[3] = 200;
  prop.attributes[4] = 30;
  prop.attributes[5] = 60;
  prop.attributes[187] = 1;
  prop.extAttributes[0] = 5000;
  ItemGUIDataStore::GetInstance()->GetTitleIdList() = {1};
  auto* role = new RoleGUI("RoleGUI", RDGetDeskTop());
  role->SetShowEffect(false);
  role->SetPosM(10, 20);
  const RDPoint page = {role->GetPosM().x, role->GetPosM().y + RoleGUI::kPageTop};
  const uint32_t propertyBack = windowpixels::PictureAt(1990410001);
  struct Case {
    const char* shot;
    int32_t tab;
    std::vector<std::pair<RDPoint, uint32_t>> points;
  };
  const Case cases[] = {
      // The bars of hit points and mana (100 wide at x 190) and experience
      // (206 wide at x 84) up to their shares; the page's ground beyond.
      {"RoleProperty",
       RoleGUI::kPropertyPage,
       {{{page.x + 190 + 20, page.y + 17}, windowpixels::PictureAt(1990410040)},
        {{page.x + 190 + 30, page.y + 17}, propertyBack},
        {{page.x + 190 + 45, page.y + 41}, windowpixels::PictureAt(1990410041)},
        {{page.x + 190 + 55, page.y + 41}, propertyBack},
        {{page.x + 84 + 45, page.y + 353}, windowpixels::PictureAt(1990410044)},
        {{page.x + 84 + 60, page.y + 353}, propertyBack},
        // The marked tab in its pressed picture.
        {{role->GetPosM().x + 80 + 35, role->GetPosM().y + 22 + 11}, windowpixels::PictureAt(1990410024 + 2)}}},
      // The page's own picture under its edits, the other tabs unmarked.
      {"RoleStatus",
       RoleGUI::kStatusPage,
       {{{page.x + 100, page.y + 366}, windowpixels::PictureAt(1990410100)},
        {{role->GetPosM().x + 8 + 35, role->GetPosM().y + 22 + 11}, windowpixels::PictureAt(1990410020 + 2)},
        {{role->GetPosM().x + 80 + 35, role->GetPosM().y + 22 + 11}, windowpixels::PictureAt(1990410024)}}},
      {"PlayerTitle",
       RoleGUI::kTitlePage,
       {{{page.x + 40 + 50, page.y + 326 + 13}, windowpixels::PictureAt(1990410050)},
        {{page.x + 5, page.y + 5}, windowpixels::PictureAt(1990410002)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    const char* tabs[] = {"RoleStatusPage", "RolePropertyPage", "RoleTitlePage", "RoleOtherPage"};
    RDWndBaseCL* tab = role->FindChildM(tabs[c.tab]);
    ASSERT_NE(tab, nullptr);
    tab->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(tab, 0, 1, 1));
    CheckSaved(c.points, (std::string(c.shot) + ".png").c_str());
  }
  // The title page's rows: the owned title in white, the greyed one in
  // 0xFF626262.
  std::vector<uint32_t> px = Present();
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(role->GetPlayerTitle()->FindChildM("TitlesLB"));
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->GetRowCountM(), 2);
  const int32_t rowHeight = list->GetRowHeightM();
  const RDPoint listAt = {page.x + 10, page.y + 10};
  const auto count = [&](int32_t row, uint32_t colour) {
    return RoleCountNear(px, windowpixels::kScreenW, {listAt.x, listAt.y + row * rowHeight},
                         {listAt.x + 200, listAt.y + (row + 1) * rowHeight}, colour);
  };
  EXPECT_GT(count(0, 0xFFFFFF), 5);
  EXPECT_EQ(count(0, 0x626262), 0);
  EXPECT_GT(count(1, 0x626262), 5);
  EXPECT_EQ(count(1, 0xFFFFFF), 0);
}

TEST_F(RolePixels, SkillBookWithAGreyRowAndKeyPictures) {
  SRoleProp& prop = LocalPlayer();
  prop.attributes[1] = 1;
  LearnedSkill slash;
  slash.skillId = 40;
  slash.proficiency = 30;
  self_->GetSkillList()->push_back(slash);
  uint16_t* keys = ItemGUIDataStore::GetInstance()->GetShortcutData();
  std::fill_n(keys, ItemGUIDataStore::kShortcutCount, uint16_t(0));
  keys[2] = 40;
  auto* book = new RoleSkill("RoleSkill");
  book->SetShowEffect(false);
  book->SetPosM(10, 20);
  const RDPoint at = book->GetPosM();
  // Row r from y 38 + 62 r: the cell's centre at (31, +27), the bar (124
  // wide from x 110, +30) filled to a quarter, the key button at (244, +24).
  const auto row = [&](int r, int x, int y) { return RDPoint{at.x + x, at.y + 38 + 62 * r + y}; };
  std::vector<uint32_t> px = PresentUntil(
      {{row(0, 250, 27), windowpixels::PictureAt(1900800208)}, {row(0, 31, 27), windowpixels::PictureAt(kSkillIcon)}});
  const uint32_t learned = At(px, row(0, 31, 27).x, row(0, 31, 27).y);
  const uint32_t grey = At(px, row(1, 31, 27).x, row(1, 31, 27).y);
  EXPECT_TRUE(Near(learned, windowpixels::PictureAt(kSkillIcon))) << std::hex << learned;
  const auto channel = [](uint32_t c, int s) { return int((c >> s) & 0xFF); };
  EXPECT_LE(std::abs(channel(grey, 16) - channel(grey, 8)), 8) << std::hex << grey;
  EXPECT_LE(std::abs(channel(grey, 8) - channel(grey, 0)), 8) << std::hex << grey;
  EXPECT_TRUE(Near(At(px, row(0, 250, 27).x, row(0, 250, 27).y), windowpixels::PictureAt(1900800208)));
  // An unlearned row's key button is disabled: its fourth picture.
  EXPECT_TRUE(Near(At(px, row(1, 250, 27).x, row(1, 250, 27).y), windowpixels::PictureAt(1900800232 + 3)));
  EXPECT_TRUE(Near(At(px, row(0, 120, 35).x, row(0, 120, 35).y), windowpixels::PictureAt(1900800050)));
  EXPECT_TRUE(Near(At(px, row(0, 200, 35).x, row(0, 200, 35).y), windowpixels::PictureAt(1900800060)));
  // The names: the learned one in white, the grey one in its grey.
  EXPECT_GT(RoleCountNear(px, windowpixels::kScreenW, row(0, 60, 4), row(0, 190, 22), 0xFFFFFF), 10);
  EXPECT_GT(RoleCountNear(px, windowpixels::kScreenW, row(1, 60, 4), row(1, 190, 22), 0x828282), 10);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\RoleSkill.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace rolepixels
