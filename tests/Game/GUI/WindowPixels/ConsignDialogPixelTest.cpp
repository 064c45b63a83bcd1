// The consignment house's sale-order dialog and the market's buy dialog on a
// real GL canvas with the game's window pictures: each frame with its edits'
// wells, the item in its cell, OK and Cancel. The pictures are saved beside
// the test program (DelegateSell.png, MarketBuy.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Market/DelegateSell.h"
#include "Game/GUI/Market/MarketBuy.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GameToServer/SharedRecords.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace consignpixels {

constexpr uint32_t kConsignPotionIcon = windowpixels::kItemIcon;
constexpr uint16_t kConsignPotion = 11; // the potion with the packs' icon
using windowpixels::PictureAt;

class ConsignPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"DelegateSell", "MarketBuy"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GameItemData::GetInstance()->ResetData();
    SetLogicClock(100000);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    WindowPixelTest::TearDown();
    GameItemData::GetInstance()->ResetData();
    Seams::InstallItemWindows(nullptr);
  }
  // The dialog drawn at (20, 20); the points (in the dialog) read back
  // with the colours they must show, then saved as `shot`.
  void CheckDialog(RDWnd2DBaseCL* dialog, const Points& inDialog, const char* shot) {
    dialog->SetShowEffect(false); // drawn at once, not faded in
    dialog->SetPosM(20, 20);
    Present(); // joins the desktop
    DrawStraight(dialog);
    Points points;
    for (const auto& [p, colour] : inDialog)
      points.push_back({{20 + p.x, 20 + p.y}, colour});
    std::vector<uint32_t> px = PresentUntil(points);
    Check(px, points);
    EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\" + shot + ".png", windowpixels::kScreenW,
                                   windowpixels::kScreenH, px.data()));
  }

  GameItemWindowSeam seam_;
};

TEST_F(ConsignPixels, TheSaleOrderWithAStackInItsCell) {
  auto* dialog = new DelegateSell("DelegateSell");
  ItemGUIDataCL stack;
  stack.ItemGUID = 0x4000000000000001ull;
  stack.ObjID = kConsignPotion;
  stack.Count = 10;
  stack.Pos = 22;
  stack.Open = 1;
  stack.IconID = kConsignPotionIcon;
  dialog->SetItem(&stack);
  ASSERT_EQ(dialog->GetSlot().ItemGUID, stack.ItemGUID);
  // Frame, the cell (98, 38) with the icon, the price well (94, 119), the
  // corners of OK (40, 196) and Cancel (160, 196).
  CheckDialog(dialog,
              {{{6, 200}, PictureAt(1991210020, 6, 200)},
               {{98 + 18, 38 + 18}, PictureAt(kConsignPotionIcon, 32, 32)},
               {{94 + 150, 119 + 11}, PictureAt(1991210036, 150, 11)},
               {{40 + 3, 196 + 3}, PictureAt(1991210028, 3, 3)},
               {{160 + 3, 196 + 3}, PictureAt(1991210032, 3, 3)}},
              "DelegateSell");
}

TEST_F(ConsignPixels, TheMarketBuyWithAListing) {
  auto* dialog = new MarketBuy("MarketBuy");
  auto listing = std::make_unique<ConsignItem>();
  listing->entryId = 301;
  std::snprintf(listing->sellerName, sizeof listing->sellerName, "Ann");
  listing->f3 = 10;
  listing->f4 = 3;
  listing->item.ItemGUID = 0x4000000000000002ull;
  listing->item.TemplateID = kConsignPotion;
  listing->item.Count = 10;
  std::snprintf(listing->item.ItemName, sizeof listing->item.ItemName, "Potion");
  dialog->UpdateUI(*listing);
  // Frame, the cell (20, 38) with the icon, the count's well (94, 119), the
  // corners of OK and Cancel.
  CheckDialog(dialog,
              {{{6, 200}, PictureAt(1991210040, 6, 200)},
               {{20 + 18, 38 + 18}, PictureAt(kConsignPotionIcon, 32, 32)},
               {{94 + 150, 119 + 11}, PictureAt(1991210056, 150, 11)},
               {{40 + 3, 196 + 3}, PictureAt(1991210048, 3, 3)},
               {{160 + 3, 196 + 3}, PictureAt(1991210052, 3, 3)}},
              "MarketBuy");
}

} // namespace consignpixels
