// The NPC shop on a real GL canvas with the game's window pictures: the
// window's frame, the shop's title picture from its Shop row, a potion in
// the first slot, the second slot selected (its background and the mark
// drawn over it) and the third one plain. The picture is saved beside the
// test program (NpcShop.png).
//
// The shop fills the slot store's records; the store's records hear skill
// use through the item seam installed when the store was made, which each
// test's seam takes with it when it goes: this file runs after the bag's,
// whose cool-down sweep needs the store made under its own seam.
#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Items/NpcShop.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace shoppixels {

constexpr uint32_t kShopPotionIcon = 1990300100;

// The shop without its nearness close: no local player talks to an NPC
// here.
class StandingShop : public NpcShop {
public:
  using NpcShop::NpcShop;
  void UpDatedataM() override { RDWnd2DBaseCL::UpDatedataM(); }
};

class NpcShopPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"NpcShop"}, nullptr));
    SetLogicClock(100000);
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }

  GameItemWindowSeam seam_;
};

TEST_F(NpcShopPixels, TitleGoodsAndTheSelectedSlot) {
  NpcShopGUIDataCL* records = ItemGUIDataStore::GetInstance()->GetNpcShopData();
  for (int32_t i = 0; i < 3; ++i) {
    NpcShopGUIDataCL& r = records[i];
    r.ItemGUID = NpcShop::kSlotIdBase + uint32_t(i);
    r.ObjID = 11; // the potion with the packs' icon
    r.IconID = kShopPotionIcon;
    r.Count = 1;
    r.AuxCode = int16_t(i);
    r.Pos = int32_t(NpcShop::kSlotIdBase) + i;
  }
  auto* shop = new StandingShop("NpcShop");
  shop->SetPosM(20, 20);
  const uint32_t prices[] = {100, 250, 4000};
  shop->SetGoodsCount(3);
  shop->SetPrices(prices, 3);
  shop->ShowPage(7);
  auto* second = dynamic_cast<RDWnd2DBaseCL*>(shop->TryFindChildM("Item1"));
  ASSERT_NE(second, nullptr);
  second->RaiseEventM(1002, EventDataD(second, 0, 1, 1));
  ASSERT_EQ(shop->GetSelectedSlot(), 1);
  DrawStraight(shop);

  // Slots stand at (16 + 188 column, 70 + 50 row) with their cell at
  // (+6, +6); the background shows between the cell and the name.
  const RDPoint at = shop->GetPosM();
  const Points points = {{{at.x + 8, at.y + 300}, windowpixels::PictureAt(1991085000)},
                         {{at.x + 200, at.y + 20}, windowpixels::PictureAt(1991085020)},
                         {{at.x + 16 + 22, at.y + 70 + 22}, windowpixels::PictureAt(kShopPotionIcon)},
                         {{at.x + 204 + 41, at.y + 70 + 20}, windowpixels::PictureAt(NpcShop::kSelectedSlotImage)},
                         {{at.x + 204 + 90, at.y + 70 + 2}, windowpixels::PictureAt(NpcShop::kSelectionImage)},
                         {{at.x + 16 + 41, at.y + 120 + 20}, windowpixels::PictureAt(NpcShop::kSlotImage)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\NpcShop.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace shoppixels
